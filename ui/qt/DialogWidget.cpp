#include "devidu/ui/qt/DialogWidget.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include "devidu/ui/Dialog.h"

namespace devidu::ui::qt {

DialogWidget::DialogWidget(Dialog& owner, QWidget* parent) : QDialog(parent), owner_(owner) {}

// The dialog decides whether and how it ends (EndDialog calls done()).
// QDialog routes Escape and the close event here; a close event that
// leaves the window shown is ignored, so the window manager keeps it.
void DialogWidget::reject() { owner_.DispatchClose(); }
void DialogWidget::accept() { owner_.DispatchCommand(kIdOk); }

QPoint DialogWidget::ToClient(const QPoint& p) const {
  return clientArea_ ? clientArea_->mapFrom(this, p) : p;
}

void DialogWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint p = ToClient(event->position().toPoint());
    owner_.OnLButtonDown(Point{p.x(), p.y()});
  }
  QDialog::mousePressEvent(event);
}

void DialogWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint p = ToClient(event->position().toPoint());
    owner_.OnLButtonUp(Point{p.x(), p.y()});
  }
  QDialog::mouseReleaseEvent(event);
}

void DialogWidget::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (onResize_) onResize_();
}

}  // namespace devidu::ui::qt
