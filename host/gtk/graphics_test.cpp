/*
 * Checks the drawing decision and the driver lookup separately, so neither depends on the GPU of
 * the machine running the tests. The decision gets hand-written facts, while the lookup reads a
 * small imitation of the kernel's folder built under the temporary directory.
 */
#include "graphics.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kivaro::gtk {
namespace {

TEST(Graphics, WebViewNeverCompositesWhereGlIsOnlySoftware) {
  struct Case {
    std::vector<std::string> drivers;
    bool forced;
    bool never;
  };
  const Case cases[] = {
      {{}, false, true},       // no GPU at all: llvmpipe
      {{"vgem"}, false, true}, // a virtual node that renders nothing
      {{"vkms", "vgem"}, false, true},
      {{"i915"}, false, false}, // a real GPU keeps the default
      {{"amdgpu", "vgem"}, false, false},
      {{"virtio_gpu"}, false, false}, // may be accelerated by its host: default
      {{"i915"}, true, true},         // software rendering forced
  };
  for (const auto& [drivers, forced, never] : cases) {
    const auto policy = acceleration_policy({drivers, forced});
    EXPECT_EQ(policy == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, never)
        << ::testing::PrintToString(drivers) << " forced " << forced;
    // An empty optional also differs from NEVER, so this second check is what proves that the
    // other cases carry no policy at all.
    EXPECT_EQ(policy.has_value(), never);
  }
}

TEST(Graphics, ReadsTheDriversOfRenderNodesOnly) {
  // The process id keeps test programs running at the same time apart; the removal clears what an
  // earlier run with the same id left.
  const auto folder =
      std::filesystem::temp_directory_path() / ("kivaro-drm-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const auto node = [&](const std::string& name, const std::string& driver) {
    std::filesystem::create_directories(folder / name / "device");
    // The link's target does not exist, which is fine because the lookup reads the link's text
    // without following it.
    std::filesystem::create_directory_symlink("../../../bus/pci/drivers/" + driver,
                                              folder / name / "device" / "driver");
  };
  // Has a driver link too, so only its name can keep it out of the result.
  node("card0", "simpledrm");
  node("renderD128", "i915");
  node("renderD129", "vgem");
  std::filesystem::create_directories(folder / "renderD130" / "device"); // no driver bound
  auto drivers = render_node_drivers(folder);
  // Directory iteration has no fixed order, so the names are sorted before comparing.
  std::ranges::sort(drivers);
  EXPECT_EQ(drivers, (std::vector<std::string>{"i915", "vgem"}));
  EXPECT_TRUE(render_node_drivers(folder / "missing").empty());
  std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kivaro::gtk
