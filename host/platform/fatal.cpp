/*
 * Writes the message and a line end to stderr, flushing before fail_fast ends the process.
 */
#include "kivaro/fatal.h"

#include "fail_fast.h"

#include <cstdio>

namespace kivaro {

void fatal_stop(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  fail_fast();
}

} // namespace kivaro
