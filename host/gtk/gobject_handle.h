// Owners for the GLib, GObject and WebKit handles the backend holds.
#pragma once

#include <glib-object.h>

#include <memory>

namespace kivaro::gtk {

template <typename Object> struct ObjectUnref {
  void operator()(Object* object) const { g_object_unref(object); }
};

// One reference to a GObject, released when the handle goes.
template <typename Object> using ObjectHandle = std::unique_ptr<Object, ObjectUnref<Object>>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;

struct TextFree {
  void operator()(char* text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<char, TextFree>;

struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesHandle = std::unique_ptr<GBytes, BytesUnref>;

} // namespace kivaro::gtk
