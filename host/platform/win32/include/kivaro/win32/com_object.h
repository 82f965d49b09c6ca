// The reference counting and QueryInterface of a COM object of our own, written once for
// the host's handlers, the stand-in web view runtime and the tests. Each object implements
// one interface, possibly one with its versions stacked on it (ICoreWebView2 to
// ICoreWebView2_22), and answers to the IIDs it names.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <atomic>
#include <initializer_list>
#include <utility>

namespace kivaro::win32 {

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
  // Whether the object implements the interface of that IID; IUnknown needs no answer.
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

} // namespace kivaro::win32
