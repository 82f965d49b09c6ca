#include "client.h"

#include "kivaro/fatal.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kivaro::relay {

namespace {

constexpr long connections_per_host = 6;
// How often one call is sent again after its connection closed before the server
// processed it: a server that closes every connection must not keep the call going forever.
constexpr int most_times_sent_again = 5;
// libcurl 7.88 can leave an HTTP/2 answer it has already read in its buffers, with no
// socket event left to announce it, until that call's next timer: the connect time-out,
// seconds later. While calls are in flight the worker looks again at least this often.
constexpr int longest_wait_with_calls_in_flight_ms = 100;

// The client whose worker runs on this thread, if any: calls made from a completion
// need no wake-up, as the worker looks at its inbox before it waits again.
thread_local const Client* worker_client = nullptr;

[[noreturn]] void stop_for_http_client() {
  fatal_stop("http client");
}

void initialise_library_once() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) {
    stop_for_http_client();
  }
}

// Calls to one host share its connections, multiplexed, and even hundreds of calls at
// once open no more than a handful.
MultiHandle make_pool() {
  MultiHandle multi(curl_multi_init());
  if (!multi) {
    return nullptr;
  }
  if (curl_multi_setopt(multi.get(), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX) != CURLM_OK ||
      curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, connections_per_host) !=
          CURLM_OK) {
    return nullptr;
  }
  return multi;
}

// Without a cache of its own each call's handle would forget the TLS sessions of the
// connections before it.
ShareHandle make_session_cache() {
  ShareHandle share(curl_share_init());
  if (!share) {
    return nullptr;
  }
  if (curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK) {
    return nullptr;
  }
  return share;
}

} // namespace

Client::Client(Settings settings, std::string roots_pem)
    : settings_(std::move(settings)), roots_pem_(std::move(roots_pem)),
      worker_([this](const std::stop_token& stop) { run(stop); }) {}

Client::~Client() {
  worker_.request_stop();
  const std::scoped_lock lock(mutex_);
  if (multi_) {
    // Should the wake-up fail, the worker still stops at the end of its current wait.
    static_cast<void>(curl_multi_wakeup(multi_.get()));
  }
}

void Client::submit(PreparedCall call) {
  std::unique_lock lock(mutex_);
  const bool worker_already_woken = !inbox_.empty();
  inbox_.push_back(std::move(call));
  // Before the pool exists the worker has yet to look at the inbox at all.
  if (!multi_ || worker_already_woken || worker_client == this ||
      curl_multi_wakeup(multi_.get()) == CURLM_OK) {
    return;
  }
  PreparedCall unsent = std::move(inbox_.back());
  inbox_.pop_back();
  lock.unlock();
  unsent.completion(Error::network);
}

void Client::connect_early() {
  const std::scoped_lock lock(mutex_);
  early_connection_wanted_ = true;
  // Before the pool exists the worker has yet to look for work at all. Should the
  // wake-up fail, the calls simply connect as they come.
  if (multi_ && worker_client != this) {
    static_cast<void>(curl_multi_wakeup(multi_.get()));
  }
}

// Reading the roots takes long enough to drop a frame or two, so it happens here, on the
// worker, and never on the thread that made the first call; their text goes once read.
void Client::make_client() {
  initialise_library_once();
  roots_ = root_store_from_pem(std::exchange(roots_pem_, {}));
  share_ = make_session_cache();
  MultiHandle multi = make_pool();
  if (!roots_ || !share_ || !multi) {
    stop_for_http_client();
  }
  transfer_settings_ = {settings_.connect_timeout,
                        settings_.total_timeout,
                        settings_.idle_timeout,
                        roots_.get(),
                        share_.get(),
                        &closing_connections_};
  const std::scoped_lock lock(mutex_);
  multi_ = std::move(multi);
}

void Client::run(const std::stop_token& stop) {
  worker_client = this;
  make_client();
  while (!stop.stop_requested()) {
    start_waiting_work();
    int running = 0;
    if (curl_multi_perform(multi_.get(), &running) != CURLM_OK) {
      fail_calls_in_flight();
      replace_pool();
      continue;
    }
    finish_done_calls();
    close_pool_when_idle();
    // Looked at again after a pool was replaced: a wake-up sent to the old one is lost.
    if (nothing_waiting() && !stop.stop_requested()) {
      wait_for_activity();
    }
  }
  for (const auto& [handle, transfer] : transfers_) {
    static_cast<void>(curl_multi_remove_handle(multi_.get(), handle));
  }
  transfers_.clear();
  if (early_connection_) {
    static_cast<void>(curl_multi_remove_handle(multi_.get(), early_connection_->handle()));
    early_connection_.reset();
  }
}

bool Client::nothing_waiting() {
  const std::scoped_lock lock(mutex_);
  return inbox_.empty() && !early_connection_wanted_;
}

// The early connection goes first, so that calls waiting with it find it under way.
void Client::start_waiting_work() {
  std::vector<PreparedCall> waiting;
  bool connect_early = false;
  {
    const std::scoped_lock lock(mutex_);
    waiting.swap(inbox_);
    connect_early = std::exchange(early_connection_wanted_, false);
  }
  if (connect_early) {
    start_early_connection();
  }
  for (PreparedCall& call : waiting) {
    start(std::move(call));
  }
}

