#include "secret_vault.h"

#include "gobject_handle.h"

#include "kivaro/config.h"

#include <libsecret/secret.h>

#include <string>

namespace kivaro::gtk {

namespace {

// The token of one mode's session, found by the mode; the provider it was issued by is
// kept beside it, so that a token never goes to another provider.
const SecretSchema* session_schema() {
  static const SecretSchema schema = {
      "africa.kivaro.app.Session",
      SECRET_SCHEMA_NONE,
      {
          {"mode", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"provider", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

std::string label(ReminderMode mode) {
  return std::string{config::product_name} + " " +
         (mode == ReminderMode::home ? "home internet" : "hotspot Wi-Fi") + " sign-in";
}

// Nothing waits for these: a keyring that does not answer only costs the reminder its
// fresh answer.
void ignore_result(GObject* /*source*/, GAsyncResult* result, gpointer stored) {
  GError* error = nullptr;
  if (stored != nullptr) {
    secret_password_store_finish(result, &error);
  } else {
    secret_password_clear_finish(result, &error);
  }
  const ErrorHandle owned{error};
}

} // namespace

void SecretVault::keep(ReminderMode mode, std::string_view provider_code, std::string_view token) {
  const std::string mode_text{mode_name(mode)};
  const std::string provider{provider_code};
  const std::string secret{token};
  // The Secret Service replaces an item of the same mode and provider; another
  // provider's was forgotten when the page withdrew its reminder.
  if (calls_ == Calls::waited_for) {
    GError* error = nullptr;
    secret_password_store_sync(session_schema(), SECRET_COLLECTION_DEFAULT, label(mode).c_str(),
                               secret.c_str(), nullptr, &error, "mode", mode_text.c_str(),
                               "provider", provider.c_str(), nullptr);
    const ErrorHandle owned{error};
    return;
  }
  secret_password_store(session_schema(), SECRET_COLLECTION_DEFAULT, label(mode).c_str(),
                        secret.c_str(), nullptr, &ignore_result, GINT_TO_POINTER(1), "mode",
                        mode_text.c_str(), "provider", provider.c_str(), nullptr);
}

std::optional<std::string> SecretVault::read(ReminderMode mode, std::string_view provider_code) {
  const std::string mode_text{mode_name(mode)};
  const std::string provider{provider_code};
  GError* error = nullptr;
  char* secret = secret_password_lookup_sync(session_schema(), nullptr, &error, "mode",
                                             mode_text.c_str(), "provider", provider.c_str(),
                                             nullptr);
  const ErrorHandle owned_error{error};
  if (secret == nullptr) {
    return std::nullopt;
  }
  std::string token{secret};
  secret_password_free(secret);
  return token;
}

void SecretVault::forget(ReminderMode mode) {
  const std::string mode_text{mode_name(mode)};
  if (calls_ == Calls::waited_for) {
    GError* error = nullptr;
    secret_password_clear_sync(session_schema(), nullptr, &error, "mode", mode_text.c_str(),
                               nullptr);
    const ErrorHandle owned{error};
    return;
  }
  secret_password_clear(session_schema(), nullptr, &ignore_result, nullptr, "mode",
                        mode_text.c_str(), nullptr);
}

} // namespace kivaro::gtk
