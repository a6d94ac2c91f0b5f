/*
 * Builds the application icon from one resource image per listed size, returning a null icon if
 * any size is missing; it is applied only when none is set yet.
 */
#include "devidu/ui/qt/WindowIcon.h"

#include <QApplication>
#include <QPixmap>

#include "devidu/ui/Resources.h"
#include "devidu/ui/qt/FontMapper.h"

namespace devidu::ui::qt {

QIcon WindowIcon() {
  QIcon icon;
  for (int size : kWindowIconSizes) {
    const Image image = Resources::WindowIcon(size);
    if (image.IsNull()) return QIcon();
    icon.addPixmap(QPixmap::fromImage(ToQImage(image)));
  }
  return icon;
}

void ApplyWindowIcon() {
  if (!QApplication::windowIcon().isNull()) return;
  const QIcon icon = WindowIcon();
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

}  // namespace devidu::ui::qt
