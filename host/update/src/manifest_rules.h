// What a signed manifest must also say before its installer is downloaded.
#pragma once

#include "manifest.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kivaro::update {

// Whether the address names a file under the update address: the same text up to the
// update address's closing "/", then path segments of letters, digits, ".", "-" and "_"
// that never start with "." (no "..", no query, no "%", "@" or "\").
bool lies_under(std::string_view address, std::string_view update_address);

// Nothing when the installer may be downloaded: the manifest has not expired, names a
// version newer than the running one and an installer under the update address. Otherwise
// the line for the log.
std::optional<std::string> refusal(const Manifest& manifest, const Version& running,
                                   std::string_view update_address,
                                   std::chrono::sys_seconds now);

} // namespace kivaro::update
