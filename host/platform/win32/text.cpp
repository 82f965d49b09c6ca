/*
 * Converts text between UTF-8 and UTF-16 and turns system error codes into UTF-8 descriptions.
 * Both conversions call the system twice, first to measure and then to fill a string of that size.
 */
#include "kivaro/win32/text.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <memory>

namespace kivaro::win32 {

std::wstring wide(std::string_view utf8_text) {
  // The system call treats a zero length as an error, so empty text is answered here.
  if (utf8_text.empty()) {
    return {};
  }
  // With an explicit length no terminator is needed or counted, and embedded nulls are carried
  // over.
  const int input_length = static_cast<int>(utf8_text.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), input_length, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), input_length, result.data(), length);
  return result;
}

std::string utf8(std::wstring_view wide_text) {
  if (wide_text.empty()) {
    return {};
  }
  const int input_length = static_cast<int>(wide_text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide_text.data(), input_length, nullptr, 0,
                                         nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide_text.data(), input_length, result.data(), length, nullptr,
                      nullptr);
  return result;
}

std::string system_error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  // No arguments are supplied, so placeholders such as %1 in a message must be left unexpanded.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The system allocated the buffer, so LocalFree must release it; on failure the pointer stays
  // null and nothing is freed.
  const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned{buffer, &LocalFree};
  std::string text = length == 0 ? std::string{} : utf8({buffer, length});
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

std::string describe_error(long code) {
  std::array<char, 16> number{};
  // Ten characters and the terminator fit in 16; code 2 becomes "0x00000002".
  std::snprintf(number.data(), number.size(), "0x%08lX", static_cast<unsigned long>(code));
  const std::string text = system_error_text(static_cast<unsigned long>(code));
  return text.empty() ? std::string{number.data()} : text + " (" + number.data() + ")";
}

} // namespace kivaro::win32
