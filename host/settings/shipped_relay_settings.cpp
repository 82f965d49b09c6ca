/*
 * Uses the relay library's own shipped settings as this build's settings.
 */
#include "kivaro/relay_settings.h"

namespace kivaro {

relay::Settings relay_settings() {
  return relay::shipped_settings();
}

} // namespace kivaro
