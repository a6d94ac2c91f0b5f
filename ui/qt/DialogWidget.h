// The QDialog behind a dialog: routes the close box and Escape to the
// dialog's DispatchClose and the left mouse button to the dialog's
// handlers, in client coordinates. Plain labels pass their presses up to
// here, so a click on a static text reaches the dialog.
#pragma once

#include <QDialog>
#include <functional>

namespace devidu::ui {
class Dialog;
}

namespace devidu::ui::qt {

class DialogWidget : public QDialog {
 public:
  DialogWidget(Dialog& owner, QWidget* parent);

  // The widget the controls sit on, when it is not the dialog itself;
  // mouse positions reach the dialog in its coordinates.
  void SetClientArea(QWidget* area) { clientArea_ = area; }
  // Runs after each change of the window's size.
  void SetResizeHandler(std::function<void()> handler) { onResize_ = std::move(handler); }

  void reject() override;
  void accept() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPoint ToClient(const QPoint& p) const;

  Dialog& owner_;
  QWidget* clientArea_ = nullptr;
  std::function<void()> onResize_;
};

}  // namespace devidu::ui::qt
