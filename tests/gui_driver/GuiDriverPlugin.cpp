// Drives the real `devidu gui` for end-to-end tests, from inside the
// program as a Qt generic plug-in: the test starts it with
// QT_PLUGIN_PATH naming the folder above generic/ and
// QT_QPA_GENERIC_PLUGINS=deviduguidriver:MODE. Qt loads it as the
// application starts; the product knows nothing of it.
//   MODE "idle":   notes when the data update window waits for its user.
//   MODE "update": presses the Scan button once the window waits (the
//                  scan), and again once the scan is done (the update).
// What it did goes, one word a line ("shown", "updating"), to the file
// named by DEVIDU_GUI_DRIVER_MARK, so the test waits for it instead of
// sleeping.
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>

namespace {

void Mark(const char* word) {
  const char* path = std::getenv("DEVIDU_GUI_DRIVER_MARK");
  if (path == nullptr) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = std::string(word) + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

// The Scan button of the window that waits for its user ("SCAN" or
// "SCANS" by theme); null while there is none or it is disabled.
QAbstractButton* ScanButton() {
  QWidget* window = QApplication::activeModalWidget();
  if (window == nullptr || !window->isVisible()) return nullptr;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (button->text().startsWith(QStringLiteral("SCAN")) && button->isEnabled()) return button;
  return nullptr;
}

class Driver : public QObject {
 public:
  explicit Driver(const QString& mode) : update_(mode == QStringLiteral("update")) {
    connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
    timer_.start(20);
  }

 private:
  // A press runs the whole scan or update inside it, with the event loop
  // turning meanwhile: the timer waits for it to come back.
  void Step() {
    if (pressing_) return;
    QAbstractButton* scan = ScanButton();
    if (scan == nullptr) return;
    ++presses_;
    if (presses_ == 1) Mark("shown");
    if (!update_ || presses_ > 2) {
      timer_.stop();
      return;
    }
    if (presses_ == 2) Mark("updating");
    pressing_ = true;
    scan->click();
    pressing_ = false;
  }

  QTimer timer_;
  bool update_;
  bool pressing_ = false;
  int presses_ = 0;
};

class GuiDriverPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "gui_driver.json")

 public:
  QObject* create(const QString& key, const QString& mode) override {
    if (key.compare(QStringLiteral("deviduguidriver"), Qt::CaseInsensitive) != 0) return nullptr;
    return new Driver(mode);
  }
};

}  // namespace

#include "GuiDriverPlugin.moc"
