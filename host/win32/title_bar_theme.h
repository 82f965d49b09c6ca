// The window's title bar follows the system's choice of light or dark apps.
#pragma once

#include <windows.h>

namespace kivaro::win32 {

// Where the system keeps that choice, under HKEY_CURRENT_USER.
inline constexpr const wchar_t* personalize_key =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// True when the key's AppsUseLightTheme is 0. A missing or unreadable value means
// light, as on a system that never offered the choice.
bool apps_use_dark_theme(HKEY root, const wchar_t* key_path);

// True for the WM_SETTINGCHANGE that tells of a changed colour choice.
bool is_colour_setting_change(LPARAM setting);

// Gives the title bar the current choice. Cosmetic: a system that cannot draw a dark
// title bar keeps its light one.
void follow_apps_theme(HWND window);

} // namespace kivaro::win32
