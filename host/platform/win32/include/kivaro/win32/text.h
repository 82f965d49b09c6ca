// The system's wide (UTF-16) texts and the host's UTF-8 ones, and the system's words for
// an error: the one conversion used by every Windows part of the host and of its tests.
#pragma once

#include <string>
#include <string_view>

namespace kivaro::win32 {

std::wstring wide(std::string_view utf8_text);
std::string utf8(std::wstring_view wide_text);

// The system's description of an error code, without its closing line break; empty when
// the system has none.
std::string system_error_text(unsigned long code);

// The system's description of an error code or HRESULT, with the code itself.
std::string describe_error(long code);

} // namespace kivaro::win32
