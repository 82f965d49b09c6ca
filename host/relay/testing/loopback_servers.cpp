#include "loopback_servers.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace kivaro::relay::testing {

namespace {

std::string read_file(const std::string& path) {
  std::ifstream input(path, std::ios::binary);
  if (!input) {
    throw std::runtime_error("cannot read " + path);
  }
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

struct Pipe {
  std::array<int, 2> ends{-1, -1};
  Pipe() {
    if (pipe(ends.data()) != 0) {
      throw std::runtime_error("pipe");
    }
  }
  ~Pipe() {
    for (const int end : ends) {
      if (end >= 0) {
        close(end);
      }
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int take(std::size_t index) { return std::exchange(ends.at(index), -1); }
};

std::string read_line(int descriptor, std::chrono::milliseconds bound) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (line.empty() || line.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd waiting{descriptor, POLLIN, 0};
    if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
      throw std::runtime_error("the loopback servers did not start");
    }
    char character = 0;
    if (read(descriptor, &character, 1) != 1) {
      throw std::runtime_error("the loopback servers ended before listening");
    }
    line.push_back(character);
  }
  return line;
}

} // namespace

LoopbackServers::LoopbackServers() {
  Pipe input;
  Pipe output;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.ends[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, input.ends[1]);
  posix_spawn_file_actions_addclose(&actions, output.ends[0]);
  std::string node = KIVARO_TEST_NODE;
  std::string script = KIVARO_TEST_LOOPBACK_SERVERS;
  std::string authority = KIVARO_TEST_AUTHORITY_DIR;
  std::array<char*, 4> arguments{node.data(), script.data(), authority.data(), nullptr};
  const int spawned =
      posix_spawn(&process_, node.c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    throw std::runtime_error("cannot start node");
  }
  input_ = input.take(1);
  const int from_servers = output.take(0);
  std::string line;
  try {
    line = read_line(from_servers, std::chrono::seconds(20));
  } catch (...) {
    close(from_servers);
    throw;
  }
  close(from_servers);
  const auto ports = nlohmann::json::parse(line);
  ports_ = {ports.at("h2"),    ports.at("h1"),     ports.at("foreign"),
            ports.at("plain"), ports.at("silent"), ports.at("proxy")};
}

LoopbackServers::~LoopbackServers() {
  close(input_);
  kill(process_, SIGTERM);
  int status = 0;
  waitpid(process_, &status, 0);
}

std::string test_authority_file(const std::string& name) {
  return read_file(std::string(KIVARO_TEST_AUTHORITY_DIR) + "/" + name);
}

Settings loopback_settings(int port, std::chrono::milliseconds total_timeout) {
  Settings settings;
  settings.base_address = "https://127.0.0.1:" + std::to_string(port);
  settings.trusted_roots_pem = test_authority_file("ca.pem");
  settings.connect_timeout = std::chrono::seconds(5);
  settings.total_timeout = total_timeout;
  return settings;
}

void clear_proxy_variables() {
  for (const char* name : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "ALL_PROXY",
                           "all_proxy", "NO_PROXY", "no_proxy"}) {
    unsetenv(name);
  }
}

Outcome call_and_wait(Relay& relay, Request request) {
  auto promise = std::make_shared<std::promise<Outcome>>();
  std::future<Outcome> outcome = promise->get_future();
  relay.call(std::move(request),
             [promise](Outcome result) { promise->set_value(std::move(result)); });
  if (outcome.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the call did not settle";
    return Error::network;
  }
  return outcome.get();
}

Request get(std::string path) {
  return Request{"GET", std::move(path), {}, std::nullopt};
}

nlohmann::json answer_json(const Outcome& outcome) {
  const auto* response = std::get_if<Response>(&outcome);
  if (response == nullptr) {
    ADD_FAILURE() << "failed with \"" << error_text(std::get<Error>(outcome)) << "\"";
    return nullptr;
  }
  return nlohmann::json::parse(response->body, nullptr, false);
}

void LoopbackSuite::SetUpTestSuite() {
  clear_proxy_variables();
  servers = std::make_unique<LoopbackServers>();
}

} // namespace kivaro::relay::testing
