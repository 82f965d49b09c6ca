#include "kivaro/program_log.h"

#include "kivaro/utc_time.h"

#include <fstream>
#include <string>
#include <system_error>

namespace kivaro {

ProgramLog::ProgramLog(std::filesystem::path file, std::uintmax_t limit)
    : file_(std::move(file)), limit_(limit) {}

void ProgramLog::write(std::string_view line, std::chrono::system_clock::time_point time) {
  std::string entry = utc_time_text(std::chrono::floor<std::chrono::seconds>(time)) + " ";
  for (const char character : line) {
    const auto code = static_cast<unsigned char>(character);
    entry.push_back(code < 0x20 || code == 0x7F ? ' ' : character);
  }
  entry.push_back('\n');

  const std::lock_guard lock{mutex_};
  std::error_code failed;
  if (std::filesystem::file_size(file_, failed) >= limit_ && !failed) {
    std::filesystem::path old = file_;
    old += ".old";
    std::filesystem::remove(old, failed);
    std::filesystem::rename(file_, old, failed);
  }
  std::ofstream output{file_, std::ios::binary | std::ios::app};
  output.write(entry.data(), static_cast<std::streamsize>(entry.size()));
}

} // namespace kivaro
