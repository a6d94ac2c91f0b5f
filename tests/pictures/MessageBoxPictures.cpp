// Pictures of the data update window's message boxes, for a person to
// look at: the cancel question and a failed download's box with its
// details part open, each in the light and the dark look.
//
//   devidu_box_pictures FOLDER
//
// writes cancel-light.png, cancel-dark.png, failure-light.png and
// failure-dark.png into FOLDER. It runs offscreen (unless QT_QPA_PLATFORM
// says otherwise) in a sandbox home, against scripted loopback servers: a
// slow data file for the question, a missing one for the failure. Exit
// status 1 when a box did not come up as expected (no question, no
// details) or a picture could not be written.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/CCvoDialog.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/MessageBoxFeedback.h"
#include "devidu/ui/qt/QtBackend.h"
#include "devidu/ui/qt/QtDialogWindow.h"
#include "tests/support/CatalogueText.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using namespace std::chrono_literals;

// One entry, Nova, of `dataSize` bytes.
std::string Catalogue(std::size_t dataSize) {
  return test::CatalogueText()
      .LineEnd("\n")
      .Add({"Nova", "新星データ", "DERAVE7:star\\nova.dat", "nova.dat", dataSize, "2026/12/04"})
      .Text();
}

// Scans and runs the update of a fresh window in `theme` (1 light, 0
// dark) against a server playing `data` for the data file. The first
// message box is handed to `picture`, then answered (No or OK). While the
// download runs, `during` is called at each tick. False when no box came.
bool RunAndCatchBox(const test::ConnectionScript& data, std::size_t size, int theme,
                    const std::function<void(QWidget&)>& during,
                    const std::function<void(QMessageBox&)>& picture) {
  test::SandboxHome home;
  ui::MessageBoxFeedback::SetLogPath(home.StateHome() + "/Kestrelle/devidu.log");
  test::LoopbackServer server({test::Reply(test::Http200(Catalogue(size))), data});
  CRegistry::Write("Cvoelu", "UpdateViaNet", 1, 0);
  CCommonNetwork::OverrideURL(2, server.Url("/data/update.ini"));
  StandInEngine engine;
  CCvoDialog::SetDefaultTheme(theme);
  CQelEluDlg dialog(&engine, nullptr, nullptr);
  CCvoDialog::SetDefaultTheme(1);
  if (!dialog.Create()) return false;
  QWidget* window = dynamic_cast<ui::qt::QtDialogWindow&>(*dialog.Window()).Widget();
  QApplication::processEvents();
  dialog.DispatchCommand(CQelEluDlg::kScanButton);

  // Two timers: a box that `during` brings up runs inside its timer's
  // tick, where that timer does not fire again.
  bool caught = false;
  QTimer intruder;
  QObject::connect(&intruder, &QTimer::timeout, [&] {
    if (!caught) during(*window);
  });
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || caught) return;
    caught = true;
    picture(*box);
    QAbstractButton* answer = box->button(QMessageBox::No);
    if (!answer) answer = box->button(QMessageBox::Ok);
    answer->click();
  });
  intruder.start(40);
  answerer.start(10);
  dialog.DispatchCommand(CQelEluDlg::kScanButton);
  intruder.stop();
  answerer.stop();
  dialog.DestroyWindow();
  CCommonNetwork::OverrideURL(2, "");
  ui::MessageBoxFeedback::SetLogPath("");
  return caught;
}

// The box as it shows, after its layout settled.
bool Save(QMessageBox& box, const std::string& path) {
  QApplication::processEvents();
  const bool saved = box.grab().save(QString::fromStdString(path), "PNG");
  if (saved) std::printf("%s\n", path.c_str());
  return saved;
}

int Run(const std::string& folder) {
  bool ok = true;
  for (const auto& [theme, look] : {std::pair{1, "light"}, std::pair{0, "dark"}}) {
    // The question: Escape while the data file arrives slowly.
    const std::string slowData(256 * 1024, 'n');
    test::ConnectionScript slow;
    slow.Send(test::Http200(slowData), 4096, 15ms);
    bool question = false;
    const bool asked = RunAndCatchBox(
        slow, slowData.size(), theme,
        [](QWidget& window) {
          QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QApplication::sendEvent(&window, &escape);
        },
        [&](QMessageBox& box) {
          question = box.button(QMessageBox::Yes) != nullptr && box.detailedText().isEmpty();
          ok &= Save(box, folder + "/cancel-" + look + ".png");
        });
    if (!asked || !question) {
      std::fprintf(stderr, "devidu_box_pictures: no cancel question (%s)\n", look);
      ok = false;
    }

    // The failure: the data file is not on the server.
    bool details = false;
    const bool failed = RunAndCatchBox(
        test::Reply("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n"), 4, theme,
        [](QWidget&) {},
        [&](QMessageBox& box) {
          details = !box.detailedText().isEmpty();
          // Opens the details part as a user does, with its button.
          for (QAbstractButton* button : box.buttons())
            if (box.buttonRole(button) == QMessageBox::ActionRole) button->click();
          ok &= Save(box, folder + "/failure-" + look + ".png");
        });
    if (!failed || !details) {
      std::fprintf(stderr, "devidu_box_pictures: no failure box with details (%s)\n", look);
      ok = false;
    }
  }
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace devidu

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: devidu_box_pictures FOLDER\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string folder = argv[1];
  devidu::ui::qt::QtBackend backend(argc, argv);
  devidu::ui::SetBackend(&backend);
  const int status = devidu::Run(folder);
  devidu::ui::SetBackend(nullptr);
  return status;
}
