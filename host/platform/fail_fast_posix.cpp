#include "fail_fast.h"

#include <cstdlib>

namespace kivaro {

// SIGABRT: no exit handlers run, and a core dump or crash reporter sees the stop.
void fail_fast() {
  std::abort();
}

} // namespace kivaro
