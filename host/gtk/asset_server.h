// Answers the web view's requests for the page origin from the embedded assets.
#pragma once

#include "kivaro/application_context.h"

#include <webkit2/webkit2.h>

namespace kivaro::gtk {

// The context must outlive the web context.
void serve_assets(WebKitWebContext* web_context, const ApplicationContext& context);

} // namespace kivaro::gtk
