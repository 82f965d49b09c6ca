/*
 * Converts a wide text to UTF-8 without taking it over: the holder passed in still frees it.
 */
#include "web_view_text.h"

#include "kivaro/win32/text.h"

namespace kivaro::win32 {

std::string utf8_text(const WebViewText& text) {
  return text ? utf8(text.get()) : std::string{};
}

} // namespace kivaro::win32
