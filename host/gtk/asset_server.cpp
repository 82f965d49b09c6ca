/*
 * Serves the page's files to WebKit through a custom URI scheme. serve_assets registers the scheme
 * with answer as its callback; for each request answer turns the address into a path, looks the
 * asset up in the context and finishes the request with either a response or an error from refuse.
 * The context travels as a raw pointer and is read anew on each request.
 */
#include "asset_server.h"

#include "gobject_handle.h"
#include "page_origin.h"
#include "startup_timeline.h"

#include "kivaro/page_origin.h"

#include <libsoup/soup.h>

#include <string>

namespace kivaro::gtk {

namespace {

void refuse(WebKitURISchemeRequest* request, const char* reason) {
  ErrorHandle error{g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, reason)};
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// Moves the text to the heap so the bytes can point into it without a copy. The free function
// receives the string object, not its characters, since that is what was allocated.
GBytes* bytes_taking(std::string text) {
  auto* owned = new std::string(std::move(text));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      owned);
}

void answer(WebKitURISchemeRequest* request, gpointer context_pointer) {
  const auto& context = *static_cast<const ApplicationContext*>(context_pointer);
  const char* address = webkit_uri_scheme_request_get_uri(request);
  const auto path = page_path(address == nullptr ? "" : address, page_origin);
  if (!path) {
    refuse(request, "not the page origin");
    return;
  }
  auto asset = asset_response(context.assets, *path, context.policy);
  if (!asset) {
    refuse(request, "the page file cannot be read");
    return;
  }
  // Taken before the body is moved out below, after which its size can no longer be relied on.
  const auto length = static_cast<gint64>(asset->body.size());
  const BytesHandle bytes{bytes_taking(std::move(asset->body))};
  const ObjectHandle<GInputStream> stream{g_memory_input_stream_new_from_bytes(bytes.get())};
  const ObjectHandle<WebKitURISchemeResponse> response{
      webkit_uri_scheme_response_new(stream.get(), length)};
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");

  // Setting the headers drops the content type set on its own, so it travels here.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset->content_type.c_str());
  if (asset->policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", asset->policy->c_str());
  }
  // The response takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
  note_startup_step("served " + *path);
}

} // namespace

void serve_assets(WebKitWebContext* web_context, const ApplicationContext& context) {
  const std::string scheme{page_scheme_name};
  // The cast only fits the callback's untyped pointer; answer reads it back as const. The null
  // means WebKit frees nothing when the scheme goes.
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), &answer,
                                         const_cast<ApplicationContext*>(&context), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace kivaro::gtk
