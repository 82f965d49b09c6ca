// The loopback servers as a child process of the tests: one node process, started
// here, that ends when its input closes.
#include "loopback_servers.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace kivaro::relay::testing {

namespace {

// Owns both ends of a pipe and closes on destruction whichever are still held. An end of -1 is no
// longer held, so an exception anywhere in the constructor below leaks neither end.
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
  // Hands one end (0 reads, 1 writes) to the caller, who must close it from then on. The -1 left
  // behind keeps the destructor from closing it a second time.
  int take(std::size_t index) { return std::exchange(ends.at(index), -1); }
};

// The bound covers the whole line, not each byte, since the time left is worked out again before
// every read. Reading single bytes takes nothing past the newline, which stays on the returned
// line.
std::string read_line(int descriptor, std::chrono::milliseconds bound) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (line.empty() || line.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd waiting{descriptor, POLLIN, 0};
    // The count is tested first because poll takes a negative time-out as no time-out and would
    // wait forever.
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
  // The child must not keep the writing end of its own input, or it would never see that input
  // close.
  posix_spawn_file_actions_addclose(&actions, input.ends[1]);
  posix_spawn_file_actions_addclose(&actions, output.ends[0]);
  std::string node = KIVARO_TEST_NODE;
  std::string script = KIVARO_TEST_LOOPBACK_SERVERS;
  std::string authority = KIVARO_TEST_AUTHORITY_DIR;
  std::array<char*, 4> arguments{node.data(), script.data(), authority.data(), nullptr};
  // posix_spawn returns the error number itself and does not search PATH, so node has to be given
  // as a path.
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
    // Already taken out of its Pipe, so it has to be closed by hand on both ways out.
    close(from_servers);
    throw;
  }
  close(from_servers);
  ports_ = ports_from_json(line);
}

LoopbackServers::~LoopbackServers() {
  close(input_);
  // The wait comes last because it blocks until the process has ended; it also reaps it, leaving
  // no zombie.
  kill(process_, SIGTERM);
  int status = 0;
  waitpid(process_, &status, 0);
}

void clear_proxy_variables() {
  for (const char* name : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "ALL_PROXY",
                           "all_proxy", "NO_PROXY", "no_proxy"}) {
    unsetenv(name);
  }
}

void set_variable(const std::string& name, const std::string& value) {
  setenv(name.c_str(), value.c_str(), 1);
}

} // namespace kivaro::relay::testing
