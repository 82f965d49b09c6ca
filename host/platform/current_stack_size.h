// For the tests: the stack size the system gave the calling thread. One file per
// system: current_stack_size_<system>.cpp.
#pragma once

#include <cstddef>
#include <optional>

namespace kivaro::testing {

std::optional<std::size_t> current_stack_size();

} // namespace kivaro::testing
