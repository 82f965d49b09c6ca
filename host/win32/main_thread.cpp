/*
 * Passes work through a mutex-guarded queue and wakes the window with a message; once close() has
 * cleared the window, post() drops what it is given.
 */
#include "main_thread.h"

#include <utility>

namespace kivaro::win32 {

std::shared_ptr<MainThreadQueue> MainThreadQueue::for_window(HWND window) {
  return std::shared_ptr<MainThreadQueue>(new MainThreadQueue(window));
}

void MainThreadQueue::post(std::function<void()> work) {
  const std::lock_guard lock{mutex_};
  if (window_ == nullptr) {
    return;
  }
  queued_.push_back(std::move(work));
  // One message per batch: a message already waiting runs everything queued.
  if (queued_.size() == 1) {
    PostMessageW(window_, run_queued_work_message, 0, 0);
  }
}

void MainThreadQueue::run_queued() {
  std::deque<std::function<void()>> batch;
  {
    const std::lock_guard lock{mutex_};
    batch.swap(queued_);
  }
  // Runs unlocked, so work may itself call post(); that lands in the next batch.
  for (auto& work : batch) {
    work();
  }
}

void MainThreadQueue::close() {
  // Declared outside the lock's scope, so destroying dropped work that calls post() cannot
  // deadlock.
  std::deque<std::function<void()>> dropped;
  {
    const std::lock_guard lock{mutex_};
    window_ = nullptr;
    dropped.swap(queued_);
  }
}

} // namespace kivaro::win32
