/*
 * Each path is GLib's per-user base directory joined with one shared subfolder name; nothing is
 * created on disk.
 */
#include "data_folder.h"

#include "gobject_handle.h"

#include "kivaro/config.h"

#include <glib.h>

namespace kivaro::gtk {

namespace {

std::string user_folder(const char* base) {
  const std::string bundle{config::bundle_identifier};
  // The null ends the variadic list, and the joined text is copied out before its handle frees it.
  const OwnedText folder{g_build_filename(base, bundle.c_str(), nullptr)};
  return folder.get();
}

} // namespace

std::string user_data_folder() {
  return user_folder(g_get_user_data_dir());
}

std::string user_cache_folder() {
  return user_folder(g_get_user_cache_dir());
}

} // namespace kivaro::gtk
