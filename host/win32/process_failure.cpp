#include "process_failure.h"

namespace kivaro::win32 {

// As the web view's documentation advises for each kind: after the main frame's render
// process ended, a new one shows an error page, and after it stopped answering it may
// never answer again: loading the page again recovers both. The browser process takes
// the web view with it, and this program has nothing to show without one. A frame's
// own render process (the page has no frames), the GPU, utility and helper processes
// are started again by the web view itself.
ProcessFailureResponse respond_to_process_failure(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  switch (kind) {
  case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
    return ProcessFailureResponse::stop;
  case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
  case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
    return ProcessFailureResponse::load_start_page;
  default:
    return ProcessFailureResponse::none;
  }
}

} // namespace kivaro::win32
