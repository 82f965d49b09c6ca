// The update check's settings for this build: the shipped program's update address, key
// and root list, or the test builds' loopback service, test key and test authority. The
// shell adds the folder and the running version.
#pragma once

#include "kivaro/update_check.h"

namespace kivaro {

update::Settings update_settings();

} // namespace kivaro