// A connection that cannot be started costs nothing: the first call connects as usual.
void Client::start_early_connection() {
  auto early = std::make_unique<EarlyConnection>();
  if (!early->configure(transfer_settings_, settings_.base_address) ||
      curl_multi_add_handle(multi_.get(), early->handle()) != CURLM_OK) {
    return;
  }
  pool_idle_since_.reset();
  early_connection_ = std::move(early);
}

void Client::start(PreparedCall call) {
  if (!call.started) {
    call.started = std::chrono::steady_clock::now();
  }
  auto transfer = std::make_unique<Transfer>(std::move(call));
  if (!transfer->configure(transfer_settings_) ||
      curl_multi_add_handle(multi_.get(), transfer->handle()) != CURLM_OK) {
    transfer->take_completion()(Error::network);
    return;
  }
  pool_idle_since_.reset();
  pool_idle_limit_ = settings_.idle_timeout;
  CURL* handle = transfer->handle();
  transfers_.emplace(handle, std::move(transfer));
}

void Client::finish_done_calls() {
  bool finished_any = false;
  while (true) {
    int messages_left = 0;
    const CURLMsg* message = curl_multi_info_read(multi_.get(), &messages_left);
    if (message == nullptr) {
      break;
    }
    if (message->msg != CURLMSG_DONE) {
      continue;
    }
    // The message dies with the handle's removal.
    CURL* const handle = message->easy_handle;
    const CURLcode result = message->data.result;
    if (early_connection_ && handle == early_connection_->handle()) {
      // Stopped before its request, as meant, or failed: either way nothing to report.
      static_cast<void>(curl_multi_remove_handle(multi_.get(), handle));
      early_connection_.reset();
      finished_any = true;
      if (transfers_.empty()) {
        // Opened for the page's first calls: one that none used soon after would only
        // wait for its server to close it, which the library takes for a live connection.
        pool_idle_limit_ = settings_.connect_timeout;
      }
      continue;
    }
    const auto found = transfers_.find(handle);
    if (found == transfers_.end()) {
      continue;
    }
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers_.erase(found);
    const bool removed = curl_multi_remove_handle(multi_.get(), handle) == CURLM_OK;
    finished_any = true;
    if (removed && result != CURLE_OK && send_again_if_unprocessed(*transfer)) {
      continue;
    }
    Outcome outcome = removed ? transfer->outcome(result) : Outcome{Error::network};
    Completion completion = transfer->take_completion();
    transfer.reset();
    completion(std::move(outcome));
  }
  if (finished_any && transfers_.empty() && !early_connection_) {
    pool_idle_since_ = std::chrono::steady_clock::now();
  }
}

// A server that closes a connection says which streams it never processed; their requests
// go out again on another connection, payments included, as they were never acted on.
bool Client::send_again_if_unprocessed(Transfer& failed) {
  const PreparedCall& call = failed.call();
  const bool time_left = std::chrono::steady_clock::now() - *call.started < settings_.total_timeout;
  if (!failed.provably_unprocessed() || call.times_sent_again >= most_times_sent_again ||
      !time_left) {
    return false;
  }
  PreparedCall again = failed.take_call();
  ++again.times_sent_again;
  start(std::move(again));
  return true;
}

// The early connection goes with the pool too: the calls connect as they come.
void Client::fail_calls_in_flight() {
  if (early_connection_) {
    static_cast<void>(curl_multi_remove_handle(multi_.get(), early_connection_->handle()));
    early_connection_.reset();
  }
  auto failed = std::move(transfers_);
  transfers_.clear();
  for (auto& [handle, transfer] : failed) {
    static_cast<void>(curl_multi_remove_handle(multi_.get(), handle));
    transfer->take_completion()(Error::network);
  }
}

// The library closes an idle pooled connection only when a later call looks at the
// pool, so without this a connection could stay open for hours after the last call.
void Client::close_pool_when_idle() {
  if (!transfers_.empty() || early_connection_ || !pool_idle_since_) {
    return;
  }
  if (std::chrono::steady_clock::now() - *pool_idle_since_ < pool_idle_limit_) {
    return;
  }
  replace_pool();
}

void Client::replace_pool() {
  MultiHandle fresh = make_pool();
  if (!fresh) {
    stop_for_http_client();
  }
  {
    const std::scoped_lock lock(mutex_);
    multi_.swap(fresh);
  }
  pool_idle_since_.reset();
}

void Client::wait_for_activity() {
  int timeout = std::numeric_limits<int>::max();
  if (!transfers_.empty()) {
    timeout = longest_wait_with_calls_in_flight_ms;
  } else if (pool_idle_since_) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        *pool_idle_since_ + pool_idle_limit_ - std::chrono::steady_clock::now());
    timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }
  // The library shortens the wait to its own next time-out while calls are in flight.
  if (curl_multi_poll(multi_.get(), nullptr, 0, timeout, nullptr) != CURLM_OK) {
    fail_calls_in_flight();
    replace_pool();
  }
}

} // namespace kivaro::relay
