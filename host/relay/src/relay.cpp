#include "kivaro/relay.h"

#include "argument_rules.h"
#include "client.h"
#include "header_rules.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace kivaro::relay {

struct Relay::State {
  // The roots' text goes to the parse alone: no copy of it stays with the settings.
  explicit State(Settings relay_settings)
      : roots(std::exchange(relay_settings.trusted_roots_pem, {})),
        settings(std::move(relay_settings)) {}

  // The one client, made by the first call that passed its checks; calls arriving
  // together wait here for it.
  Client& client() {
    const std::scoped_lock lock(mutex);
    if (!shared_client) {
      shared_client = std::make_unique<Client>(settings, roots);
    }
    return *shared_client;
  }

  PreparedRoots roots; // parsed from the start, taken by the client
  const Settings settings;
  std::mutex mutex;
  std::unique_ptr<Client> shared_client;
};

Relay::Relay(Settings settings) : state_(std::make_unique<State>(std::move(settings))) {}

Relay::~Relay() = default;

void Relay::call(Request request, Completion completion) {
  if (const auto refusal = argument_refusal(request.path, request.method)) {
    completion(*refusal);
    return;
  }
  Client& client = state_->client();
  std::vector<OutgoingHeader> headers = allowed_headers(request.headers);
  const bool headers_valid = std::ranges::all_of(headers, [](const OutgoingHeader& header) {
    return header_valid(header.name, header.value);
  });
  if (!headers_valid) {
    completion(Error::network);
    return;
  }
  client.submit({.method = std::move(request.method),
                 .address = state_->settings.base_address + request.path,
                 .headers = std::move(headers),
                 .body = std::move(request.body),
                 .completion = std::move(completion)});
}

} // namespace kivaro::relay
