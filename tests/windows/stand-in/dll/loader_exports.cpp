// The two functions kivaro.exe takes from WebView2Loader.dll. Without
// KIVARO_STAND_IN_PORT the stand-in is a machine without the runtime: both fail as
// the loader does when it finds none.
#include "environment.h"
#include "handed_out_strings.h"
#include "session.h"

#include "kivaro/win32/text.h"

#include <WebView2.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using kivaro::stand_in::Environment;
using kivaro::stand_in::Session;

constexpr HRESULT no_runtime = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

// Gives a port only if the whole variable is a decimal number from 1 to 65535.
std::optional<unsigned short> driver_port() {
  const char* text = std::getenv("KIVARO_STAND_IN_PORT");
  if (text == nullptr) {
    return std::nullopt;
  }
  char* end = nullptr;
  const unsigned long port = std::strtoul(text, &end, 10);
  // end == text catches text without a number, and the check of *end catches a tail: "8080"
  // passes, "80x" does not. "70000" is refused before the cast, which would otherwise wrap it to
  // 4464.
  if (end == text || *end != '\0' || port == 0 || port > 65535) {
    return std::nullopt;
  }
  return static_cast<unsigned short>(port);
}

// The language the options name, as the runtime reads it: through get_Language, whose
// text the caller frees.
std::string options_language(ICoreWebView2EnvironmentOptions* options) {
  if (options == nullptr) {
    return {};
  }
  LPWSTR language = nullptr;
  if (FAILED(options->get_Language(&language)) || language == nullptr) {
    return {};
  }
  // Converted before the free, since the text must not be read afterwards.
  std::string text = kivaro::win32::utf8(language);
  CoTaskMemFree(language);
  return text;
}

} // namespace

// Returns S_OK once the session has started and the completion call is queued; the environment
// itself reaches the caller only through the handler.
STDAPI CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR /*browser_folder*/, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) {
    return E_POINTER;
  }
  const auto port = driver_port();
  if (!port) {
    return no_runtime;
  }
  // Comes before the session and environment exist, so strings they hand out are watched. The
  // result is ignored: without the spy the environment still works.
  kivaro::stand_in::watch_string_frees();
  const auto session = Session::start(*port, user_data_folder != nullptr ? user_data_folder : L"");
  if (!session) {
    return HRESULT_FROM_WIN32(ERROR_CONNECTION_REFUSED);
  }
  const auto environment =
      kivaro::stand_in::make_object<Environment>(session, options_language(options));
  // Holds a reference to the handler, because the caller may release its own before the queued
  // call runs.
  const Microsoft::WRL::ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>
      completed{handler};
  // The outer lambda copies its captures to keep all three objects alive in the queue. The inner
  // one captures by reference, so run_handler() must call it before returning.
  session->post([session, environment, completed] {
    session->run_handler([&] { completed->Invoke(S_OK, environment.Get()); });
  });
  return S_OK;
}

STDAPI GetAvailableCoreWebView2BrowserVersionString(PCWSTR /*browser_folder*/, LPWSTR* version) {
  if (version == nullptr) {
    return E_POINTER;
  }
  *version = nullptr;
  if (!driver_port()) {
    return no_runtime;
  }
  // Repeated here because a program may ask for the version before it creates an environment.
  kivaro::stand_in::watch_string_frees();
  return kivaro::stand_in::hand_out(kivaro::stand_in::stand_in_version,
                                    "GetAvailableCoreWebView2BrowserVersionString", version);
}
