#include "ui/qt/FontMapper.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace devidu::ui::qt {
namespace {

// Preferred installed families, best first.
const QStringList kProportionalGothic = {"IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP",
                                         "VL PGothic", "TakaoPGothic"};
const QStringList kFixedGothic = {"IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP",
                                  "VL Gothic", "TakaoGothic"};

QString FirstInstalled(const QStringList& families) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : families) {
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  }
  return families.front();
}

bool WantsFixedPitch(const FontSpec& spec) {
  const QString face = QString::fromStdString(spec.face);
  return face == QStringLiteral("ＭＳ ゴシック") || face == QStringLiteral("MS Gothic") ||
         (spec.pitchAndFamily & kFixedPitch) != 0 || (spec.pitchAndFamily & 0xF0) == kFamilyModern;
}

}  // namespace

QFont ToQFont(const FontSpec& spec) {
  const bool fixed = WantsFixedPitch(spec);
  static const QString proportional = FirstInstalled(kProportionalGothic);
  static const QString fixedFamily = FirstInstalled(kFixedGothic);
  QFont font(fixed ? fixedFamily : proportional);
  font.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
  font.setFixedPitch(fixed);
  if (spec.height > 0) {
    font.setPixelSize(spec.height);
  } else {
    font.setPointSize(spec.pointSize > 0 ? spec.pointSize : kDefaultPointSize);
  }
  font.setWeight(spec.weight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(spec.italic);
  font.setUnderline(spec.underline);
  font.setStrikeOut(spec.strikeOut);
  return font;
}

BaseUnits MeasureBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return BaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

QImage ToQImage(const Image& image) {
  QImage out(image.width, image.height, QImage::Format_ARGB32);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) out.setPixel(x, y, image.At(x, y));
  }
  return out;
}

}  // namespace devidu::ui::qt
