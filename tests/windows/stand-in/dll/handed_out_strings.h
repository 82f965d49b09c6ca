// Strings handed out through out-parameters belong to the caller, who frees them
// with CoTaskMemFree. The stand-in allocates them with CoTaskMemAlloc and watches the
// frees through the task allocator's spy (CoRegisterMallocSpy), so that a string the
// program never frees is reported to the driver.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace kivaro::stand_in {

struct StringsReport {
  std::size_t handed_out = 0;
  std::size_t freed = 0;
  std::vector<std::string> outstanding; // what each string not yet freed was
};

// Once per process, on the first environment; false when the spy cannot be registered.
bool watch_string_frees();

// Copies `text` into task memory for the caller of `what` (a method name).
HRESULT hand_out(std::wstring_view text, const char* what, LPWSTR* out);

StringsReport strings_report();

} // namespace kivaro::stand_in
