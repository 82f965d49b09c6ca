#include "dev_server.h"

#include "request_target.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <strings.h>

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
  bool misdirected = false; // refused for its Host; nothing else happens with it
  std::string body;
};

struct ResponseDeleter {
  void operator()(MHD_Response* response) const { MHD_destroy_response(response); }
};
using Response = std::unique_ptr<MHD_Response, ResponseDeleter>;

Response text_response(const std::string& body) {
  return Response{MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()),
                                                  MHD_RESPMEM_MUST_COPY)};
}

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

bool announces_body(MHD_Connection* connection) {
  return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH) !=
             nullptr ||
         MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                     MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr;
}

} // namespace

struct DevServer::Handlers {
  static void* begin(void* /*server*/, const char* uri, MHD_Connection* /*connection*/) {
    return new Exchange{.target = uri == nullptr ? "" : uri,
                        .headers_read = false,
                        .misdirected = false,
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
    if (exchange == nullptr || exchange->misdirected) {
      return MHD_NO;
    }
    auto& self = *static_cast<DevServer*>(server);
    if (!exchange->headers_read) {
      exchange->headers_read = true;
      if (!addressed_to_this_server(connection, self.port())) {
        exchange->misdirected = true;
        return refuse_misdirected(connection, self.port());
      }
      return MHD_YES;
    }
    if (*upload_data_size != 0) {
      exchange->body.append(upload_data, *upload_data_size);
      *upload_data_size = 0;
      return MHD_YES;
    }
    if (auto service_path = service_path_of(exchange->target)) {
      return forward_api(self, connection, method, std::move(*service_path), *exchange);
    }
    return answer_asset(self, connection, *exchange);
  }

  static MHD_Result answer_asset(const DevServer& self, MHD_Connection* connection,
                                 const Exchange& exchange) {
    const auto answer = kivaro::answer_asset(self.assets_, path_of(exchange.target), self.policy_);
    if (!answer) {
      return queue(connection, MHD_HTTP_INTERNAL_SERVER_ERROR, text_response(""));
    }
    const Response response = text_response(answer->body);
    if (!response) {
      return MHD_NO;
    }
    MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CONTENT_TYPE,
                            answer->content_type.c_str());
    MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
    if (answer->policy) {
      MHD_add_response_header(response.get(), "Content-Security-Policy", answer->policy->c_str());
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
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &collect_header, &request.headers);
    if (announces_body(connection)) {
      request.body = std::move(exchange.body);
    }
    auto outcome = std::make_shared<std::promise<relay::Outcome>>();
    auto arrived = outcome->get_future();
    // The completion owns the promise alone, so one dropped unanswered breaks it.
    self.forward_(std::move(request), [outcome = std::move(outcome)](relay::Outcome result) {
      outcome->set_value(std::move(result));
    });
    relay::Outcome result;
    try {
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
    MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CONTENT_TYPE,
                            "text/plain; charset=utf-8");
    MHD_add_response_header(response.get(), MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    return queue(connection, answer->status, response);
  }
};

DevServer::DevServer(AssetTable assets, std::string policy, Forward forward)
    : assets_(assets), policy_(std::move(policy)), forward_(std::move(forward)) {}

DevServer::~DevServer() = default;

void DevServer::DaemonDeleter::operator()(MHD_Daemon* daemon) const {
  MHD_stop_daemon(daemon);
}

std::variant<std::unique_ptr<DevServer>, std::string>
DevServer::start(std::uint16_t port, AssetTable assets, std::string policy, Forward forward) {
  std::unique_ptr<DevServer> server{new DevServer(assets, std::move(policy), std::move(forward))};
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

std::uint16_t DevServer::port() const {
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_.get(), MHD_DAEMON_INFO_BIND_PORT);
  return info == nullptr ? 0 : info->port;
}

} // namespace kivaro::dev
