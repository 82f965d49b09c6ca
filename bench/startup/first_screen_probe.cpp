// Benchmark tool: starts a program on the current X display, watches the screen and
// reports when it first showed what it finally settles on, then the resident memory
// of the program and all its descendants.
// Usage: first_screen_probe <settle ms> <limit ms> <program> [arguments...]
// Prints: first_screen_ms=<n> resident_kib=<n>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct DisplayClose {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDestroy {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

std::uint64_t screen_hash(Display* display, Window root, unsigned width, unsigned height) {
  const std::unique_ptr<XImage, ImageDestroy> image{
      XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap)};
  if (!image) {
    return 0;
  }
  std::uint64_t hash = 1469598103934665603ULL;
  const auto size = static_cast<std::size_t>(image->bytes_per_line) * height;
  const auto* bytes = reinterpret_cast<const unsigned char*>(image->data);
  for (std::size_t index = 0; index < size; ++index) {
    hash = (hash ^ bytes[index]) * 1099511628211ULL;
  }
  return hash;
}

std::map<pid_t, pid_t> parent_of_every_process() {
  std::map<pid_t, pid_t> parents;
  for (const auto& entry : std::filesystem::directory_iterator{"/proc"}) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream stat{entry.path() / "stat"};
    std::string line;
    std::getline(stat, line);
    const auto closing = line.rfind(')');
    if (closing == std::string::npos) {
      continue;
    }
    std::istringstream rest{line.substr(closing + 2)};
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    parents[std::stoi(name)] = parent;
  }
  return parents;
}

std::vector<pid_t> process_tree(pid_t root) {
  const auto parents = parent_of_every_process();
  std::vector<pid_t> tree{root};
  for (std::size_t index = 0; index < tree.size(); ++index) {
    for (const auto& [process, parent] : parents) {
      if (parent == tree[index]) {
        tree.push_back(process);
      }
    }
  }
  return tree;
}

long resident_kib(pid_t process) {
  std::ifstream status{"/proc/" + std::to_string(process) + "/status"};
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) {
      return std::stol(line.substr(6));
    }
  }
  return 0;
}

} // namespace

int main(int argument_count, char** arguments) {
  if (argument_count < 4) {
    std::fprintf(stderr,
                 "usage: first_screen_probe <settle ms> <limit ms> <program> [arguments...]\n");
    return 2;
  }
  const std::chrono::milliseconds settle{std::atol(arguments[1])};
  const std::chrono::milliseconds limit{std::atol(arguments[2])};
  const std::unique_ptr<Display, DisplayClose> display{XOpenDisplay(nullptr)};
  if (!display) {
    std::fprintf(stderr, "first_screen_probe: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display.get());
  XWindowAttributes attributes{};
  XGetWindowAttributes(display.get(), root, &attributes);
  const auto width = static_cast<unsigned>(attributes.width);
  const auto height = static_cast<unsigned>(attributes.height);

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execv(arguments[3], arguments + 3);
    _exit(127);
  }

  struct Change {
    Clock::time_point at;
    std::uint64_t hash;
  };
  std::vector<Change> changes{{start, screen_hash(display.get(), root, width, height)}};
  while (Clock::now() - start < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds{4});
    const std::uint64_t hash = screen_hash(display.get(), root, width, height);
    const Clock::time_point now = Clock::now();
    if (hash != changes.back().hash) {
      changes.push_back({now, hash});
    } else if (changes.size() > 1 && now - changes.back().at >= settle) {
      break;
    }
  }

  const std::uint64_t final_hash = changes.back().hash;
  Clock::time_point first_final = changes.back().at;
  for (const auto& change : changes) {
    if (change.hash == final_hash) {
      first_final = change.at;
      break;
    }
  }
  long memory = 0;
  for (const pid_t process : process_tree(child)) {
    memory += resident_kib(process);
  }
  kill(-child, SIGTERM);
  for (const pid_t process : process_tree(child)) {
    kill(process, SIGTERM);
  }
  waitpid(child, nullptr, 0);

  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(first_final - start);
  std::printf("first_screen_ms=%lld resident_kib=%ld settled=%d\n",
              static_cast<long long>(elapsed.count()), memory, changes.size() > 1 ? 1 : 0);
  return 0;
}
