#include "kivaro/remind.h"

#include "kivaro/nairobi_time.h"

#include "../testing/recording_vault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kivaro {
namespace {

using testing::RecordingVault;

std::chrono::sys_seconds at(const char* service_time) {
  return parse_service_time(service_time).value();
}

relay::Outcome answer(std::uint16_t status, std::string body) {
  return relay::Response{.status = status, .body = std::move(body)};
}

std::string me_answer(const char* end) {
  return std::string{R"({"success": true, "message": "", "data": {"planName": "Home 20", "subscriptionEnd": ")"} +
         end + R"("}})";
}

TEST(DueReminders, AskAfreshBeforeRemindingAndOnlyOnce) {
  struct Case {
    const char* name;
    ReminderMode mode = ReminderMode::home;
    const char* provider = "ACME";
    const char* end;
    std::vector<ReminderKind> reminded{};
    bool vault_answers = true;
    std::optional<relay::Outcome> service{}; // nothing: no request may be sent
    const char* now = "2026-12-18T10:00:00";
    const char* body;                      // nullptr: no reminder
    std::optional<const char*> end_after;  // nothing: the record is gone
  };
  const auto network = relay::Outcome{relay::Error::network};
  const Case cases[] = {
      {.name = "ends tomorrow",
       .end = "2026-12-19T14:00:00",
       .service = answer(200, me_answer("2026-12-19T14:00:00")),
       .body = "Your internet ends tomorrow at 14:00. Renew to stay connected.",
       .end_after = "2026-12-19T14:00:00"},
      {.name = "ends today",
       .end = "2026-12-18T18:00:00",
       .service = answer(200, me_answer("2026-12-18T18:00:00")),
       .body = "Your internet ends today at 18:00. Renew to stay connected.",
       .end_after = "2026-12-18T18:00:00"},
      {.name = "ended yesterday",
       .end = "2026-12-17T09:00:00",
       .service = answer(200, me_answer("2026-12-17T09:00:00")),
       .body = "Your internet ended yesterday. Renew to get back online.",
       .end_after = "2026-12-17T09:00:00"},
      {.name = "far away",
       .end = "2026-12-25T09:00:00",
       .body = nullptr,
       .end_after = "2026-12-25T09:00:00"},
      {.name = "already reminded",
       .end = "2026-12-19T14:00:00",
       .reminded = {ReminderKind::ends_tomorrow},
       .body = nullptr,
       .end_after = "2026-12-19T14:00:00"},
      {.name = "at night",
       .end = "2026-12-19T14:00:00",
       .now = "2026-12-18T21:00:00",
       .body = nullptr,
       .end_after = "2026-12-19T14:00:00"},
      {.name = "renewed meanwhile",
       .end = "2026-12-19T14:00:00",
       .service = answer(200, me_answer("2027-01-18T14:00:00")),
       .body = nullptr,
       .end_after = "2027-01-18T14:00:00"},
      {.name = "an earlier end than known",
       .end = "2026-12-19T14:00:00",
       .service = answer(200, me_answer("2026-12-18T12:00:00")),
       .body = "Your internet ends today at 12:00. Renew to stay connected.",
       .end_after = "2026-12-18T12:00:00"},
      {.name = "service unreachable",
       .end = "2026-12-19T14:00:00",
       .service = network,
       .body = "Your internet ends tomorrow at 14:00. Renew to stay connected. As of "
               "yesterday at 20:00.",
       .end_after = "2026-12-19T14:00:00"},
      {.name = "service failing",
       .end = "2026-12-19T14:00:00",
       .service = answer(502, "<html>Bad gateway</html>"),
       .body = "Your internet ends tomorrow at 14:00. Renew to stay connected. As of "
               "yesterday at 20:00.",
       .end_after = "2026-12-19T14:00:00"},
      {.name = "an envelope that says it failed",
       .end = "2026-12-19T14:00:00",
       .service = answer(200, R"({"success": false, "message": "Try later"})"),
       .body = "Your internet ends tomorrow at 14:00. Renew to stay connected. As of "
               "yesterday at 20:00.",
       .end_after = "2026-12-19T14:00:00"},
      {.name = "no secret service",
       .end = "2026-12-19T14:00:00",
       .vault_answers = false,
       .body = "Your internet ends tomorrow at 14:00. Renew to stay connected. As of "
               "yesterday at 20:00.",
       .end_after = "2026-12-19T14:00:00"},
      {.name = "session gone",
       .end = "2026-12-19T14:00:00",
       .service = answer(401, R"({"success": false, "message": "Unauthorized"})"),
       .body = nullptr,
       .end_after = std::nullopt},
      {.name = "the demo provider",
       .provider = "DEMO",
       .end = "2026-12-19T14:00:00",
       .body = "Your internet ends tomorrow at 14:00. Renew to stay connected.",
       .end_after = "2026-12-19T14:00:00"},
      {.name = "a bundle ends tomorrow",
       .mode = ReminderMode::hotspot,
       .end = "2026-12-19T08:00:00",
       .service = answer(200, R"([{"state": "ACTIVE", "planName": "1 Day",
           "expiresAt": "2026-12-19T08:00:00"}])"),
       .body = "Your Wi-Fi bundle ends tomorrow at 08:00. Renew to stay online.",
       .end_after = "2026-12-19T08:00:00"},
      {.name = "a bundle waits to follow",
       .mode = ReminderMode::hotspot,
       .end = "2026-12-19T08:00:00",
       .service = answer(200, R"([{"state": "ACTIVE", "planName": "1 Day",
           "expiresAt": "2026-12-19T08:00:00"}, {"state": "UP_NEXT", "planName": "1 Week"}])"),
       .body = nullptr,
       .end_after = "2026-12-19T08:00:00"},
      {.name = "the bundle gone from the active ones",
       .mode = ReminderMode::hotspot,
       .end = "2026-12-17T23:00:00",
       .service = answer(200, "[]"),
       .body = "Your Wi-Fi bundle ended yesterday. Renew to get back online.",
       .end_after = "2026-12-17T23:00:00"},
  };
  const auto folder = std::filesystem::temp_directory_path() / "kivaro-remind-test";
  for (const auto& c : cases) {
    std::filesystem::remove_all(folder);
    const ReminderFile file{folder / "reminders"};
    KeptReminders kept;
    kept.of(c.mode) = ReminderRecord{.provider_code = c.provider,
                                     .provider_name = "Acme",
                                     .plan = "Home 10",
                                     .end = at(c.end),
                                     .known_at = at("2026-12-17T20:00:00"),
                                     .reminded = c.reminded};
    ASSERT_TRUE(file.write(kept));
    RecordingVault vault;
    vault.answers = c.vault_answers;
    vault.keep(c.mode, c.provider, "the-token");

    std::vector<relay::Request> asked;
    const AskService ask = [&](relay::Request request) {
      asked.push_back(request);
      return c.service.value_or(relay::Outcome{relay::Error::network});
    };
    const auto now = at(c.now);
    const auto notices = due_reminders(file, vault, ask, now);

    EXPECT_EQ(asked.size(), c.service ? 1U : 0U) << c.name;
    if (!asked.empty()) {
      const auto& request = asked.front();
      EXPECT_EQ(request.method, "GET") << c.name;
      EXPECT_EQ(request.path, c.mode == ReminderMode::home ? "/api/portal/me"
                                                           : "/api/hotspot-account/bundles");
      using Header = std::pair<std::string, std::string>;
      EXPECT_NE(std::ranges::find(request.headers, Header{"X-Tenant-Code", "ACME"}),
                request.headers.end());
      EXPECT_NE(std::ranges::find(request.headers, Header{"Authorization", "Bearer the-token"}),
                request.headers.end());
    }
    const auto after = file.read().of(c.mode);
    if (c.body == nullptr) {
      EXPECT_TRUE(notices.empty()) << c.name;
    } else {
      ASSERT_EQ(notices.size(), 1U) << c.name;
      EXPECT_EQ(notices.front().text.body, c.body) << c.name;
      EXPECT_EQ(notices.front().text.title, "Acme") << c.name;
      EXPECT_EQ(notices.front().screen, c.mode == ReminderMode::home ? "renew" : "bundles");
      ASSERT_TRUE(after.has_value()) << c.name;
      EXPECT_EQ(after->reminded.size(), c.reminded.size() + 1) << c.name;
      // Once only: a second run the same day reminds of nothing and asks nothing.
      asked.clear();
      EXPECT_TRUE(due_reminders(file, vault, ask, now).empty()) << c.name;
      EXPECT_TRUE(asked.empty()) << c.name;
    }
    if (c.end_after) {
      ASSERT_TRUE(after.has_value()) << c.name;
      EXPECT_EQ(after->end, at(*c.end_after)) << c.name;
    } else {
      EXPECT_FALSE(after.has_value()) << c.name;
      EXPECT_EQ(vault.kept.count(c.mode), 0U) << c.name;
    }
  }
  std::filesystem::remove_all(folder);
}

TEST(DueReminders, NothingKeptNothingReminded) {
  const auto folder = std::filesystem::temp_directory_path() / "kivaro-remind-nothing";
  std::filesystem::remove_all(folder);
  RecordingVault vault;
  int asked = 0;
  const AskService ask = [&asked](relay::Request) {
    ++asked;
    return relay::Outcome{relay::Error::network};
  };
  EXPECT_TRUE(
      due_reminders(ReminderFile{folder / "reminders"}, vault, ask, at("2026-12-18T10:00:00"))
          .empty());
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
} // namespace kivaro
