// The command `api`: the bridge's JSON arguments handed to the relay, and the
// relay's outcome handed back as the reply.
#pragma once

#include "kivaro/commands.h"
#include "kivaro/relay.h"

namespace kivaro {

// The relay must outlive every call the handler starts.
CommandHandler api_command(relay::Relay& relay);

} // namespace kivaro
