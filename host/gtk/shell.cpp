#include "shell.h"

#include "application.h"
#include "bridge.h"

#include "kivaro/api_command.h"
#include "kivaro/application_context.h"
#include "kivaro/commands.h"
#include "kivaro/fatal.h"
#include "kivaro/relay_settings.h"

#include <memory>

namespace kivaro::gtk {

int run_shell(ShellOptions options) {
  // The URL opener and the one command are registered with the bridge first; the
  // relay's HTTP client is only made by the first call that needs it.
  auto relay = std::make_unique<relay::Relay>(relay_settings());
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
