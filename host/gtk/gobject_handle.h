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

// A GObject owned elsewhere, such as a widget inside the window: the pointer turns null
// when the object is disposed, so a late signal or request finds nothing instead of a
// freed object. Main thread only, like the objects it points to.
template <typename Object> class WeakPointer {
public:
  WeakPointer() = default;
  WeakPointer(const WeakPointer&) = delete;
  WeakPointer& operator=(const WeakPointer&) = delete;
  ~WeakPointer() { reset(nullptr); }

  void reset(Object* object) {
    if (object_ != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(object_), slot());
    }
    object_ = object;
    if (object_ != nullptr) {
      g_object_add_weak_pointer(G_OBJECT(object_), slot());
    }
  }

  [[nodiscard]] Object* get() const { return object_; }

private:
  gpointer* slot() { return reinterpret_cast<gpointer*>(&object_); }

  Object* object_ = nullptr;
};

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
