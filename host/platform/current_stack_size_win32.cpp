#include "current_stack_size.h"

#include <windows.h>

namespace kivaro::testing {

// The whole reserved stack of the calling thread, from its lowest to its highest address.
std::optional<std::size_t> current_stack_size() {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  if (high <= low) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(high - low);
}

} // namespace kivaro::testing
