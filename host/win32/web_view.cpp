#include "web_view.h"

#include "asset_server.h"
#include "back_keys.h"
#include "data_folder.h"
#include "environment_options.h"
#include "navigation_policy.h"
#include "opener.h"
#include "page_origin.h"
#include "process_failure.h"
#include "refusals.h"

#include "kivaro/fatal.h"
#include "kivaro/open_screen.h"
#include "kivaro/page_origin.h"
#include "kivaro/win32/event_handler.h"
#include "kivaro/win32/text.h"

#include <utility>

namespace kivaro::win32 {

using Microsoft::WRL::ComPtr;

WebView::WebView(HWND window, std::shared_ptr<MainThreadQueue> main_thread,
                 const ApplicationContext& context, Bridge& bridge,
                 std::function<void(const std::string&)> failed)
    : window_(window), main_thread_(std::move(main_thread)), context_(context), bridge_(bridge),
      failed_(std::move(failed)) {}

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
  const auto options = environment_options(user_display_language());
  const HRESULT result = CreateCoreWebView2EnvironmentWithOptions(
      nullptr, std::get<std::wstring>(folder).c_str(), options.Get(), created.Get());
  if (FAILED(result)) {
    fail("the web view environment cannot be created", result);
  }
}

// A window closed meanwhile wants no web view, and its end is no failure.
HRESULT WebView::on_environment(HRESULT result, ICoreWebView2Environment* environment) {
  if (closed_) {
    return S_OK;
  }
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

// The window may have closed while the controller was being made: its creation then
// fails, or a controller arrives that only needs closing.
HRESULT WebView::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (closed_) {
    if (SUCCEEDED(result) && controller != nullptr) {
      static_cast<void>(controller->Close());
    }
    return S_OK;
  }
  if (FAILED(result) || controller == nullptr) {
    fail("the web view cannot be created", FAILED(result) ? result : E_FAIL);
    return S_OK;
  }
  controller_ = controller;
  result = controller_->get_CoreWebView2(&view_);
  if (SUCCEEDED(result) && !view_) {
    result = E_POINTER;
  }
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
    result = serve_assets(view_.Get(), environment_.Get(), context_);
  }
  if (SUCCEEDED(result)) {
    result = keep_to_page_origin(
        view_.Get(),
        NavigationHooks{
            .open_later =
                [queue = main_thread_](const std::string& address) {
                  queue->post([address] { static_cast<void>(open_address(address)); });
                },
            .document_replaced = [&bridge = bridge_] { bridge.document_replaced(); },
        });
  }
  if (SUCCEEDED(result)) {
    result = refuse_permissions_and_downloads(view_.Get());
  }
  if (SUCCEEDED(result)) {
    result = watch_processes();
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
  // The window had the keyboard before its web view existed: the page takes it now,
  // or its first field would take no keys until clicked.
  if (GetActiveWindow() == window_) {
    focus();
  }
  // The start page loads only once the back keys and the bridge object are sure to be
  // in it.
  return install_back_keys(view_.Get(), [this](HRESULT keys_installed) {
    if (closed_) {
      return;
    }
    if (FAILED(keys_installed)) {
      fail("the back keys cannot be installed", keys_installed);
      return;
    }
    const HRESULT bridge_installing = bridge_.install(view_.Get(), [this](HRESULT installed) {
      if (closed_) {
        return;
      }
      if (FAILED(installed)) {
        fail("the bridge cannot be installed", installed);
        return;
      }
      load_start_page();
    });
    if (FAILED(bridge_installing)) {
      fail("the bridge cannot be installed", bridge_installing);
    }
  });
}

void WebView::open_screen(std::string_view name) {
  if (closed_) {
    return;
  }
  if (!start_page_loaded_) {
    start_route_ = start_route(name);
    return;
  }
  // The page follows its address's hash; the script holds only a route of the list.
  // A script that cannot run leaves the page where it was, which is no reason to stop.
  const std::wstring script = wide(screen_script(name));
  static_cast<void>(view_->ExecuteScript(script.c_str(), nullptr));
}

void WebView::load_start_page() {
  start_page_loaded_ = true;
  const std::wstring address = wide(start_address(page_origin) + start_route_);
  const HRESULT navigated = view_->Navigate(address.c_str());
  if (FAILED(navigated)) {
    fail("the start page cannot be loaded", navigated);
  }
}

// A page process that ended or hangs would leave a white window; without its browser
// process the web view is gone for good.
HRESULT WebView::watch_processes() {
  auto failed = event_handler<ICoreWebView2ProcessFailedEventHandler>(
      IID_ICoreWebView2ProcessFailedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* arguments) {
        if (closed_) {
          return S_OK;
        }
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        const HRESULT read = arguments->get_ProcessFailedKind(&kind);
        if (FAILED(read)) {
          return read;
        }
        switch (respond_to_process_failure(kind)) {
        case ProcessFailureResponse::stop:
          fatal_stop("error while running Kivaro: " + std::string{browser_process_ended});
        case ProcessFailureResponse::load_start_page:
          load_start_page();
          return S_OK;
        case ProcessFailureResponse::none:
          return S_OK;
        }
        return S_OK;
      });
  EventRegistrationToken token{};
  return view_->add_ProcessFailed(failed.Get(), &token);
}

void WebView::resize(const RECT& client_area) {
  if (controller_ && !closed_) {
    static_cast<void>(controller_->put_Bounds(client_area)); // a closing view keeps its size
  }
}

// The web view places its pop-ups (select lists, date pickers) from the window's place.
void WebView::parent_moved() {
  if (controller_ && !closed_) {
    static_cast<void>(controller_->NotifyParentWindowPositionChanged());
  }
}

void WebView::focus() {
  if (controller_ && !closed_) {
    static_cast<void>(controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC));
  }
}

void WebView::close() {
  if (closed_) {
    return;
  }
  closed_ = true;
  bridge_.close();
  if (controller_) {
    static_cast<void>(controller_->Close()); // the window goes whatever the outcome
  }
  view_.Reset();
  controller_.Reset();
  environment_.Reset();
}

} // namespace kivaro::win32
