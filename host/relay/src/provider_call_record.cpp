#include "provider_call_record.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kivaro::relay {

namespace {

// The demo provider's code: the page answers its calls itself.
constexpr std::string_view demo_code = "DEMO";

std::string file_text(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

bool names_provider(const std::vector<OutgoingHeader>& headers) {
  return std::ranges::any_of(headers, [](const OutgoingHeader& header) {
    return header.name == "x-tenant-code" && !header.value.empty() && header.value != demo_code;
  });
}

} // namespace

ProviderCallRecord::ProviderCallRecord(std::filesystem::path file, std::string service_origin)
    : file_(std::move(file)), service_origin_(std::move(service_origin)) {
  if (file_.empty()) {
    return;
  }
  made_for_provider_at_start_ = file_text(file_) == service_origin_;
  noted_ = made_for_provider_at_start_;
}

void ProviderCallRecord::note(const std::vector<OutgoingHeader>& headers) {
  if (file_.empty()) {
    return;
  }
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

} // namespace kivaro::relay
