// The system's wide (UTF-16) texts and the host's UTF-8 ones.
#pragma once

#include <string>
#include <string_view>

namespace kivaro::win32 {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide_text);

// The system's description of an error code or HRESULT, with the code itself.
std::string describe_error(long code);

} // namespace kivaro::win32
