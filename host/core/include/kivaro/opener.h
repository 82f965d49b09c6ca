// The scope of the URL opener: which addresses the page may hand to the system, and
// the one way every backend opens them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivaro {

inline constexpr std::string_view refused_address_message = "refused";

// True for https, tel and mailto addresses; everything else (http included) is refused.
bool opener_admits(std::string_view address);

// The form in which an admitted address reaches the system, or nothing when there is
// nothing a handler could take from it:
// - https: rebuilt from its parsed parts: scheme and host in lower case, no user name or
//   password (such an address is refused), the scheme's own port left out, path, query
//   and fragment with spaces, non-ASCII bytes and the characters handlers read
//   differently percent-encoded; refused with a control character anywhere, a host that
//   is not plain letters, digits, hyphens and dots (or an IPv6 literal), or a length
//   above 2,048 bytes;
// - mailto: one recipient and nothing else: everything after the scheme is percent-encoded
//   as one addr-spec, so a provider's address holding "?", "&" or "," cannot add
//   header fields (a subject, a body, an attachment) or further recipients;
// - tel: only what a dialler takes: a leading "+", digits, "*" and "#" (written %23),
//   read up to the first parameter; nothing when no digit remains.
std::optional<std::string> address_for_system(std::string_view admitted_address);

// The backend's hand-over to the system's handler for the address's scheme: nothing
// when handed over, a description of the failure otherwise.
using SystemOpener = std::function<std::optional<std::string>(const std::string& address)>;

// Hands an address the scope admits to the system, in the form address_for_system
// gives it; "refused" for any other, and then the system never sees it.
std::optional<std::string> open_in_scope(std::string_view address, const SystemOpener& open);

} // namespace kivaro
