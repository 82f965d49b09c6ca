/*
 * Gathers the window settings, page assets, content policy and decompressed icon into one context.
 * build_application_context reports a missing or unreadable piece as text;
 * load_application_context runs it on a thread with a chosen stack size and ends the process on
 * any failure.
 */
#include "kivaro/application_context.h"

#include "kivaro/fatal.h"
#include "kivaro/policy.h"
#include "kivaro/stack_thread.h"

#include <utility>

namespace kivaro {

std::variant<ApplicationContext, std::string>
build_application_context(AssetTable assets, std::optional<std::string_view> bridge_origin) {
  const Asset* start_page = find_asset(assets, start_page_path);
  if (start_page == nullptr || start_page->path != start_page_path) {
    return std::string{"the embedded assets have no start page"};
  }
  const Asset* icon = find_asset(assets, icon_path);
  // A null check is not enough: find_asset answers an unknown path with the start page, so only
  // the path shows that the icon itself was found.
  if (icon == nullptr || icon->path != icon_path) {
    return std::string{"the embedded assets have no application icon"};
  }
  auto icon_png = decompress(icon->compressed);
  if (!icon_png) {
    return std::string{"the embedded application icon cannot be decompressed"};
  }
  return ApplicationContext{
      .window = config::main_window,
      .assets = assets,
      .policy = content_security_policy(bridge_origin),
      .icon_png = std::move(*icon_png),
  };
}

ApplicationContext load_application_context(AssetTable assets,
                                            std::optional<std::string_view> bridge_origin) {
  std::variant<ApplicationContext, std::string> built{std::string{}};
  const auto thread_failure = run_on_thread_with_stack(
      context_stack_size, [&] { built = build_application_context(assets, bridge_origin); });
  // Checked before `built`, which still holds its empty placeholder text when the work never ran.
  if (thread_failure) {
    fatal_stop("unable to create thread with 8MiB stack: " + *thread_failure);
  }
  if (auto* failure = std::get_if<std::string>(&built)) {
    fatal_stop(*failure);
  }
  return std::get<ApplicationContext>(std::move(built));
}

} // namespace kivaro
