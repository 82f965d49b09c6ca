#include "title_bar_theme.h"

#include <dwmapi.h>

#include <cwchar>

namespace kivaro::win32 {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, which Windows 10 20H1 and later document as 20; the
// dwmapi.h of MinGW-w64 10 predates it. Use the header's name once it has one.
constexpr DWORD use_dark_title_bar_attribute = 20;

} // namespace

bool apps_use_dark_theme(HKEY root, const wchar_t* key_path) {
  DWORD light = 1;
  DWORD size = sizeof light;
  const LSTATUS read = RegGetValueW(root, key_path, L"AppsUseLightTheme", RRF_RT_REG_DWORD,
                                    nullptr, &light, &size);
  return read == ERROR_SUCCESS && light == 0;
}

bool is_colour_setting_change(LPARAM setting) {
  const auto* name = reinterpret_cast<const wchar_t*>(setting);
  return name != nullptr && std::wcscmp(name, L"ImmersiveColorSet") == 0;
}

void follow_apps_theme(HWND window) {
  const BOOL dark = apps_use_dark_theme(HKEY_CURRENT_USER, personalize_key) ? TRUE : FALSE;
  const HRESULT set =
      DwmSetWindowAttribute(window, use_dark_title_bar_attribute, &dark, sizeof dark);
  static_cast<void>(set); // before Windows 10 20H1 there is only the light title bar
}

} // namespace kivaro::win32
