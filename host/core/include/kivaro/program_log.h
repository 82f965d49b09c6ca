// The program's log: a text file in its data folder, one line per event worth keeping
// (what the update check refused, for one), each led by its UTC time. It never holds more
// than about twice its limit: a full log becomes the ".old" one and a new one starts.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace kivaro {

class ProgramLog {
public:
  static constexpr std::uintmax_t default_limit = 256 * 1024;

  explicit ProgramLog(std::filesystem::path file, std::uintmax_t limit = default_limit);

  // From any thread. Line breaks and other control characters in the line are written as
  // spaces, so that one event stays one line. A log that cannot be written loses the line.
  void write(std::string_view line,
             std::chrono::system_clock::time_point time = std::chrono::system_clock::now());

private:
  std::mutex mutex_;
  std::filesystem::path file_;
  std::uintmax_t limit_;
};

} // namespace kivaro
