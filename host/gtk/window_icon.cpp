#include "window_icon.h"

#include <algorithm>
#include <array>

namespace kivaro::gtk {

namespace {
constexpr std::array largest_first{256, 64, 48, 32, 24, 16};
}

std::variant<IconImages, std::string> window_icon_images(const std::string& png) {
  const ObjectHandle<GdkPixbufLoader> loader{gdk_pixbuf_loader_new_with_type("png", nullptr)};
  if (!loader) {
    return std::string{"no PNG loader"};
  }
  GError* error = nullptr;
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(),
                              &error) != FALSE;
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr) != FALSE;
  if (!written || !closed) {
    const ErrorHandle owned_error{error};
    return std::string{owned_error ? owned_error->message : "the icon cannot be read"};
  }
  GdkPixbuf* full_size = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (full_size == nullptr) {
    return std::string{"the icon cannot be read"};
  }
  // The smaller sizes are drawn from the largest, not from the full image: the same
  // filter over a quarter of the width costs a sixteenth of the time.
  IconImages images;
  GdkPixbuf* source = full_size;
  for (const int size : largest_first) {
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(source, size, size, GDK_INTERP_HYPER);
    if (scaled == nullptr) {
      return std::string{"the icon cannot be scaled"};
    }
    images.emplace_back(scaled);
    source = images.front().get();
  }
  std::ranges::reverse(images);
  return images;
}

} // namespace kivaro::gtk
