#include "shell.h"

#include "application.h"
#include "bridge.h"
#include "data_folder.h"

#include "kivaro/api_command.h"
#include "kivaro/application_context.h"
#include "kivaro/commands.h"
#include "kivaro/early_connection.h"
#include "kivaro/fatal.h"
#include "kivaro/relay_settings.h"

#include <memory>
#include <utility>

namespace kivaro::gtk {

int run_shell(ShellOptions options) {
  // The URL opener and the one command are registered with the bridge first. The relay
  // comes before everything else, so that a connection it opens early is under way while
  // the window is made.
  auto relay = make_window_relay(relay_settings(), user_data_folder());
  const Commands commands{api_command(*relay)};
  Bridge bridge{commands};

  const ApplicationContext context = load_application_context(embedded_assets(), std::nullopt);

  auto built = Application::build(context, bridge, options);
  if (auto* failure = std::get_if<std::string>(&built)) {
    fatal_stop("error while running Kivaro: " + *failure);
  }
  // Calls still in flight are abandoned with the window; stopping the relay while the
  // main loop is still held keeps their replies off the relay's thread.
  return std::get<std::unique_ptr<Application>>(built)->run([&relay] { relay.reset(); });
}

} // namespace kivaro::gtk
