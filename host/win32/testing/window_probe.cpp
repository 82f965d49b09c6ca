// A test tool: waits for a top-level window with the given title, writes what it
// shows (its class and text, then every control inside it, one per line, as
// "class<TAB>text" in UTF-8), then presses its button of the given text. In place of a
// button, ":close" asks the window to close as its close box does, and ":move" moves it.
// Usage: window_probe <title> <button> <milliseconds to wait>
// Exits with 0 when the window was found and the button pressed, 1 otherwise.
#include "kivaro/win32/text.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Control {
  HWND handle;
  std::wstring class_name;
  std::wstring text;
};

Control describe(HWND window) {
  std::vector<wchar_t> class_name(256);
  GetClassNameW(window, class_name.data(), static_cast<int>(class_name.size()));
  std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
  GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  return {window, class_name.data(), text.data()};
}

struct Search {
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK find_titled(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (IsWindowVisible(window) != FALSE && describe(window).text == search->title) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK collect(HWND window, LPARAM data) {
  reinterpret_cast<std::vector<Control>*>(data)->push_back(describe(window));
  return TRUE;
}

void write_line(const Control& control) {
  std::wstring line = control.class_name + L"\t" + control.text;
  for (auto& character : line) {
    if (character == L'\r' || character == L'\n') {
      character = L' ';
    }
  }
  line += L"\n";
  const std::string bytes = kivaro::win32::utf8(line);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: window_probe <title> <button> <milliseconds>\n", stderr);
    return 2;
  }
  Search search{argv[1], nullptr};
  const ULONGLONG deadline = GetTickCount64() + std::wcstoull(argv[3], nullptr, 10);
  while (search.found == nullptr && GetTickCount64() < deadline) {
    EnumWindows(&find_titled, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
      Sleep(100);
    }
  }
  if (search.found == nullptr) {
    std::fputs("no such window\n", stderr);
    return 1;
  }
  // A window that just appeared may still be filling in its controls.
  Sleep(500);
  if (std::wcscmp(argv[2], L":close") == 0) {
    PostMessageW(search.found, WM_CLOSE, 0, 0);
    return 0;
  }
  if (std::wcscmp(argv[2], L":move") == 0) {
    RECT place{};
    GetWindowRect(search.found, &place);
    SetWindowPos(search.found, nullptr, place.left + 40, place.top + 30, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  std::vector<Control> controls{describe(search.found)};
  EnumChildWindows(search.found, &collect, reinterpret_cast<LPARAM>(&controls));
  HWND button = nullptr;
  for (const auto& control : controls) {
    write_line(control);
    if (control.class_name == L"Button" && control.text == argv[2]) {
      button = control.handle;
    }
  }
  std::fflush(stdout);
  if (button == nullptr) {
    std::fputs("no such button\n", stderr);
    return 1;
  }
  // As the button itself tells its window when clicked: a click by mouse needs the
  // window active, which a window on a virtual display may not be.
  PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  return 0;
}
