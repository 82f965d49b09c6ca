/*
 * Builds the GTK program and then lets signals drive it. build prepares the web context, page
 * scheme, content manager and bridge without a window; run enters the main loop, where the first
 * activation or "open" action makes the window through open_window. While it is open, further
 * activations bring it forward, and further "open" actions also move the page to the screen named.
 * GTK and WebKit call the static handlers with the Application as a raw pointer, so it must live
 * as long as they can fire. Shutdown ends the main-thread work, then runs the caller's closing
 * function.
 */
#include "application.h"

#include "asset_server.h"
#include "data_folder.h"
#include "main_thread.h"
#include "session_languages.h"
#include "startup_timeline.h"
#include "web_sandbox.h"

#include "kivaro/config.h"
#include "kivaro/fatal.h"
#include "kivaro/open_screen.h"

#include <cstdio>
#include <utility>

namespace kivaro::gtk {

namespace {

WebKitWebContext* web_context_with_data_folder() {
  const std::string data = user_data_folder();
  const std::string cache = user_cache_folder();
  const ObjectHandle<WebKitWebsiteDataManager> data_manager{WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data.c_str(),
                   "base-cache-directory", cache.c_str(), nullptr))};
  // The context keeps its own reference to the manager, so the handle may let go on return; the
  // caller owns the returned context.
  return webkit_web_context_new_with_website_data_manager(data_manager.get());
}

// The page speaks the first of these it knows (navigator.languages).
void prefer_session_languages(WebKitWebContext* web_context) {
  const std::vector<std::string> languages = session_languages(&process_environment);
  if (languages.empty()) {
    return;
  }
  std::vector<const char*> list;
  for (const std::string& language : languages) {
    list.push_back(language.c_str());
  }
  // WebKit reads the array up to this null. The pointers borrow from `languages`, which therefore
  // has to stay alive until the call below returns.
  list.push_back(nullptr);
  webkit_web_context_set_preferred_languages(web_context, list.data());
}

} // namespace

// Keeps references to the context and the bridge, so both must outlive this object.
Application::Application(const ApplicationContext& context, Bridge& bridge, ShellOptions options)
    : context_(context), bridge_(bridge), options_(options) {}

Application::~Application() = default;

