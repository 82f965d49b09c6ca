/*
 * Serves the page's files to browsers on loopback and passes service calls to the given forwarder.
 * For each request the server library calls begin, then answer repeatedly, then end; an Exchange
 * carries the state between those calls. The first answer call judges the headers alone, the
 * following ones gather the body, and the last one, with no data left, forwards the request or
 * looks up a file. Each connection has its own thread, so a forwarded request can block there
 * until its completion arrives.
 */
#include "dev_server.h"

#include "request_gate.h"
#include "request_target.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <strings.h>

#include <charconv>
#include <future>
#include <string_view>
#include <utility>
#include <vector>

namespace kivaro::dev {

namespace {

// One request as it arrives, kept from its first line until its answer.
struct Exchange {
  std::string target; // as received, query included
  bool headers_read = false;
  bool refused = false; // answered before its body; nothing else happens with it
  bool too_large = false; // its body grew past the limit
  std::string body;
};

struct ResponseDeleter {
  void operator()(MHD_Response* response) const { MHD_destroy_response(response); }
};
using Response = std::unique_ptr<MHD_Response, ResponseDeleter>;

// The library copies the bytes, so the body may be destroyed as soon as this returns. The result
// is null when the response could not be created.
Response text_response(const std::string& body) {
  return Response{MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()),
                                                  MHD_RESPMEM_MUST_COPY)};
}

// Queueing takes the library's own reference, so the caller's Response may release its own
// afterwards. MHD_NO makes the library close the connection without an answer.
MHD_Result queue(MHD_Connection* connection, unsigned int status, const Response& response) {
  if (!response) {
    return MHD_NO;
  }
  return MHD_queue_response(connection, status, response.get());
}

MHD_Result collect_header(void* headers, MHD_ValueKind /*kind*/, const char* name,
                          const char* value) {
  static_cast<std::vector<std::pair<std::string, std::string>>*>(headers)->emplace_back(
      name, value == nullptr ? "" : value);
  return MHD_YES;
}

// Gathers every Host line rather than the first, so a request with two of them can be judged as a
// whole. The views point into the connection's own memory and are used only while the request is
// being answered.
MHD_Result collect_host(void* hosts, MHD_ValueKind /*kind*/, const char* name, const char* value) {
  if (name != nullptr && strcasecmp(name, MHD_HTTP_HEADER_HOST) == 0) {
    static_cast<std::vector<std::string_view>*>(hosts)->emplace_back(value == nullptr ? "" : value);
  }
  return MHD_YES;
}

bool addressed_to_this_server(MHD_Connection* connection, std::uint16_t port) {
  std::vector<std::string_view> hosts;
  MHD_get_connection_values(connection, MHD_HEADER_KIND, &collect_host, &hosts);
  return host_is_own(hosts, port);
}

// Answered before any body is read, and nothing is forwarded or served.
MHD_Result refuse_misdirected(MHD_Connection* connection, std::uint16_t port) {
  return queue(
      connection, MHD_HTTP_MISDIRECTED_REQUEST,
      text_response("This server answers only http://127.0.0.1:" + std::to_string(port) + "/\n"));
}

MHD_Result collect_origin(void* origin, MHD_ValueKind /*kind*/, const char* name,
                          const char* value) {
  auto& headers = *static_cast<RequestOrigin*>(origin);
  const std::string_view text = value == nullptr ? "" : value;
  if (name != nullptr && strcasecmp(name, "Origin") == 0) {
    headers.origins.push_back(text);
  } else if (name != nullptr && strcasecmp(name, "Sec-Fetch-Site") == 0) {
    headers.fetch_sites.push_back(text);
  }
  return MHD_YES;
}

// The headers are only gathered here, repeats included; may_change decides from them, the method
// and the port.
bool change_allowed(MHD_Connection* connection, std::string_view method, std::uint16_t port) {
  RequestOrigin origin;
  MHD_get_connection_values(connection, MHD_HEADER_KIND, &collect_origin, &origin);
  return may_change(method, origin, port);
}

// A length that is no number is left to the server library, which refuses it.
bool announces_too_large_body(MHD_Connection* connection) {
  const char* length =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  if (length == nullptr) {
    return false;
  }
  const std::string_view digits{length};
  std::size_t announced = 0;
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), announced);
  // A number too big for size_t counts as too large as well. A length equal to the limit passes.
  return parsed.ec == std::errc::result_out_of_range ||
         (parsed.ec == std::errc{} && announced > largest_request_body);
}

