#include "web_view.h"

#include "data_folder.h"
#include "event_handler.h"
#include "navigation_guard.h"
#include "page_origin.h"
#include "page_server.h"
#include "wide_text.h"

#include "kivaro/page_origin.h"

#include <utility>

namespace kivaro::win32 {

using Microsoft::WRL::ComPtr;

WebView::WebView(HWND window, const ApplicationContext& context, Bridge& bridge,
                 std::function<void(const std::string&)> failed)
    : window_(window), context_(context), bridge_(bridge), failed_(std::move(failed)) {}

void WebView::fail(const std::string& step, HRESULT result) {
  failed_(step + ": " + describe_error(result));
}

void WebView::start() {
  auto folder = web_view_data_folder();
  if (auto* failure = std::get_if<std::string>(&folder)) {
    failed_(*failure);
    return;
  }
  auto created = event_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [this](HRESULT result, ICoreWebView2Environment* environment) {
        return on_environment(result, environment);
      });
  const HRESULT result = CreateCoreWebView2EnvironmentWithOptions(
      nullptr, std::get<std::wstring>(folder).c_str(), nullptr, created.Get());
  if (FAILED(result)) {
    fail("the web view environment cannot be created", result);
  }
}

HRESULT WebView::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
  if (FAILED(result) || environment == nullptr) {
    fail("the web view environment cannot be created", FAILED(result) ? result : E_FAIL);
    return S_OK;
  }
  environment_ = environment;
  auto created = event_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [this](HRESULT outcome, ICoreWebView2Controller* controller) {
        return on_controller(outcome, controller);
      });
  result = environment_->CreateCoreWebView2Controller(window_, created.Get());
  if (FAILED(result)) {
    fail("the web view cannot be created", result);
  }
  return S_OK;
}

HRESULT WebView::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || controller == nullptr) {
    fail("the web view cannot be created", FAILED(result) ? result : E_FAIL);
    return S_OK;
  }
  controller_ = controller;
  result = controller_->get_CoreWebView2(&view_);
  if (SUCCEEDED(result)) {
    result = set_up();
  }
  if (FAILED(result)) {
    fail("the web view cannot be set up", result);
  }
  return S_OK;
}

HRESULT WebView::set_up() {
  ComPtr<ICoreWebView2Settings> settings;
  HRESULT result = view_->get_Settings(&settings);
  if (SUCCEEDED(result)) {
    result = settings->put_IsScriptEnabled(TRUE);
  }
  if (SUCCEEDED(result)) {
    result = settings->put_IsWebMessageEnabled(TRUE);
  }
  // The page has no zoom, and the shortcuts would only spoil its layout.
  if (SUCCEEDED(result)) {
    result = settings->put_IsZoomControlEnabled(FALSE);
  }
  if (SUCCEEDED(result)) {
    result = settings->put_AreDevToolsEnabled(FALSE);
  }
  // The bridge is the page's one way to the host; no host object is offered.
  if (SUCCEEDED(result)) {
    result = settings->put_AreHostObjectsAllowed(FALSE);
  }
  if (SUCCEEDED(result)) {
    result = serve_page(view_.Get(), environment_.Get(), context_);
  }
  if (SUCCEEDED(result)) {
    result = keep_to_page_origin(view_.Get());
  }
  if (SUCCEEDED(result)) {
    result = bridge_.serve(view_.Get());
  }
  if (FAILED(result)) {
    return result;
  }
  resize([this] {
    RECT area{};
    GetClientRect(window_, &area);
    return area;
  }());
  // The start page loads only once the bridge object is sure to be in it.
  return bridge_.install(view_.Get(), [this](HRESULT installed) {
    if (FAILED(installed)) {
      fail("the bridge cannot be installed", installed);
      return;
    }
    const std::wstring address = wide(start_address(page_origin));
    const HRESULT navigated = view_->Navigate(address.c_str());
    if (FAILED(navigated)) {
      fail("the start page cannot be loaded", navigated);
    }
  });
}

void WebView::resize(const RECT& client_area) {
  if (controller_) {
    controller_->put_Bounds(client_area);
  }
}

void WebView::focus() {
  if (controller_) {
    controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  }
}

void WebView::close() {
  if (controller_) {
    controller_->Close();
  }
  view_.Reset();
  controller_.Reset();
  environment_.Reset();
}

} // namespace kivaro::win32
