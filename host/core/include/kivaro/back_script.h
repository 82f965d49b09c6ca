// Back from the keyboard and the mouse, as on any desktop: Alt+Left, Escape and the
// mouse's Back button take the page back one screen through its back hook. The scripts
// are the same on every backend; a web view runs them at the start of every document.
#pragma once

#include <string_view>

namespace kivaro {

// A script expression that asks the page's back hook to go back. The hook is true when
// it went back (or closed a sheet) and false when it has nowhere to go; on false the
// host does nothing more.
std::string_view ask_page_to_go_back();

// Alt+Left and Escape, heard in the page ahead of its own listeners: only the page
// knows whether a field is being edited, and a field keeps Escape for itself.
std::string_view back_key_listener();

// For a web view that steps back through its history itself on Alt+Left and on the
// mouse's Back button unless the page cancels them (Chromium): the Back button asks the
// hook too, and neither ever reaches the web view's own history, so Back always means
// the page's back step and nothing more.
std::string_view browser_back_listener();

} // namespace kivaro
