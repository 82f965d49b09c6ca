/*
 * Turns the process's command line into a StartRequest: the system splits it into words, the
 * program's own name is dropped, and one left-to-right pass sets the fields.
 */
#include "start_request.h"

#include "kivaro/open_screen.h"
#include "kivaro/win32/text.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <vector>

namespace kivaro::win32 {

StartRequest start_request(std::span<const std::wstring> arguments) {
  StartRequest request;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    if (arguments[index] == L"--remind") {
      request.remind = true;
    } else if (arguments[index] == L"--open") {
      // A name missing, or one not on the list, leads home (open_screen.h).
      const bool named = index + 1 < arguments.size();
      // Takes the next word whatever it is: "--open --remind" asks for a screen "--remind" and
      // leaves remind false.
      request.screen = named ? utf8(arguments[++index]) : std::string{home_screen};
    }
  }
  return request;
}

StartRequest this_start_request() {
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> words{
      CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree};
  std::vector<std::wstring> arguments;
  // A failed split gives null, hence no arguments and a default request.
  for (int index = 1; words && index < count; ++index) {
    arguments.emplace_back(words.get()[index]);
  }
  return start_request(arguments);
}

} // namespace kivaro::win32
