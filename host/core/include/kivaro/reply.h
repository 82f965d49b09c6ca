// The answer to one call from the page. It settles exactly once; a reply dropped
// without an answer rejects, so the page is never left with a pending promise.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kivaro {

inline constexpr std::string_view abandoned_message = "abandoned";

class Reply {
public:
  using Resolve = std::function<void(std::string result_json)>;
  using Reject = std::function<void(std::string message)>;

  Reply(Resolve resolve, Reject reject);
  Reply(Reply&& other) noexcept;
  Reply& operator=(Reply&& other) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  void resolve(std::string result_json);
  void reject(std::string message);

private:
  void reject_if_unsettled();

  Resolve resolve_;
  Reject reject_;
  bool settled_ = false;
};

} // namespace kivaro
