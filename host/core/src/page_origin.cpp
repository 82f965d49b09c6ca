#include "kivaro/page_origin.h"

#include "kivaro/config.h"

namespace kivaro {

bool is_page_address(std::string_view address, std::string_view page_origin) {
  return page_origin.ends_with('/') && address.starts_with(page_origin);
}

std::optional<std::string> page_path(std::string_view address, std::string_view page_origin) {
  if (!is_page_address(address, page_origin)) {
    return std::nullopt;
  }
  // The origin's closing slash begins the path.
  std::string_view path = address.substr(page_origin.size() - 1);
  path = path.substr(0, path.find_first_of("?#"));
  return std::string{path};
}

std::string_view page_scheme(std::string_view page_origin) {
  const auto colon = page_origin.find(':');
  return colon == std::string_view::npos ? std::string_view{} : page_origin.substr(0, colon + 1);
}

std::string start_address(std::string_view page_origin) {
  return std::string{page_origin} + std::string{config::main_window.start_page};
}

} // namespace kivaro
