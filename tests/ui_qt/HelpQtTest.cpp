// Help buttons on the Qt back end: pressing Help in the data update window
// and in the settings dialog opens our help page through the desktop's
// opener (xdg-open, here a stand-in script on PATH that records the
// address), and the page it names exists and covers what the windows
// need. Where no opener exists, or the opener finds no program for the
// page, Help shows a message box with the page's path instead.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/dialog/CQeleluSettingDlg.h"
#include "devidu/host/HelpPage.h"
#include "devidu/platform/Files.h"
#include "tests/support/SandboxHome.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/qt/QtDialogWindow.h"

namespace devidu {
namespace {

// The desktop as far as opening goes: PATH holds one folder, with an
// xdg-open that appends its argument to a file and exits with `status`,
// or without one (no opener at all). No browser variable is set.
class Desktop {
 public:
  Desktop(const test::SandboxHome& home, std::optional<int> status)
      : bin_(home.Path("bin")), log_(home.Path("opened.txt")) {
    platform::EnsureFolder(bin_);
    if (status) {
      const std::string script = bin_ + "/xdg-open";
      std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log_ << "'\nexit "
                            << *status << "\n";
      ::chmod(script.c_str(), 0755);
    }
    for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("PATH", bin_.c_str(), 1);
  }
  ~Desktop() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }
  std::vector<std::string> Opened() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string bin_;
  std::string log_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Answers every message box with OK and keeps its text.
class BoxReader {
 public:
  BoxReader() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts.push_back(box->text().toStdString());
        box->accept();
      }
    });
    timer_.start(10);
  }
  std::vector<std::string> texts;

 private:
  QTimer timer_;
};

// Lets the message loop run until `done` or a few seconds have passed.
void RunUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void PressHelp(ui::Dialog& dialog) {
  auto* button = qobject_cast<QAbstractButton*>(
      dynamic_cast<ui::qt::QtDialogWindow&>(*dialog.Window()).ControlWidget(ui::kIdHelp));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  button->click();
  QApplication::processEvents();
}

TEST(HelpQtTest, HelpButtonsOpenOurPage) {
  test::SandboxHome home;
  Desktop desktop(home, 0);
  BoxReader boxes;

  const std::string page = HelpPage::Path();
  ASSERT_FALSE(page.empty());
  CQelEluDlg window(nullptr);
  ASSERT_TRUE(window.Create());
  PressHelp(window);
  window.DestroyWindow();
  CQeleluSettingDlg settings(nullptr);
  ASSERT_TRUE(settings.Create());
  PressHelp(settings);
  settings.DestroyWindow();
  RunUntil([&] { return desktop.Opened().size() >= 2; });
  // Time for a box, had the opener's end been taken for a failure.
  RunUntil([] { return false; });

  const std::vector<std::string> opened = desktop.Opened();
  ASSERT_EQ(opened.size(), 2u);
  const QUrl first(QString::fromStdString(opened[0]));
  const QUrl second(QString::fromStdString(opened[1]));
  EXPECT_EQ(first.toLocalFile().toStdString(), page);
  EXPECT_TRUE(first.fragment().isEmpty());
  EXPECT_EQ(second.toLocalFile().toStdString(), page);
  EXPECT_EQ(second.fragment().toStdString(), HelpPage::kSettingsTopic);
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();

  // The page: Japanese, offline (nothing fetched from elsewhere), with the
  // sections the windows point to.
  QFile file(QString::fromStdString(page));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(html.contains(QStringLiteral("lang=\"ja\"")));
  EXPECT_FALSE(html.contains(QStringLiteral("src=\"http")));
  EXPECT_FALSE(html.contains(QStringLiteral("href=\"http")));
  for (const char* section : {"window", "source", "list", "settings", "data"}) {
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(section)))) << section;
  }
  for (const char* words : {"代理サーバ", "インターネット(N)", "ファイル(F)", "灰色", "保存先"}) {
    EXPECT_TRUE(html.contains(QString::fromUtf8(words))) << words;
  }
}

TEST(HelpQtTest, WithoutAnOpenerHelpNamesThePage) {
  // xdg-open exits 3 when it finds no program for a file; without it Qt
  // finds no opener of its own either.
  for (const std::optional<int> status : {std::optional<int>(3), std::optional<int>()}) {
    SCOPED_TRACE(status ? "xdg-open fails" : "no xdg-open");
    test::SandboxHome home;
    Desktop desktop(home, status);
    BoxReader boxes;
    CQelEluDlg window(nullptr);
    ASSERT_TRUE(window.Create());
    PressHelp(window);
    RunUntil([&] { return !boxes.texts.empty(); });
    window.DestroyWindow();

    EXPECT_EQ(desktop.Opened().size(), status ? 1u : 0u);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0],
              "ヘルプを表示するプログラムが見つかりません。次のファイルをブラウザで開いてください。\n" +
                  HelpPage::Path());
  }
}

}  // namespace
}  // namespace devidu
