/*
 * A worker thread parses the PEM text and publishes the store under the mutex; take() sleeps until
 * then, and an empty store also wakes it.
 */
#include "prepared_roots.h"

namespace kivaro::relay {

PreparedRoots::PreparedRoots(std::string pem)
    : parser_([this, pem = std::move(pem)] {
        RootStore store = root_store_from_pem(pem);
        const std::scoped_lock lock(mutex_);
        store_ = std::move(store);
        parsed_.notify_all();
      }) {}

RootStore PreparedRoots::take() {
  std::unique_lock lock(mutex_);
  parsed_.wait(lock, [this] { return store_.has_value(); });
  return std::move(*store_);
}

} // namespace kivaro::relay
