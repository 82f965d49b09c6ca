#include "shell.h"

#include "application.h"
#include "bridge.h"
#include "data_folder.h"
#include "reminders.h"
#include "secret_vault.h"
#include "startup_timeline.h"

#include "kivaro/api_command.h"
#include "kivaro/application_context.h"
#include "kivaro/commands.h"
#include "kivaro/early_connection.h"
#include "kivaro/fatal.h"
#include "kivaro/reminder_command.h"
#include "kivaro/relay_settings.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

namespace kivaro::gtk {

namespace {

int run_window(const ShellOptions& options, int argc, char** argv) {
  // The URL opener and the commands are registered with the bridge first. The relay
  // comes before everything else, so that a connection it opens early is under way while
  // the window is made.
  const std::filesystem::path data_folder{user_data_folder()};
  auto relay = make_window_relay(relay_settings(), data_folder);
  note_startup_step("relay made");
  SecretVault vault{SecretVault::Calls::in_background};
  const Commands commands{
      api_command(*relay), {},
      reminder_command(ReminderFile{data_folder / reminder_file_name}, vault, options.now)};
  Bridge bridge{commands};

  const ApplicationContext context = load_application_context(embedded_assets(), std::nullopt);
  note_startup_step("context loaded");

  auto built = Application::build(context, bridge, options);
  if (auto* failure = std::get_if<std::string>(&built)) {
    fatal_stop("error while running Kivaro: " + *failure);
  }
  note_startup_step("application built");
  // Calls still in flight are abandoned with the window; stopping the relay while the
  // main loop is still held keeps their replies off the relay's thread.
  return std::get<std::unique_ptr<Application>>(built)->run([&relay] { relay.reset(); }, argc,
                                                            argv);
}

} // namespace

int run_shell(const ShellOptions& options, int argc, char** argv) {
  if (argc == 2 && std::string_view{argv[1]} == "--remind") {
    return run_reminders({.application_id = options.application_id, .now = options.now});
  }
  return run_window(options, argc, argv);
}

} // namespace kivaro::gtk
