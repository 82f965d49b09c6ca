// A test tool: reads the notification area as wine shows it on a display without a
// system tray of its own (its "Wine System Tray" window with one child per icon). Waits
// for a balloon, writes the text of each balloon shown (one per line, "balloon<TAB>text",
// in UTF-8), then, with "click", clicks the first icon as the mouse would.
// Usage: notification_probe <milliseconds to wait> [click]
// Exits with 0 when a balloon was found (and the icon clicked), 1 otherwise.
//
// Wine's balloon is a tooltip of explorer's whose text a WM_GETTEXT returns; its title is
// not readable from outside. A click on the icon reports NIN_SELECT to the icon's owner,
// as a click on the balloon reports NIN_BALLOONUSERCLICK on Windows.
#include "kivaro/win32/text.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* wine_tray_class = L"__winex11_standalone_tray";
constexpr const wchar_t* wine_tray_icon_class = L"__winex11_tray_icon";

std::vector<std::wstring> balloon_texts() {
  std::vector<std::wstring> texts;
  for (HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tip != nullptr;
       tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(tip, GWL_STYLE));
    if (IsWindowVisible(tip) == FALSE || (style & TTS_BALLOON) == 0) {
      continue;
    }
    std::vector<wchar_t> text(1024);
    // Sent, not read from the window: the system carries the text across processes.
    DWORD_PTR length = 0;
    SendMessageTimeoutW(tip, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5000, &length);
    texts.emplace_back(text.data());
  }
  return texts;
}

void click_first_icon() {
  HWND tray = FindWindowW(wine_tray_class, nullptr);
  HWND icon = FindWindowExW(tray, nullptr, wine_tray_icon_class, nullptr);
  const LPARAM point = MAKELPARAM(4, 4);
  PostMessageW(icon, WM_LBUTTONDOWN, MK_LBUTTON, point);
  PostMessageW(icon, WM_LBUTTONUP, 0, point);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: notification_probe <milliseconds> [click]\n", stderr);
    return 2;
  }
  const ULONGLONG deadline = GetTickCount64() + std::wcstoull(argv[1], nullptr, 10);
  std::vector<std::wstring> texts = balloon_texts();
  while (texts.empty() && GetTickCount64() < deadline) {
    Sleep(100);
    texts = balloon_texts();
  }
  if (texts.empty()) {
    std::fputs("no balloon\n", stderr);
    return 1;
  }
  for (const auto& text : texts) {
    const std::string line = "balloon\t" + kivaro::win32::utf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  if (argc == 3 && std::wstring{argv[2]} == L"click") {
    click_first_icon();
  }
  return 0;
}
