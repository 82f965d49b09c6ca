// Which of the page's proposed headers the relay forwards, and in what form.
#pragma once

#include "kivaro/relay.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivaro::relay {

// The page's headers whose names, lower-cased (ASCII A to Z only), are one of "accept",
// "authorization", "content-type" and "x-tenant-code". Everything else is dropped;
// names that differ only in case all pass.
std::vector<OutgoingHeader>
allowed_headers(const std::vector<std::pair<std::string, std::string>>& headers);

// True when the name is an HTTP token and the value holds only tabs, spaces, visible
// ASCII and non-ASCII bytes. A line break or another control character would end the
// header line early and let the page write a header of its choosing.
bool header_valid(std::string_view name, std::string_view value);

} // namespace kivaro::relay
