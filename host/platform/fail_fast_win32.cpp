#include "fail_fast.h"

#include <windows.h>

namespace kivaro {

// The system's fail-fast service: the process ends at once, past every exception
// handler, exit handler and DLL clean-up. Error reporting would show its dialog
// for it; the error mode asks it not to.
void fail_fast() {
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  RaiseFailFastException(nullptr, nullptr, 0);
  // The call never returns, but its declaration does not say so: should it ever, the
  // process still ends at once, with the status the C runtime's abort gives.
  constexpr UINT abort_status = 3;
  TerminateProcess(GetCurrentProcess(), abort_status);
  __builtin_unreachable();
}

} // namespace kivaro
