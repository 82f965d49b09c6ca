/*
 * Checks what parse_manifest accepts and refuses, and how versions compare. Most cases start from
 * one complete manifest in which a single field is replaced or removed, so a refusal can be traced
 * to that field. Texts that are not a JSON object at all are tried separately. A refusal shows as
 * the string alternative of the result; its wording is not checked here.
 */
#include "manifest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <variant>
#include <vector>

namespace kivaro::update {
namespace {


// Sixty-four lower-case hexadecimal digits, the form the parser accepts.
const std::string hash(64, 'a');

// Builds the complete manifest and then changes one field. The value is parsed as JSON, so a
// string needs its own quotes: 200 becomes a number and "200" in quotes a string. The word
// <absent> removes the field, and an empty field name leaves the manifest as it is.
std::string manifest_with(const std::string& field, const std::string& value) {
  nlohmann::json fields = {
      {"version", "0.2.0"},
      {"installer", "https://kivaro.africa/updates/windows/Kivaro-0.2.0-setup.exe"},
      {"size", 4200000},
      {"sha256", hash},
      {"issued", "2026-12-18T09:00:00Z"},
      {"expires", "2027-01-17T09:00:00Z"},
      {"notes", "Receipts for every payment."},
  };
  if (value == "<absent>") {
    fields.erase(field);
  } else if (!field.empty()) {
    fields[field] = nlohmann::json::parse(value);
  }
  return fields.dump();
}

TEST(Manifest, ReadsEveryField) {
  const auto parsed = parse_manifest(manifest_with("", ""));
  ASSERT_TRUE(std::holds_alternative<Manifest>(parsed)) << std::get<std::string>(parsed);
  const auto& manifest = std::get<Manifest>(parsed);
  EXPECT_EQ(manifest.version_text, "0.2.0");
  EXPECT_EQ(manifest.version, (Version{0, 2, 0}));
  EXPECT_EQ(manifest.installer, "https://kivaro.africa/updates/windows/Kivaro-0.2.0-setup.exe");
  EXPECT_EQ(manifest.size, 4200000U);
  EXPECT_EQ(manifest.sha256, hash);
  EXPECT_EQ(utc_time_text(manifest.issued), "2026-12-18T09:00:00Z");
  EXPECT_EQ(utc_time_text(manifest.expires), "2027-01-17T09:00:00Z");
  EXPECT_EQ(manifest.notes, "Receipts for every payment.");
}

TEST(Manifest, RefusesWhatItCannotTrustToRead) {
  struct Case {
    std::string field;
    std::string value; // JSON, or "<absent>"
  };
  // Several values sit just past a limit: 268435457 is one byte more than 256 * 1024 * 1024, the
  // notes have 501 characters against 500, and the hashes have 63 digits, upper-case letters or a
  // "g". The dates include a day that does not exist, an hour of 24 and an offset other than Z.
  // The last expiry equals the default issue time, so a manifest must expire strictly later than
  // it was issued.
  const Case cases[] = {
      {"version", "<absent>"},          {"version", R"("0.2")"},
      {"version", R"("0.2.0.1")"},      {"version", R"("v0.2.0")"},
      {"version", R"("0.2.0 ")"},       {"version", R"("0..2")"},
      {"version", R"("1234567.0.0")"},  {"version", "200"},
      {"installer", "<absent>"},        {"installer", "7"},
      {"size", "<absent>"},             {"size", "0"},
      {"size", "-1"},                   {"size", "4.5"},
      {"size", R"("4200000")"},         {"size", "268435457"},
      {"sha256", "<absent>"},           {"sha256", '"' + std::string(63, 'a') + '"'},
      {"sha256", '"' + std::string(64, 'A') + '"'},
      {"sha256", '"' + std::string(63, 'a') + "g\""},
      {"issued", "<absent>"},           {"expires", "<absent>"},
      {"issued", R"("2026-12-18 09:00:00Z")"},
      {"issued", R"("2026-12-18T09:00:00+03:00")"},
      {"expires", R"("2027-02-30T09:00:00Z")"},
      {"expires", R"("2027-01-17T24:00:00Z")"},
      {"expires", R"("2026-12-18T09:00:00Z")"}, // not after it was issued
      {"notes", "<absent>"},            {"notes", "null"},
      {"notes", '"' + std::string(501, 'x') + '"'},
  };
  for (const Case& item : cases) {
    EXPECT_TRUE(std::holds_alternative<std::string>(parse_manifest(manifest_with(item.field, item.value))))
        << item.field << " = " << item.value;
  }
  // The last text is one byte over the manifest size limit.
  const std::vector<std::string> texts = {"", "[]", "\"text\"", "{", std::string(16 * 1024 + 1, ' ')};
  for (const std::string& text : texts) {
    EXPECT_TRUE(std::holds_alternative<std::string>(parse_manifest(text))) << text.substr(0, 20);
  }
}

TEST(Version, ComparesNumberByNumber) {
  EXPECT_LT(*parse_version("0.1.4"), *parse_version("0.2.0"));
  // Compared as text, "0.10.0" would come before "0.9.0"; as numbers, 10 follows 9.
  EXPECT_LT(*parse_version("0.9.0"), *parse_version("0.10.0"));
  EXPECT_LT(*parse_version("1.2.9"), *parse_version("1.2.10"));
  // Leading zeros do not change a number, so both texts name the same version.
  EXPECT_EQ(*parse_version("000.1.4"), *parse_version("0.1.4"));
  for (const char* text : {"", "1", "1.2", "1.2.", ".1.2", "1.2.3.", "1.-2.3", "1.2.3a", "a.b.c"}) {
    EXPECT_FALSE(parse_version(text)) << text;
  }
}

} // namespace
} // namespace kivaro::update
