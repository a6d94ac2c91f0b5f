// Template fonts to installed fonts. The dialogs name the platform's
// Japanese faces; Linux seldom has them, so a face that is not installed
// maps to an installed font of the same nature: "MS UI Gothic" to a
// proportional Japanese Gothic, "ＭＳ ゴシック" (and "MS Gothic") to a
// fixed-pitch one; IPA first, then Noto Sans CJK JP, then VL Gothic, then
// whatever fontconfig offers for Japanese. The dialogs are laid out from
// the metrics of the font chosen, so any of them fits.
#pragma once

#include <QFont>
#include <QImage>

#include "devidu/ui/FontSpec.h"
#include "devidu/ui/Geometry.h"
#include "devidu/ui/Image.h"

namespace devidu::ui::qt {

QFont ToQFont(const FontSpec& spec);
// The family ToQFont gives `spec`; empty when no font covers Japanese.
QString ChosenFamily(const FontSpec& spec);
// Base units of a font by the platform's rule: the average width of the 52
// Latin letters, rounded, and the line height.
BaseUnits MeasureBaseUnits(const QFont& font);
QImage ToQImage(const Image& image);

}  // namespace devidu::ui::qt
