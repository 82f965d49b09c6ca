// Ends the process at once, the way the system ends a program that cannot go on.
// One file per system: fail_fast_<system>.cpp.
#pragma once

namespace kivaro {

[[noreturn]] void fail_fast();

} // namespace kivaro
