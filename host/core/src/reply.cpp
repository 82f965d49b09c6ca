/*
 * Carries one answer back through a pair of callbacks and settles it once: the first resolve or
 * reject wins and later ones do nothing. A reply destroyed or overwritten while still open rejects
 * itself with abandoned_message.
 */
#include "kivaro/reply.h"

#include <utility>

namespace kivaro {

Reply::Reply(Resolve resolve, Reject reject)
    : resolve_(std::move(resolve)), reject_(std::move(reject)) {}

// The source is marked settled, so its destructor stays silent and only the new owner answers.
Reply::Reply(Reply&& other) noexcept
    : resolve_(std::move(other.resolve_)), reject_(std::move(other.reject_)),
      settled_(std::exchange(other.settled_, true)) {}

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    reject_if_unsettled();
    resolve_ = std::move(other.resolve_);
    reject_ = std::move(other.reject_);
    settled_ = std::exchange(other.settled_, true);
  }
  return *this;
}

Reply::~Reply() {
  reject_if_unsettled();
}

void Reply::resolve(std::string result_json) {
  if (settled_) {
    return;
  }
  // Set before the callback runs, so a nested call finds the reply settled.
  settled_ = true;
  resolve_(std::move(result_json));
}

void Reply::reject(std::string message) {
  if (settled_) {
    return;
  }
  settled_ = true;
  reject_(std::move(message));
}

void Reply::reject_if_unsettled() {
  if (!settled_ && reject_) {
    reject(std::string{abandoned_message});
  }
}

} // namespace kivaro
