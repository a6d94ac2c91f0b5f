// Template fonts to installed fonts. The dialogs name the platform's
// Japanese faces; Linux has others, so each face maps to an installed font
// of the same nature: "MS UI Gothic" to a proportional Japanese Gothic,
// "ＭＳ ゴシック" (and "MS Gothic") to a fixed-pitch one.
#pragma once

#include <QFont>
#include <QImage>

#include "ui/FontSpec.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

namespace devidu::ui::qt {

QFont ToQFont(const FontSpec& spec);
// Base units of a font by the platform's rule: the average width of the 52
// Latin letters, rounded, and the line height.
BaseUnits MeasureBaseUnits(const QFont& font);
QImage ToQImage(const Image& image);

}  // namespace devidu::ui::qt
