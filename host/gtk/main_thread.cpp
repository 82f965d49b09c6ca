#include "main_thread.h"

#include <atomic>

namespace kivaro::gtk {

namespace {
std::atomic<bool> work_ended{false};
}

void end_main_thread_work() {
  work_ended = true;
}

bool main_thread_work_ended() {
  return work_ended;
}

} // namespace kivaro::gtk
