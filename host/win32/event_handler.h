// The web view reports completions and events to objects of its handler interfaces,
// each with one Invoke method. These are such objects around a C++ function.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <utility>

namespace kivaro::win32 {

namespace detail {

template <typename Interface, typename Method> class EventHandler;

template <typename Interface, typename... Arguments>
class EventHandler<Interface, HRESULT (Interface::*)(Arguments...)> final : public Interface {
public:
  using Function = std::function<HRESULT(Arguments...)>;

  EventHandler(const IID& interface_id, Function function)
      : interface_id_(interface_id), function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override {
    return function_(arguments...);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    if (IsEqualIID(requested, IID_IUnknown) || IsEqualIID(requested, interface_id_)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      delete this;
    }
    return left;
  }

private:
  ~EventHandler() = default;

  const IID& interface_id_;
  Function function_;
  std::atomic<ULONG> references_{1};
};

} // namespace detail

// `interface_id` is the interface's IID_ constant from the SDK header.
template <typename Interface, typename Function>
Microsoft::WRL::ComPtr<Interface> event_handler(const IID& interface_id, Function function) {
  using Handler = detail::EventHandler<Interface, decltype(&Interface::Invoke)>;
  Microsoft::WRL::ComPtr<Interface> handler;
  handler.Attach(new Handler(interface_id, typename Handler::Function(std::move(function))));
  return handler;
}

} // namespace kivaro::win32
