#include "devidu/ui/qt/FontMapper.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace devidu::ui::qt {
namespace {

// Japanese Gothic families found on Linux desktops, best first: the IPA
// fonts the dialogs were first laid out with, then Noto Sans CJK JP (most
// desktops' default), then VL Gothic.
const QStringList kProportionalGothic = {"IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP",
                                         "VL PGothic", "VL Pゴシック"};
const QStringList kFixedGothic = {"IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "VL Gothic",
                                  "VL ゴシック"};

bool WantsFixedPitch(const FontSpec& spec) {
  const QString face = QString::fromStdString(spec.face);
  return face == QStringLiteral("ＭＳ ゴシック") || face == QStringLiteral("MS Gothic") ||
         (spec.pitchAndFamily & kFixedPitch) != 0 || (spec.pitchAndFamily & 0xF0) == kFamilyModern;
}

// The template's face when installed, else the first installed family of
// `preferred`, else the first family that fontconfig says covers Japanese
// (a fixed-pitch one for `fixed`); empty when there is none at all.
QString ChooseFamily(const QString& face, const QStringList& preferred, bool fixed) {
  const QStringList installed = QFontDatabase::families();
  if (!face.isEmpty() && installed.contains(face, Qt::CaseInsensitive)) return face;
  for (const QString& family : preferred) {
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  }
  const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
  for (const QString& family : japanese) {
    if (QFontDatabase::isFixedPitch(family) == fixed) return family;
  }
  return japanese.isEmpty() ? QString() : japanese.front();
}

}  // namespace

QString ChosenFamily(const FontSpec& spec) {
  const bool fixed = WantsFixedPitch(spec);
  return ChooseFamily(QString::fromStdString(spec.face), fixed ? kFixedGothic : kProportionalGothic,
                      fixed);
}

QFont ToQFont(const FontSpec& spec) {
  const bool fixed = WantsFixedPitch(spec);
  QFont font;
  const QString family = ChosenFamily(spec);
  if (!family.isEmpty()) font.setFamily(family);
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
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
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
