// The relay's root store, read on a thread of its own from the moment the relay is made,
// so that the first call finds it ready instead of waiting for it (a few milliseconds for
// the built-in list).
#pragma once

#include "root_store.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kivaro::relay {

class PreparedRoots {
public:
  explicit PreparedRoots(std::string pem);
  PreparedRoots(const PreparedRoots&) = delete;
  PreparedRoots& operator=(const PreparedRoots&) = delete;
  ~PreparedRoots() = default; // waits for a parse still running

  // The parsed store, waiting for the parse if need be; empty when the text held no
  // readable certificate. Handed over once.
  RootStore take();

private:
  std::mutex mutex_;
  std::condition_variable parsed_;
  std::optional<RootStore> store_;
  std::jthread parser_; // last, so that it starts once the rest exists
};

} // namespace kivaro::relay
