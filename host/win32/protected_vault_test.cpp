// The tokens sealed by the system's data protection (under wine, wine's own).
#include "protected_vault.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kivaro::win32 {
namespace {

using namespace std::string_literals;

std::string content(const std::filesystem::path& file) {
  std::ifstream input{file, std::ios::binary};
  return {std::istreambuf_iterator<char>{input}, std::istreambuf_iterator<char>{}};
}

void replace_content(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream output{file, std::ios::binary | std::ios::trunc};
  output << bytes;
}

class ProtectedVaultTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kivaro-vault-test-" +
               std::string{::testing::UnitTest::GetInstance()->current_test_info()->name()});
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(ProtectedVaultTest, KeepsEachModesTokenForItsProviderSealed) {
  ProtectedVault vault{folder_};
  const std::string token = "eyJhbGciOi.secret-token\n\0with everything"s;
  vault.keep(ReminderMode::home, "ACME", token);
  vault.keep(ReminderMode::hotspot, "ZETA", "hotspot-token");

  EXPECT_EQ(vault.read(ReminderMode::home, "ACME"), token);
  EXPECT_EQ(vault.read(ReminderMode::hotspot, "ZETA"), "hotspot-token");
  // Another provider's session is not this one.
  EXPECT_EQ(vault.read(ReminderMode::home, "ZETA"), std::nullopt);
  EXPECT_EQ(vault.read(ReminderMode::home, ""), std::nullopt);
  // The file holds neither the token nor the provider in the clear.
  const std::string sealed = content(vault.file(ReminderMode::home));
  EXPECT_FALSE(sealed.empty());
  EXPECT_EQ(sealed.find("secret-token"), std::string::npos);
  EXPECT_EQ(sealed.find("ACME"), std::string::npos);
  // A vault of the same user opens it again: `kivaro.exe --remind` is another process.
  EXPECT_EQ(ProtectedVault{folder_}.read(ReminderMode::home, "ACME"), token);

  vault.keep(ReminderMode::home, "ACME", "newer");
  EXPECT_EQ(vault.read(ReminderMode::home, "ACME"), "newer");
  vault.forget(ReminderMode::home);
  EXPECT_EQ(vault.read(ReminderMode::home, "ACME"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(vault.file(ReminderMode::home)));
  EXPECT_EQ(vault.read(ReminderMode::hotspot, "ZETA"), "hotspot-token");
}

// A file that is no blob sealed for this user opens to nothing: the provider and token
// written in the clear, and an empty file. (Windows also refuses a sealed blob changed in
// any byte; wine's data protection checks few of its bytes, so that is not tried here.)
TEST_F(ProtectedVaultTest, OpensAFileThatIsNotSealedToNothing) {
  ProtectedVault vault{folder_};
  vault.keep(ReminderMode::home, "ACME", "the-token");
  const std::filesystem::path file = vault.file(ReminderMode::home);
  for (const std::string& written : {std::string{"ACME\nthe-token"}, std::string{}}) {
    replace_content(file, written);
    EXPECT_EQ(vault.read(ReminderMode::home, "ACME"), std::nullopt) << written;
  }
}

// Each mode's blob is sealed for that mode: one put in place of the other opens to
// nothing, as a blob sealed for another user does.
TEST_F(ProtectedVaultTest, OpensAnotherModesFileToNothing) {
  ProtectedVault vault{folder_};
  vault.keep(ReminderMode::home, "ACME", "home-token");
  std::filesystem::copy_file(vault.file(ReminderMode::home), vault.file(ReminderMode::hotspot));
  EXPECT_EQ(vault.read(ReminderMode::hotspot, "ACME"), std::nullopt);
}

TEST_F(ProtectedVaultTest, KeepsNothingForAProviderCodeThatCouldNotBeReadBack) {
  ProtectedVault vault{folder_};
  vault.keep(ReminderMode::home, "ACME", "old");
  vault.keep(ReminderMode::home, "AC\nME", "new");
  EXPECT_EQ(vault.read(ReminderMode::home, "ACME"), std::nullopt);
  EXPECT_EQ(vault.read(ReminderMode::home, "AC\nME"), std::nullopt);
}

} // namespace
} // namespace kivaro::win32
