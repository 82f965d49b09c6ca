// The handlers of one event, in the order added, each under its registration token.
#pragma once

#include <windows.h>

#include <EventToken.h>
#include <wrl/client.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace kivaro::stand_in {

template <typename Handler> class HandlerList {
public:
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    if (handler == nullptr || token == nullptr) {
      return E_POINTER;
    }
    token->value = next_token_++;
    handlers_.emplace_back(token->value, handler);
    return S_OK;
  }

  HRESULT remove(EventRegistrationToken token) {
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token.value; });
    return S_OK;
  }

  bool empty() const { return handlers_.empty(); }

  // Calls `run` for each handler added when the event was raised and still there when
  // its turn comes: a handler may remove another.
  template <typename Run> void for_each(Run run) const {
    const auto snapshot = handlers_;
    for (const auto& [token, handler] : snapshot) {
      if (contains(token)) {
        run(handler.Get());
      }
    }
  }

private:
  bool contains(std::int64_t token) const {
    for (const auto& entry : handlers_) {
      if (entry.first == token) {
        return true;
      }
    }
    return false;
  }

  std::int64_t next_token_ = 1;
  std::vector<std::pair<std::int64_t, Microsoft::WRL::ComPtr<Handler>>> handlers_;
};

} // namespace kivaro::stand_in
