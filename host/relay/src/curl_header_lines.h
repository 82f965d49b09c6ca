// The forwarded headers in the form the client library takes them.
#pragma once

#include "header_rules.h"

#include <string>
#include <vector>

namespace kivaro::relay {

// One "name: value" line per forwarded header, "name;" for an empty value (the library
// reads "name:" as "remove this header"), then blanks for the headers the library would
// otherwise add by itself: its form content type when the page sent no content type, and
// "Expect: 100-continue" before a large body.
std::vector<std::string> curl_header_lines(const std::vector<OutgoingHeader>& headers);

} // namespace kivaro::relay
