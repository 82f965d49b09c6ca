/*
 * Runs a callable on a new Windows thread whose stack size the caller picks, and blocks until that
 * thread ends. The callable travels through CreateThread's untyped parameter to a small entry
 * function that calls it. A failed creation or wait comes back as UTF-8 text, success as nothing.
 */
#include "kivaro/stack_thread.h"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace kivaro {

namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

DWORD WINAPI run_work(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return 0;
}

std::string system_error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The system allocates this text itself, so LocalFree must release it. Owning it before the
  // length check covers every return.
  const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned{buffer, &LocalFree};
  if (length == 0) {
    return "system error " + std::to_string(code);
  }
  // This first call only measures: the UTF-8 form can need more bytes than the text has UTF-16
  // units.
  const int size = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0,
                                       nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), size, nullptr,
                      nullptr);
  // System messages usually end in a line break, unwanted in a text that callers put into their
  // own.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

} // namespace

std::optional<std::string> run_on_thread_with_stack(std::size_t stack_size,
                                                    const std::function<void()>& work) {
  // The size is the stack's reserve; without the flag it would be the memory committed
  // at once, and the reserve would follow the executable's default instead.
  auto* work_pointer = const_cast<std::function<void()>*>(&work);
  const OwnedHandle thread{CreateThread(nullptr, stack_size, run_work, work_pointer,
                                        STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr)};
  if (!thread) {
    return system_error_text(GetLastError());
  }
  // The thread reads `work` through a pointer, so returning while it runs could leave it using a
  // destroyed callable.
  if (WaitForSingleObject(thread.get(), INFINITE) != WAIT_OBJECT_0) {
    return system_error_text(GetLastError());
  }
  return std::nullopt;
}

} // namespace kivaro
