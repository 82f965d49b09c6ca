#include "back_keys.h"

#include "document_script.h"

#include "kivaro/back_script.h"

#include <string>
#include <utility>

namespace kivaro::win32 {

// The web view hands the keys and the mouse's Back button to the page, then steps back
// through its own history unless the page cancelled them: the page takes them all.
HRESULT install_back_keys(ICoreWebView2* view, std::function<void(HRESULT)> installed) {
  const std::string script = std::string{back_key_listener()} + std::string{browser_back_listener()};
  return add_document_script(view, script, std::move(installed));
}

} // namespace kivaro::win32
