/*
 * Asks the WebView2 loader for the runtime's version, and separately shows an error dialog that
 * links to the download page. missing_runtime returns the reason as text, or nothing when a
 * version was found; it does not open the dialog itself, so that is left to the caller. A click on
 * the link comes back through on_dialog_event, which opens the address.
 */
#include "runtime_check.h"

#include "opener.h"

#include "kivaro/win32/text.h"

#include <windows.h>

#include <WebView2.h>
#include <commctrl.h>

#include <memory>

namespace kivaro::win32 {

namespace {

constexpr const wchar_t* download_page = L"https://developer.microsoft.com/microsoft-edge/webview2/";

HRESULT CALLBACK on_dialog_event(HWND /*dialog*/, UINT notification, WPARAM /*w*/, LPARAM l,
                                 LONG_PTR /*data*/) {
  if (notification == TDN_HYPERLINK_CLICKED) {
    // For this notification l points to the HREF text of the clicked link.
    static_cast<void>(open_address(utf8(reinterpret_cast<const wchar_t*>(l))));
  }
  return S_OK;
}

} // namespace

std::optional<std::string> missing_runtime() {
  wchar_t* version = nullptr;
  const HRESULT result = GetAvailableCoreWebView2BrowserVersionString(nullptr, &version);
  // Takes ownership before the checks, so the string is freed on each return.
  const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned{version, &CoTaskMemFree};
  if (FAILED(result)) {
    return "the WebView2 runtime is not available: " + describe_error(result);
  }
  if (version == nullptr) {
    return std::string{"the WebView2 runtime is not installed"};
  }
  return std::nullopt;
}

void show_missing_runtime_dialog() {
  const std::wstring link = std::wstring{L"<A HREF=\""} + download_page + L"\">" + download_page +
                            L"</A>";
  const std::wstring content = L"Could not find the WebView2 Runtime.\n\n"
                               L"Make sure it is installed or download it from " +
                               link +
                               L"\n\nYou may have it installed on another user account, but it "
                               L"is not available for this one.";
  TASKDIALOGCONFIG dialog{};
  dialog.cbSize = sizeof dialog;
  // Without this flag the anchor in the content would show as plain text.
  dialog.dwFlags = TDF_ENABLE_HYPERLINKS;
  dialog.dwCommonButtons = TDCBF_OK_BUTTON;
  dialog.pszWindowTitle = L"Error";
  dialog.pszMainIcon = TD_ERROR_ICON;
  dialog.pszContent = content.c_str();
  dialog.pfCallback = &on_dialog_event;
  TaskDialogIndirect(&dialog, nullptr, nullptr, nullptr);
}

} // namespace kivaro::win32
