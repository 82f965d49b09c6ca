// The development server: the page's files for any browser on loopback, with the
// same lookup and policy as inside the host, and "/api" forwarded through the relay.
#pragma once

#include "kivaro/assets.h"
#include "kivaro/relay.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

struct MHD_Daemon;

namespace kivaro::dev {

// Hands one request to the service API; the completion runs once, on any thread.
using Forward = std::function<void(relay::Request, relay::Completion)>;

class DevServer {
public:
  // Listens on 127.0.0.1 at `port` (0 picks a free one); a description on failure.
  static std::variant<std::unique_ptr<DevServer>, std::string>
  start(std::uint16_t port, AssetTable assets, std::string policy, Forward forward);

  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;
  [[nodiscard]] std::uint16_t port() const;

  struct Handlers; // the server library's callbacks

private:
  DevServer(AssetTable assets, std::string policy, Forward forward);

  struct DaemonDeleter {
    void operator()(MHD_Daemon* daemon) const;
  };

  AssetTable assets_;
  std::string policy_;
  Forward forward_;
  std::unique_ptr<MHD_Daemon, DaemonDeleter> daemon_;
};

} // namespace kivaro::dev
