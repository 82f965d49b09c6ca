// The web view's controller: its place in the program's window, its visibility and
// focus, and its closing. Every call the program makes on it is recorded for the
// tests.
#pragma once

#include "frame_painter.h"
#include "object_support.h"
#include "session.h"
#include "web_view.h"

#include <WebView2.h>

#include <memory>

namespace kivaro::stand_in {

// The constructor and destructor are private: objects come from create, and their life is ended
// through COM's reference count, not by a delete from outside.
class Controller final : public ComObject<ICoreWebView2Controller> {
public:
  // Null when the view's child window cannot be made in `parent`.
  static Microsoft::WRL::ComPtr<Controller> create(std::shared_ptr<Session> session, HWND parent);

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  // Gives the keyboard to the painter's child window whatever the reason; the reason matters for
  // the record alone.
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  // May be called repeatedly: the first call does the work and is recorded, later ones return
  // S_OK.
  HRESULT STDMETHODCALLTYPE Close() override;
  // After Close this fails and sets the result to null, although the view object still exists.
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
  // The interface's other methods have to be declared too: one pure virtual left over would make
  // the class abstract, and make_object could not build it.
  KIVARO_STAND_IN_NOT_IMPLEMENTED(put_ParentWindow, HWND)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_ZoomFactor, double*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(put_ZoomFactor, double)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_ZoomFactorChanged,
                                  ICoreWebView2ZoomFactorChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_ZoomFactorChanged, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(SetBoundsAndZoomFactor, RECT, double)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_MoveFocusRequested,
                                  ICoreWebView2MoveFocusRequestedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_MoveFocusRequested, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_GotFocus, ICoreWebView2FocusChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_GotFocus, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_LostFocus, ICoreWebView2FocusChangedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_LostFocus, EventRegistrationToken)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(add_AcceleratorKeyPressed,
                                  ICoreWebView2AcceleratorKeyPressedEventHandler*,
                                  EventRegistrationToken*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(remove_AcceleratorKeyPressed, EventRegistrationToken)

private:
  // Expects a painter that is not null; create checks this before it builds the object.
  Controller(std::shared_ptr<Session> session, HWND parent, std::unique_ptr<FramePainter> painter);
  ~Controller() override;
  bool answers(REFIID requested) const override;
  void receive(const Session::Json& message);

  // Shared, because the destructor's Close still records and sends through it.
  std::shared_ptr<Session> session_;
  // A plain handle that is not owned: the controller does not destroy this window.
  HWND parent_;
  // Owned, and null from Close onwards; test closed_ before using it.
  std::unique_ptr<FramePainter> painter_;
  Microsoft::WRL::ComPtr<WebView> view_;
  // Starts as the parent's client area, then holds the last rectangle given to put_Bounds. It does
  // not follow the parent's resizing by itself.
  RECT bounds_{};
  BOOL visible_ = TRUE;
  // Goes from false to true once, in Close, and is never set back.
  bool closed_ = false;

  // Lets make_object reach the private constructor.
  template <typename Object, typename... Arguments>
  friend Microsoft::WRL::ComPtr<Object> win32::make_object(Arguments&&... arguments);
};

} // namespace kivaro::stand_in
