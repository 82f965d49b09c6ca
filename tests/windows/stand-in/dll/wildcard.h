// The URI filters of WebResourceRequested are wildcard texts: '*' stands for any
// run of characters, none included, and '?' for exactly one.
#pragma once

#include <string_view>

namespace kivaro::stand_in {

bool matches_wildcard(std::wstring_view pattern, std::wstring_view text);

} // namespace kivaro::stand_in
