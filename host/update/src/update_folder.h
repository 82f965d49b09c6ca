// The update check's own folder in the program's data folder: the time of the last check,
// and a downloaded update (its installer, then its manifest and signature as published).
// A saved manifest always has its whole installer beside it: the installer is written
// first, under a name of its own until it is complete and checked.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kivaro::update {

class UpdateFolder {
public:
  explicit UpdateFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  [[nodiscard]] std::filesystem::path installer() const { return folder_ / "Kivaro-setup.exe"; }
  [[nodiscard]] std::filesystem::path partial_installer() const {
    return folder_ / "Kivaro-setup.exe.partial";
  }

  // When the last check was made; nothing when none was noted or the note is unreadable.
  [[nodiscard]] std::optional<std::chrono::sys_seconds> last_check() const;
  // False when the note cannot be written.
  bool note_check(std::chrono::sys_seconds time) const;

  // The saved manifest and signature, when both are there.
  struct Saved {
    std::string manifest;
    std::string signature;
  };
  [[nodiscard]] std::optional<Saved> saved() const;
  // Keeps the published manifest and signature beside a complete installer.
  bool save(std::string_view manifest, std::string_view signature) const;
  // Removes the saved update and any partial download; the note stays.
  void forget() const;

  // Makes the folder; false when it cannot be made.
  bool make() const;

private:
  std::filesystem::path folder_;
};

// Writes the file whole or not at all: to a name beside it, then renamed over it.
bool write_file(const std::filesystem::path& file, std::string_view content);
// The file's content, when it is readable and at most `most_bytes` long.
std::optional<std::string> read_file(const std::filesystem::path& file, std::size_t most_bytes);

} // namespace kivaro::update
