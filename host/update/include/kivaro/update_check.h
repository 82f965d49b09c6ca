// The Windows program's update check: a signed manifest from the update address names
// the next version and its installer, which is downloaded and checked before anything
// may run it. Portable: it knows no window and starts no program.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace kivaro::update {

struct Settings {
  // An https address ending in "/": the manifest and its signature lie here, and every
  // installer a manifest may name lies under it.
  std::string address;
  // The Ed25519 public key, 32 raw bytes, that every manifest must be signed with. Empty:
  // this build checks for no update.
  std::string public_key;
  std::string trusted_roots_pem; // the authorities the downloads trust
  std::filesystem::path folder;  // where the check keeps its downloads and its note
  std::string running_version;   // "0.1.4"
  std::chrono::hours interval{24}; // checks are at least this far apart
};

// A newer version, downloaded and checked, that the customer may install.
struct ReadyUpdate {
  std::string version;
  std::string notes;
  std::filesystem::path installer;
  std::uint64_t size = 0;
  std::string sha256; // lower-case hex
};

// Receives one line for each thing refused or failed, for the program's log.
using LogLine = std::function<void(std::string_view line)>;

// The manifest and its detached signature, under the update address.
inline constexpr std::string_view manifest_name = "manifest.json";
inline constexpr std::string_view signature_name = "manifest.json.sig";

// An update downloaded on an earlier start is offered again while it still checks out.
// Otherwise, when the last check is at least the interval ago, fetches the manifest and
// its signature, and downloads the installer it names when the manifest is signed with
// the key, has not expired, names a version newer than the running one and an installer
// under the update address. Blocks; `stop` ends it promptly.
std::optional<ReadyUpdate> check_for_update(const Settings& settings,
                                            std::chrono::system_clock::time_point now,
                                            const LogLine& log, std::stop_token stop = {});

// Whether the downloaded installer still has the size and hash its manifest gave, just
// before it runs.
bool installer_intact(const ReadyUpdate& update);

} // namespace kivaro::update
