#include "kivaro/relay.h"

#include "argument_rules.h"
#include "client.h"
#include "header_rules.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace kivaro::relay {

struct Relay::State {
  // The roots' text waits for the client alone: no copy of it stays with the settings.
  State(Settings relay_settings, CallObserver call_observer)
      : roots_pem(std::exchange(relay_settings.trusted_roots_pem, {})),
        settings(std::move(relay_settings)), observer(std::move(call_observer)) {}

  // The one client, made for the early connection or by the first call that passed its
  // checks; calls arriving together wait here for it. Until then nothing of it exists:
  // no worker, no library, no root store, so a start that calls no service (the demo
  // provider's) never pays for them.
  Client& client() {
    const std::scoped_lock lock(mutex);
    if (!shared_client) {
      shared_client = std::make_unique<Client>(settings, std::move(roots_pem));
    }
    return *shared_client;
  }

  std::string roots_pem; // handed to the client
  const Settings settings;
  const CallObserver observer;
  std::mutex mutex;
  std::unique_ptr<Client> shared_client;
};

Relay::Relay(Settings settings, CallObserver observer)
    : state_(std::make_unique<State>(std::move(settings), std::move(observer))) {}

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
  if (state_->observer) {
    state_->observer(headers);
  }
  client.submit({.method = std::move(request.method),
                 .address = state_->settings.base_address + request.path,
                 .headers = std::move(headers),
                 .body = std::move(request.body),
                 .completion = std::move(completion)});
}

void Relay::connect_early() {
  state_->client().connect_early();
}

} // namespace kivaro::relay
