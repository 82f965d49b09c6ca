/*
 * Builds the profile path by asking Windows for the local application data folder and appending
 * the bundle identifier; that subfolder itself is not created here.
 */
#include "data_folder.h"

#include "kivaro/config.h"
#include "kivaro/win32/text.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

namespace kivaro::win32 {

std::variant<std::wstring, std::string> web_view_data_folder() {
  wchar_t* local_data = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr,
                                              &local_data);
  // Takes ownership before the check, because the buffer must be freed even when the call fails.
  const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned{local_data, &CoTaskMemFree};
  if (FAILED(result)) {
    return "the local application data folder cannot be found: " + describe_error(result);
  }
  return std::wstring{local_data} + L"\\" + wide(config::bundle_identifier);
}

} // namespace kivaro::win32
