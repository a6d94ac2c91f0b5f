/*
 * Builds the text of one scan-list row from an entry: the name cut or padded to w UTF-16 code
 * units, then the size in KB and the date.
 */
#include "devidu/catalogue/ScanRow.h"

#include "devidu/platform/Text.h"

namespace devidu {

int ScanColumnWidth(int horizontalBaseUnit) {
  // A base unit of 7 gives 238 / 7 = 34 code units; zero or a negative value gives width 0, an
  // empty name column.
  return horizontalBaseUnit > 0 ? kScanColumnDialogUnits / horizontalBaseUnit : 0;
}

std::uint32_t SizeInKb(std::uint32_t size) {
  std::uint32_t kb = size / 1024;
  // Rounds down, so 2047 bytes gives 1, and 0 bytes stays 0.
  return (size > 0 && kb == 0) ? 1 : kb;
}

std::string FormatScanRow(const CUpdateObject& entry, int width) {
  // "%-w.ws" on UTF-16 text: cut to w code units, then pad with blanks.
  std::u16string name = platform::Utf8ToUtf16(entry.Name);
  std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  if (name.size() > w) {
    name.resize(w);
    // A cut between the two halves of a surrogate pair would leave a lone high surrogate, which
    // becomes '?' so that the conversion gets valid UTF-16 and the width stays w.
    if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF) name.back() = u'?';
  }
  name.append(w - name.size(), u' ');
  return platform::Utf16ToUtf8(name) +
         platform::Format(" %4luKB  (%s)", static_cast<unsigned long>(SizeInKb(entry.Size)),
                          entry.Date.c_str());
}

}  // namespace devidu
