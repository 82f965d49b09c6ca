#include "program_icon.h"

namespace kivaro::win32 {

namespace {

// The executable's icon group, the one the shell also shows for the file.
constexpr WORD icon_resource = 32512;

} // namespace

HICON program_icon(HINSTANCE instance, int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageW(
      instance, MAKEINTRESOURCEW(icon_resource), IMAGE_ICON, GetSystemMetrics(width_metric),
      GetSystemMetrics(height_metric), LR_DEFAULTCOLOR | LR_SHARED));
}

} // namespace kivaro::win32
