// The program's icon, the executable's icon group, at the size of a system metric pair
// (SM_CXICON and SM_CYICON, SM_CXSMICON and SM_CYSMICON…).
#pragma once

#include <windows.h>

namespace kivaro::win32 {

// A shared icon of the module's: never destroyed by its user.
HICON program_icon(HINSTANCE instance, int width_metric, int height_metric);

} // namespace kivaro::win32
