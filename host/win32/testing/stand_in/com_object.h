// The reference counting and QueryInterface every object of the stand-in shares.
// Each object implements one interface, possibly an interface with its versions
// stacked on it (ICoreWebView2 to ICoreWebView2_22), and answers to the IIDs it lists.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <atomic>
#include <initializer_list>
#include <utility>

// The methods of an interface the stand-in does not offer: the caller learns so.
#define KIVARO_STAND_IN_NOT_IMPLEMENTED(name, ...)                                                 \
  HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override {                                           \
    return E_NOTIMPL;                                                                              \
  }

namespace kivaro::stand_in {

template <typename Interface> class ComObject : public Interface {
public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    *object = nullptr;
    if (!IsEqualIID(requested, IID_IUnknown) && !answers(requested)) {
      return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(this);
    this->AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      delete this;
    }
    return left;
  }

protected:
  ComObject() = default;
  virtual ~ComObject() = default;
  virtual bool answers(REFIID requested) const = 0;

private:
  std::atomic<ULONG> references_{1};
};

inline bool is_one_of(REFIID requested, std::initializer_list<const IID*> interfaces) {
  for (const IID* known : interfaces) {
    if (IsEqualIID(requested, *known)) {
      return true;
    }
  }
  return false;
}

// A new object, owned by the pointer returned.
template <typename Object, typename... Arguments>
Microsoft::WRL::ComPtr<Object> make_object(Arguments&&... arguments) {
  Microsoft::WRL::ComPtr<Object> object;
  object.Attach(new Object(std::forward<Arguments>(arguments)...));
  return object;
}

// Hands `object` out through an out-parameter, with a reference for the caller.
template <typename Interface> HRESULT give_object(Interface* object, Interface** out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = object;
  if (object != nullptr) {
    object->AddRef();
  }
  return S_OK;
}

} // namespace kivaro::stand_in
