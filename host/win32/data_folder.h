// Where the web view keeps its profile, the page's local storage included: a folder
// named by the bundle identifier in the user's local application data.
#pragma once

#include <string>
#include <variant>

namespace kivaro::win32 {

// The folder's path, or why it cannot be found.
std::variant<std::wstring, std::string> web_view_data_folder();

} // namespace kivaro::win32
