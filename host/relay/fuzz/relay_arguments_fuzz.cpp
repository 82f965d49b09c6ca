// Feeds arbitrary bytes to the relay's argument reading and checks, and holds them to
// what must never happen whatever the page sends.
#include "argument_rules.h"
#include "curl_header_lines.h"
#include "header_rules.h"
#include "kivaro/relay_json.h"
#include "utf8_repair.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace kivaro::relay;

// Aborting makes the fuzzer record the input as a failure, and unlike assert it also works in
// builds with NDEBUG.
void require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// A refused path has nothing to prove; the requirements bind only what path_allowed lets through.
void check_path(std::string_view path) {
  if (!path_allowed(path)) {
    return;
  }
  require(path.starts_with("/api/"));
  require(path.find("..") == std::string_view::npos);
  require(path.find("//") == std::string_view::npos);
  require(path.find('@') == std::string_view::npos);
  require(path.find('\\') == std::string_view::npos);
  // Percent signs are barred only before the query: "/api/a?q=%20" meets this line, "/api/%61"
  // does not. Without a '?' the whole path is searched.
  require(path.substr(0, path.find('?')).find('%') == std::string_view::npos);
  for (const char character : path) {
    const auto byte = static_cast<unsigned char>(character);
    // This range leaves out spaces, control characters, DEL and every non-ASCII byte.
    require(byte >= '!' && byte <= '~');
  }
}

void check_headers(const Request& request) {
  const auto headers = allowed_headers(request.headers);
  for (const auto& header : headers) {
    require(header.name == "accept" || header.name == "authorization" ||
            header.name == "content-type" || header.name == "x-tenant-code");
    if (!header_valid(header.name, header.value)) {
      return; // the call fails before anything is sent
    }
  }
  for (const auto& line : curl_header_lines(headers)) {
    // The explicit length of 3 keeps the null in the search set; any of these characters could end
    // a header line early.
    require(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
  }
}

void check_body_text(std::string_view bytes) {
  const std::string text = repaired_utf8(bytes);
  // Repairing already repaired text must change nothing.
  require(repaired_utf8(text) == text);
  // Exceptions are off, so unparsable JSON gives a discarded value, which fails is_object before
  // "body" is looked up.
  const auto parsed = nlohmann::json::parse(result_json({200, text}), nullptr, false);
  require(parsed.is_object() && parsed["body"] == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The raw bytes go straight to the path and body checks, so these are exercised even when the
  // input is not a JSON request.
  check_path(input);
  check_body_text(input);
  const auto read = request_from_json(input);
  if (const auto* request = std::get_if<Request>(&read)) {
    check_path(request->path);
    // The answer does not matter here; the call only has to survive any path and method.
    static_cast<void>(argument_refusal(request->path, request->method));
    check_headers(*request);
  }
  return 0;
}
