/*
 * Makes controllers asynchronously and response objects at once. A controller request goes to the
 * driver as a createView message, and its answer, matched by call number, leads to
 * Controller::create and then to the program's handler. Failures after the handler check reach the
 * program through that handler, while the call itself returns S_OK.
 */
#include "environment.h"

#include "controller.h"
#include "handed_out_strings.h"
#include "web_resource.h"

#include <utility>

namespace kivaro::stand_in {

namespace {

using Microsoft::WRL::ComPtr;
using Json = Session::Json;
using CreatedHandler = ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;

// A parent window that is gone before or during the creation.
constexpr HRESULT window_gone = HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);

} // namespace

Environment::~Environment() {
  session_->report_strings();
}

bool Environment::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2Environment});
}

HRESULT Environment::CreateCoreWebView2Controller(HWND parent, CreatedHandler* handler) {
  if (handler == nullptr) {
    return E_POINTER;
  }
  // Holds a reference to the handler until the answer has come, as the program may release its own
  // when this call returns.
  const ComPtr<CreatedHandler> completed{handler};
  // The callbacks capture this copy and not the environment, which may be released before they
  // run.
  const std::shared_ptr<Session> session = session_;
  if (IsWindow(parent) == FALSE) {
    // Posted and not invoked here, so that the handler does not run inside the program's own call.
    session->post([session, completed] {
      session->run_handler([&] { completed->Invoke(window_gone, nullptr); });
    });
    return S_OK;
  }
  RECT area{};
  GetClientRect(parent, &area);
  // The expectation is registered before the message is sent, because the message carries its
  // number and the answer needs a place to go.
  const int call = session->expect_answer([session, completed, parent](const Json& answer) {
    HRESULT outcome = answer.value("ok", false) ? S_OK : E_FAIL;
    // The window may have been destroyed while the driver worked, so it is checked again. An
    // answer without "ok" counts as a failure.
    if (SUCCEEDED(outcome) && IsWindow(parent) == FALSE) {
      outcome = window_gone;
    }
    ComPtr<Controller> controller;
    if (SUCCEEDED(outcome)) {
      controller = Controller::create(session, parent);
      outcome = controller ? S_OK : E_FAIL;
    }
    if (FAILED(outcome)) {
      // The driver may already have made its view when a later step here fails, so it is told to
      // close.
      session->send({{"type", "close"}});
    }
    // On failure the handler gets a null controller. On success it must take its own reference:
    // ours ends with this callback, and the last release closes the view.
    session->run_handler([&] { completed->Invoke(outcome, controller.Get()); });
  });
  session->send({{"type", "createView"},
                 {"call", call},
                 {"width", area.right - area.left},
                 {"height", area.bottom - area.top},
                 {"language", language_}});
  return S_OK;
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                               LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** response) {
  if (response == nullptr) {
    return E_POINTER;
  }
  // A null reason or null headers count as empty texts.
  const auto created =
      make_object<WebResourceResponse>(content, status, reason != nullptr ? reason : L"",
                                       parse_header_lines(headers != nullptr ? headers : L""));
  return give_object<ICoreWebView2WebResourceResponse>(created.Get(), response);
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* version) {
  return hand_out(stand_in_version, "ICoreWebView2Environment::get_BrowserVersionString", version);
}

} // namespace kivaro::stand_in
