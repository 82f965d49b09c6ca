#include "kivaro/relay.h"

#include "argument_rules.h"
#include "client.h"
#include "header_rules.h"
#include "provider_call_record.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace kivaro::relay {

struct Relay::State {
  // The roots' text goes to the parse alone: no copy of it stays with the settings.
  explicit State(Settings relay_settings)
      : roots(std::exchange(relay_settings.trusted_roots_pem, {})),
        settings(std::move(relay_settings)),
        record(settings.provider_call_record, settings.base_address) {}

  // The one client, made for the early connection or by the first call that passed its
  // checks; calls arriving together wait here for it.
  Client& client() {
    const std::scoped_lock lock(mutex);
    if (!shared_client) {
      shared_client = std::make_unique<Client>(settings, roots);
    }
    return *shared_client;
  }

  PreparedRoots roots; // parsed from the start, taken by the client
  const Settings settings;
  ProviderCallRecord record;
  std::mutex mutex;
  std::unique_ptr<Client> shared_client;
};

// The page's first calls come once the window and the page are up; the connection they
// need is opened meanwhile, when the last run's calls were made for a provider.
Relay::Relay(Settings settings) : state_(std::make_unique<State>(std::move(settings))) {
  if (state_->record.made_for_provider()) {
    state_->client().connect_early();
  }
}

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
  state_->record.note(headers);
  client.submit({.method = std::move(request.method),
                 .address = state_->settings.base_address + request.path,
                 .headers = std::move(headers),
                 .body = std::move(request.body),
                 .completion = std::move(completion)});
}

} // namespace kivaro::relay
