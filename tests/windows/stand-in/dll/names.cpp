/*
 * Translates between the names used in messages and the SDK's enum values. Each table is indexed
 * by the enum value itself, so a name's position is its meaning: looking up a name is a linear
 * search that returns the index, and going back is a plain array access. An unknown name gives
 * nullopt and leaves the response to the caller.
 */
#include "names.h"

#include <array>
#include <string_view>

namespace kivaro::stand_in {

namespace {

// In the order of the SDK's values, which count up from 0.
constexpr std::array<std::string_view, 17> resource_contexts{"ALL",          "DOCUMENT",
                                                             "STYLESHEET",   "IMAGE",
                                                             "MEDIA",        "FONT",
                                                             "SCRIPT",       "XML_HTTP_REQUEST",
                                                             "FETCH",        "TEXT_TRACK",
                                                             "EVENT_SOURCE", "WEBSOCKET",
                                                             "MANIFEST",     "SIGNED_EXCHANGE",
                                                             "PING",         "CSP_VIOLATION_REPORT",
                                                             "OTHER"};
// Position is value here too: RENDER_PROCESS_UNRESPONSIVE stands third and so becomes 2. A name
// inserted in the middle would shift all that follow.
constexpr std::array<std::string_view, 10> process_failed_kinds{
    "BROWSER_PROCESS_EXITED",      "RENDER_PROCESS_EXITED",       "RENDER_PROCESS_UNRESPONSIVE",
    "FRAME_RENDER_PROCESS_EXITED", "UTILITY_PROCESS_EXITED",      "SANDBOX_HELPER_PROCESS_EXITED",
    "GPU_PROCESS_EXITED",          "PPAPI_PLUGIN_PROCESS_EXITED", "PPAPI_BROKER_PROCESS_EXITED",
    "UNKNOWN_PROCESS_EXITED"};
// CAMERA, for example, is found at index 2. New kinds belong at the end, in the SDK's order, with
// the array size raised to match.
constexpr std::array<std::string_view, 13> permission_kinds{
    "UNKNOWN_PERMISSION", "MICROPHONE",    "CAMERA",         "GEOLOCATION",
    "NOTIFICATIONS",      "OTHER_SENSORS", "CLIPBOARD_READ", "MULTIPLE_AUTOMATIC_DOWNLOADS",
    "FILE_READ_WRITE",    "AUTOPLAY",      "LOCAL_FONTS",    "MIDI_SYSTEM_EXCLUSIVE_MESSAGES",
    "WINDOW_MANAGEMENT"};

// Value appears only in the return type, so callers must name it, while size is deduced from the
// table. The match is exact, including case: "camera" finds nothing.
template <typename Value, std::size_t size>
std::optional<Value> find(const std::array<std::string_view, size>& names,
                          const std::string& name) {
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (names[index] == name) {
      return static_cast<Value>(index);
    }
  }
  return std::nullopt;
}

} // namespace

std::optional<COREWEBVIEW2_WEB_RESOURCE_CONTEXT> resource_context(const std::string& name) {
  return find<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(resource_contexts, name);
}

std::optional<COREWEBVIEW2_PROCESS_FAILED_KIND> process_failed_kind(const std::string& name) {
  return find<COREWEBVIEW2_PROCESS_FAILED_KIND>(process_failed_kinds, name);
}

std::optional<COREWEBVIEW2_PERMISSION_KIND> permission_kind(const std::string& name) {
  return find<COREWEBVIEW2_PERMISSION_KIND>(permission_kinds, name);
}

// A value beyond the table, such as 17, is named OTHER, the same as the real OTHER at 16, so the
// name cannot always be turned back into the original value. A negative value becomes a huge index
// in the cast and ends there too.
std::string resource_context_name(COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  const auto index = static_cast<std::size_t>(context);
  return index < resource_contexts.size() ? std::string{resource_contexts[index]} : "OTHER";
}

} // namespace kivaro::stand_in
