/*
 * Converts UTF-8 test text to another charset with iconv, and throws when the charset is unknown
 * or the text cannot be written in it.
 */
#include "tests/support/Encodings.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace devidu::test {

std::string EncodeAs(const std::string& utf8, const std::string& charset) {
  iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv: no " + charset);
  std::string out;
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char buffer[1024];
  // Converts in 1024-byte chunks. E2BIG only means the buffer is full, so the loop appends the
  // chunk and continues, while any other failure throws.
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      iconv_close(cd);
      throw std::runtime_error("iconv: text has no form in " + charset);
    }
  }
  iconv_close(cd);
  return out;
}

std::string Utf16LeWithBom(const std::string& utf8) {
  // Prefixes the little-endian byte-order mark FF FE.
  return "\xFF\xFE" + EncodeAs(utf8, "UTF-16LE");
}

}  // namespace devidu::test
