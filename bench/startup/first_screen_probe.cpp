// Benchmark tool: starts a program on the current X display, watches the screen and
// reports when it first showed what it finally settles on, then the memory of the
// program and of its web and network processes, sampled once the screen has settled.
// Usage: first_screen_probe <settle ms> <limit ms> <program> [arguments...]
// Prints: first_screen_ms=<n> settled=<0|1> and, for each of ui, web and network,
// <role>_rss_kib=<n> <role>_pss_kib=<n> (resident and proportional set sizes); the UI
// process's resident memory by kind of mapping, ui_<kind>_kib=<n> (see mapping_kind);
// and started_us=<n>, the moment the program was started on the monotonic clock, against
// which a program's own report of its steps is read.
// A run is settled when, before the limit, the screen stayed unchanged for the settle time
// while the program's processes were nearly idle; an unsettled run's numbers mean nothing
// and are not to be counted.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct DisplayClose {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// One image in shared memory that the X server fills on each grab: no copy through the
// socket, so the probe takes little of the cores it shares with what it measures.
class ScreenGrabber {
public:
  ScreenGrabber(Display* display, Window root, unsigned width, unsigned height)
      : display_(display), root_(root) {
    const int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen),
                             static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap,
                             nullptr, &segment_, width, height);
    if (image_ == nullptr) {
      return;
    }
    segment_.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * height,
               IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
      return;
    }
    void* memory = shmat(segment_.shmid, nullptr, 0);
    // Marked for removal at once: it goes when both sides have let go, even on a crash.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) {
      return;
    }
    segment_.shmaddr = image_->data = static_cast<char*>(memory);
    segment_.readOnly = False;
    attached_ = XShmAttach(display, &segment_) != 0;
    XSync(display, False);
  }

  ~ScreenGrabber() {
    if (attached_) {
      XShmDetach(display_, &segment_);
    }
    if (segment_.shmaddr != nullptr) {
      shmdt(segment_.shmaddr);
    }
    if (image_ != nullptr) {
      image_->data = nullptr;
      XDestroyImage(image_);
    }
  }

  ScreenGrabber(const ScreenGrabber&) = delete;
  ScreenGrabber& operator=(const ScreenGrabber&) = delete;

  [[nodiscard]] bool ready() const { return attached_; }

  // A hash of the whole screen, taken eight bytes at a time.
  std::uint64_t hash() {
    if (XShmGetImage(display_, root_, image_, 0, 0, AllPlanes) == 0) {
      return 0;
    }
    const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) *
                              static_cast<std::size_t>(image_->height);
    std::uint64_t hash = 1469598103934665603ULL;
    const auto* data = reinterpret_cast<const unsigned char*>(image_->data);
    std::size_t index = 0;
    for (; index + sizeof(std::uint64_t) <= bytes; index += sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, data + index, sizeof word);
      hash = (hash ^ word) * 1099511628211ULL;
    }
    for (; index < bytes; ++index) {
      hash = (hash ^ data[index]) * 1099511628211ULL;
    }
    return hash;
  }

private:
  Display* display_;
  Window root_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
};

// The fields of a process's stat line after its command name (which may hold spaces),
// from the state on; nothing when the process is gone.
std::optional<std::istringstream> stat_fields(const std::filesystem::path& process_folder) {
  std::ifstream stat{process_folder / "stat"};
  std::string line;
  std::getline(stat, line);
  const auto closing = line.rfind(')');
  if (closing == std::string::npos) {
    return std::nullopt;
  }
  return std::istringstream{line.substr(closing + 2)};
}

