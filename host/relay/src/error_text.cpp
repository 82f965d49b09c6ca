/*
 * Turns an error into a fixed text; a value that no case matches falls through to "network".
 */
#include "kivaro/relay.h"

namespace kivaro::relay {

std::string_view error_text(Error error) {
  switch (error) {
  case Error::bad_path:
    return "bad path";
  case Error::bad_method:
    return "bad method";
  case Error::timeout:
    return "timeout";
  case Error::network:
    return "network";
  }
  return "network";
}

} // namespace kivaro::relay
