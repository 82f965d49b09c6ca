// Sends many calls through the relay with a fixed number in flight and reports the rate,
// the failures and how many connections the relay opened to the server.
// Usage: kivaro_relay_bench <base address> <authority PEM file> <path> <calls> <in flight>
#include "kivaro/relay.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace {

using kivaro::relay::Outcome;
using kivaro::relay::Relay;
using kivaro::relay::Request;
using kivaro::relay::Response;

std::string read_file(const std::string& path) {
  std::ifstream input(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// The TCP sockets of this process whose far end is the port, by inode (Linux only).
std::set<unsigned long> connections_to(int port) {
  std::set<unsigned long> own_sockets;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.starts_with("socket:[")) {
      own_sockets.insert(std::stoul(target.substr(8)));
    }
  }
  std::set<unsigned long> connections;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream input(table);
    std::string line;
    std::getline(input, line);
    while (std::getline(input, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, user, timeout;
      unsigned long inode = 0;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> user >>
          timeout >> inode;
      const auto colon = remote.rfind(':');
      if (colon == std::string::npos || std::stoi(remote.substr(colon + 1), nullptr, 16) != port) {
        continue;
      }
      if (own_sockets.contains(inode)) {
        connections.insert(inode);
      }
    }
  }
  return connections;
}

int port_of(const std::string& base_address) {
  return std::stoi(base_address.substr(base_address.rfind(':') + 1));
}

} // namespace

int main(int argument_count, char** arguments) {
  if (argument_count != 6) {
    std::fputs("usage: kivaro_relay_bench <base address> <authority PEM> <path> <calls> "
               "<in flight>\n",
               stderr);
    return 2;
  }
  kivaro::relay::Settings settings;
  settings.base_address = arguments[1];
  settings.trusted_roots_pem = read_file(arguments[2]);
  const std::string path = arguments[3];
  const int total = std::atoi(arguments[4]);
  const int in_flight = std::atoi(arguments[5]);

  Relay relay(settings);
  std::mutex mutex;
  std::condition_variable all_done;
  int started = 0;
  int finished = 0;
  int failed = 0;

  std::function<void(Outcome)> settle;
  const auto start_one = [&] {
    relay.call(Request{"GET", path, {{"Accept", "application/json"}}, std::nullopt}, settle);
  };
  settle = [&](Outcome outcome) {
    const auto* response = std::get_if<Response>(&outcome);
    std::unique_lock lock(mutex);
    ++finished;
    failed += response == nullptr || response->status != 200 ? 1 : 0;
    if (finished == total) {
      all_done.notify_all();
      return;
    }
    if (started == total) {
      return;
    }
    ++started;
    lock.unlock();
    start_one();
  };

  const auto began = std::chrono::steady_clock::now();
  {
    std::unique_lock lock(mutex);
    const int first = std::min(in_flight, total);
    started = first;
    lock.unlock();
    for (int call = 0; call < first; ++call) {
      start_one();
    }
  }
  // Connections are sampled while the calls run, so that one opened and closed again
  // in between is still counted; not too often, as reading the kernel's table is costly.
  std::set<unsigned long> connections;
  {
    std::unique_lock lock(mutex);
    while (!all_done.wait_for(lock, std::chrono::milliseconds(250),
                              [&] { return finished == total; })) {
      lock.unlock();
      connections.merge(connections_to(port_of(settings.base_address)));
      lock.lock();
    }
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began;
  connections.merge(connections_to(port_of(settings.base_address)));
  std::printf("%.0f %zu %d\n", total / elapsed.count(), connections.size(), failed);
  return 0;
}
