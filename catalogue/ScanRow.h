// The text of one row of the scan list: the name in a column of fixed
// width, the size in KB and the date,
//   "<name padded or cut to w> %4ldKB  (<date>)"
// laid out for a fixed-pitch font. Widths count UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>

#include "devidu/catalogue/UpdateObject.h"

namespace devidu {

inline constexpr int kScanColumnDialogUnits = 238;

// w = 238 / the dialog's horizontal base unit (integer division).
int ScanColumnWidth(int horizontalBaseUnit);

// Size in KB as the list shows it: rounded down, but any size from 1 to
// 1023 bytes shows as 1.
std::uint32_t SizeInKb(std::uint32_t size);

std::string FormatScanRow(const CUpdateObject& entry, int width);

}  // namespace devidu
