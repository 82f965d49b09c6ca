/*
 * Turns two facts about the machine, its render node drivers and an environment variable, into at
 * most one WebKit setting. Reading the facts is kept apart from judging them, so the decision can
 * be run on made-up facts. An absent policy means that the settings object is left untouched.
 */
#include "graphics.h"

#include <glib.h>

#include <algorithm>
#include <string_view>
#include <system_error>

namespace kivaro::gtk {

namespace {

// Virtual DRM devices that give a render node but render nothing themselves.
bool renders_nothing(std::string_view driver) {
  return driver == "vgem" || driver == "vkms";
}

} // namespace

std::vector<std::string> render_node_drivers(const std::filesystem::path& drm_folder) {
  std::vector<std::string> drivers;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception, and so an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(drm_folder, error)) {
    if (!entry.path().filename().string().starts_with("renderD")) {
      continue;
    }
    std::error_code unreadable;
    // The link's last part is the driver name: "../../../bus/pci/drivers/i915" gives "i915". A
    // node without a readable link is left out of the list.
    const auto driver =
        std::filesystem::read_symlink(entry.path() / "device" / "driver", unreadable);
    if (!unreadable) {
      drivers.push_back(driver.filename().string());
    }
  }
  return drivers;
}

GraphicsFacts graphics_facts() {
  const char* forced = g_getenv("LIBGL_ALWAYS_SOFTWARE");
  return {.render_node_drivers = render_node_drivers("/sys/class/drm"),
          .software_rendering_forced = forced != nullptr && std::string_view{forced} != "0" &&
                                       std::string_view{forced} != "false"};
}

bool software_rendering_only(const GraphicsFacts& facts) {
  // all_of is true for an empty list, which covers a machine without render nodes. One real driver
  // is enough to make it false: "amdgpu" beside "vgem" keeps the default.
  return facts.software_rendering_forced ||
         std::ranges::all_of(facts.render_node_drivers, renders_nothing);
}

std::optional<WebKitHardwareAccelerationPolicy> acceleration_policy(const GraphicsFacts& facts) {
  if (software_rendering_only(facts)) {
    return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
  }
  return std::nullopt;
}

void suit_drawing_to_machine(WebKitSettings* settings) {
  if (const auto policy = acceleration_policy(graphics_facts())) {
    webkit_settings_set_hardware_acceleration_policy(settings, *policy);
  }
}

} // namespace kivaro::gtk
