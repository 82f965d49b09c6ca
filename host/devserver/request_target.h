// How the development server reads a request's target.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivaro::dev {

// The target without its query, as the asset lookup wants it.
std::string_view path_of(std::string_view target);

// The page's same-origin transport sends "/api" followed by the service path; this
// is the service path (query included) for such a target, and nothing for any other.
std::optional<std::string> service_path_of(std::string_view target);

} // namespace kivaro::dev
