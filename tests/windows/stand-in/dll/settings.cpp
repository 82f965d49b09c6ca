/*
 * Stores a setting under the name the header's macro passes, and records a put with the session
 * even when the value stays the same.
 */
#include "settings.h"

namespace kivaro::stand_in {

HRESULT Settings::get(const char* name, BOOL* value) const {
  if (value == nullptr) {
    return E_POINTER;
  }
  const auto found = changed_.find(name);
  *value = found == changed_.end() ? TRUE : found->second;
  return S_OK;
}

HRESULT Settings::put(const char* name, BOOL value) {
  changed_[name] = value;
  session_->record(std::string{"ICoreWebView2Settings::put_"} + name, value != FALSE);
  return S_OK;
}

} // namespace kivaro::stand_in
