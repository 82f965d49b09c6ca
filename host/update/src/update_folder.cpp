/*
 * Keeps the update check's small files on disk. Writes here go through write_file and reads
 * through read_file, so the UpdateFolder methods only choose names, size limits and order. save
 * puts the signature down before the manifest, and saved hands back a pair only when both files
 * can be read within their limits. Failures come back as false or an empty optional; forget alone
 * reports nothing.
 */
#include "update_folder.h"

#include "manifest.h"
#include "manifest_signature.h"

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kivaro::update {

namespace {

constexpr std::string_view check_note_name = "last-check";
constexpr std::string_view manifest_file_name = "manifest.json";
constexpr std::string_view signature_file_name = "manifest.json.sig";

} // namespace

bool write_file(const std::filesystem::path& file, std::string_view content) {
  std::filesystem::path beside = file;
  beside += ".new";
  {
    std::ofstream output{beside, std::ios::binary | std::ios::trunc};
    output.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes what is still buffered, so a full disk shows in the stream state tested
    // next. The old file is still untouched at that point.
    output.close();
    if (!output) {
      std::error_code ignored;
      std::filesystem::remove(beside, ignored);
      return false;
    }
  }
  // Windows renames over nothing, so the old file goes first.
  std::error_code failed;
  // Removing a missing file is no error, so a first write passes. The rename then sets or clears
  // the same code, and its outcome alone decides the result.
  std::filesystem::remove(file, failed);
  std::filesystem::rename(beside, file, failed);
  return !failed;
}

std::optional<std::string> read_file(const std::filesystem::path& file, std::size_t most_bytes) {
  std::ifstream input{file, std::ios::binary};
  if (!input) {
    return std::nullopt;
  }
  std::string content;
  std::array<char, 4096> buffer{};
  // A 5000-byte file arrives as 4096 and then 904 bytes, and the short read ends the loop. The
  // size test after each block stops an oversized file early.
  while (input) {
    input.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    content.append(buffer.data(), static_cast<std::size_t>(input.gcount()));
    if (content.size() > most_bytes) {
      return std::nullopt;
    }
  }
  // Reaching the end sets failbit too, so only badbit tells of a read error. An empty file gives
  // an empty string, not nothing.
  if (input.bad()) {
    return std::nullopt;
  }
  return content;
}

std::optional<std::chrono::sys_seconds> UpdateFolder::last_check() const {
  const auto note = read_file(folder_ / check_note_name, 64);
  return note ? parse_utc_time(*note) : std::nullopt;
}

bool UpdateFolder::note_check(std::chrono::sys_seconds time) const {
  return write_file(folder_ / check_note_name, utc_time_text(time));
}

std::optional<UpdateFolder::Saved> UpdateFolder::saved() const {
  auto manifest = read_file(folder_ / manifest_file_name, manifest_size_limit);
  auto signature = read_file(folder_ / signature_file_name, signature_size);
  if (!manifest || !signature) {
    return std::nullopt;
  }
  return Saved{std::move(*manifest), std::move(*signature)};
}

bool UpdateFolder::save(std::string_view manifest, std::string_view signature) const {
  return write_file(folder_ / signature_file_name, signature) &&
         write_file(folder_ / manifest_file_name, manifest);
}

void UpdateFolder::forget() const {
  std::error_code ignored;
  // The manifest first: without it nothing else here counts as an update.
  for (const std::filesystem::path& file :
       {folder_ / manifest_file_name, folder_ / signature_file_name, installer(),
        partial_installer()}) {
    std::filesystem::remove(file, ignored);
  }
}

bool UpdateFolder::make() const {
  std::error_code failed;
  std::filesystem::create_directories(folder_, failed);
  // create_directories returns false for a folder that already exists, so the error code is tested
  // instead.
  return !failed;
}

} // namespace kivaro::update
