/*
 * Keeps a child window, a view object and the driver's session in step. Calls from the program act
 * on the child window, are recorded in the session and, for bounds and closing, are also sent to
 * the driver. Messages from the session come in through receive, which gives pictures to the
 * painter and the rest to the view. Close drops the painter, so the methods that use it test
 * closed_ first.
 */
#include "controller.h"

#include "base64.h"

#include <utility>

namespace kivaro::stand_in {

namespace {

using Json = Session::Json;

// Returned after Close by the calls that act on the view or hand it out; the getters for
// visibility, bounds and parent still answer from their fields.
constexpr HRESULT closed_error = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

Json describe(const RECT& bounds) {
  return {{"left", bounds.left},
          {"top", bounds.top},
          {"right", bounds.right},
          {"bottom", bounds.bottom}};
}

const char* reason_name(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  switch (reason) {
  case COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC:
    return "PROGRAMMATIC";
  case COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT:
    return "NEXT";
  case COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS:
    return "PREVIOUS";
  }
  // Reached by a value outside the three named ones, which a C++ enum can hold.
  return "UNKNOWN";
}

} // namespace

Microsoft::WRL::ComPtr<Controller> Controller::create(std::shared_ptr<Session> session,
                                                      HWND parent) {
  RECT area{};
  GetClientRect(parent, &area);
  // The painter is made first, so a controller never starts without one and a failure here leaves
  // nothing recorded or listened to.
  auto painter = FramePainter::create(parent, area);
  if (!painter) {
    return nullptr;
  }
  return make_object<Controller>(std::move(session), parent, std::move(painter));
}

Controller::Controller(std::shared_ptr<Session> session, HWND parent,
                       std::unique_ptr<FramePainter> painter)
    : session_(std::move(session)), parent_(parent), painter_(std::move(painter)),
      view_(make_object<WebView>(session_)) {
  GetClientRect(parent_, &bounds_);
  // The session's listener holds a bare pointer to this object, so it has to be taken away before
  // the object ends; Close does that.
  session_->listen([this](const Json& message) { receive(message); });
}

// As the runtime does: letting go of the controller closes the web view.
Controller::~Controller() {
  // Does nothing after an explicit Close, since a second call returns at once.
  Close();
}

bool Controller::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2Controller});
}

void Controller::receive(const Json& message) {
  // A message without a type also goes to the view, as the default is not "frame".
  if (message.value("type", "") != "frame") {
    view_->receive(message);
    return;
  }
  const auto png = from_base64(message.value("data", ""));
  // A picture that does not decode is dropped and the painter is not called.
  if (png) {
    painter_->show(*png);
  }
}

HRESULT Controller::get_IsVisible(BOOL* visible) {
  if (visible == nullptr) {
    return E_POINTER;
  }
  *visible = visible_;
  return S_OK;
}

HRESULT Controller::put_IsVisible(BOOL visible) {
  if (closed_) {
    return closed_error;
  }
  visible_ = visible;
  // SW_SHOWNA shows the window without activating it, so becoming visible does not move the focus.
  ShowWindow(painter_->window(), visible != FALSE ? SW_SHOWNA : SW_HIDE);
  session_->record("ICoreWebView2Controller::put_IsVisible", visible != FALSE);
  return S_OK;
}

HRESULT Controller::get_Bounds(RECT* bounds) {
  if (bounds == nullptr) {
    return E_POINTER;
  }
  *bounds = bounds_;
  return S_OK;
}

HRESULT Controller::put_Bounds(RECT bounds) {
  if (closed_) {
    return closed_error;
  }
  bounds_ = bounds;
  painter_->place(bounds);
  Json message = describe(bounds);
  // Recorded before the type is added: the record holds just the four edges, while the driver's
  // message also says "bounds".
  session_->record("ICoreWebView2Controller::put_Bounds", message);
  message["type"] = "bounds";
  session_->send(message);
  return S_OK;
}

HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  if (closed_) {
    return closed_error;
  }
  SetFocus(painter_->window());
  session_->record("ICoreWebView2Controller::MoveFocus", reason_name(reason));
  return S_OK;
}

HRESULT Controller::NotifyParentWindowPositionChanged() {
  if (closed_) {
    return closed_error;
  }
  session_->record("ICoreWebView2Controller::NotifyParentWindowPositionChanged", nullptr);
  return S_OK;
}

HRESULT Controller::Close() {
  if (closed_) {
    return S_OK;
  }
  // Set before anything is torn down, so a Close that comes in during the steps below returns at
  // once.
  closed_ = true;
  view_->close();
  // The listener goes before the painter does, as a later frame would otherwise reach receive with
  // a null painter_.
  session_->listen(nullptr);
  session_->record("ICoreWebView2Controller::Close", nullptr);
  session_->send({{"type", "close"}});
  session_->report_strings();
  painter_.reset();
  return S_OK;
}

HRESULT Controller::get_CoreWebView2(ICoreWebView2** view) {
  if (view == nullptr) {
    return E_POINTER;
  }
  if (closed_) {
    *view = nullptr;
    return closed_error;
  }
  return give_object<ICoreWebView2>(view_.Get(), view);
}

HRESULT Controller::get_ParentWindow(HWND* parent) {
  if (parent == nullptr) {
    return E_POINTER;
  }
  *parent = parent_;
  return S_OK;
}

} // namespace kivaro::stand_in
