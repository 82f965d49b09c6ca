#include "reminders.h"

#include "data_folder.h"
#include "gobject_handle.h"
#include "secret_vault.h"

#include "kivaro/config.h"
#include "kivaro/relay_settings.h"
#include "kivaro/remind.h"
#include "kivaro/reminder_file.h"

#include <gio/gio.h>

#include <cstdio>
#include <filesystem>

namespace kivaro::gtk {

namespace {

std::string notification_id(ReminderMode mode) {
  return "reminder-" + std::string{mode_name(mode)};
}

void send(GApplication* application, const ReminderNotice& notice) {
  const ObjectHandle<GNotification> notification{g_notification_new(notice.text.title.c_str())};
  g_notification_set_body(notification.get(), notice.text.body.c_str());
  const ObjectHandle<GIcon> icon{g_themed_icon_new(g_application_get_application_id(application))};
  g_notification_set_icon(notification.get(), icon.get());
  const std::string screen{notice.screen};
  // The program's action `open`, which the desktop can call on it by D-Bus activation
  // once this process has gone.
  g_notification_set_default_action_and_target(notification.get(), "app.open", "s",
                                               screen.c_str());
  g_notification_add_button_with_target(notification.get(), notice.text.action.c_str(),
                                        "app.open", "s", screen.c_str());
  g_application_send_notification(application, notification_id(notice.mode).c_str(),
                                  notification.get());
}

} // namespace

int run_reminders(const ReminderOptions& options) {
  const ReminderFile file{std::filesystem::path{user_data_folder()} / reminder_file_name};
  SecretVault vault{SecretVault::Calls::waited_for};
  std::vector<ReminderNotice> notices;
  {
    relay::Relay relay{relay_settings()};
    notices = due_reminders(file, vault, ask_through(relay), options.now());
  }
  if (notices.empty()) {
    return 0;
  }
  // Not unique: a reminder must go out while the program's window is open too. The
  // notification still names the program by its id, which its desktop entry carries.
  g_set_application_name(std::string{config::product_name}.c_str());
  const ObjectHandle<GApplication> application{
      g_application_new(options.application_id.c_str(), G_APPLICATION_NON_UNIQUE)};
  GError* error = nullptr;
  if (g_application_register(application.get(), nullptr, &error) == FALSE) {
    const ErrorHandle owned{error};
    std::fprintf(stderr, "kivaro: cannot reach the desktop session: %s\n", error->message);
    return 1;
  }
  for (const auto& notice : notices) {
    send(application.get(), notice);
  }
  // The notifications are messages on the session bus: they must be out before the
  // process ends.
  GDBusConnection* bus = g_application_get_dbus_connection(application.get());
  if (bus != nullptr) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  return 0;
}

} // namespace kivaro::gtk
