// The launcher and the window name the same application, so a dock or a
// Wayland compositor can match a window to its launcher: the desktop file
// is named after the application id the windows report
// (QGuiApplication::desktopFileName), and its StartupWMClass is the class
// the windows carry in WM_CLASS on X11 (the application's name).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include "devidu/ui/qt/QtBackend.h"

namespace devidu::ui::qt {
namespace {

TEST(DesktopEntryQtTest, LauncherMatchesWhatTheWindowsReport) {
  // The back end the tests run under made the application, as devidu does.
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), kDesktopFileName);
  EXPECT_EQ(QCoreApplication::applicationName().toStdString(), kApplicationName);

  // The launcher as cmake installs it.
  QFile entry(QStringLiteral(DEVIDU_BINARY_DIR "/data/%1.desktop")
                  .arg(QGuiApplication::desktopFileName()));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << entry.fileName().toStdString();
  QStringList wmClasses;
  QStringList execs;
  for (const QByteArray& line : entry.readAll().split('\n')) {
    if (line.startsWith("StartupWMClass=")) wmClasses << QString::fromUtf8(line.mid(15));
    if (line.startsWith("Exec=")) execs << QString::fromUtf8(line.mid(5));
  }
  EXPECT_EQ(wmClasses, QStringList{QCoreApplication::applicationName()});
  // The launcher starts the program whose windows these are.
  ASSERT_EQ(execs.size(), 1);
  EXPECT_TRUE(execs[0].startsWith(QCoreApplication::applicationName() + " "));
}

}  // namespace
}  // namespace devidu::ui::qt
