/*
 * Wraps `added` in a completion handler and hands the script to the web view, which answers
 * asynchronously: the returned HRESULT covers only the request, `added` gets the result.
 */
#include "document_script.h"

#include "kivaro/win32/event_handler.h"
#include "kivaro/win32/text.h"

#include <string>
#include <utility>

namespace kivaro::win32 {

HRESULT add_document_script(ICoreWebView2* view, std::string_view script,
                            std::function<void(HRESULT)> added) {
  const std::wstring text = wide(script);
  auto completed = event_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
      [added = std::move(added)](HRESULT result, LPCWSTR /*script_id*/) {
        // The script's id is not kept, so nothing here can remove the script later.
        added(result);
        return S_OK;
      });
  return view->AddScriptToExecuteOnDocumentCreated(text.c_str(), completed.Get());
}

} // namespace kivaro::win32