std::variant<std::unique_ptr<Application>, std::string>
Application::build(const ApplicationContext& context, Bridge& bridge, ShellOptions options) {
  SandboxCheck sandbox_check;
  // The desktop entry and the window manager know the program by its bundle identifier.
  g_set_prgname(std::string{config::bundle_identifier}.c_str());
  // Unlike gtk_init, this reports a missing display instead of ending the process, so the caller
  // gets a message.
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    return std::string{"cannot open the display"};
  }
  note_startup_step("display opened");
  std::unique_ptr<Application> built{new Application(context, bridge, options)};

  // One program per user: a second start hands its arguments to the first and ends.
  built->application_.reset(
      gtk_application_new(options.application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  if (!built->application_) {
    return std::string{"cannot create the application"};
  }
  g_set_application_name(std::string{config::product_name}.c_str());
  GApplication* application = G_APPLICATION(built->application_.get());
  g_application_add_main_option(application, "open", 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_STRING,
                                "Open a screen: renew, bundles, help or home", "SCREEN");
  // `open` is how another start, and a reminder's action by D-Bus activation, reach the
  // running program.
  const GActionEntry actions[] = {
      {"open", &Application::on_open, "s", nullptr, nullptr, {}},
  };
  // The "s" above makes the action take one string, which is what lets on_open read its parameter
  // without checking the type. The pointer stays good after build returns, since moving the
  // unique_ptr does not move the object.
  g_action_map_add_action_entries(G_ACTION_MAP(application), actions, G_N_ELEMENTS(actions),
                                  built.get());

  built->web_context_.reset(web_context_with_data_folder());
  if (!built->web_context_) {
    return std::string{"cannot create the web context"};
  }
  // Before any web process starts.
  sandbox_web_processes(built->web_context_.get(), sandbox_check);
  prefer_session_languages(built->web_context_.get());
  serve_assets(built->web_context_.get(), context);

  built->content_manager_.reset(webkit_user_content_manager_new());
  watch_page_start(built->web_context_.get(), built->content_manager_.get());
  // The bridge's script and handler go on the manager before a view exists, so the first document
  // already gets them.
  bridge.install(built->content_manager_.get());

  if (options.allow_automation) {
    webkit_web_context_set_automation_allowed(built->web_context_.get(), TRUE);
    g_signal_connect(built->web_context_.get(), "automation-started",
                     G_CALLBACK(&Application::on_automation_started), built.get());
  }
  g_signal_connect(built->application_.get(), "activate", G_CALLBACK(&Application::on_activate),
                   built.get());
  g_signal_connect(application, "handle-local-options", G_CALLBACK(&Application::on_local_options),
                   built.get());
  g_signal_connect(built->application_.get(), "shutdown", G_CALLBACK(&Application::on_shutdown),
                   built.get());
  return built;
}

int Application::run(std::function<void()> at_end, int argc, char** argv) {
  // Stored first, because on_shutdown calls it from inside g_application_run.
  at_end_ = std::move(at_end);
  return g_application_run(G_APPLICATION(application_.get()), argc, argv);
}

// Runs in the process that was just started, before GTK activates anything. Returning -1 lets the
// normal start go on; zero or more ends the process with that status.
gint Application::on_local_options(GApplication* application, GVariantDict* options,
                                   gpointer /*self*/) {
  const char* screen = nullptr;
  if (g_variant_dict_lookup(options, "open", "&s", &screen) == FALSE) {
    return -1;
  }
  GError* error = nullptr;
  // Registering settles whether this process is the primary one or a remote of one already
  // running; the action below is routed by that.
  if (g_application_register(application, nullptr, &error) == FALSE) {
    const ErrorHandle owned{error};
    std::fprintf(stderr, "kivaro: %s\n", error->message);
    return 1;
  }
  // In the running program when there is one; else here, and the window opens there.
  g_action_group_activate_action(G_ACTION_GROUP(application), "open",
                                 g_variant_new_string(screen));
  // A first start with "--open bundles" opens its window on that screen and returns -1, and the
  // activation that follows finds the window and only presents it. A second start returns 0, so it
  // sends no activation of its own.
  return g_application_get_is_remote(application) == TRUE ? 0 : -1;
}

void Application::on_open(GSimpleAction* /*action*/, GVariant* screen, gpointer self) {
  static_cast<Application*>(self)->open_window(g_variant_get_string(screen, nullptr));
}

// GLib emits this only in the primary program, so a start that handed its arguments over does not
// run at_end.
void Application::on_shutdown(GApplication* /*application*/, gpointer self) {
  end_main_thread_work();
  auto& at_end = static_cast<Application*>(self)->at_end_;
  if (at_end) {
    at_end();
  }
}

void Application::on_activate(GtkApplication* /*application*/, gpointer self) {
  auto* application = static_cast<Application*>(self);
  if (application->window_.get() != nullptr) {
    gtk_window_present(application->window_.get());
    return;
  }
  application->open_window(home_screen);
}

void Application::open_window(std::string_view screen) {
  if (window_.get() != nullptr) {
    // The page follows its address's hash; a name outside the list leads home.
    const std::string script = screen_script(screen);
    // The -1 means the script ends at its NUL; with no callback given, a script that fails goes
    // unnoticed here.
    webkit_web_view_evaluate_javascript(view_.get(), script.c_str(), -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    gtk_window_present(window_.get());
    return;
  }
  auto opened = open_main_window(application_.get(), context_, start_route(screen),
                                 WebViewParts{
                                     .web_context = web_context_.get(),
                                     .content_manager = content_manager_.get(),
                                     .controlled_by_automation = options_.allow_automation,
                                 });
  if (auto* failure = std::get_if<std::string>(&opened)) {
    fatal_stop("Failed to setup app: " + *failure);
  }
  const auto& window = std::get<MainWindow>(opened);
  note_startup_step("window opened");
  window_.reset(window.window);
  view_.reset(window.view);
  bridge_.serve(window.view);
  if (options_.allow_automation) {
    // A WebDriver session closes its window through the page.
    g_signal_connect_object(window.view, "close", G_CALLBACK(&gtk_window_close), window.window,
                            G_CONNECT_SWAPPED);
  }
}

void Application::on_automation_started(WebKitWebContext* /*web_context*/,
                                        WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string{config::package_name}.c_str());
  webkit_application_info_set_version(info, 0, 1, 4);
  webkit_automation_session_set_application_info(session, info);
  // The session holds its own reference to the info, so this one is dropped.
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&Application::on_automation_wants_view),
                   self);
}

// Gives the session the view open_window already made, rather than a new one.
WebKitWebView* Application::on_automation_wants_view(WebKitAutomationSession* /*session*/,
                                                     gpointer self) {
  // Nothing once the window is gone: the session then has no window to drive.
  return static_cast<Application*>(self)->view_.get();
}

} // namespace kivaro::gtk
