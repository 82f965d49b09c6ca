// The one window, `main`, holding the web view that shows the page.
#pragma once

#include "kivaro/application_context.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <variant>

namespace kivaro::gtk {

// Just opened: the application owns the window while it is open, the window its view.
// Whoever keeps these beyond the moment holds them as weak pointers.
struct MainWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

struct WebViewParts {
  WebKitWebContext* web_context = nullptr;
  WebKitUserContentManager* content_manager = nullptr;
  bool controlled_by_automation = false;
};

// Opens the window centred, at its inner size, and starts loading the start page at the
// route given ("#/pay").
std::variant<MainWindow, std::string> open_main_window(GtkApplication* application,
                                                       const ApplicationContext& context,
                                                       std::string_view route,
                                                       const WebViewParts& parts);

} // namespace kivaro::gtk
