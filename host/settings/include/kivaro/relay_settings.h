// The relay's settings for this build: the shipped program's fixed ones, or the
// test builds' loopback service and test authority.
#pragma once

#include "kivaro/relay.h"

namespace kivaro {

relay::Settings relay_settings();

} // namespace kivaro
