// The web view's settings: kept, answered back, and each change recorded for the
// tests. The page in the driver's browser is not affected by them.
#pragma once

#include "object_support.h"
#include "session.h"

#include <WebView2.h>

#include <map>
#include <memory>
#include <string>

namespace kivaro::stand_in {

class Settings final : public ComObject<ICoreWebView2Settings> {
public:
  explicit Settings(std::shared_ptr<Session> session) : session_(std::move(session)) {}

#define KIVARO_STAND_IN_SETTING(name)                                                              \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override {                                     \
    return get(#name, value);                                                                      \
  }                                                                                                \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override {                                      \
    return put(#name, value);                                                                      \
  }
  KIVARO_STAND_IN_SETTING(IsScriptEnabled)
  KIVARO_STAND_IN_SETTING(IsWebMessageEnabled)
  KIVARO_STAND_IN_SETTING(AreDefaultScriptDialogsEnabled)
  KIVARO_STAND_IN_SETTING(IsStatusBarEnabled)
  KIVARO_STAND_IN_SETTING(AreDevToolsEnabled)
  KIVARO_STAND_IN_SETTING(AreDefaultContextMenusEnabled)
  KIVARO_STAND_IN_SETTING(AreHostObjectsAllowed)
  KIVARO_STAND_IN_SETTING(IsZoomControlEnabled)
  KIVARO_STAND_IN_SETTING(IsBuiltInErrorPageEnabled)
#undef KIVARO_STAND_IN_SETTING

private:
  bool answers(REFIID requested) const override {
    return is_one_of(requested, {&IID_ICoreWebView2Settings});
  }
  HRESULT get(const char* name, BOOL* value) const;
  HRESULT put(const char* name, BOOL value);

  std::shared_ptr<Session> session_;
  // Every setting is on until changed, as documented.
  std::map<std::string, BOOL> changed_;
};

} // namespace kivaro::stand_in
