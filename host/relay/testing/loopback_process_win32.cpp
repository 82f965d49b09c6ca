// The loopback servers of the tests built for Windows. They run under wine, which
// cannot hand pipes to a Linux program it starts, so the servers are started beside
// the test by its runner (cmake/windows/wine-run-with-loopback-servers), which
// passes their ports in KIVARO_TEST_LOOPBACK_PORTS and stops them after the test.
#include "loopback_servers.h"

#include <cstdlib>
#include <stdexcept>

namespace kivaro::relay::testing {

LoopbackServers::LoopbackServers() {
  const char* ports = std::getenv("KIVARO_TEST_LOOPBACK_PORTS");
  if (ports == nullptr) {
    throw std::runtime_error("no loopback servers: KIVARO_TEST_LOOPBACK_PORTS is not set");
  }
  ports_ = ports_from_json(ports);
}

LoopbackServers::~LoopbackServers() = default;

void clear_proxy_variables() {
  // Names of the environment are not case-sensitive here: one spelling clears both.
  for (const char* name : {"HTTPS_PROXY", "HTTP_PROXY", "ALL_PROXY", "NO_PROXY"}) {
    _putenv_s(name, "");
  }
}

void set_variable(const std::string& name, const std::string& value) {
  _putenv_s(name.c_str(), value.c_str());
}

} // namespace kivaro::relay::testing
