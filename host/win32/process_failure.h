// What the host does when one of the web view's processes ends or hangs.
#pragma once

#include <WebView2.h>

#include <string_view>

namespace kivaro::win32 {

enum class ProcessFailureResponse {
  load_start_page, // the page's process is gone or hung: the window would stay white
  stop,            // the browser process is gone, and the web view with it
  none,            // the web view starts the process again by itself
};

ProcessFailureResponse respond_to_process_failure(COREWEBVIEW2_PROCESS_FAILED_KIND kind);

// The description a stop gives.
inline constexpr std::string_view browser_process_ended = "the web view's browser process ended";

} // namespace kivaro::win32
