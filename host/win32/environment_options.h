// The web view environment's options: the language the runtime speaks to the page
// (navigator.language, Accept-Language) is the user's display language, so the page
// starts in it. Nothing else differs from the runtime's defaults.
#pragma once

#include <WebView2.h>
#include <wrl/client.h>

#include <string>

namespace kivaro::win32 {

Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> environment_options(std::wstring language);

// The first of the user's display languages, as a language name ("sw-KE"); empty when the
// system names none.
std::wstring user_display_language();

} // namespace kivaro::win32
