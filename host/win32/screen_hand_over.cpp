#include "screen_hand_over.h"

#include "kivaro/open_screen.h"

#include <algorithm>

namespace kivaro::win32 {

COPYDATASTRUCT screen_hand_over(std::string_view name) {
  COPYDATASTRUCT data{};
  data.dwData = screen_hand_over_tag;
  // A name too long for the list leads home, as any other name not on it.
  const std::string_view sent = name.size() <= longest_screen_name ? name : home_screen;
  data.cbData = static_cast<DWORD>(sent.size());
  data.lpData = const_cast<char*>(sent.data()); // the system only reads it
  return data;
}

std::optional<std::string> handed_over_screen(const COPYDATASTRUCT& data) {
  if (data.dwData != screen_hand_over_tag || data.cbData > longest_screen_name) {
    return std::nullopt;
  }
  if (data.cbData == 0) {
    return std::string{};
  }
  if (data.lpData == nullptr) {
    return std::nullopt;
  }
  std::string name{static_cast<const char*>(data.lpData), data.cbData};
  // Names are plain lower-case words; anything else leads home all the same, and need
  // not be carried further.
  const bool plain = std::all_of(name.begin(), name.end(), [](char character) {
    return character >= 'a' && character <= 'z';
  });
  if (!plain) {
    return std::string{home_screen};
  }
  return name;
}

} // namespace kivaro::win32
