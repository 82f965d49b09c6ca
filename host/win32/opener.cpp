#include "opener.h"

#include "kivaro/opener.h"
#include "kivaro/win32/text.h"

#include <windows.h>

#include <shellapi.h>

namespace kivaro::win32 {

// The address goes to the shell as a document to open with the verb "open", and no
// error box of the shell's own is shown.
std::optional<std::string> open_with_shell(const std::string& address) {
  const std::wstring target = wide(address);
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  execute.lpVerb = L"open";
  execute.lpFile = target.c_str();
  execute.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&execute) == FALSE) {
    return describe_error(static_cast<long>(GetLastError()));
  }
  return std::nullopt;
}

std::optional<std::string> open_address(const std::string& address) {
  return open_in_scope(address, &open_with_shell);
}

} // namespace kivaro::win32
