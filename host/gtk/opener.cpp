/*
 * Launches the desktop's default handler for an address through GIO and turns a failure into its
 * message, or a fixed text without one.
 */
#include "opener.h"

#include "gobject_handle.h"

#include <gio/gio.h>

namespace kivaro::gtk {

std::optional<std::string> open_with_desktop(const std::string& address) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error) == FALSE) {
    const ErrorHandle owned_error{error};
    return std::string{owned_error ? owned_error->message : "cannot be opened"};
  }
  return std::nullopt;
}

} // namespace kivaro::gtk
