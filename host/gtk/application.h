// The built application: the web context with its data folder, the asset server and
// the bridge, ready to open the window once the main loop runs.
#pragma once

#include "bridge.h"
#include "gobject_handle.h"
#include "main_window.h"
#include "shell.h"

#include "kivaro/application_context.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace kivaro::gtk {

class Application {
public:
  // Creates no window yet.
  static std::variant<std::unique_ptr<Application>, std::string>
  build(const ApplicationContext& context, Bridge& bridge, ShellOptions options);

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  // Runs the main loop until the window is closed; returns the exit status. `at_end`
  // runs on the main thread as the loop ends, while it still owns the loop, so work
  // that stops there (the relay's) can still hand its last replies over safely. When
  // the program already runs for this user, the arguments go to it (its window comes to
  // the front, on the screen asked for) and this returns at once.
  int run(std::function<void()> at_end, int argc, char** argv);

private:
  Application(const ApplicationContext& context, Bridge& bridge, ShellOptions options);

  static void on_activate(GtkApplication* application, gpointer self);
  static gint on_local_options(GApplication* application, GVariantDict* options, gpointer self);
  static void on_open(GSimpleAction* action, GVariant* screen, gpointer self);
  static void on_shutdown(GApplication* application, gpointer self);
  static void on_automation_started(WebKitWebContext* web_context, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_automation_wants_view(WebKitAutomationSession* session, gpointer self);
  // Opens the window on the screen named, or takes the open one there.
  void open_window(std::string_view screen);

  const ApplicationContext& context_;
  Bridge& bridge_;
  ShellOptions options_;
  ObjectHandle<GtkApplication> application_;
  ObjectHandle<WebKitWebContext> web_context_;
  ObjectHandle<WebKitUserContentManager> content_manager_;
  std::function<void()> at_end_;
  WeakPointer<GtkWindow> window_;
  WeakPointer<WebKitWebView> view_;
};

} // namespace kivaro::gtk
