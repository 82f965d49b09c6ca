/*
 * Downloads one address with a blocking GET and hands the body to the caller's sink piece by
 * piece. Each fetch makes its own easy handle, while the settings and the root store are shared
 * through the fetcher's state. The two callbacks reach the fetch's Receiving through their user
 * pointers: one passes on or refuses data, the other watches for a stop request. A refusal noted
 * there takes precedence over the library's result code.
 */
#include "kivaro/fetch.h"

#include "connection_options.h"
#include "curl_handles.h"
#include "root_store.h"

#include "kivaro/project.h"

#include <array>
#include <utility>

namespace kivaro::relay {

namespace {

// The library reads this up to a terminating null, so the text behind the pointer must have one.
constexpr const char* user_agent = project::relay_user_agent.data();

template <typename Value> bool set(CURL* easy, CURLoption option, Value value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

// What one fetch has taken so far, and why it stopped taking more.
struct Receiving {
  CURL* easy = nullptr;
  const BodySink* sink = nullptr;
  std::uint64_t most_bytes = 0;
  std::uint64_t taken = 0;
  std::stop_token stop;
  std::optional<FetchFailure> refusal;
};

// Returning fewer bytes than were offered makes the library end the transfer, so every refusal
// notes its reason first and then returns 0.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto& receiving = *static_cast<Receiving*>(user);
  const std::size_t length = size * count;
  // Checked before anything reaches the sink, so the body of an error answer is never kept as the
  // download.
  long status = 0;
  if (curl_easy_getinfo(receiving.easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
      status != 200) {
    receiving.refusal = FetchFailure{FetchError::status, "answered " + std::to_string(status)};
    return 0;
  }
  // Since taken never exceeds most_bytes, the subtraction cannot wrap, as a sum might. With a
  // limit of 100 and 60 taken, a piece of 40 passes and one of 41 is refused.
  if (length > receiving.most_bytes - receiving.taken) {
    receiving.refusal = FetchFailure{
        FetchError::too_large, "more than " + std::to_string(receiving.most_bytes) + " bytes"};
    return 0;
  }
  receiving.taken += length;
  if (!(*receiving.sink)(std::string_view{data, length})) {
    receiving.refusal = FetchFailure{FetchError::refused, "the download could not be kept"};
    return 0;
  }
  return length;
}

// Called about once a second, and more often while bytes flow.
int progress(void* user, curl_off_t /*download_total*/, curl_off_t /*downloaded*/,
             curl_off_t /*upload_total*/, curl_off_t /*uploaded*/) {
  auto& receiving = *static_cast<Receiving*>(user);
  // A non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK, which failure() reports as
  // stopped.
  return receiving.stop.stop_requested() ? 1 : 0;
}

// The library's global set-up, thread-safe in this version; the relay makes its own call.
bool library_ready() {
  // Initialised once even when threads arrive together; a failed set-up is remembered and not
  // tried again.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

FetchFailure failure(CURLcode result, const char* detail) {
  const std::string text =
      std::string{curl_easy_strerror(result)} + (detail[0] != '\0' ? std::string{": "} + detail : "");
  switch (result) {
  case CURLE_OPERATION_TIMEDOUT:
    return {FetchError::timeout, text};
  case CURLE_ABORTED_BY_CALLBACK:
    return {FetchError::stopped, "stopped"};
  case CURLE_FILESIZE_EXCEEDED:
    return {FetchError::too_large, text};
  default:
    return {FetchError::network, text};
  }
}

} // namespace

// Owns the store that each transfer borrows as a raw pointer, so the fetcher must outlive its
// running fetches.
struct Fetcher::State {
  FetchSettings settings;
  RootStore roots;
};

Fetcher::Fetcher(FetchSettings settings)
    : state_(std::make_unique<State>(State{std::move(settings), nullptr})) {
  // Filled in here and not in the initialiser, because the PEM text is read from the settings
  // after they have moved into the state.
  state_->roots = root_store_from_pem(state_->settings.trusted_roots_pem);
  // A store with nothing in it trusts no server: every fetch then fails its handshake.
  if (!state_->roots) {
    state_->roots.reset(X509_STORE_new());
  }
}

// Defined here, where State is complete, as unique_ptr needs that to delete it.
Fetcher::~Fetcher() = default;

// Returns nothing on success. The sink runs on the calling thread, and after a failure it may
// already have been given part of the body.
std::optional<FetchFailure> Fetcher::fetch(const std::string& address, std::uint64_t most_bytes,
                                           const BodySink& sink, std::stop_token stop) const {
  const EasyHandle easy{library_ready() ? curl_easy_init() : nullptr};
  if (!easy) {
    return FetchFailure{FetchError::network, "the download library cannot start"};
  }
  TransferSettings transfer{};
  transfer.connect_timeout = state_->settings.connect_timeout;
  transfer.idle_timeout = std::chrono::seconds(1);
  transfer.roots = state_->roots.get();
  Receiving receiving;
  receiving.easy = easy.get();
  receiving.sink = &sink;
  receiving.most_bytes = most_bytes;
  receiving.stop = std::move(stop);
  std::array<char, CURL_ERROR_SIZE> detail{};
  // The library takes whole seconds, and 0 switches the stall check off. Rounding up turns 1.5 s
  // into 2 and keeps a short time-out such as 300 ms from becoming 0.
  const auto stall_seconds =
      std::chrono::ceil<std::chrono::seconds>(state_->settings.stall_timeout).count();
  CURL* handle = easy.get();
  // With redirects off, a 3xx answer ends as a status failure. The size option turns away a body
  // whose announced length is too large; receive() counts the bytes for those that announce none.
  const bool configured =
      set_connection_options(handle, transfer) && set(handle, CURLOPT_URL, address.c_str()) &&
      set(handle, CURLOPT_HTTPGET, 1L) && set(handle, CURLOPT_FOLLOWLOCATION, 0L) &&
      set(handle, CURLOPT_USERAGENT, user_agent) &&
      set(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(most_bytes)) &&
      set(handle, CURLOPT_LOW_SPEED_LIMIT, 1L) &&
      set(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stall_seconds)) &&
      set(handle, CURLOPT_WRITEFUNCTION, &receive) && set(handle, CURLOPT_WRITEDATA, &receiving) &&
      set(handle, CURLOPT_NOPROGRESS, 0L) && set(handle, CURLOPT_XFERINFOFUNCTION, &progress) &&
      set(handle, CURLOPT_XFERINFODATA, &receiving) &&
      set(handle, CURLOPT_ERRORBUFFER, detail.data());
  if (!configured) {
    return FetchFailure{FetchError::network, "the download library refused a setting"};
  }
  const CURLcode result = curl_easy_perform(handle);
  // Looked at before the result, which for a refused piece is only a write error and would be
  // reported as a network failure.
  if (receiving.refusal) {
    return receiving.refusal;
  }
  if (result != CURLE_OK) {
    return failure(result, detail.data());
  }
  // An answer with no body never reached the receiver's status check.
  long status = 0;
  if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) {
    return FetchFailure{FetchError::status, "answered " + std::to_string(status)};
  }
  return std::nullopt;
}

} // namespace kivaro::relay
