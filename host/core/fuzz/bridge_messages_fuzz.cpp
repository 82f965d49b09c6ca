// Feeds arbitrary bytes to the bridge's side of the host as a page message would reach
// it: the numbered message, its dispatch by kind, the `api` arguments as the command
// reads and checks them, and the opener's address. Holds them to what must never
// happen whatever a page sends: a call left unsettled or settled twice, a refused
// sender reaching a command or the system, an address reaching the system in a form
// that a second shaping would change.
#include "argument_rules.h"
#include "kivaro/bridge_dispatch.h"
#include "kivaro/numbered_messages.h"
#include "kivaro/opener.h"
#include "kivaro/relay_json.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using namespace kivaro;

constexpr std::string_view page_origin = "kivaro://localhost/";
constexpr std::string_view page_address = "kivaro://localhost/index.html#/home";

void require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// What the system would be handed: its own shaping leaves it as it is, and it never
// carries a byte a handler could read as the end of the address or a new line.
void check_for_system(std::string_view address) {
  const auto again = address_for_system(address);
  require(again.has_value() && *again == address);
  require(opener_admits(address));
  for (const char character : address) {
    const auto byte = static_cast<unsigned char>(character);
    require(byte > 0x20 && byte < 0x7F);
  }
  if (address.starts_with("https://")) {
    require(address.size() <= 2048);
    const std::string_view rest = address.substr(8);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    require(!authority.empty());
    require(authority.find('@') == std::string_view::npos);
    require(authority.find('\\') == std::string_view::npos);
  }
}

// The `api` command as the host runs it up to the relay: the arguments read, then
// judged by the relay's rules; a call that would be sent resolves with nothing sent.
void api_until_sent(std::string_view arguments_json, Reply reply) {
  const auto read = relay::request_from_json(arguments_json);
  if (const auto* refused = std::get_if<relay::ArgumentError>(&read)) {
    reply.reject(refused->message);
    return;
  }
  const auto& request = std::get<relay::Request>(read);
  if (const auto refusal = relay::argument_refusal(request.path, request.method)) {
    reply.reject(std::string{relay::error_text(*refusal)});
    return;
  }
  require(relay::path_allowed(request.path) && relay::method_allowed(request.method));
  reply.resolve(relay::result_json({200, "{}"}));
}

struct Settled {
  int resolved = 0;
  int rejected = 0;
  std::string last;
};

// Dispatches the message as coming from `sender` and checks what came of it.
void dispatch_from(std::string_view sender, const std::optional<PageMessage>& message,
                   const CallAddress& call) {
  std::vector<std::string> opened;
  int commands_run = 0;
  const Commands commands{[&commands_run](std::string_view arguments, Reply reply) {
    ++commands_run;
    api_until_sent(arguments, std::move(reply));
  }};
  const BridgeHost host{
      .page_origin = page_origin,
      .commands = commands,
      .open_with_system =
          [&opened](const std::string& address) {
            opened.push_back(address);
            return std::optional<std::string>{};
          },
  };
  Settled settled;
  dispatch_page_message(host, sender, message,
                        Reply{[&settled](std::string result) {
                                ++settled.resolved;
                                settled.last = std::move(result);
                              },
                              [&settled](std::string text) {
                                ++settled.rejected;
                                settled.last = std::move(text);
                              }});
  // Every call here settles before dispatch returns, exactly once.
  require(settled.resolved + settled.rejected == 1);
  require(opened.size() <= 1);
  if (sender != page_address) {
    require(settled.rejected == 1 && settled.last == refused_call_message);
    require(opened.empty() && commands_run == 0);
    return;
  }
  if (!message || (message->kind != "call" && message->kind != "open")) {
    require(settled.rejected == 1 && opened.empty() && commands_run == 0);
  }
  if (commands_run > 0) {
    require(message && message->kind == "call" && message->command == "api");
  }
  if (!opened.empty()) {
    require(message && message->kind == "open" && message->address);
    require(settled.resolved == 1);
    check_for_system(opened.front());
  }
  // The answer reaches the page as JSON carrying the message's number.
  const std::string answer = settled.resolved == 1 ? numbered_result_json(call, settled.last)
                                                   : numbered_error_json(call, settled.last);
  const auto parsed = nlohmann::json::parse(answer, nullptr, false);
  require(parsed.is_object() && parsed["id"] == call.id && parsed["document"] == call.document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The input as an address the page asks to open.
  if (opener_admits(input)) {
    if (const auto shaped = address_for_system(input)) {
      check_for_system(*shaped);
    }
  }

  // The input as the text a bridge transport carries.
  const auto numbered = numbered_message_from_json(input);
  if (!numbered) {
    return 0;
  }
  const CallAddress& call = numbered->call;
  require(call.id >= 1 && call.id <= (std::uint64_t{1} << 53U) - 1 && !call.document.empty());
  const std::optional<PageMessage> message = numbered->message;
  dispatch_from(page_address, message, call);
  dispatch_from("https://elsewhere.example/", message, call);
  dispatch_from("kivaro://localhost", message, call);
  return 0;
}
