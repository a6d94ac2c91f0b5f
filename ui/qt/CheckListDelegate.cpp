/*
 * Paints the rows of a check list. The style draws the ground, selection, check mark and focus
 * with the text removed, and the delegate then draws the text itself word by word. LayOut places
 * each word at its character column using a fixed cell width taken from the digit zero, so
 * space-aligned columns line up. When the text is wider than the room, it pulls words left.
 */
#include "devidu/ui/qt/CheckListDelegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace devidu::ui::qt {
namespace {

// Pixels between the check mark's column and the text.
constexpr int kTextIndent = 2;
// Share of the text colour in the grey of a disabled row (the rest is the
// list's ground): lighter than enabled rows, still easy to read.
constexpr double kDisabledTextShare = 0.55;

// `share` is a's part and the rest is b's. Alpha is not carried over, so the result is opaque.
// Black on white at 0.55 gives 0.45 on each channel.
QColor Blend(const QColor& a, const QColor& b, double share) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * share + b.redF() * (1 - share)),
                          static_cast<float>(a.greenF() * share + b.greenF() * (1 - share)),
                          static_cast<float>(a.blueF() * share + b.blueF() * (1 - share)));
}

}  // namespace

std::vector<CheckListDelegate::Word> CheckListDelegate::LayOut(const QString& text,
                                                               const QFontMetrics& metrics,
                                                               int width) {
  const int cell = metrics.horizontalAdvance(QLatin1Char('0'));
  // Overflow of the text at cell width, zero when it fits. For six characters, an 8-pixel cell and
  // 40 pixels of room, the shift is 48 − 40 = 8.
  const int shift = std::max(0, static_cast<int>(text.size()) * cell - width);
  std::vector<Word> words;
  int end = 0;  // right end of the word before
  for (qsizetype i = 0; i < text.size();) {
    if (text[i] == QLatin1Char(' ')) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    while (i < text.size() && text[i] != QLatin1Char(' ')) ++i;
    const QString word = text.mid(start, i - start);
    const int column = static_cast<int>(start) * cell;
    // The first word keeps its column; later words move left by the shift but stay at least one
    // cell past the previous word. In "ab  cd" with shift 8 and "ab" 16 pixels wide, "cd" lands at
    // max(32 − 8, 24) = 24.
    const int x = words.empty() ? column : std::max(column - shift, end + cell);
    words.push_back(Word{word, x});
    // Uses the word's real advance, so words wider than their cells push the following words
    // right.
    end = x + metrics.horizontalAdvance(word);
  }
  return words;
}

void CheckListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
  area.setLeft(area.left() + kTextIndent);
  // The text area starts just after the check-mark column plus the indent, and reaches the row's
  // right edge.
  area.setRight(opt.rect.right());
  const QString text = opt.text;
  // Cleared so the style draws no text of its own over the words drawn below.
  opt.text.clear();
  // Ground, selection, check mark and focus as the style draws them.
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  const bool enabled = (opt.state & QStyle::State_Enabled) != 0;
  const bool selected = (opt.state & QStyle::State_Selected) != 0;
  QColor colour =
      opt.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
  if (!enabled) {
    // A disabled row uses this grey even when selected, since the Active text and base colours are
    // blended regardless of selection.
    colour = Blend(opt.palette.color(QPalette::Active, QPalette::Text),
                   opt.palette.color(QPalette::Active, QPalette::Base), kDisabledTextShare);
  }
  // Saved and restored so the clip, pen and font set here do not leak into later painting.
  painter->save();
  painter->setFont(opt.font);
  painter->setPen(colour);
  painter->setClipRect(area);
  const QFontMetrics metrics(opt.font);
  // Centres the font's height in the area and adds the ascent to reach the baseline.
  const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
  for (const Word& word : LayOut(text, metrics, area.width())) {
    // word.x is relative to the area's left edge; the clip cuts any word that runs past the right
    // edge.
    painter->drawText(QPoint(area.left() + word.x, baseline), word.text);
  }
  painter->restore();
}

}  // namespace devidu::ui::qt
