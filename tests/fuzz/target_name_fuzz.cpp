// Symbolic install names ("DERAVE7:solar\x.dat") from raw bytes.
//
// Invariants (TargetNameCheck.h): a name is either refused or lies inside its
// base folder, at the place an independent lexical model gives, with no NUL
// or control character and no ".", ".." or empty component; and the prefix
// is matched without regard to case.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devidu/catalogue/TargetFileName.h"
#include "devidu/platform/Text.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/TargetNameCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  devidu::fuzz::UseFuzzDataHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace devidu;
  const std::string_view name = fuzz::AsText(data, size);
  fuzz::CheckTargetName(name);

  const std::size_t colon = name.find(':');
  if (colon != std::string_view::npos) {
    const std::string upper =
        platform::ToUpperAscii(name.substr(0, colon)) + std::string(name.substr(colon));
    const std::string lower =
        platform::ToLowerAscii(name.substr(0, colon)) + std::string(name.substr(colon));
    const std::string target = MakeTargetFileName(std::string(name));
    FUZZ_CHECK(MakeTargetFileName(upper) == target);
    FUZZ_CHECK(MakeTargetFileName(lower) == target);
  }
  return 0;
}
