/*
 * Acts out one run of the program and the next start against a real file in the temporary
 * directory. A run is an EarlyConnectionNote fed the headers of its calls through update; the next
 * start is a fresh object on the same path, asked through made_for_provider what its constructor
 * found there. Nothing but the file passes from one to the other.
 */
#include "kivaro/early_connection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace kivaro {
namespace {

constexpr const char* origin = "https://api.example.test";

// A folder of the test's own, gone when the test ends.
class NoteFolder {
public:
  NoteFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("kivaro-note-" +
               std::string{::testing::UnitTest::GetInstance()->current_test_info()->name()})) {
    // The path depends on the test's name alone, so a folder left by an aborted run would be found
    // again and its note read as this run's.
    std::filesystem::remove_all(path_);
  }
  ~NoteFolder() { std::filesystem::remove_all(path_); }
  // A copy would remove the same folder when it went, while the original was still using it.
  NoteFolder(const NoteFolder&) = delete;
  NoteFolder& operator=(const NoteFolder&) = delete;

  // Inside a folder the program has yet to make.
  [[nodiscard]] std::filesystem::path file() const { return path_ / "data" / "early-connection"; }

private:
  std::filesystem::path path_;
};

// The headers of one call as the relay sends them, names in lower case.
std::vector<relay::OutgoingHeader> call_for(const std::optional<std::string>& tenant) {
  std::vector<relay::OutgoingHeader> sent{{"accept", "application/json"}};
  if (tenant) {
    sent.push_back({"x-tenant-code", *tenant});
  }
  return sent;
}

TEST(EarlyConnectionNote, TheNextStartConnectsEarlyOnlyAfterACallForAProvider) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> tenants; // one per call; none: a public call
    bool connects_early;
  };
  const Case cases[] = {
      {"no call", {}, false},
      {"a provider's call", {"ACME"}, true},
      {"the demo provider's code", {"DEMO"}, false},
      {"an empty code", {""}, false},
      {"a public call", {std::nullopt}, false},
      {"choosing a provider again", {"ACME", std::nullopt}, false},
      {"signing in after choosing", {std::nullopt, "ACME"}, true},
      {"the demo after a provider", {"ACME", "DEMO"}, false},
      {"several calls for a provider", {"ACME", "ACME", "acme"}, true},
  };
  for (const auto& [name, tenants, connects_early] : cases) {
    // Made anew for each case: its destructor clears the path, so a note from one case cannot
    // decide the next.
    const NoteFolder folder;
    {
      EarlyConnectionNote run(folder.file(), origin);
      // The latest call decides: "ACME" writes the note and a following public call removes it, so
      // that case expects false.
      for (const auto& tenant : tenants) {
        run.update(call_for(tenant));
      }
    }
    EXPECT_EQ(EarlyConnectionNote(folder.file(), origin).made_for_provider(), connects_early)
        << name;
  }
}

TEST(EarlyConnectionNote, ANoteForAnotherServiceOrAnUnreadableOneCountsForNothing) {
  const NoteFolder folder;
  EarlyConnectionNote(folder.file(), origin).update(call_for("ACME"));
  EXPECT_TRUE(EarlyConnectionNote(folder.file(), origin).made_for_provider());
  EXPECT_FALSE(EarlyConnectionNote(folder.file(), "https://127.0.0.1:20001").made_for_provider());

  // The whole text must equal the origin, so neither a shortened origin nor one with a path added
  // counts.
  for (const char* text : {"", "https://api.example.tes", "https://api.example.test/x"}) {
    std::ofstream(folder.file(), std::ios::binary | std::ios::trunc) << text;
    EXPECT_FALSE(EarlyConnectionNote(folder.file(), origin).made_for_provider()) << text;
  }
}

} // namespace
} // namespace kivaro
