/*
 * Runs the whole update check against a loopback HTTPS server, with real signatures and a real
 * folder on disk. Each test publishes a manifest, its signature and an installer, runs the check
 * with a chosen clock, and then looks at three things: the result, the log lines, and what was
 * requested or left in the folder. A tag keeps each installation's files and request counts apart
 * on both sides. Tests move time by passing a different clock value, so nothing waits.
 */
#include "kivaro/update_check.h"

#include "manifest.h"
#include "sha256_digest.h"
#include "signing_key.h"
#include "update_folder.h"

#include "loopback_servers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kivaro::update {
namespace {

using namespace std::chrono_literals;
using relay::testing::LoopbackSuite;

// Base64 turns every three bytes, or part of three, into four characters, and EVP_EncodeBlock adds
// a closing NUL. For 31 bytes that is 4 * 11 + 1 = 45 characters of room, cut back to the 44 of
// text afterwards.
std::string base64(std::string_view bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string sha256_of(std::string_view bytes) {
  Sha256Digest digest;
  digest.add(bytes);
  return *digest.finish();
}

std::string time_text(std::chrono::system_clock::time_point time) {
  return utc_time_text(std::chrono::floor<std::chrono::seconds>(time));
}

// What one test puts on the server. The defaults describe an update that passes, so a case sets
// only the field it wants to spoil.
struct Published {
  std::string version = "0.2.0";
  std::string installer = "installer bytes of Kivaro 0.2.0";
  std::string installer_served; // what the server sends; empty: the installer itself
  std::optional<std::size_t> cut;
  std::string installer_address; // empty: under the update address
  std::chrono::system_clock::duration expires_in = 24h * 30;
  bool signed_by_other_key = false;
};

// The fixture owns the key, the folder and the log. The same key signs what is published and is
// handed to the check as the built-in one, so signatures hold unless a test asks for another key.
class UpdateCheck : public LoopbackSuite {
protected:
  void SetUp() override { start_afresh(); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A folder and a place on the server of the test's own, as for another installation.
  void start_afresh() {
    // The path is still empty on the first call, from SetUp, when there is no earlier folder to
    // remove.
    if (!folder_.empty()) {
      std::filesystem::remove_all(folder_);
    }
    tag_ = tag();
    folder_ = std::filesystem::temp_directory_path() / ("kivaro-update-test-" + tag_);
    log_.clear();
  }

  // Ends in "/" so that file names can be appended and installers count as lying under it.
  [[nodiscard]] std::string address() const {
    return "https://127.0.0.1:" + std::to_string(ports().h2) + "/files/" + tag_ + "/";
  }

  // Settings of an installation running 0.1.4. The interval keeps its default, which the tests on
  // waiting take to be a day.
  [[nodiscard]] Settings settings() const {
    Settings made;
    made.address = address();
    made.public_key = key_.public_key();
    made.trusted_roots_pem = relay::testing::test_authority_file("ca.pem");
    made.folder = folder_;
    made.running_version = "0.1.4";
    return made;
  }

  // Uploads a file through the server's own API, with the content in base64 because JSON cannot
  // carry arbitrary bytes. A failed assertion leaves only this helper, not the test that called
  // it.
  void publish_file(const std::string& name, std::string_view content,
                    std::optional<std::size_t> cut = std::nullopt) {
    relay::Relay relay{relay::testing::loopback_settings(ports().h2)};
    nlohmann::json body = {{"content", base64(content)}};
    if (cut) {
      body["cut"] = *cut;
    }
    relay::Request request{"POST", "/api/files/" + tag_ + "/" + name, {}, body.dump()};
    const auto outcome = relay::testing::call_and_wait(relay, std::move(request));
    ASSERT_TRUE(std::holds_alternative<relay::Response>(outcome));
    ASSERT_EQ(std::get<relay::Response>(outcome).status, 200);
  }

  // The size and hash always describe installer, even when installer_served differs, which is how
  // the mismatch cases arise. The issue time lies an hour back so that a manifest that expired a
  // minute ago still expires after it was issued and reaches the expiry rule instead of failing to
  // parse.
  void publish(const Published& update) {
    const auto now = std::chrono::system_clock::now();
    const nlohmann::json manifest = {
        {"version", update.version},
        {"installer", update.installer_address.empty() ? address() + "Kivaro-" + update.version + "-setup.exe"
                                                       : update.installer_address},
        {"size", update.installer.size()},
        {"sha256", sha256_of(update.installer)},
        {"issued", time_text(now - 1h)},
        {"expires", time_text(now + update.expires_in)},
        {"notes", "Receipts for every payment."},
    };
    // The text is made once, and the same bytes are signed and published; a second dump with other
    // spacing would break the signature.
    const std::string text = manifest.dump(2);
    publish_file("manifest.json", text);
    publish_file("manifest.json.sig",
                 update.signed_by_other_key ? testing::SigningKey{}.sign(text) : key_.sign(text));
    publish_file("Kivaro-" + update.version + "-setup.exe",
                 update.installer_served.empty() ? update.installer : update.installer_served,
                 update.cut);
  }

  std::optional<ReadyUpdate> check(std::chrono::system_clock::time_point now =
                                       std::chrono::system_clock::now()) {
    return check_for_update(settings(), now, [this](std::string_view line) {
      log_.emplace_back(line);
    });
  }

  // Counts requests for the installer's path, which shows whether a refusal came before or after
  // the download.
  [[nodiscard]] int installer_requests(const std::string& version = "0.2.0") const {
    return seen("/files/" + tag_ + "/Kivaro-" + version + "-setup.exe");
  }
  [[nodiscard]] int manifest_requests() const { return seen("/files/" + tag_ + "/manifest.json"); }

  [[nodiscard]] std::vector<std::string> files_left() const {
    std::vector<std::string> names;
    // The folder may not exist yet, and directory_iterator would then throw.
    if (std::filesystem::exists(folder_)) {
      for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        names.push_back(entry.path().filename().string());
      }
    }
    // Directory order is unspecified, so the names are sorted before they are compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string tag_;
  std::filesystem::path folder_;
  testing::SigningKey key_;
  std::vector<std::string> log_;
};

TEST_F(UpdateCheck, DownloadsASignedNewerVersionAndOffersItAgainOnTheNextStart) {
  publish({});
  const auto ready = check();
  ASSERT_TRUE(ready) << ::testing::PrintToString(log_);
  EXPECT_EQ(ready->version, "0.2.0");
  EXPECT_EQ(ready->notes, "Receipts for every payment.");
  EXPECT_EQ(*read_file(ready->installer, 1024), "installer bytes of Kivaro 0.2.0");
  EXPECT_TRUE(installer_intact(*ready));
  EXPECT_EQ(log_, std::vector<std::string>{"update: version 0.2.0 is ready"});
  EXPECT_EQ(files_left(), (std::vector<std::string>{"Kivaro-setup.exe", "last-check",
                                                    "manifest.json", "manifest.json.sig"}));

  // The next start, an hour later, offers the same download without asking the service.
  const auto again = check(std::chrono::system_clock::now() + 1h);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->installer, ready->installer);
  // Both counts stay at one, so the second offer came from the folder alone.
  EXPECT_EQ(manifest_requests(), 1);
  EXPECT_EQ(installer_requests(), 1);

  // An installer changed on disk is no longer offered, nor run.
  write_file(ready->installer, "installer bytes of Kivaro 0.2.1");
  EXPECT_FALSE(installer_intact(*ready));
  // The damaged update is removed, and no new one is fetched because the last check was only two
  // hours ago.
  EXPECT_FALSE(check(std::chrono::system_clock::now() + 2h));
  EXPECT_EQ(log_.back(), "update: the saved update is removed: its installer changed");
  EXPECT_EQ(files_left(), std::vector<std::string>{"last-check"});
}

TEST_F(UpdateCheck, RefusedManifestsAndDownloadsLeaveNothingToRun) {
  struct Case {
    const char* name;
    std::function<void(Published&)> change;
    const char* logged; // the start of the log line
    bool installer_fetched;
  };
  // The manifest faults must be caught before the installer is requested, the last column being
  // false; the download faults only show once it has been asked for. The wrong installer in the
  // hash case has the same length as the right one, so the size check passes and only the hash can
  // refuse it. The larger one runs past the manifest's size, which is the fetch limit, and so is
  // logged as a failed download.
  const Case cases[] = {
      {"bad signature", [](Published& update) { update.signed_by_other_key = true; },
       "update: refused: the manifest's signature does not hold", false},
      {"hash mismatch",
       [](Published& update) { update.installer_served = "installer bytes of Kivaro 0.2.X"; },
       "update: refused: the installer's SHA-256 is not the manifest's", true},
      {"older version", [](Published& update) { update.version = "0.1.3"; },
       "update: the manifest names version 0.1.3, older than the one running", false},
      {"same version", [](Published& update) { update.version = "0.1.4"; },
       "update: version 0.1.4 is the one running", false},
      {"expired", [](Published& update) { update.expires_in = -1min; },
       "update: the manifest expired at", false},
      {"installer on another host",
       [](Published& update) {
         update.installer_address = "https://localhost:1/files/x/Kivaro-0.2.0-setup.exe";
       },
       "update: the installer's address is not under the update address", false},
      {"truncated download", [](Published& update) { update.cut = 10; },
       "update: refused: the installer's download failed", true},
      {"larger than the manifest says",
       [](Published& update) { update.installer_served = update.installer + " and more"; },
       "update: refused: the installer's download failed", true},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    // Without a new folder, the time noted by the previous case would keep this one from checking
    // at all.
    start_afresh();
    Published update;
    item.change(update);
    publish(update);
    EXPECT_FALSE(check());
    // One line exactly: a refusal is neither silent nor reported twice.
    ASSERT_EQ(log_.size(), 1U) << ::testing::PrintToString(log_);
    EXPECT_TRUE(log_[0].starts_with(item.logged)) << log_[0];
    EXPECT_EQ(installer_requests(update.version) > 0, item.installer_fetched);
    // Neither a partial download nor a manifest remains; the note of the check does, so a refused
    // update is not fetched again at once.
    EXPECT_EQ(files_left(), std::vector<std::string>{"last-check"});
  }
}

TEST_F(UpdateCheck, AnUnreachableServiceIsOneLineAndTheNextCheckWaitsADay) {
  Settings unreachable = settings();
  unreachable.address = "https://127.0.0.1:9/files/" + tag_ + "/";
  const auto now = std::chrono::system_clock::now();
  const auto log = [this](std::string_view line) { log_.emplace_back(line); };
  // The attempt fails, but its time is noted, and the waits below count from it.
  EXPECT_FALSE(check_for_update(unreachable, now, log));
  ASSERT_EQ(log_.size(), 1U);
  EXPECT_TRUE(log_[0].starts_with("update: no manifest from https://127.0.0.1:9/")) << log_[0];

  // Within the day nothing is asked, even of a service that now answers.
  publish({});
  // After 23 hours the check is not yet due; at exactly 24 it is, since the interval counts as
  // passed when it is reached.
  EXPECT_FALSE(check(now + 23h));
  EXPECT_EQ(manifest_requests(), 0);
  EXPECT_TRUE(check(now + 24h));
  EXPECT_EQ(manifest_requests(), 1);
}

TEST_F(UpdateCheck, AClockSetBackChecksAtOnce) {
  // An older version is refused and never saved, so both runs below depend on whether a check is
  // due and not on a saved update.
  Published older;
  older.version = "0.1.3";
  publish(older);
  const auto now = std::chrono::system_clock::now();
  EXPECT_FALSE(check(now));
  // The noted time now lies 48 hours ahead of the clock. Waiting for the clock to catch up would
  // put off checks for days, so the service is asked again and the count reaches two.
  EXPECT_FALSE(check(now - 48h));
  EXPECT_EQ(manifest_requests(), 2);
}

TEST_F(UpdateCheck, TheSavedUpdateGoesOnceItsVersionRuns) {
  publish({});
  ASSERT_TRUE(check());
  // The same folder and address as before, seen by a program that has since become 0.2.0.
  Settings updated = settings();
  updated.running_version = "0.2.0";
  log_.clear();
  EXPECT_FALSE(check_for_update(updated, std::chrono::system_clock::now(),
                                [this](std::string_view line) { log_.emplace_back(line); }));
  // The version rule refuses the saved manifest, and forget then deletes the installer with it.
  EXPECT_EQ(log_.front(), "update: the saved update is removed: version 0.2.0 is the one running");
  EXPECT_EQ(files_left(), std::vector<std::string>{"last-check"});
}

TEST_F(UpdateCheck, ABuildWithoutAKeyAsksNothing) {
  publish({});
  Settings without_key = settings();
  // Everything else is in order, so only the empty key can keep the check from asking. The log
  // stays empty too.
  without_key.public_key.clear();
  EXPECT_FALSE(check_for_update(without_key, std::chrono::system_clock::now(),
                                [this](std::string_view line) { log_.emplace_back(line); }));
  EXPECT_EQ(manifest_requests(), 0);
  EXPECT_TRUE(log_.empty());
}

TEST_F(UpdateCheck, StopsWhenAsked) {
  publish({});
  std::stop_source stop;
  // Requested before the check begins, so the first fetch already finds the stop.
  stop.request_stop();
  EXPECT_FALSE(check_for_update(settings(), std::chrono::system_clock::now(),
                                [this](std::string_view line) { log_.emplace_back(line); },
                                stop.get_token()));
  // Stopping is the caller's wish and not a failure, so no line is written.
  EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
  EXPECT_EQ(installer_requests(), 0);
}

} // namespace
} // namespace kivaro::update
