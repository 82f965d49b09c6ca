// The stand-in's one TCP connection to its driver on 127.0.0.1: lines of JSON both
// ways. A reader thread hands each line received to `received`; sending is allowed
// from any thread.
#pragma once

#include <winsock2.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kivaro::stand_in {

class DriverConnection {
public:
  // `received` runs on the reader thread, once per line, and once with no line
  // (`ended` true) when the driver goes away.
  using Receiver = std::function<void(std::string line, bool ended)>;

  // Null when the driver cannot be reached on the port.
  static std::unique_ptr<DriverConnection> connect(unsigned short port, Receiver received);

  DriverConnection(const DriverConnection&) = delete;
  DriverConnection& operator=(const DriverConnection&) = delete;
  ~DriverConnection();

  // One line; false when the driver is gone.
  bool send(const std::string& line);

private:
  DriverConnection(SOCKET socket, Receiver received);
  void read(const std::stop_token& stop);

  SOCKET socket_;
  Receiver received_;
  std::mutex sending_;
  std::jthread reader_;
};

} // namespace kivaro::stand_in
