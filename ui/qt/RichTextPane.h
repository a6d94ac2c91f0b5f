// The read-only rich text pane. Web addresses found in its text are shown
// as links; with link events on, a press or release of the left button
// over a link is reported (with the link's character range) instead of
// moving the selection.
#pragma once

#include <QTextEdit>
#include <functional>
#include <vector>

#include "devidu/ui/Geometry.h"
#include "devidu/ui/LinkEvent.h"

namespace devidu::ui::qt {

class RichTextPane : public QTextEdit {
 public:
  using LinkHandler = std::function<void(MouseMessage, CharRange)>;

  explicit RichTextPane(QWidget* parent);

  void SetText(const QString& text);
  QString Text() const;
  void SetAutoUrlDetect(bool on);
  void SetLinkHandler(LinkHandler handler) { linkHandler_ = std::move(handler); }
  const std::vector<CharRange>& Links() const { return links_; }

 protected:
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  bool LinkAt(const QPoint& point, CharRange* range) const;
  void Render();

  QString text_;
  bool autoUrlDetect_ = false;
  std::vector<CharRange> links_;
  LinkHandler linkHandler_;
};

}  // namespace devidu::ui::qt
