// The update manifest: a small JSON object naming the next version and its installer.
//   {"version": "0.2.0",
//    "installer": "https://…/Kivaro-0.2.0-setup.exe", "size": 4200000, "sha256": "<64 hex>",
//    "issued": "2026-12-18T09:00:00Z", "expires": "2027-01-17T09:00:00Z",
//    "notes": "Receipts for every payment."}
#pragma once

#include "version.h"

#include "kivaro/utc_time.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kivaro::update {

// The most a manifest may hold, and the longest notes it may carry.
inline constexpr std::size_t manifest_size_limit = 16 * 1024;
inline constexpr std::size_t notes_length_limit = 500;
// No installer is larger than this.
inline constexpr std::uint64_t installer_size_limit = std::uint64_t{256} * 1024 * 1024;

struct Manifest {
  std::string version_text;
  Version version;
  std::string installer;
  std::uint64_t size = 0;
  std::string sha256; // lower-case hex
  std::chrono::sys_seconds issued;
  std::chrono::sys_seconds expires;
  std::string notes;
};

// The manifest, or why it cannot be read: every field present with its type, the version
// three numbers, the size from 1 byte to the installer limit, the hash 64 hexadecimal
// digits, the times in UTC as "YYYY-MM-DDTHH:MM:SSZ".
std::variant<Manifest, std::string> parse_manifest(std::string_view json);

} // namespace kivaro::update
