// The host's response to one request the web view sends it for the page origin.
// The host answers every such request itself, so none of them ever goes on to the
// network: a file from the embedded assets, or an error status.
#pragma once

#include "kivaro/application_context.h"

#include <string>
#include <string_view>

namespace kivaro::win32 {

struct PageResponse {
  int status = 0;
  std::wstring reason;
  std::wstring headers; // raw header lines, separated by CR LF
  std::string body;
};

// 200 with the asset; 404 for an address that names no file of the page origin;
// 500 when the file cannot be read.
PageResponse page_response(std::string_view address, const ApplicationContext& context);

// 500, for a request that could not be read or answered.
PageResponse failure_response();

} // namespace kivaro::win32
