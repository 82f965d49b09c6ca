// What the machine offers for drawing with GL, and how the web view draws in view of it.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kivaro::gtk {

struct GraphicsFacts {
  // The kernel drivers behind the machine's GPU render nodes ("i915", "amdgpu", "vgem").
  std::vector<std::string> render_node_drivers;
  // Mesa told to render in software (LIBGL_ALWAYS_SOFTWARE).
  bool software_rendering_forced = false;
};

// The drivers of the render nodes listed in a folder laid out as /sys/class/drm.
std::vector<std::string> render_node_drivers(const std::filesystem::path& drm_folder);

GraphicsFacts graphics_facts();

// True when GL can only be rendered in software (llvmpipe): no render node, only virtual
// ones that render nothing, or software rendering forced.
bool software_rendering_only(const GraphicsFacts& facts);

// Where GL is software-rendered (virtual machines, old laptops, machines without a GPU),
// compositing costs start-up time and memory and gives nothing back: the web view then
// never composites. A real GPU keeps WebKit's default (no value).
std::optional<WebKitHardwareAccelerationPolicy> acceleration_policy(const GraphicsFacts& facts);

// Applies the choice to the web view's settings, before the web view is made.
void suit_drawing_to_machine(WebKitSettings* settings);

} // namespace kivaro::gtk
