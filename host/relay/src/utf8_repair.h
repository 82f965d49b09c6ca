// The answer body as text: the relay hands the page UTF-8 only.
#pragma once

#include <string>
#include <string_view>

namespace kivaro::relay {

// The bytes with every ill-formed sequence replaced by U+FFFD, one replacement for each
// maximal part of a sequence that could have begun a character (as browsers decode).
std::string repaired_utf8(std::string_view bytes);

} // namespace kivaro::relay
