/*
 * Builds the COM object from which the WebView2 runtime reads its start-up settings, and finds the
 * language to put in it. The result of user_display_language() is meant for environment_options(),
 * which stores it; the getters then give out copies and the setters replace the stored values.
 */
#include "environment_options.h"

#include "kivaro/win32/com_object.h"

#include <objbase.h>

#include <cstring>
#include <vector>

namespace kivaro::win32 {

namespace {

// A copy the caller frees with CoTaskMemFree, as the runtime does with every text it asks
// for.
HRESULT hand_out(const std::wstring& text, LPWSTR* value) {
  if (value == nullptr) {
    return E_POINTER;
  }
  // The extra character is the terminating null: "sw-KE" takes (5 + 1) * 2 = 12 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*value == nullptr) {
    return E_OUTOFMEMORY;
  }
  std::memcpy(*value, text.c_str(), bytes);
  return S_OK;
}

class EnvironmentOptions : public ComObject<ICoreWebView2EnvironmentOptions> {
public:
  explicit EnvironmentOptions(std::wstring language) : language_(std::move(language)) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return hand_out(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    // The text is copied, so the caller keeps its own. Null is stored as empty, because a
    // std::wstring cannot be assigned from a null pointer.
    arguments_ = value != nullptr ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return hand_out(language_, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    language_ = value != nullptr ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return hand_out(target_version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    target_version_ = value != nullptr ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (allow == nullptr) {
      return E_POINTER;
    }
    *allow = allow_single_sign_on_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    allow_single_sign_on_ = allow;
    return S_OK;
  }

private:
  bool answers(REFIID requested) const override {
    return IsEqualIID(requested, IID_ICoreWebView2EnvironmentOptions);
  }

  std::wstring arguments_;
  std::wstring language_;
  // Fixed when the program is built; a runtime older than this version is not accepted for the
  // environment.
  std::wstring target_version_{KIVARO_WEBVIEW2_TARGET_VERSION};
  BOOL allow_single_sign_on_ = FALSE;
};

} // namespace

Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> environment_options(std::wstring language) {
  return make_object<EnvironmentOptions>(std::move(language));
}

std::wstring user_display_language() {
  ULONG count = 0;
  ULONG length = 0;
  // Without a buffer the call only reports the length in characters, nulls included: "sw-KE" and
  // "en-US" need 6 + 6 + 1 = 13.
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) == FALSE ||
      length == 0) {
    return {};
  }
  std::vector<wchar_t> names(length);
  // Here `length` goes in as the buffer's capacity. Should the list have grown since the first
  // call, this one fails and the result is empty.
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &length) == FALSE) {
    return {};
  }
  // A list of names, each ended by a null, the list by a second one: the first is the one.
  return std::wstring{names.data()};
}

} // namespace kivaro::win32
