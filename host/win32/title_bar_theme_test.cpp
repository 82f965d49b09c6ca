// The system's apps theme as the registry keeps it, read from a key of the test's own.
#include "title_bar_theme.h"

#include <gtest/gtest.h>

#include <string>

namespace kivaro::win32 {
namespace {

struct TestKey {
  // Only builds the path; the key itself appears with the first set(), so a test can read it as
  // missing before that.
  TestKey() : path(L"Software\\Kivaro tests\\Personalize " + std::to_wstring(GetCurrentProcessId())) {}
  TestKey(const TestKey&) = delete;
  TestKey& operator=(const TestKey&) = delete;
  ~TestKey() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Kivaro tests"); }

  // Creates the key when needed and replaces the value and its type. A failed assertion leaves
  // only this function, not the calling test.
  void set(DWORD type, const void* data, DWORD size) const {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), L"AppsUseLightTheme", type, data, size),
              ERROR_SUCCESS);
  }

  std::wstring path;
};

TEST(TitleBarTheme, IsDarkOnlyWhenAppsAreSetToDark) {
  const TestKey key;
  EXPECT_FALSE(apps_use_dark_theme(HKEY_CURRENT_USER, key.path.c_str())) << "no key: light";

  const struct {
    DWORD value;
    bool dark;
  } numbers[] = {{0, true}, {1, false}, {2, false}};
  for (const auto& entry : numbers) {
    key.set(REG_DWORD, &entry.value, sizeof entry.value);
    EXPECT_EQ(apps_use_dark_theme(HKEY_CURRENT_USER, key.path.c_str()), entry.dark) << entry.value;
  }
  // A value of another type is no choice: light.
  const wchar_t zero_text[] = L"0";
  key.set(REG_SZ, zero_text, sizeof zero_text);
  EXPECT_FALSE(apps_use_dark_theme(HKEY_CURRENT_USER, key.path.c_str()));
  const DWORD zero = 0;
  // The same four zero bytes read as dark under REG_DWORD, so the type alone makes this light.
  key.set(REG_BINARY, &zero, sizeof zero);
  EXPECT_FALSE(apps_use_dark_theme(HKEY_CURRENT_USER, key.path.c_str()));
}

TEST(TitleBarTheme, FollowsOnlyTheColourSettingChange) {
  EXPECT_TRUE(is_colour_setting_change(reinterpret_cast<LPARAM>(L"ImmersiveColorSet")));
  EXPECT_FALSE(is_colour_setting_change(reinterpret_cast<LPARAM>(L"WindowsThemeElement")));
  // Differs in case and by a trailing space: the name must match exactly.
  EXPECT_FALSE(is_colour_setting_change(reinterpret_cast<LPARAM>(L"immersivecolorset ")));
  // A null setting has to be turned down before its text is compared.
  EXPECT_FALSE(is_colour_setting_change(0));
}

} // namespace
} // namespace kivaro::win32
