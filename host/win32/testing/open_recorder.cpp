// A test tool registered as the system's handler for https addresses in the tests'
// wine prefix: instead of opening the address it appends one line to the file named
// by KIVARO_OPEN_RECORD, "<address><TAB>inside" when it was started while a handler of
// the stand-in web view runtime ran (its named event is set), "<address><TAB>after"
// otherwise.
// Usage: open_recorder <address>
#include "kivaro/win32/text.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

namespace {

using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, decltype(&CloseHandle)>;
using OwnedFile = std::unique_ptr<FILE, decltype(&std::fclose)>;

bool started_inside_a_handler() {
  const OwnedHandle running{OpenEventW(SYNCHRONIZE, FALSE, L"Local\\KivaroStandInHandlerRunning"),
                            &CloseHandle};
  return running && WaitForSingleObject(running.get(), 0) == WAIT_OBJECT_0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    return 2;
  }
  const bool inside = started_inside_a_handler();
  wchar_t record[MAX_PATH];
  if (GetEnvironmentVariableW(L"KIVARO_OPEN_RECORD", record, MAX_PATH) == 0) {
    return 1;
  }
  const OwnedFile file{_wfopen(record, L"ab"), &std::fclose};
  if (!file) {
    return 1;
  }
  const std::string line =
      kivaro::win32::utf8(std::wstring{argv[1]} + (inside ? L"\tinside\n" : L"\tafter\n"));
  return std::fwrite(line.data(), 1, line.size(), file.get()) == line.size() ? 0 : 1;
}
