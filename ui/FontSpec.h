// A font as a dialog template or a program asks for it. Back ends map the
// face names to installed fonts.
#pragma once

#include <string>

#include "devidu/Export.h"

namespace devidu::ui {

// Pitch and family byte as the platform's font records have it.
inline constexpr int kFixedPitch = 0x01;
inline constexpr int kFamilyModern = 0x30;
inline constexpr int kShiftJisCharset = 128;
inline constexpr int kWeightNormal = 400;
inline constexpr int kDefaultPointSize = 9;

struct DEVIDU_EXPORT FontSpec {
  std::string face;
  int pointSize = 9;  // used when height is 0
  int height = 0;     // character height in pixels; 0: from pointSize
  int width = 0;      // average width in pixels; 0: the face's own
  int weight = kWeightNormal;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charset = kShiftJisCharset;
  int pitchAndFamily = 0;
  bool operator==(const FontSpec&) const = default;
};

}  // namespace devidu::ui
