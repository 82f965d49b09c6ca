// Runs work on a thread of its own with a stack of a chosen size and waits for it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kivaro {

inline constexpr std::size_t context_stack_size = std::size_t{8} * 1024 * 1024;

// Nothing when the work ran; the system's description of the failure when the
// thread could not be created.
std::optional<std::string> run_on_thread_with_stack(std::size_t stack_size,
                                                    const std::function<void()>& work);

} // namespace kivaro
