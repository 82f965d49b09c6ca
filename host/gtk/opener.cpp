#include "opener.h"

#include "gobject_handle.h"

#include "kivaro/opener.h"

#include <gio/gio.h>

namespace kivaro::gtk {

std::optional<std::string> open_address(std::string_view address) {
  if (!opener_admits(address)) {
    return std::string{refused_address_message};
  }
  const std::string terminated{address};
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(terminated.c_str(), nullptr, &error) == FALSE) {
    const ErrorHandle owned_error{error};
    return std::string{owned_error ? owned_error->message : "cannot be opened"};
  }
  return std::nullopt;
}

} // namespace kivaro::gtk
