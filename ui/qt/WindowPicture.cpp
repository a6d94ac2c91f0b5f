#include "devidu/ui/qt/WindowPicture.h"

#include <QApplication>
#include <QPixmap>

#include "devidu/ui/qt/QtDialogWindow.h"

namespace devidu::ui::qt {

bool SaveWindowPicture(DialogWindow& window, const std::string& path) {
  auto* qtWindow = dynamic_cast<QtDialogWindow*>(&window);
  if (qtWindow == nullptr) return false;
  // Layout and paint events of the first showing run before the picture.
  QApplication::processEvents();
  return qtWindow->Widget()->grab().save(QString::fromStdString(path), "PNG");
}

}  // namespace devidu::ui::qt
