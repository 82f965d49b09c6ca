#include "reminders.h"

#include "program_icon.h"
#include "protected_vault.h"
#include "reminder_task.h"

#include "kivaro/config.h"
#include "kivaro/relay_settings.h"
#include "kivaro/reminder_file.h"
#include "kivaro/win32/text.h"

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <string>

namespace kivaro::win32 {

namespace {

constexpr const wchar_t* balloon_window_class = L"KivaroReminders";
constexpr UINT icon_message = WM_APP + 2;
constexpr UINT_PTR bound_timer = 1;
// The system holds a balloon back while the customer is away or presenting, and shows it
// for some seconds once they are back; past this the reminder waits for the next run.
constexpr UINT bound_milliseconds = 10 * 60 * 1000;

struct Balloons {
  HINSTANCE instance;
  const std::vector<ReminderNotice>* notices;
  std::vector<bool> up; // by icon number, from 1
};

template <std::size_t size> void copy_text(wchar_t (&target)[size], const std::string& text) {
  const std::wstring wide_text = wide(text);
  // Cut to the field, as the system itself would.
  const std::size_t length = std::min(wide_text.size(), size - 1);
  std::wmemcpy(target, wide_text.data(), length);
  target[length] = L'\0';
}

NOTIFYICONDATAW icon_data(HWND window, UINT number) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = number;
  return data;
}

// Starts `kivaro.exe --open SCREEN`: it opens the screen in the running window, or starts
// the program there. The click made this process the one that may come to the front,
// which it passes on.
void open_screen_of(std::string_view screen) {
  std::wstring command_line = L"\"" + this_program_path() + L"\" --open " + wide(screen);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  AllowSetForegroundWindow(ASFW_ANY);
  if (CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process) != FALSE) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

void take_down(Balloons& balloons, HWND window, UINT number) {
  if (number == 0 || number >= balloons.up.size() || !balloons.up[number]) {
    return;
  }
  NOTIFYICONDATAW data = icon_data(window, number);
  Shell_NotifyIconW(NIM_DELETE, &data);
  balloons.up[number] = false;
  if (std::none_of(balloons.up.begin(), balloons.up.end(), [](bool up) { return up; })) {
    DestroyWindow(window);
  }
}

LRESULT CALLBACK receive(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
  }
  auto* balloons = reinterpret_cast<Balloons*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (balloons == nullptr) {
    return DefWindowProcW(window, message, w, l);
  }
  switch (message) {
  case icon_message: {
    // Version 4's events: the event in the low word, the icon's number in the high one.
    const UINT number = HIWORD(l);
    switch (LOWORD(l)) {
    case NIN_BALLOONUSERCLICK:
    case NIN_SELECT:
    case NIN_KEYSELECT:
      if (number >= 1 && number <= balloons->notices->size()) {
        open_screen_of((*balloons->notices)[number - 1].screen);
      }
      take_down(*balloons, window, number);
      return 0;
    case NIN_BALLOONTIMEOUT:
      take_down(*balloons, window, number);
      return 0;
    default:
      return 0;
    }
  }
  case WM_TIMER:
    for (UINT number = 1; number < balloons->up.size(); ++number) {
      take_down(*balloons, window, number);
    }
    return 0;
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  default:
    return DefWindowProcW(window, message, w, l);
  }
}

bool show(HWND window, HINSTANCE instance, UINT number, const ReminderNotice& notice) {
  NOTIFYICONDATAW data = icon_data(window, number);
  data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE | NIF_SHOWTIP;
  data.uCallbackMessage = icon_message;
  data.hIcon = program_icon(instance, SM_CXSMICON, SM_CYSMICON);
  // Balloons have no buttons: the balloon itself is the action, which the icon's tip
  // names.
  copy_text(data.szTip, notice.text.title + ": " + notice.text.action);
  if (Shell_NotifyIconW(NIM_ADD, &data) == FALSE) {
    return false;
  }
  data.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconW(NIM_SETVERSION, &data);
  data.uFlags = NIF_INFO;
  copy_text(data.szInfoTitle, notice.text.title);
  copy_text(data.szInfo, notice.text.body);
  data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME;
  data.hBalloonIcon = program_icon(instance, SM_CXICON, SM_CYICON);
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

} // namespace

void show_balloons(HINSTANCE instance, const std::vector<ReminderNotice>& notices) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &receive;
  window_class.hInstance = instance;
  window_class.lpszClassName = balloon_window_class;
  if (RegisterClassExW(&window_class) == 0) {
    return;
  }
  Balloons balloons{instance, &notices, std::vector<bool>(notices.size() + 1, false)};
  // Never shown: it only receives the notification area's events.
  const std::wstring title = wide(config::product_name);
  HWND window = CreateWindowExW(0, balloon_window_class, title.c_str(), 0, 0, 0, 0, 0, nullptr,
                                nullptr, instance, &balloons);
  if (window == nullptr) {
    return;
  }
  for (UINT number = 1; number <= notices.size(); ++number) {
    balloons.up[number] = show(window, instance, number, notices[number - 1]);
  }
  if (std::none_of(balloons.up.begin(), balloons.up.end(), [](bool up) { return up; })) {
    DestroyWindow(window);
    return;
  }
  SetTimer(window, bound_timer, bound_milliseconds, nullptr);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

int run_reminders(HINSTANCE instance, const std::filesystem::path& data_folder,
                  std::chrono::sys_seconds now) {
  const ReminderFile file{data_folder / reminder_file_name};
  ProtectedVault vault{data_folder};
  std::vector<ReminderNotice> notices;
  {
    relay::Relay relay{relay_settings()};
    notices = due_reminders(file, vault, ask_through(relay), now);
  }
  if (!notices.empty()) {
    show_balloons(instance, notices);
  }
  return 0;
}

} // namespace kivaro::win32
