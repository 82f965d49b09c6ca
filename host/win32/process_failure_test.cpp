/*
 * Checks the choice made for a failed web view process, one row for each kind: the browser process
 * ending stops the program, the page's render process ending or hanging loads the start page, and
 * the other kinds listed need nothing.
 */
#include "process_failure.h"

#include <gtest/gtest.h>

namespace kivaro::win32 {
namespace {

TEST(ProcessFailure, LoadsThePageAgainOrStopsOrLeavesItToTheWebView) {
  using enum ProcessFailureResponse;
  // The rows that expect none go through the switch's default branch, so giving one of them a case
  // of its own shows up here.
  const struct {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind;
    ProcessFailureResponse response;
  } cases[] = {
      {COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED, stop},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, load_start_page},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE, load_start_page},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED, none},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED, none},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_SANDBOX_HELPER_PROCESS_EXITED, none},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED, none},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_PLUGIN_PROCESS_EXITED, none},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_BROKER_PROCESS_EXITED, none},
      {COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED, none},
  };
  for (const auto& entry : cases) {
    // The kind is printed as a number on failure, to tell which row broke.
    EXPECT_EQ(respond_to_process_failure(entry.kind), entry.response) << entry.kind;
  }
}

} // namespace
} // namespace kivaro::win32
