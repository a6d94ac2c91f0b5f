// Draws the rows of a check-list. The rows' texts are laid out in columns
// for a fixed-pitch font, one column per UTF-16 code unit, but a Japanese
// character is two columns wide on screen: drawn as they stand, the
// columns after a Japanese name slide to the right, and the row ends
// beyond the list's edge. So each blank-separated word starts at its
// code-unit column (never over the word before it), and when the row is
// wider than the list, the words move left together as far as needed,
// which eats into the widest gap of blanks first in practice (the padding
// after the name). Disabled rows are drawn in a grey that stays readable
// on the list's ground.
#pragma once

#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <vector>

namespace devidu::ui::qt {

class CheckListDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  struct Word {
    QString text;
    int x;  // pixels from the left of the text area
  };
  // The words of a row's `text` and where they are drawn in a text area
  // `width` pixels wide, in the font of `metrics`.
  static std::vector<Word> LayOut(const QString& text, const QFontMetrics& metrics, int width);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace devidu::ui::qt
