// The web view environment: makes controllers in the program's windows and the
// responses the program gives to the page's requests.
#pragma once

#include "object_support.h"
#include "session.h"

#include <WebView2.h>

#include <memory>
#include <string>

namespace kivaro::stand_in {

class Environment final : public ComObject<ICoreWebView2Environment> {
public:
  // `language`: the options' language ("sw-KE"), which the page's view then speaks; empty
  // for the browser's own.
  Environment(std::shared_ptr<Session> session, std::string language)
      : session_(std::move(session)), language_(std::move(language)) {}

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_NewBrowserVersionAvailable,
                                  ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_NewBrowserVersionAvailable, EventRegistrationToken)

private:
  ~Environment() override;
  bool answers(REFIID requested) const override;

  std::shared_ptr<Session> session_;
  std::string language_;
};

// The version the stand-in reports for itself.
inline constexpr const wchar_t* stand_in_version = L"0.0.0.0 stand-in";

} // namespace kivaro::stand_in
