// The module's icon on the Qt back end: every window carries it, at every
// size the desktop files have, and the PNG files under data/icons/ are the
// very drawing the windows use. The test writes the drawing at each size
// under <build>/icons/ as well, so a changed drawing is copied from there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <map>

#include "devidu/res/ModuleIcon.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/qt/FontMapper.h"
#include "devidu/ui/qt/QtDialogWindow.h"
#include "devidu/ui/qt/WindowIcon.h"

namespace devidu::ui::qt {
namespace {

QString IconPath(const char* root, int size) {
  return QStringLiteral("%1/icons/hicolor/%2x%2/apps/devidu.png")
      .arg(QLatin1String(root))
      .arg(size);
}

TEST(WindowIconTest, DesktopFilesAreTheDrawingAtEachSize) {
  std::map<int, QImage> drawings;
  for (int size : kWindowIconSizes) {
    const QString fresh = IconPath(DEVIDU_BINARY_DIR, size);
    QDir().mkpath(QFileInfo(fresh).path());
    drawings[size] = ToQImage(res::DrawModuleIcon(size));
    ASSERT_TRUE(drawings[size].save(fresh));
  }
  for (int size : kWindowIconSizes) {
    SCOPED_TRACE(size);
    const QString fresh = IconPath(DEVIDU_BINARY_DIR, size);
    const QImage& drawn = drawings[size];
    const QImage committed(IconPath(DEVIDU_SOURCE_DIR "/data", size));
    ASSERT_FALSE(committed.isNull()) << "missing; copy it from " << fresh.toStdString();
    ASSERT_EQ(committed.size(), QSize(size, size));
    EXPECT_EQ(committed.convertToFormat(QImage::Format_ARGB32), drawn)
        << "differs from the drawing; copy it from " << fresh.toStdString();
    // Something is drawn: the corners are clear, the middle is not.
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(size / 2, size / 2)), 255);
  }
}

TEST(WindowIconTest, EveryWindowCarriesTheIcon) {
  const QIcon icon = WindowIcon();
  ASSERT_FALSE(icon.isNull());
  for (int id : {30101, 30102, 30103, 30104, 30241}) {
    SCOPED_TRACE(id);
    Dialog dialog(id);
    ASSERT_TRUE(dialog.Create());
    QWidget* widget = dynamic_cast<QtDialogWindow&>(*dialog.Window()).Widget();
    const QIcon shown = widget->windowIcon();
    ASSERT_FALSE(shown.isNull());
    for (int size : kWindowIconSizes) {
      EXPECT_EQ(shown.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32))
          << size;
    }
    dialog.DestroyWindow();
  }
  // Message boxes are windows of the program too.
  QIcon boxIcon;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxIcon = box->windowIcon();
      box->accept();
    }
  });
  CurrentBackend().ShowMessageBox(MessageBoxRequest{});
  EXPECT_FALSE(boxIcon.isNull());
}

}  // namespace
}  // namespace devidu::ui::qt
