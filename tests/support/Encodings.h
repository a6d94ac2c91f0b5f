// Test data in other encodings, made from UTF-8 sources with iconv, so the
// tests show the bytes a Japanese system or an editor would write.
#pragma once

#include <string>

namespace devidu::test {

// `utf8` converted to `charset` ("CP932", "EUC-JP", ...) by iconv; throws
// std::runtime_error when a character has no form there.
std::string EncodeAs(const std::string& utf8, const std::string& charset);

// UTF-16LE with the byte-order mark FF FE, as a Windows editor saves it.
std::string Utf16LeWithBom(const std::string& utf8);

}  // namespace devidu::test