MHD_Result refuse(MHD_Connection* connection, unsigned int status) {
  return queue(connection, status, text_response(""));
}

// Presence counts, not size: a Content-Length of 0 forwards an empty body, while a request with
// neither header forwards none.
bool announces_body(MHD_Connection* connection) {
  return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH) !=
             nullptr ||
         MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                     MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr;
}

} // namespace

struct DevServer::Handlers {
  // Runs when the request line arrives, before answer. The library hands the returned pointer to
  // the later answer calls and to end, which frees it. The target is kept here because it still
  // has its query; the url that answer receives does not.
  static void* begin(void* /*server*/, const char* uri, MHD_Connection* /*connection*/) {
    return new Exchange{.target = uri == nullptr ? "" : uri,
                        .headers_read = false,
                        .refused = false,
                        .too_large = false,
                        .body = {}};
  }

  static void end(void* /*server*/, MHD_Connection* /*connection*/, void** exchange,
                  MHD_RequestTerminationCode /*reason*/) {
    delete static_cast<Exchange*>(*exchange);
    *exchange = nullptr;
  }

  static MHD_Result answer(void* server, MHD_Connection* connection, const char* /*url*/,
                           const char* method, const char* /*version*/, const char* upload_data,
                           size_t* upload_data_size, void** exchange_pointer) {
    auto* exchange = static_cast<Exchange*>(*exchange_pointer);
    // A request already refused gets no second answer.
    if (exchange == nullptr || exchange->refused) {
      return MHD_NO;
    }
    auto& self = *static_cast<DevServer*>(server);
    // The library's first call comes with the headers only. Returning MHD_YES with nothing queued
    // asks for the body.
    if (!exchange->headers_read) {
      exchange->headers_read = true;
      return check_headers(self, connection, method, *exchange);
    }
    // The stored body never exceeds the limit, so the subtraction below cannot wrap. With a limit
    // of 1,048,576 and 1,048,000 bytes kept, 576 more fit, and a piece of 1,000 marks the request
    // too large. Setting the size to zero tells the library that the piece was consumed.
    if (*upload_data_size != 0) {
      // The server library takes an answer only once the body has arrived: the rest of
      // a body that grew too large is read and dropped, never kept.
      if (exchange->too_large ||
          *upload_data_size > largest_request_body - exchange->body.size()) {
        exchange->too_large = true;
        exchange->body.clear();
      } else {
        exchange->body.append(upload_data, *upload_data_size);
      }
      *upload_data_size = 0;
      return MHD_YES;
    }
    if (exchange->too_large) {
      return refuse(connection, MHD_HTTP_CONTENT_TOO_LARGE);
    }
    // Only targets that service_path_of recognises are forwarded; the rest are looked up as files,
    // whatever the method.
    if (auto service_path = service_path_of(exchange->target)) {
      return forward_api(self, connection, method, std::move(*service_path), *exchange);
    }
    return answer_asset(self, connection, *exchange);
  }

  // Refusals made on the headers alone, answered before any body is read.
  static MHD_Result check_headers(const DevServer& self, MHD_Connection* connection,
                                  std::string_view method, Exchange& exchange) {
    // The host is judged first. Each refusal marks the exchange so that answer does not carry on
    // with it.
    if (!addressed_to_this_server(connection, self.port())) {
      exchange.refused = true;
      return refuse_misdirected(connection, self.port());
    }
    if (!change_allowed(connection, method, self.port())) {
      exchange.refused = true;
      return refuse(connection, MHD_HTTP_FORBIDDEN);
    }
    if (announces_too_large_body(connection)) {
      exchange.refused = true;
      return refuse(connection, MHD_HTTP_CONTENT_TOO_LARGE);
    }
    return MHD_YES;
  }

