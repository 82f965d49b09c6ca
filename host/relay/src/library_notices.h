// What the relay learns from the client library's informational texts.
//
// This version of the library (7.88) tells no other way which HTTP/2 stream a request
// went out on, why it is about to send a request again, or which stream was the last a
// server promised to process before closing a connection. The relay needs all three to
// send a request again only when the server provably never processed it. Remove this when
// the library reports them itself (connection ids and stream errors by value came later).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace kivaro::relay {

// The request went out as this HTTP/2 stream of its connection.
struct StreamOpened {
  std::uint32_t stream = 0;
};

// The server refused the request's stream unprocessed (REFUSED_STREAM, or a stream above
// a GOAWAY's last stream id), and the library is about to send it again.
struct RefusedStreamResent {};

// The server is closing the connection: it processed no stream above this one (GOAWAY).
struct ConnectionClosing {
  std::uint32_t last_stream = 0;
};

using LibraryNotice =
    std::variant<std::monostate, StreamOpened, RefusedStreamResent, ConnectionClosing>;

// The notice one informational text carries, if any.
LibraryNotice library_notice(std::string_view text);

} // namespace kivaro::relay
