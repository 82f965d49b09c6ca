#include "root_store.h"

#include "kivaro/relay.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kivaro::relay {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream input(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

std::vector<Certificate> certificates_of(const std::string& pem) {
  const std::unique_ptr<BIO, decltype(&BIO_free)> input(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  std::vector<Certificate> certificates;
  while (X509* read = PEM_read_bio_X509(input.get(), nullptr, nullptr, nullptr)) {
    certificates.emplace_back(read);
  }
  ERR_clear_error();
  return certificates;
}

int parsed_in(X509_STORE* store) {
  return sk_X509_OBJECT_num(X509_STORE_get0_objects(store));
}

// Whether the store hands out this certificate when a chain asks for its subject.
bool finds(X509_STORE* store, X509* certificate) {
  const std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(
      X509_STORE_CTX_new(), &X509_STORE_CTX_free);
  if (!context || X509_STORE_CTX_init(context.get(), store, nullptr, nullptr) != 1) {
    return false;
  }
  STACK_OF(X509)* named = X509_STORE_CTX_get1_certs(context.get(), X509_get_subject_name(certificate));
  bool found = false;
  for (int index = 0; index < sk_X509_num(named); ++index) {
    found = found || X509_cmp(sk_X509_value(named, index), certificate) == 0;
  }
  sk_X509_pop_free(named, X509_free);
  return found;
}

TEST(RootStore, FindsEveryCertificateByItsSubjectOrHoldsNothing) {
  const std::string authority = read_file(KIVARO_TEST_AUTHORITY_DIR "/ca.pem");
  const std::string foreign = read_file(KIVARO_TEST_AUTHORITY_DIR "/foreign-ca.pem");
  const auto authority_certificate = std::move(certificates_of(authority).at(0));
  const auto foreign_certificate = std::move(certificates_of(foreign).at(0));

  const RootStore one = root_store_from_pem(authority);
  ASSERT_TRUE(one);
  EXPECT_EQ(parsed_in(one.get()), 0) << "a root is parsed when a chain first asks for it";
  EXPECT_TRUE(finds(one.get(), authority_certificate.get()));
  EXPECT_EQ(parsed_in(one.get()), 1);
  EXPECT_FALSE(finds(one.get(), foreign_certificate.get()));

  const RootStore two = root_store_from_pem(authority + foreign);
  ASSERT_TRUE(two);
  EXPECT_TRUE(finds(two.get(), foreign_certificate.get()));
  EXPECT_TRUE(finds(two.get(), authority_certificate.get()));

  const std::string cut_short = authority.substr(0, authority.size() / 2);
  const std::string key_block = "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
  for (const std::string& unusable : {std::string(), std::string("not a certificate"), cut_short,
                                      authority + cut_short, authority + key_block}) {
    EXPECT_FALSE(root_store_from_pem(unusable)) << unusable;
  }
}

TEST(ShippedSettings, AreTheServiceOriginMozillasRootsAndTheFixedTimes) {
  const Settings settings = shipped_settings();
  EXPECT_EQ(settings.base_address, "https://api.zarvion.net");
  EXPECT_EQ(settings.connect_timeout, std::chrono::seconds(10));
  EXPECT_EQ(settings.total_timeout, std::chrono::seconds(45));
  EXPECT_EQ(settings.idle_timeout, std::chrono::seconds(90));

  const RootStore store = root_store_from_pem(settings.trusted_roots_pem);
  ASSERT_TRUE(store);
  int packaged = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KIVARO_MOZILLA_ROOTS_DIR)) {
    if (entry.path().extension() != ".crt") {
      continue;
    }
    ++packaged;
    for (const auto& root : certificates_of(read_file(entry.path()))) {
      EXPECT_TRUE(finds(store.get(), root.get())) << entry.path();
    }
  }
  EXPECT_EQ(parsed_in(store.get()), packaged);
}

} // namespace
} // namespace kivaro::relay
