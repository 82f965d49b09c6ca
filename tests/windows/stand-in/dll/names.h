// The driver names the values of the web view's enumerations as the SDK does,
// without their prefix (COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT is "DOCUMENT").
#pragma once

#include <WebView2.h>

#include <optional>
#include <string>

namespace kivaro::stand_in {

std::optional<COREWEBVIEW2_WEB_RESOURCE_CONTEXT> resource_context(const std::string& name);
std::optional<COREWEBVIEW2_PROCESS_FAILED_KIND> process_failed_kind(const std::string& name);
std::optional<COREWEBVIEW2_PERMISSION_KIND> permission_kind(const std::string& name);
std::string resource_context_name(COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);

} // namespace kivaro::stand_in