std::map<pid_t, pid_t> parent_of_every_process() {
  std::map<pid_t, pid_t> parents;
  for (const auto& entry : std::filesystem::directory_iterator{"/proc"}) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    auto rest = stat_fields(entry.path());
    if (!rest) {
      continue;
    }
    char state = 0;
    pid_t parent = 0;
    *rest >> state >> parent;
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

// Processor time the processes have used so far, user and system (Linux clock ticks).
long processor_ticks(const std::vector<pid_t>& processes) {
  long ticks = 0;
  for (const pid_t process : processes) {
    auto rest = stat_fields("/proc/" + std::to_string(process));
    if (!rest) {
      continue;
    }
    // State, then fields 4 to 13, then user and system time.
    std::string field;
    for (int index = 3; index <= 13; ++index) {
      *rest >> field;
    }
    long user = 0;
    long system = 0;
    *rest >> user >> system;
    ticks += user + system;
  }
  return ticks;
}

std::chrono::milliseconds processor_time(pid_t root) {
  static const long ticks_per_second = sysconf(_SC_CLK_TCK);
  return std::chrono::milliseconds{processor_ticks(process_tree(root)) * 1000 / ticks_per_second};
}

// The value in KiB of the first line of the file that starts with the label.
long kib_field(const std::string& path, const std::string& label) {
  std::ifstream input{path};
  std::string line;
  while (std::getline(input, line)) {
    if (line.starts_with(label)) {
      return std::stol(line.substr(label.size()));
    }
  }
  return 0;
}

// Which of the three kinds of process this is, by its command name (cut at 15 letters).
std::string role_of(pid_t process) {
  std::ifstream input{"/proc/" + std::to_string(process) + "/comm"};
  std::string name;
  std::getline(input, name);
  if (name.starts_with("WebKitWebProces")) {
    return "web";
  }
  if (name.starts_with("WebKitNetworkPr")) {
    return "network";
  }
  return "ui";
}

// What a mapping of the UI process holds, by its path: the heap (the program's own and the
// libraries' allocations, malloc's arenas included, which are anonymous), thread stacks,
// the program's own file, the web engine's libraries, every other library, shared memory
// (graphics buffers) and other files (fonts, caches, locale data).
std::string mapping_kind(const std::string& path, const std::string& program) {
  if (path.empty() || path == "[heap]" || path.starts_with("[anon")) {
    return "heap";
  }
  if (path.starts_with("[stack")) {
    return "stacks";
  }
  if (path.starts_with("[")) {
    return "kernel";
  }
  if (path == program) {
    return "program";
  }
  if (path.find("libwebkit2gtk") != std::string::npos ||
      path.find("libjavascriptcoregtk") != std::string::npos) {
    return "web_libraries";
  }
  if (path.find(".so") != std::string::npos) {
    return "other_libraries";
  }
  if (path.starts_with("/memfd:") || path.starts_with("/dev/shm") ||
      path.starts_with("/SYSV") || path.starts_with("/dev/dri")) {
    return "shared";
  }
  return "files";
}

// The process's resident memory by kind of mapping.
std::map<std::string, long> resident_by_mapping(pid_t process) {
  const std::string folder = "/proc/" + std::to_string(process);
  std::error_code unreadable;
  const std::string program = std::filesystem::read_symlink(folder + "/exe", unreadable);
  std::map<std::string, long> kinds{{"heap", 0},           {"stacks", 0},
                                    {"program", 0},        {"web_libraries", 0},
                                    {"other_libraries", 0}, {"shared", 0},
                                    {"files", 0},          {"kernel", 0}};
  std::ifstream input{folder + "/smaps"};
  std::string line;
  std::string kind = "heap";
  while (std::getline(input, line)) {
    // A mapping's header line starts with its address range, lower-case hexadecimal.
    const auto dash = line.find('-');
    if (dash != std::string::npos && dash > 0 &&
        line.find_first_not_of("0123456789abcdef") == dash) {
      std::istringstream fields{line};
      std::string range, permissions, offset, device, inode, path;
      fields >> range >> permissions >> offset >> device >> inode;
      std::getline(fields >> std::ws, path);
      kind = mapping_kind(path, program);
    } else if (line.starts_with("Rss:")) {
      kinds[kind] += std::stol(line.substr(4));
    }
  }
  return kinds;
}

struct Memory {
  long resident_kib = 0;
  long proportional_kib = 0;
};

std::map<std::string, Memory> memory_by_role(pid_t root) {
  std::map<std::string, Memory> roles{{"ui", {}}, {"web", {}}, {"network", {}}};
  for (const pid_t process : process_tree(root)) {
    const std::string folder = "/proc/" + std::to_string(process);
    Memory& memory = roles[role_of(process)];
    memory.resident_kib += kib_field(folder + "/status", "VmRSS:");
    memory.proportional_kib += kib_field(folder + "/smaps_rollup", "Pss:");
  }
  return roles;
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
  ScreenGrabber grabber(display.get(), root, static_cast<unsigned>(attributes.width),
                        static_cast<unsigned>(attributes.height));
  if (!grabber.ready()) {
    std::fprintf(stderr, "first_screen_probe: no shared-memory screen grab\n");
    return 1;
  }

  const Clock::time_point start = Clock::now();
  const auto started_us =
      std::chrono::duration_cast<std::chrono::microseconds>(start.time_since_epoch()).count();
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
  std::vector<Change> changes{{start, grabber.hash()}};
  // An unchanged screen alone is no proof: on a loaded machine a window can stay blank for
  // longer than the settle time while its web process still works on the page. So the
  // screen must also stay unchanged over a settle time in which the program's processes
  // were nearly idle.
  Clock::time_point quiet_since = start;
  std::chrono::milliseconds processor_at_quiet_since{0};
  bool settled = false;
  while (Clock::now() - start < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds{4});
    const std::uint64_t hash = grabber.hash();
    const Clock::time_point now = Clock::now();
    if (hash != changes.back().hash) {
      changes.push_back({now, hash});
      quiet_since = now;
      processor_at_quiet_since = processor_time(child);
      continue;
    }
    if (changes.size() == 1 || now - quiet_since < settle) {
      continue;
    }
    const std::chrono::milliseconds processor = processor_time(child);
    if (processor - processor_at_quiet_since <= settle / 10) {
      settled = true;
      break;
    }
    quiet_since = now;
    processor_at_quiet_since = processor;
  }
  const auto memory = memory_by_role(child);
  const auto ui_mappings = resident_by_mapping(child);

  const std::uint64_t final_hash = changes.back().hash;
  Clock::time_point first_final = changes.back().at;
  for (const auto& change : changes) {
    if (change.hash == final_hash) {
      first_final = change.at;
      break;
    }
  }
  kill(-child, SIGTERM);
  for (const pid_t process : process_tree(child)) {
    kill(process, SIGTERM);
  }
  waitpid(child, nullptr, 0);

  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(first_final - start);
  std::printf("first_screen_ms=%lld settled=%d", static_cast<long long>(elapsed.count()),
              settled ? 1 : 0);
  for (const auto& [role, sizes] : memory) {
    std::printf(" %s_rss_kib=%ld %s_pss_kib=%ld", role.c_str(), sizes.resident_kib, role.c_str(),
                sizes.proportional_kib);
  }
  for (const auto& [kind, kib] : ui_mappings) {
    std::printf(" ui_%s_kib=%ld", kind.c_str(), kib);
  }
  std::printf(" started_us=%lld\n", static_cast<long long>(started_us));
  return 0;
}
