/*
 * Checks asset lookup, content types, Brotli decompression, the embedded page files and the
 * responses built from them. The lookup tests run on a small hand-made table, so their expected
 * paths do not depend on the real page. The last two tests use the embedded table and compare its
 * decompressed contents with files read from KIVARO_PAGE_FOLDER while the test runs. A change to
 * the page's file list therefore has to be matched here.
 */
#include "kivaro/assets.h"

#include "kivaro/policy.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace kivaro {
namespace {

// Compresses text into one complete Brotli stream. The encoder takes size as the room available
// and sets it to the bytes written, so the final resize cuts the buffer down to the stream itself;
// leftover bytes would count as trailing data in the Decompress test.
std::vector<unsigned char> brotli(std::string_view text) {
  std::vector<unsigned char> output(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = output.size();
  const auto* input = reinterpret_cast<const std::uint8_t*>(text.data());
  EXPECT_EQ(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(), input,
                                  &size, output.data()),
            BROTLI_TRUE);
  output.resize(size);
  return output;
}

class LookupTest : public testing::Test {
protected:
  // One compressed body serves all the rows, because the lookup tests compare paths only. It has
  // to stay declared above table, since members are initialised in declaration order and the rows
  // use it.
  std::vector<unsigned char> bytes = brotli("x");
  std::vector<Asset> table{
      {"/index.html", bytes},        {"/app.js", bytes},
      {"/docs.html", bytes},         {"/guide/index.html", bytes},
      {"/fonts/Inter.woff2", bytes},
  };
};

TEST_F(LookupTest, FollowsTheRulesInOrderAndFallsBackToTheStartPage) {
  // An exact path wins; otherwise "/docs" is found by adding ".html" and "/guide" by adding
  // "/index.html". Whatever matches nothing gets the start page. The later rows show that the
  // request is taken literally: case counts, "%2E" is not decoded, ".." is not resolved, and a
  // trailing slash as in "/guide/" does not lead to "/guide/index.html".
  const struct {
    std::string_view request;
    std::string_view found;
  } cases[] = {
      {"/app.js", "/app.js"},
      {"/fonts/Inter.woff2", "/fonts/Inter.woff2"},
      {"/docs", "/docs.html"},
      {"/guide", "/guide/index.html"},
      {"/index", "/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/no-such-file.js", "/index.html"},
      {"/APP.JS", "/index.html"},
      {"/guide/", "/index.html"},
      {"app.js", "/index.html"},
      {"/app.js/", "/index.html"},
      {"/fonts/../app.js", "/index.html"},
      {"/app%2Ejs", "/index.html"},
  };
  for (const auto& entry : cases) {
    const Asset* asset = find_asset(table, entry.request);
    // Stops the test here on null, as the next line reads through the pointer.
    ASSERT_NE(asset, nullptr) << entry.request;
    EXPECT_EQ(asset->path, entry.found) << "request " << entry.request;
  }
}

TEST_F(LookupTest, ATableWithoutAStartPageFindsNothingForUnknownPaths) {
  // The fallback is itself a row of the table, so without "/index.html" there is nothing to fall
  // back to and the result is null.
  const std::vector<Asset> without_start_page{{"/app.js", bytes}};
  EXPECT_EQ(find_asset(without_start_page, "/missing"), nullptr);
}

TEST(ContentType, FollowsTheFileName) {
  // The last extension decides: "/app.js.map" ends in ".map", which has no type of its own, so it
  // gets the same general type as "/unknown.bin".
  const struct {
    std::string_view path;
    std::string_view type;
  } cases[] = {
      {"/index.html", "text/html"},
      {"/app.js", "text/javascript"},
      {"/app.css", "text/css"},
      {"/img/kivaro-logo-icon-ink.svg", "image/svg+xml"},
      {"/img/icon.png", "image/png"},
      {"/fonts/Inter.woff2", "font/woff2"},
      {"/fonts/OFL-Inter.txt", "text/plain; charset=utf-8"},
      {"/unknown.bin", "application/octet-stream"},
      {"/app.js.map", "application/octet-stream"},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(content_type(entry.path), entry.type) << entry.path;
  }
}

TEST(Decompress, RoundTripsAndRefusesDamagedData) {
  // 100,000 equal characters shrink to a tiny stream, so the output is far longer than the input
  // and its size cannot be judged from the compressed length.
  const std::string text(100'000, 'k');
  const auto compressed = brotli(text);
  EXPECT_EQ(decompress(compressed), text);
  // Compressed empty text is still a valid stream and yields an empty string. That differs from
  // the zero-byte input at the end of this test, which is no stream at all and yields no value.
  EXPECT_EQ(decompress(brotli("")), "");

  // Without its last two bytes the stream never reaches its end, so the partial text must not be
  // returned as if it were whole.
  const std::vector<unsigned char> truncated(compressed.begin(), compressed.end() - 2);
  EXPECT_FALSE(decompress(truncated).has_value());
  // The stream is complete here, but one byte follows it; the input has to be used up exactly.
  auto trailing = brotli("abc");
  trailing.push_back(0);
  EXPECT_FALSE(decompress(trailing).has_value());
  const std::vector<unsigned char> garbage{0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(decompress(garbage).has_value());
  EXPECT_FALSE(decompress({}).has_value());
}

std::string read_page_file(std::string_view path) {
  // Binary mode keeps line endings and font bytes unchanged. A file that cannot be opened reads as
  // an empty string, so it shows up as a mismatch in the caller's comparison.
  std::ifstream input{std::string{KIVARO_PAGE_FOLDER} + std::string{path}, std::ios::binary};
  return {std::istreambuf_iterator<char>{input}, std::istreambuf_iterator<char>{}};
}

TEST(EmbeddedAssets, HoldsTheSixteenPageFilesExactly) {
  // The order is part of the check, because rows are compared by index.
  const std::vector<std::string_view> expected{
      "/index.html",
      "/app.js",
      "/api.js",
      "/demo.js",
      "/kiswahili.js",
      "/qr.js",
      "/app.css",
      "/img/kivaro-logo-icon-ink.svg",
      "/img/kivaro-logo-icon-white.svg",
      "/img/icon.png",
      "/fonts/Inter.woff2",
      "/fonts/InterTight.woff2",
      "/fonts/JetBrainsMono.woff2",
      "/fonts/OFL-Inter.txt",
      "/fonts/OFL-InterTight.txt",
      "/fonts/OFL-JetBrainsMono.txt",
  };
  const AssetTable table = embedded_assets();
  // Stops on a different count, which keeps table[index] below within range.
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    EXPECT_EQ(table[index].path, expected[index]);
    // A failed decompression gives an empty optional, which is unequal to any string, so it fails
    // even against an empty file.
    EXPECT_EQ(decompress(table[index].compressed), read_page_file(expected[index]))
        << expected[index];
  }
}

TEST(AnswerAsset, HtmlAnswersCarryThePolicyAndOthersDoNot) {
  const std::string policy = content_security_policy();
  // The type and the policy follow the file that was found, not the request: "/no-such-file.js"
  // falls back to the start page and is therefore answered as HTML with the policy.
  const struct {
    std::string_view request;
    std::string_view type;
    std::string_view file;
    bool carries_policy;
  } cases[] = {
      {"/", "text/html", "/index.html", true},
      {"/no-such-file.js", "text/html", "/index.html", true},
      {"/index", "text/html", "/index.html", true},
      {"/app.css", "text/css", "/app.css", false},
      {"/app.js", "text/javascript", "/app.js", false},
      {"/fonts/JetBrainsMono.woff2", "font/woff2", "/fonts/JetBrainsMono.woff2", false},
  };
  for (const auto& entry : cases) {
    const auto answer = asset_response(embedded_assets(), entry.request, policy);
    ASSERT_TRUE(answer.has_value()) << entry.request;
    EXPECT_EQ(answer->content_type, entry.type) << entry.request;
    EXPECT_EQ(answer->body, read_page_file(entry.file)) << entry.request;
    EXPECT_EQ(answer->policy.has_value(), entry.carries_policy) << entry.request;
    if (entry.carries_policy) {
      EXPECT_EQ(answer->policy, policy);
    }
  }
}

} // namespace
} // namespace kivaro
