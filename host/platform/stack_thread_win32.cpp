#include "kivaro/stack_thread.h"

#include "kivaro/win32/text.h"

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

std::string error_text(DWORD code) {
  const std::string text = win32::system_error_text(code);
  return text.empty() ? "system error " + std::to_string(code) : text;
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
    return error_text(GetLastError());
  }
  if (WaitForSingleObject(thread.get(), INFINITE) != WAIT_OBJECT_0) {
    return error_text(GetLastError());
  }
  return std::nullopt;
}

} // namespace kivaro
