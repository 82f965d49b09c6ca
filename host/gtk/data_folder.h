// The program's folders, named by the bundle identifier inside the user's data and cache
// folders. The web view keeps its profile in them, the page's local storage included, so
// that it survives restarts.
#pragma once

#include <string>

namespace kivaro::gtk {

std::string user_data_folder();
std::string user_cache_folder();

} // namespace kivaro::gtk
