// Needs a display: the bridge with a real web view.
#include "bridge.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace kivaro::gtk {
namespace {

TEST(Bridge, ForgetsItsViewOnceTheWindowIsDestroyed) {
  ASSERT_NE(gtk_init_check(nullptr, nullptr), FALSE);
  const Commands commands{[](std::string_view, Reply reply) { reply.resolve("null"); }};
  Bridge bridge{commands};
  EXPECT_EQ(bridge.shown_address(), "");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  bridge.serve(view);
  webkit_web_view_load_uri(view, "about:blank#bridge");
  EXPECT_EQ(bridge.shown_address(), "about:blank#bridge");

  // A message arriving now must find no view rather than a freed one.
  gtk_widget_destroy(window);
  EXPECT_EQ(bridge.shown_address(), "");

  // The web view finishes its own teardown on the main loop.
  while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
  }
}

TEST(WeakPointer, TurnsNullWhenTheObjectGoesAndLetsGoOfIt) {
  auto* object = static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
  WeakPointer<GObject> pointer;
  pointer.reset(object);
  EXPECT_EQ(pointer.get(), object);
  g_object_unref(object);
  EXPECT_EQ(pointer.get(), nullptr);

  // Pointing elsewhere, or going first, leaves no weak reference behind on the object.
  auto* kept = static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
  {
    WeakPointer<GObject> short_lived;
    short_lived.reset(kept);
  }
  pointer.reset(kept);
  pointer.reset(nullptr);
  g_object_unref(kept);
  EXPECT_EQ(pointer.get(), nullptr);
}

} // namespace
} // namespace kivaro::gtk
