#include "current_stack_size.h"

#include <pthread.h>

namespace kivaro::testing {

// A glibc extension: POSIX itself cannot read back a running thread's attributes.
std::optional<std::size_t> current_stack_size() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
    return std::nullopt;
  }
  std::size_t size = 0;
  const int status = pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  if (status != 0) {
    return std::nullopt;
  }
  return size;
}

} // namespace kivaro::testing
