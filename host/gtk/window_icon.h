// The window and task-bar icon, drawn from the application icon at the usual sizes.
#pragma once

#include "gobject_handle.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>
#include <variant>
#include <vector>

namespace kivaro::gtk {

using IconImages = std::vector<ObjectHandle<GdkPixbuf>>;

// 16, 24, 32, 48, 64 and 256 pixels square; a description when the image is unreadable.
std::variant<IconImages, std::string> window_icon_images(const std::string& png);

} // namespace kivaro::gtk