  static MHD_Result answer_asset(const DevServer& self, MHD_Connection* connection,
                                 const Exchange& exchange) {
    const auto answer =
        kivaro::asset_response(self.assets_, path_of(exchange.target), self.policy_);
    if (!answer) {
      return queue(connection, MHD_HTTP_INTERNAL_SERVER_ERROR, text_response(""));
    }
    const Response response = text_response(answer->body);
    if (!response) {
      return MHD_NO;
    }
    MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CONTENT_TYPE,
                            answer->content_type.c_str());
    // With no-cache a browser may keep a copy but must revalidate it before using it again.
    MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
    if (answer->policy) {
      // The page is never shown inside another site's frame, where clicks could be
      // steered onto its buttons; inside the host there is no other site to frame it.
      const std::string policy = *answer->policy + "; frame-ancestors 'none'";
      MHD_add_response_header(response.get(), "Content-Security-Policy", policy.c_str());
    }
    return queue(connection, MHD_HTTP_OK, response);
  }

  // A relay failure drops the connection without an answer, so the page meets the
  // same transport failure here as it does inside the host.
  static MHD_Result forward_api(const DevServer& self, MHD_Connection* connection,
                                std::string_view method, std::string service_path,
                                Exchange& exchange) {
    relay::Request request{.method = std::string{method},
                           .path = std::move(service_path),
                           .headers = {},
                           .body = std::nullopt};
    // The headers are passed on as received, Host included, and repeated names stay separate
    // entries.
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &collect_header, &request.headers);
    if (announces_body(connection)) {
      request.body = std::move(exchange.body);
    }
    // std::function needs a copyable callable and a promise can only be moved, hence the shared
    // pointer.
    auto outcome = std::make_shared<std::promise<relay::Outcome>>();
    auto arrived = outcome->get_future();
    // The completion owns the promise alone, so one dropped unanswered breaks it.
    self.forward_(std::move(request), [outcome = std::move(outcome)](relay::Outcome result) {
      outcome->set_value(std::move(result));
    });
    relay::Outcome result;
    try {
      // Blocks this connection's thread until the completion runs, on whichever thread that is. A
      // completion destroyed unused breaks the promise, and get then throws the future_error
      // caught below.
      result = arrived.get();
    } catch (const std::future_error&) {
      return MHD_NO;
    }
    const auto* answer = std::get_if<relay::Response>(&result);
    if (answer == nullptr) {
      return MHD_NO;
    }
    const Response response = text_response(answer->body);
    if (!response) {
      return MHD_NO;
    }
    // Service answers go out as plain text whatever they hold; only the status and body are taken
    // from the relay's response.
    MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CONTENT_TYPE,
                            "text/plain; charset=utf-8");
    MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    return queue(connection, answer->status, response);
  }
};

DevServer::DevServer(AssetTable assets, std::string policy, Forward forward)
    : assets_(assets), policy_(std::move(policy)), forward_(std::move(forward)) {}

// Members are destroyed in reverse order, so daemon_, declared last, is stopped first and no
// callback is left running while the assets, policy and forwarder are torn down.
DevServer::~DevServer() = default;

void DevServer::DaemonDeleter::operator()(MHD_Daemon* daemon) const {
  MHD_stop_daemon(daemon);
}

std::variant<std::unique_ptr<DevServer>, std::string>
DevServer::start(std::uint16_t port, AssetTable assets, std::string policy, Forward forward) {
  // The object exists before the daemon because its address is passed to the callbacks. It lives
  // on the heap, so that address still holds after the pointer is moved to the caller.
  std::unique_ptr<DevServer> server{new DevServer(assets, std::move(policy), std::move(forward))};
  // The loopback address keeps the listener off other interfaces; without the address option the
  // library would bind them all.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  server->daemon_.reset(MHD_start_daemon(
      MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG, port,
      nullptr, nullptr, &Handlers::answer, server.get(), MHD_OPTION_SOCK_ADDR, &address,
      MHD_OPTION_URI_LOG_CALLBACK, &Handlers::begin, nullptr, MHD_OPTION_NOTIFY_COMPLETED,
      &Handlers::end, nullptr, MHD_OPTION_END));
  if (!server->daemon_) {
    return "cannot listen on 127.0.0.1:" + std::to_string(port);
  }
  return server;
}

// Asks the daemon rather than remembering the argument, since port 0 leaves the choice to the
// system. A result of zero means the port could not be learned.
std::uint16_t DevServer::port() const {
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_.get(), MHD_DAEMON_INFO_BIND_PORT);
  return info == nullptr ? 0 : info->port;
}

} // namespace kivaro::dev
