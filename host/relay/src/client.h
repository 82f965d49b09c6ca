// The shared HTTP client: one worker thread that owns the library's multi handle and
// runs every call on it, so that calls overlap on pooled, multiplexed connections.
#pragma once

#include "curl_handles.h"
#include "early_connection.h"
#include "root_store.h"
#include "transfer.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kivaro::relay {

class Client {
public:
  // Starts the worker, which reads the roots from their PEM text, makes the client and
  // stops the process with "http client" when it cannot.
  Client(Settings settings, std::string roots_pem);
  // Stops the worker at once; calls in flight are abandoned without completing.
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Queues the call for the worker; callable from any thread.
  void submit(PreparedCall call);

  // Has the worker open a connection to the service before any call needs it; callable
  // from any thread. Calls that come meanwhile wait for it rather than open their own.
  void connect_early();

private:
  void run(const std::stop_token& stop);
  void make_client();
  bool nothing_waiting();
  void start_waiting_work();
  void start_early_connection();
  void start(PreparedCall call);
  bool send_again_if_unprocessed(Transfer& failed);
  void finish_done_calls();
  void fail_calls_in_flight();
  void close_pool_when_idle();
  void replace_pool();
  void wait_for_activity();

  // Declared in the order of their ending in reverse: the worker stops first, then the
  // transfers go, then the pool's connections close, and only then the TLS session cache
  // and the roots that those connections refer to.
  const Settings settings_;
  std::string roots_pem_; // the worker's, until it has read roots_ from it
  RootStore roots_;
  ShareHandle share_;
  TransferSettings transfer_settings_;

  // Guards the inbox and the multi handle's identity: the worker alone makes and drives
  // the handle, other threads only wake it.
  std::mutex mutex_;
  std::vector<PreparedCall> inbox_;
  bool early_connection_wanted_ = false;
  MultiHandle multi_;

  // The worker's own.
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers_;
  std::unique_ptr<EarlyConnection> early_connection_; // while it connects
  ClosingConnections closing_connections_{settings_.total_timeout};
  std::optional<std::chrono::steady_clock::time_point> pool_idle_since_;
  std::chrono::milliseconds pool_idle_limit_ = settings_.idle_timeout;

  std::jthread worker_; // last, so that it stops before the rest goes
};

} // namespace kivaro::relay
