// What the stand-in's objects share beside the common COM object (kivaro/win32/com_object.h):
// the methods they do not offer, and handing an object out through an out-parameter.
#pragma once

#include "kivaro/win32/com_object.h"

#include <windows.h>

// The methods of an interface the stand-in does not offer: the caller learns so.
#define KIVARO_STAND_IN_NOT_IMPLEMENTED(name, ...)                                                 \
  HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override {                                           \
    return E_NOTIMPL;                                                                              \
  }

namespace kivaro::stand_in {

using win32::ComObject;
using win32::is_one_of;
using win32::make_object;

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
