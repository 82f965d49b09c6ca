/*
 * Checks the address rule on its own, then the whole refusal with its exact log texts. The address
 * cases run through one table against a fixed update address. The refusal cases start from a
 * manifest that passes and change one thing at a time: its version, the clock or the installer's
 * address. No network or files are needed, since the rules take the time and the running version
 * as arguments.
 */
#include "manifest_rules.h"

#include <gtest/gtest.h>

namespace kivaro::update {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Ends in "/", which lies_under requires of every update address.
constexpr std::string_view update_address = "https://kivaro.africa/updates/windows/";

TEST(InstallerAddress, MustNameAFileUnderTheUpdateAddress) {
  struct Case {
    std::string address;
    bool under;
  };
  // The first two cases show that a file may lie directly under the address or in a subfolder. The
  // others differ from the prefix, or keep it and then break a segment rule: an empty segment, a
  // leading dot, or a character outside the permitted set. The case with a NUL byte needs the s
  // suffix, because a plain literal would end at the NUL and become the address ".../a".
  const Case cases[] = {
      {"https://kivaro.africa/updates/windows/Kivaro-0.2.0-setup.exe", true},
      {"https://kivaro.africa/updates/windows/0.2.0/Kivaro_setup.exe", true},
      {"https://kivaro.africa/updates/windows/", false},
      {"https://kivaro.africa/updates/windows", false},
      {"https://kivaro.africa/updates/windows-evil/Kivaro.exe", false},
      {"https://kivaro.africa/updates/Kivaro.exe", false},
      {"https://kivaro.africa.evil.example/updates/windows/Kivaro.exe", false},
      {"https://evil.example/updates/windows/Kivaro.exe", false},
      {"http://kivaro.africa/updates/windows/Kivaro.exe", false},
      {"https://kivaro.africa:8443/updates/windows/Kivaro.exe", false},
      {"https://user@kivaro.africa/updates/windows/Kivaro.exe", false},
      {"https://kivaro.africa/updates/windows/../Kivaro.exe", false},
      {"https://kivaro.africa/updates/windows/a/../../Kivaro.exe", false},
      {"https://kivaro.africa/updates/windows/./Kivaro.exe", false},
      {"https://kivaro.africa/updates/windows/.hidden", false},
      {"https://kivaro.africa/updates/windows//Kivaro.exe", false},
      {"https://kivaro.africa/updates/windows/a/", false},
      {"https://kivaro.africa/updates/windows/%2e%2e/Kivaro.exe", false},
      {"https://kivaro.africa/updates/windows/Kivaro.exe?x=1", false},
      {"https://kivaro.africa/updates/windows/Kivaro.exe#top", false},
      {"https://kivaro.africa/updates/windows/a@b.exe", false},
      {"https://kivaro.africa/updates/windows/a\\..\\b.exe", false},
      {"https://kivaro.africa/updates/windows/Kiv aro.exe", false},
      {"https://kivaro.africa/updates/windows/a\0b.exe"s, false},
      {"https://kivaro.africa/updates/windows/Kivaró.exe", false},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(lies_under(item.address, update_address), item.under) << item.address;
  }
  // An update address without its closing slash is refused even though the text matches, as
  // otherwise a longer host name could share the prefix. An empty one would be a prefix of
  // everything.
  EXPECT_FALSE(lies_under("https://kivaro.africa/x.exe", "https://kivaro.africa"));
  EXPECT_FALSE(lies_under("https://kivaro.africa/x.exe", ""));
}

// A manifest that passes the rules if its version is newer than the running one and the clock is
// before the end of December. The hash and notes stay empty because refusal does not read them.
// The version text must parse, since the result is dereferenced unchecked.
Manifest manifest(const char* version) {
  Manifest made;
  made.version_text = version;
  made.version = *parse_version(version);
  made.installer = std::string{update_address} + "Kivaro-setup.exe";
  made.size = 10;
  made.issued = *parse_utc_time("2026-12-01T00:00:00Z");
  made.expires = *parse_utc_time("2026-12-31T00:00:00Z");
  return made;
}

TEST(ManifestRules, OnlyAnUnexpiredNewerVersionUnderTheUpdateAddressPasses) {
  const Version running{0, 1, 4};
  const auto now = *parse_utc_time("2026-12-18T12:00:00Z");
  EXPECT_EQ(refusal(manifest("0.2.0"), running, update_address, now), std::nullopt);
  EXPECT_EQ(refusal(manifest("0.1.5"), running, update_address, now), std::nullopt);

  EXPECT_EQ(refusal(manifest("0.1.4"), running, update_address, now),
            "version 0.1.4 is the one running");
  EXPECT_EQ(refusal(manifest("0.1.3"), running, update_address, now),
            "the manifest names version 0.1.3, older than the one running");
  // The clock stands exactly on the expiry, the first second at which the manifest is refused.
  EXPECT_EQ(refusal(manifest("0.2.0"), running, update_address, *parse_utc_time("2026-12-31T00:00:00Z")),
            "the manifest expired at 2026-12-31T00:00:00Z");
  // A manifest issued later than the clock reads is still taken: the clock may be behind.
  EXPECT_EQ(refusal(manifest("0.2.0"), running, update_address, *parse_utc_time("2026-11-01T00:00:00Z")),
            std::nullopt);

  // Version and dates are good here, so only the last check, the address, can refuse.
  Manifest elsewhere = manifest("0.2.0");
  elsewhere.installer = "https://evil.example/updates/windows/Kivaro-setup.exe";
  EXPECT_EQ(refusal(elsewhere, running, update_address, now),
            "the installer's address is not under the update address");
}

} // namespace
} // namespace kivaro::update
