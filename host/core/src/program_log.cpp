#include "kivaro/program_log.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace kivaro {

namespace {

std::string time_text(std::chrono::system_clock::time_point time) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const auto day = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{seconds - day};
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text.data();
}

} // namespace

ProgramLog::ProgramLog(std::filesystem::path file, std::uintmax_t limit)
    : file_(std::move(file)), limit_(limit) {}

void ProgramLog::write(std::string_view line, std::chrono::system_clock::time_point time) {
  std::string entry = time_text(time) + " ";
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
