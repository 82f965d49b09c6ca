/*
 * Runs the caller's function on a new pthread with the requested stack size and joins it before
 * returning, so the work may use the caller's locals by reference.
 */
#include "kivaro/stack_thread.h"

#include <pthread.h>

#include <cstring>
#include <memory>

namespace kivaro {

namespace {

struct AttributesDeleter {
  void operator()(pthread_attr_t* attributes) const { pthread_attr_destroy(attributes); }
};

void* run_work(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

} // namespace

std::optional<std::string> run_on_thread_with_stack(std::size_t stack_size,
                                                    const std::function<void()>& work) {
  pthread_attr_t attributes;
  int status = pthread_attr_init(&attributes);
  if (status != 0) {
    return std::string{std::strerror(status)};
  }
  // Taken over only after a successful init, so every later return destroys the attributes.
  const std::unique_ptr<pthread_attr_t, AttributesDeleter> owned_attributes{&attributes};
  status = pthread_attr_setstacksize(&attributes, stack_size);
  if (status != 0) {
    return std::string{std::strerror(status)};
  }
  pthread_t thread{};
  // pthread_create takes a plain void*; run_work casts it back to const, so the caller's function
  // object is not modified through it.
  auto* work_pointer = const_cast<std::function<void()>*>(&work);
  status = pthread_create(&thread, &attributes, run_work, work_pointer);
  if (status != 0) {
    return std::string{std::strerror(status)};
  }
  status = pthread_join(thread, nullptr);
  if (status != 0) {
    return std::string{std::strerror(status)};
  }
  return std::nullopt;
}

} // namespace kivaro
