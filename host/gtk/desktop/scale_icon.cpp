// Build tool: draws the application icon at one size for the desktop's icon theme.
// Usage: kivaro_scale_icon <icon.png> <size> <output.png>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct ObjectUnref {
  void operator()(GdkPixbuf* image) const { g_object_unref(image); }
};
using Image = std::unique_ptr<GdkPixbuf, ObjectUnref>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

// Takes ownership of the error, which may be null; the message then ends without a colon or
// detail. Returns 1 so that main can hand it straight on as the exit status.
int fail(const std::string& message, GError* error) {
  const std::unique_ptr<GError, ErrorFree> owned{error};
  std::fprintf(stderr, "kivaro_scale_icon: %s%s%s\n", message.c_str(), owned ? ": " : "",
               owned ? owned->message : "");
  return 1;
}

} // namespace

int main(int argument_count, char** arguments) {
  if (argument_count != 4) {
    return fail("usage: kivaro_scale_icon <icon.png> <size> <output.png>", nullptr);
  }
  const int size = std::stoi(arguments[2]);
  // GLib sets this only when a call fails. After a successful read it is still null, as the save
  // below needs.
  GError* error = nullptr;
  const Image full_size{gdk_pixbuf_new_from_file(arguments[1], &error)};
  if (!full_size) {
    return fail(std::string{"cannot read "} + arguments[1], error);
  }
  // Width and height both become the given size, so an image that is not square is stretched.
  const Image scaled{gdk_pixbuf_scale_simple(full_size.get(), size, size, GDK_INTERP_HYPER)};
  if (!scaled) {
    return fail("cannot scale the icon", nullptr);
  }
  // The null after the error ends the list of PNG options, which is empty here.
  if (gdk_pixbuf_save(scaled.get(), arguments[3], "png", &error, nullptr) == FALSE) {
    return fail(std::string{"cannot write "} + arguments[3], error);
  }
  return 0;
}
