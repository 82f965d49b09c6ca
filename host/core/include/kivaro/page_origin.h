// The page origin: where the host serves the page, and the one origin whose documents
// may use the bridge. Each backend has its own (a scheme of its own on a web view that
// lets a program answer only those, an http virtual host on one that answers http), and
// passes it to these functions. It never changes between runs, because the page's local
// storage belongs to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivaro {

// An origin is written as scheme, "://", host and a closing "/", such as
// "kivaro://localhost/"; the closing slash keeps "http://kivaro.localhost.example/"
// from passing for "http://kivaro.localhost/".
bool is_page_address(std::string_view address, std::string_view page_origin);

// The gate of the asset server: the path of an address on the page origin, without its
// query or fragment; nothing for any other scheme, host or port.
std::optional<std::string> page_path(std::string_view address, std::string_view page_origin);

// The scheme with its colon, as a script's URL object names it: "kivaro:", "http:".
std::string_view page_scheme(std::string_view page_origin);

// Where the window starts: the start page on the page origin.
std::string start_address(std::string_view page_origin);

} // namespace kivaro
