#include "shell.h"

#include "bridge.h"
#include "data_folder.h"
#include "main_window.h"
#include "one_program.h"
#include "program_update.h"
#include "protected_vault.h"
#include "reminder_task.h"
#include "reminders.h"
#include "reminders_clock.h"
#include "runtime_check.h"
#include "start_request.h"
#include "web_view.h"

#include "kivaro/api_command.h"
#include "kivaro/application_context.h"
#include "kivaro/commands.h"
#include "kivaro/early_connection.h"
#include "kivaro/fatal.h"
#include "kivaro/program_log.h"
#include "kivaro/project.h"
#include "kivaro/relay_settings.h"
#include "kivaro/reminder_command.h"
#include "kivaro/update_command.h"
#include "kivaro/update_settings.h"
#include "kivaro/win32/text.h"

#include <objbase.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <variant>

namespace kivaro::win32 {

namespace {

[[noreturn]] void setup_failed(const std::string& description) {
  fatal_stop("Failed to setup app: " + description);
}

// The web view and the shell's dialogs need a single-threaded apartment on this thread.
void enter_apartment() {
  const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(result)) {
    fatal_stop("error while running Kivaro: " + describe_error(result));
  }
}

int run_event_loop() {
  MSG message{};
  BOOL received = FALSE;
  while ((received = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (received < 0) {
    fatal_stop("error while running Kivaro: " +
               describe_error(static_cast<long>(GetLastError())));
  }
  return static_cast<int>(message.wParam);
}

// Without a data folder the relay keeps no note and opens every connection for a call;
// the web view then stops the program itself.
std::filesystem::path data_folder() {
  const auto found = web_view_data_folder();
  if (const auto* folder = std::get_if<std::wstring>(&found)) {
    return *folder;
  }
  return {};
}

// Without a data folder there is nowhere to keep a download: the check is not made.
update::Settings program_update_settings(const std::filesystem::path& folder) {
  update::Settings settings = update_settings();
  settings.folder = folder / L"update";
  settings.running_version = project::version;
  if (folder.empty()) {
    settings.public_key.clear();
  }
  return settings;
}

// Registered on a thread of its own: the Task Scheduler may be slow to answer, and the
// window need not wait for it.
std::jthread register_reminder_task_later(ProgramLog& log) {
  return std::jthread{[&log] {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
      return;
    }
    SchedulerRegistrar registrar;
    register_reminder_task(registrar, log, this_program_path(), this_user_name(),
                           this_user_account());
    CoUninitialize();
  }};
}

int run_window(HINSTANCE instance, const StartRequest& request) {
  OneProgram one_program = OneProgram::claim(request.screen.value_or(""));
  if (!one_program.first()) {
    return 0;
  }
  // The commands are registered with the bridge first. The relay comes before everything
  // else, so that a connection it opens early is under way while the window is made.
  const std::filesystem::path folder = data_folder();
  const auto relay = make_window_relay(relay_settings(), folder);
  ProgramLog log{folder / L"kivaro.log"};
  ProgramUpdate program_update{program_update_settings(folder), log};
  ProtectedVault vault{folder};
  HWND window_handle = nullptr;
  const Commands commands{
      api_command(*relay),
      update_command(ProgramUpdates{
          .ready = [&program_update] { return program_update.offer(); },
          .restart_to_update =
              [&program_update, &window_handle] {
                if (!program_update.choose_install()) {
                  return false;
                }
                PostMessageW(window_handle, WM_CLOSE, 0, 0);
                return true;
              },
      }),
      reminder_command(ReminderFile{folder / reminder_file_name}, vault, &reminders_now)};

  const ApplicationContext context = load_application_context(embedded_assets(), std::nullopt);
  enter_apartment();

  if (auto missing = missing_runtime()) {
    show_missing_runtime_dialog();
    setup_failed(*missing);
  }

  std::unique_ptr<WebView> web_view;
  auto created = MainWindow::create(
      instance, context.window,
      WindowEvents{
          .resized = [&web_view](const RECT& area) { if (web_view) { web_view->resize(area); } },
          .moved = [&web_view] { if (web_view) { web_view->parent_moved(); } },
          .focused = [&web_view] { if (web_view) { web_view->focus(); } },
          .destroyed = [&web_view] { if (web_view) { web_view->close(); } },
          .screen_asked =
              [&web_view](const std::string& name) { if (web_view) { web_view->open_screen(name); } },
      });
  if (auto* failure = std::get_if<std::string>(&created)) {
    setup_failed(*failure);
  }
  const auto& window = std::get<std::unique_ptr<MainWindow>>(created);
  window_handle = window->handle();
  Bridge bridge{commands, window->main_thread()};
  web_view = std::make_unique<WebView>(window->handle(), window->main_thread(), context, bridge,
                                       &setup_failed);
  if (request.screen) {
    web_view->open_screen(*request.screen);
  }
  web_view->start();
  window->show();
  // Never before the window: neither waits for anything the customer sees.
  program_update.start();
  const std::jthread task_registration = register_reminder_task_later(log);
  const int status = run_event_loop();
  // The closed window took the web view with it; calls still in flight are abandoned
  // by the relay as it goes.
  web_view.reset();
  one_program.release();
  program_update.run_chosen_installer();
  return status;
}

} // namespace

int run_shell(HINSTANCE instance) {
  const StartRequest request = this_start_request();
  if (request.remind) {
    return run_reminders(instance, data_folder(), reminders_now());
  }
  return run_window(instance, request);
}

} // namespace kivaro::win32
