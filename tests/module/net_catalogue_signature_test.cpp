// The rules of signed catalogues that need no signature to show: when an
// "expires=" value stops holding, and how the policy setting is read.
#include <gtest/gtest.h>

#include <ctime>

#include "devidu/host/CRegistry.h"
#include "devidu/net/CatalogueSignature.h"
#include "tests/support/SandboxHome.h"

namespace devidu::net {
namespace {

std::time_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return ::timegm(&time);
}

// A day holds through its last second, UTC; a time holds through itself.
// Anything else is not a date (the catalogue is then refused).
TEST(CatalogueSignature, ExpiryLimit) {
  const struct {
    const char* value;
    std::optional<std::time_t> limit;
  } cases[] = {
      {"2027-06-30", Utc(2027, 6, 30, 23, 59, 59)},
      {"2027-12-31", Utc(2027, 12, 31, 23, 59, 59)},
      {"2028-02-29", Utc(2028, 2, 29, 23, 59, 59)},
      {"2027-06-30T12:00:00Z", Utc(2027, 6, 30, 12, 0, 0)},
      {"2027-06-30T00:00:00Z", Utc(2027, 6, 30, 0, 0, 0)},
      {"2027-02-29", std::nullopt},
      {"2100-02-29", std::nullopt},
      {"2027-13-01", std::nullopt},
      {"2027-06-31", std::nullopt},
      {"2027-6-30", std::nullopt},
      {"2027/06/30", std::nullopt},
      {"2027-06-30T12:00:00", std::nullopt},  // no zone: not UTC by its own word
      {"2027-06-30T12:00:00+09:00", std::nullopt},
      {"2027-06-30T24:00:00Z", std::nullopt},
      {"2027-06-30 12:00:00Z", std::nullopt},
      {"", std::nullopt},
      {"tomorrow", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ExpiryLimit(c.value), c.limit);
  }
}

// A mistyped policy never switches the check off.
TEST(CatalogueSignature, PolicySetting) {
  test::SandboxHome home;
  const struct {
    const char* value;  // nullptr: not set
    SignaturePolicy policy;
  } cases[] = {
      {nullptr, SignaturePolicy::Auto},  {"auto", SignaturePolicy::Auto},
      {"AUTO", SignaturePolicy::Auto},   {"required", SignaturePolicy::Required},
      {"off", SignaturePolicy::Off},     {" Off ", SignaturePolicy::Off},
      {"of", SignaturePolicy::Required}, {"0", SignaturePolicy::Required},
      {"no", SignaturePolicy::Required},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(not set)");
    if (c.value != nullptr) CRegistry::Write("Network", "Signature", c.value);
    EXPECT_EQ(ReadSignaturePolicy(), c.policy);
  }
  // With no key found, only "required" asks for a signature; one key file,
  // even one that is not a key, makes "auto" ask too.
  const std::vector<platform::TrustedKeyFile> none;
  const std::vector<platform::TrustedKeyFile> broken = {{"/x/broken.pub", std::nullopt}};
  EXPECT_FALSE(SignatureRequired(SignaturePolicy::Auto, none));
  EXPECT_TRUE(SignatureRequired(SignaturePolicy::Auto, broken));
  EXPECT_TRUE(SignatureRequired(SignaturePolicy::Required, none));
  EXPECT_FALSE(SignatureRequired(SignaturePolicy::Off, broken));
}

}  // namespace
}  // namespace devidu::net
