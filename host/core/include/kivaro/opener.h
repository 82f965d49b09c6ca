// The scope of the URL opener: which addresses the page may hand to the system.
#pragma once

#include <string_view>

namespace kivaro {

// True for https, tel and mailto addresses; everything else (http included) is refused.
bool opener_admits(std::string_view address);

} // namespace kivaro
