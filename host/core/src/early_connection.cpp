#include "kivaro/early_connection.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace kivaro {

namespace {

// The demo provider's code: the page answers its calls itself.
constexpr std::string_view demo_code = "DEMO";

std::string file_text(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// The relay sends header names in lower case.
bool names_provider(const std::vector<relay::OutgoingHeader>& headers) {
  return std::ranges::any_of(headers, [](const relay::OutgoingHeader& header) {
    return header.name == "x-tenant-code" && !header.value.empty() && header.value != demo_code;
  });
}

} // namespace

EarlyConnectionNote::EarlyConnectionNote(std::filesystem::path file, std::string service_origin)
    : file_(std::move(file)), service_origin_(std::move(service_origin)),
      made_for_provider_at_start_(file_text(file_) == service_origin_),
      noted_(made_for_provider_at_start_) {}

void EarlyConnectionNote::update(const std::vector<relay::OutgoingHeader>& headers) {
  const bool for_provider = names_provider(headers);
  const std::scoped_lock lock(mutex_);
  if (for_provider == noted_) {
    return;
  }
  // A note that cannot be written costs only the next start's early connection, and is
  // tried again only when the note changes.
  noted_ = for_provider;
  std::error_code ignored;
  if (!for_provider) {
    std::filesystem::remove(file_, ignored);
    return;
  }
  std::filesystem::create_directories(file_.parent_path(), ignored);
  std::ofstream output(file_, std::ios::binary | std::ios::trunc);
  output << service_origin_;
}

std::unique_ptr<relay::Relay> make_window_relay(relay::Settings settings,
                                                const std::filesystem::path& data_folder) {
  if (data_folder.empty()) {
    return std::make_unique<relay::Relay>(std::move(settings));
  }
  auto note = std::make_shared<EarlyConnectionNote>(data_folder / early_connection_note_name,
                                                    settings.base_address);
  const bool connect_early = note->made_for_provider();
  auto relay = std::make_unique<relay::Relay>(
      std::move(settings),
      [note](const std::vector<relay::OutgoingHeader>& headers) { note->update(headers); });
  // The page's first calls come once the window and the page are up; the connection they
  // need is opened meanwhile.
  if (connect_early) {
    relay->connect_early();
  }
  return relay;
}

} // namespace kivaro
