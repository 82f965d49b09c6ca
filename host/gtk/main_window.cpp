/*
 * Builds the window and its web view in one pass and returns borrowed pointers to both, or a
 * message when a step fails. The icon is decoded first, then the window is set up, then the view
 * is created from the caller's parts and put inside it. Handlers are connected to the view before
 * its address is loaded, so they are in place for the first navigation. The window is shown only
 * after loading has been started.
 */
#include "main_window.h"

#include "back_keys.h"
#include "graphics.h"
#include "memory_return.h"
#include "navigation_policy.h"
#include "page_origin.h"
#include "startup_timeline.h"
#include "window_icon.h"

#include "kivaro/page_origin.h"

namespace kivaro::gtk {

namespace {

WebKitSettings* web_view_settings() {
  return webkit_settings_new_with_settings("enable-javascript", TRUE, "enable-developer-extras",
                                           FALSE, "javascript-can-open-windows-automatically",
                                           FALSE, nullptr);
}

// The list only borrows the images: GTK takes its own references, so g_list_free releases the
// nodes and leaves the images to their handles.
void set_icon(GtkWindow* window, const IconImages& images) {
  GList* list = nullptr;
  for (const auto& image : images) {
    list = g_list_append(list, image.get());
  }
  gtk_window_set_icon_list(window, list);
  g_list_free(list);
}

} // namespace

std::variant<MainWindow, std::string> open_main_window(GtkApplication* application,
                                                       const ApplicationContext& context,
                                                       std::string_view route,
                                                       const WebViewParts& parts) {
  // Done before any widget exists, so a bad icon can return its message with nothing to tear down.
  auto icon = window_icon_images(context.icon_png);
  if (auto* failure = std::get_if<std::string>(&icon)) {
    return *failure;
  }
  const auto& settings = context.window;

  GtkWidget* window_widget = gtk_application_window_new(application);
  auto* window = GTK_WINDOW(window_widget);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window_widget), FALSE);
  const std::string title{settings.title};
  gtk_window_set_title(window, title.c_str());
  gtk_window_set_default_size(window, settings.inner_size.width, settings.inner_size.height);
  GdkGeometry minimum{};
  minimum.min_width = settings.minimum_inner_size.width;
  minimum.min_height = settings.minimum_inner_size.height;
  // The mask says which fields of the geometry count; with the minimum size alone, the zeroed rest
  // is ignored.
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, settings.resizable ? TRUE : FALSE);
  if (settings.centred) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  set_icon(window, std::get<IconImages>(icon));

  WebKitSettings* view_settings = web_view_settings();
  suit_drawing_to_machine(view_settings);
  // The context, content manager and automation flag can be set only while the view is being
  // constructed, hence g_object_new with properties instead of setters afterwards.
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", parts.web_context, "user-content-manager",
                   parts.content_manager, "settings", view_settings, "is-controlled-by-automation",
                   parts.controlled_by_automation ? TRUE : FALSE, nullptr));
  // The view holds its own reference to the settings, so the one from creation is dropped here,
  // before the check, on both paths.
  g_object_unref(view_settings);
  if (view == nullptr) {
    // The window already belongs to the application at this point and would outlive this failed
    // call if it were not destroyed.
    gtk_widget_destroy(window_widget);
    return std::string{"the web view cannot be created"};
  }
  keep_to_page_origin(view);
  connect_back_keys(view);
  // A new view has a floating reference, which the container takes over; from here the view lives
  // as long as the window keeps it.
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  watch_window_start(window, view);
  return_start_memory_once_loaded(view);

  // The route is appended unchanged, so "#/pay" becomes the fragment of the start address.
  const std::string address = start_address(page_origin) + std::string{route};
  webkit_web_view_load_uri(view, address.c_str());
  gtk_widget_show_all(window_widget);
  gtk_window_present(window);
  return MainWindow{.window = window, .view = view};
}

} // namespace kivaro::gtk
