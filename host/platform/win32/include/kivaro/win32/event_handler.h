// The web view reports completions and events to objects of its handler interfaces,
// each with one Invoke method. These are such objects around a C++ function.
#pragma once

#include "kivaro/win32/com_object.h"

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <utility>

namespace kivaro::win32 {

namespace detail {

template <typename Interface, typename Method> class EventHandler;

template <typename Interface, typename... Arguments>
class EventHandler<Interface, HRESULT (Interface::*)(Arguments...)> final
    : public ComObject<Interface> {
public:
  using Function = std::function<HRESULT(Arguments...)>;

  EventHandler(const IID& interface_id, Function function)
      : interface_id_(interface_id), function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override {
    return function_(arguments...);
  }

private:
  ~EventHandler() override = default;
  bool answers(REFIID requested) const override { return IsEqualIID(requested, interface_id_); }

  const IID& interface_id_;
  Function function_;
};

} // namespace detail

// `interface_id` is the interface's IID_ constant from the SDK header.
template <typename Interface, typename Function>
Microsoft::WRL::ComPtr<Interface> event_handler(const IID& interface_id, Function function) {
  using Handler = detail::EventHandler<Interface, decltype(&Interface::Invoke)>;
  return make_object<Handler>(interface_id, typename Handler::Function(std::move(function)));
}

} // namespace kivaro::win32
