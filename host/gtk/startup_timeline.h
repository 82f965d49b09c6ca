// The start-up timeline of the benchmark's build (kivaro-timeline): the moment the
// program reaches each step of its start, from its own set-up to the page's first screen
// painted, written to the standard error stream as "timeline <microseconds> <step>" on the
// monotonic clock, which the benchmark reads against the moment it started the program.
// Nothing is reported unless the timeline was started: the shipped program never does.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace kivaro::gtk {

// From now on the steps below are reported; the first is "main".
void start_startup_timeline();

// Reports the step, when the timeline was started.
void note_startup_step(std::string_view step);

// The steps the web context and the page reach: a web process asked for, the first
// bridge call, and from a script of the timeline's own in the page, its scripts run, the
// first screen drawn and painted and the fonts it asked for ready (the asset server
// notes each page file served). Before the bridge is installed, so that its first call
// is seen first.
void watch_page_start(WebKitWebContext* web_context, WebKitUserContentManager* content_manager);

// The window's first drawing and the view's load steps.
void watch_window_start(GtkWindow* window, WebKitWebView* view);

} // namespace kivaro::gtk
