#include "one_program.h"

#include "main_window.h"
#include "screen_hand_over.h"

#include "kivaro/config.h"
#include "kivaro/win32/text.h"

#include <sddl.h>

#include <chrono>
#include <vector>

namespace kivaro::win32 {

namespace {

// How long a later start waits for the running program's window: a program still
// starting shows it within seconds, and one that is ending lets go of the mutex.
constexpr std::chrono::milliseconds patience{15'000};
constexpr DWORD poll_interval_milliseconds = 100;
constexpr UINT hand_over_timeout_milliseconds = 5'000;

struct HandleClose {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// "S-1-5-21-…", or nothing when the process's token cannot say.
std::wstring user_identifier() {
  HANDLE token_handle = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token_handle) == FALSE) {
    return {};
  }
  const std::unique_ptr<void, HandleClose> token{token_handle};
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 ||
      GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size) == FALSE) {
    return {};
  }
  LPWSTR text = nullptr;
  if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text) ==
      FALSE) {
    return {};
  }
  const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned{text, &LocalFree};
  return text;
}

// True once the running window took the name.
bool hand_over(std::string_view screen) {
  HWND window = FindWindowW(main_window_class, nullptr);
  if (window == nullptr) {
    return false;
  }
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // This start was made by the customer, so it may come to the front; it passes that on.
  AllowSetForegroundWindow(process);
  COPYDATASTRUCT data = screen_hand_over(screen);
  DWORD_PTR taken = FALSE;
  const LRESULT sent =
      SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                          hand_over_timeout_milliseconds, &taken);
  return sent != 0 && taken == TRUE;
}

} // namespace

std::wstring program_mutex_name() {
  return L"Local\\" + wide(config::bundle_identifier) + L"." + user_identifier();
}

void OneProgram::MutexRelease::operator()(HANDLE mutex) const {
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

OneProgram OneProgram::claim(std::string_view screen) {
  const std::wstring name = program_mutex_name();
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) {
    // Without the mutex there is no telling: better a second window than none.
    return OneProgram{nullptr, true};
  }
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    // Abandoned: the program that held it ended without letting go.
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
      return OneProgram{std::unique_ptr<void, MutexRelease>{mutex}, true};
    }
    if (hand_over(screen)) {
      CloseHandle(mutex);
      return OneProgram{nullptr, false};
    }
    Sleep(poll_interval_milliseconds);
  }
  // A program that holds the mutex and never shows a window must not keep the customer
  // from Kivaro.
  CloseHandle(mutex);
  return OneProgram{nullptr, true};
}

void OneProgram::release() {
  mutex_.reset();
}

} // namespace kivaro::win32
