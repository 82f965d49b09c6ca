#include "root_store.h"

#include "kivaro/relay.h"

#include <gtest/gtest.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kivaro::relay {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream input(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

int certificates_in(X509_STORE* store) {
  return sk_X509_OBJECT_num(X509_STORE_get0_objects(store));
}

TEST(RootStore, HoldsEveryCertificateOrNothing) {
  const std::string authority = read_file(KIVARO_TEST_AUTHORITY_DIR "/ca.pem");
  const std::string foreign = read_file(KIVARO_TEST_AUTHORITY_DIR "/foreign-ca.pem");
  ASSERT_FALSE(authority.empty());

  const RootStore one = root_store_from_pem(authority);
  ASSERT_TRUE(one);
  EXPECT_EQ(certificates_in(one.get()), 1);
  const RootStore two = root_store_from_pem(authority + foreign);
  ASSERT_TRUE(two);
  EXPECT_EQ(certificates_in(two.get()), 2);

  const std::string cut_short = authority.substr(0, authority.size() / 2);
  for (const std::string& unusable :
       {std::string(), std::string("not a certificate"), cut_short, authority + cut_short}) {
    EXPECT_FALSE(root_store_from_pem(unusable)) << unusable;
  }
}

TEST(ShippedSettings, AreTheServiceOriginMozillasRootsAndTheFixedTimes) {
  const Settings settings = shipped_settings();
  EXPECT_EQ(settings.base_address, "https://api.zarvion.net");
  EXPECT_EQ(settings.connect_timeout, std::chrono::seconds(10));
  EXPECT_EQ(settings.total_timeout, std::chrono::seconds(45));
  EXPECT_EQ(settings.idle_timeout, std::chrono::seconds(90));

  int packaged = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KIVARO_MOZILLA_ROOTS_DIR)) {
    packaged += entry.path().extension() == ".crt" ? 1 : 0;
  }
  const RootStore store = root_store_from_pem(settings.trusted_roots_pem);
  ASSERT_TRUE(store);
  EXPECT_EQ(certificates_in(store.get()), packaged);
}

} // namespace
} // namespace kivaro::relay
