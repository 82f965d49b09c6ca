// The web process sandbox: the web view's processes run inside bubblewrap, with no view
// of the user's files beyond the program's own folders, where the system lets it start.
#pragma once

#include <webkit2/webkit2.h>

namespace kivaro::gtk {

// Turns the sandbox on for the context's web processes, before any of them starts.
// Where bubblewrap cannot make its namespaces (a container without user namespaces),
// the web view would show an empty window; then it says so once on the standard error
// stream and leaves the sandbox off.
void sandbox_web_processes(WebKitWebContext* web_context);

} // namespace kivaro::gtk
