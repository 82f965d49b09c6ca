// What another start of the program hands the running window: the name of the screen it
// was asked to open, and nothing else, in a WM_COPYDATA message. The receiver takes only
// a short text under the program's own tag; which screen the name leads to is the core's
// fixed list (open_screen.h), so no text from another process ever reaches the page.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kivaro::win32 {

// WM_COPYDATA carries a number to tell its kinds of data apart: "KVRS".
inline constexpr ULONG_PTR screen_hand_over_tag = 0x4B565253;
// Longer than any screen's name; a longer text is no name of ours.
inline constexpr std::size_t longest_screen_name = 32;

// The message's data for the name, empty for none; it points into `name`, which must
// outlive it.
COPYDATASTRUCT screen_hand_over(std::string_view name);

// The name handed over: empty when the start named no screen (the window only comes to
// the front), "home" for a text that is no name of the list's form. Nothing when the
// data is not a hand-over of ours.
std::optional<std::string> handed_over_screen(const COPYDATASTRUCT& data);

} // namespace kivaro::win32
