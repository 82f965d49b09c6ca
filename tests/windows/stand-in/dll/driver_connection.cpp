/*
 * Opens a loopback TCP connection and carries text lines over it, each ended by a newline. connect
 * returns an object whose reader thread is already running; that thread cuts the incoming bytes
 * into lines and hands them to the receiver. Senders share a mutex, while the destructor stops the
 * reader before it gives up the socket.
 */
#include "driver_connection.h"

#include <ws2tcpip.h>

#include <array>
#include <utility>

namespace kivaro::stand_in {

namespace {

// Winsock is started for each connection and ended with it.
bool start_winsock() {
  // Winsock counts its starts, so a success here needs one WSACleanup, given by connect's failure
  // paths or by the destructor.
  WSADATA data{};
  return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

} // namespace

std::unique_ptr<DriverConnection> DriverConnection::connect(unsigned short port,
                                                            Receiver received) {
  if (!start_winsock()) {
    return nullptr;
  }
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) {
    WSACleanup();
    return nullptr;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    closesocket(socket);
    WSACleanup();
    return nullptr;
  }
  // Messages are small and each one is awaited: no waiting to fill a packet.
  const BOOL no_delay = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay),
             sizeof no_delay);
  return std::unique_ptr<DriverConnection>(new DriverConnection(socket, std::move(received)));
}

// The thread uses socket_ and received_ at once, so reader_ has to stay the last member declared:
// members are built in that order.
DriverConnection::DriverConnection(SOCKET socket, Receiver received)
    : socket_(socket), received_(std::move(received)),
      reader_([this](const std::stop_token& stop) { read(stop); }) {}

DriverConnection::~DriverConnection() {
  // The reader leaves its blocking receive once the socket is shut down.
  reader_.request_stop();
  // The stop request comes before this, so read sees it when it wakes and does not report our own
  // closing as the driver's end.
  shutdown(socket_, SD_BOTH);
  if (reader_.joinable()) {
    reader_.join();
  }
  // Closed after the join, so the reader cannot call recv on a handle already given back.
  closesocket(socket_);
  WSACleanup();
}

bool DriverConnection::send(const std::string& line) {
  const std::string framed = line + "\n";
  // Held for the whole line, or parts of two threads' lines could mix. A line must hold no newline
  // of its own.
  const std::lock_guard lock{sending_};
  std::size_t sent = 0;
  while (sent < framed.size()) {
    const int result =
        ::send(socket_, framed.data() + sent, static_cast<int>(framed.size() - sent), 0);
    if (result <= 0) {
      return false;
    }
    // A send may take just part of the data; the loop goes on from there.
    sent += static_cast<std::size_t>(result);
  }
  return true;
}

void DriverConnection::read(const std::stop_token& stop) {
  // Keeps an unfinished line between receives: "ab\nc" hands over "ab" and leaves "c" for the next
  // bytes to complete.
  std::string pending;
  std::array<char, 65536> buffer{};
  while (!stop.stop_requested()) {
    const int result = recv(socket_, buffer.data(), static_cast<int>(buffer.size()), 0);
    if (result <= 0) {
      break;
    }
    pending.append(buffer.data(), static_cast<std::size_t>(result));
    std::size_t end = pending.find('\n');
    while (end != std::string::npos) {
      received_(pending.substr(0, end), false);
      pending.erase(0, end + 1);
      end = pending.find('\n');
    }
  }
  // Zero from recv means the driver closed, a negative result an error; both are reported as the
  // end, and an unfinished line is dropped.
  if (!stop.stop_requested()) {
    received_({}, true);
  }
}

} // namespace kivaro::stand_in
