#include "devidu/ui/qt/RichTextPane.h"

#include <QMouseEvent>
#include <QTextCharFormat>
#include <QTextCursor>

#include "devidu/ui/WebAddress.h"
#include "devidu/ui/qt/DarkPalette.h"

namespace devidu::ui::qt {
namespace {

constexpr QRgb kLinkColor = 0x0B57D0;
// On a dark ground: the same blue, lighter, so it stays readable.
constexpr QRgb kLinkColorOnDark = 0x8AB4F8;

// One character per line break, as the framework counts positions.
QString NormaliseLineBreaks(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

RichTextPane::RichTextPane(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setAcceptRichText(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  viewport()->setMouseTracking(true);
}

void RichTextPane::SetText(const QString& text) {
  text_ = NormaliseLineBreaks(text);
  Render();
}

QString RichTextPane::Text() const { return text_; }

void RichTextPane::SetAutoUrlDetect(bool on) {
  autoUrlDetect_ = on;
  Render();
}

// The links' colour follows the ground (the dark look comes after the text
// may have been set).
void RichTextPane::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && !text_.isEmpty()) Render();
}

// The text goes in piece by piece so that document positions equal the
// positions of the plain text: links are formatted runs, not markup.
void RichTextPane::Render() {
  const std::u16string utf16(reinterpret_cast<const char16_t*>(text_.utf16()),
                             static_cast<std::size_t>(text_.size()));
  links_ = autoUrlDetect_ ? FindWebAddresses(utf16) : std::vector<CharRange>{};
  clear();
  QTextCursor cursor(document());
  QTextCharFormat plain;
  long done = 0;
  for (const CharRange& link : links_) {
    cursor.insertText(text_.mid(done, link.min - done), plain);
    const QString address = text_.mid(link.min, link.max - link.min);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(address);
    format.setForeground(QColor::fromRgb(IsDark(palette()) ? kLinkColorOnDark : kLinkColor));
    format.setFontUnderline(true);
    cursor.insertText(address, format);
    done = link.max;
  }
  cursor.insertText(text_.mid(done), plain);
  moveCursor(QTextCursor::Start);
}

bool RichTextPane::LinkAt(const QPoint& point, CharRange* range) const {
  if (anchorAt(point).isEmpty()) return false;
  const long position = cursorForPosition(point).position();
  for (const CharRange& link : links_) {
    // The cursor position may sit just after the link's last character.
    if (position >= link.min && position <= link.max) {
      *range = link;
      return true;
    }
  }
  return false;
}

void RichTextPane::mousePressEvent(QMouseEvent* event) {
  CharRange range;
  if (linkHandler_ && event->button() == Qt::LeftButton &&
      LinkAt(event->position().toPoint(), &range)) {
    linkHandler_(MouseMessage::LButtonDown, range);
    event->accept();
    return;
  }
  QTextEdit::mousePressEvent(event);
}

void RichTextPane::mouseReleaseEvent(QMouseEvent* event) {
  CharRange range;
  if (linkHandler_ && event->button() == Qt::LeftButton &&
      LinkAt(event->position().toPoint(), &range)) {
    linkHandler_(MouseMessage::LButtonUp, range);
    event->accept();
    return;
  }
  QTextEdit::mouseReleaseEvent(event);
}

void RichTextPane::mouseMoveEvent(QMouseEvent* event) {
  CharRange range;
  viewport()->setCursor(LinkAt(event->position().toPoint(), &range) ? Qt::PointingHandCursor
                                                                    : Qt::IBeamCursor);
  QTextEdit::mouseMoveEvent(event);
}

}  // namespace devidu::ui::qt
