// Help buttons on the Qt back end: pressing Help in the data update window
// and in the settings dialog opens our help page through the desktop's
// opener (QDesktopServices, here with a stand-in that records the URL),
// and the page it names exists and covers what the windows need.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/dialog/CQeleluSettingDlg.h"
#include "devidu/host/HelpPage.h"
#include "tests/support/SandboxHome.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/qt/QtDialogWindow.h"

namespace devidu {
namespace {

class OpenerStandIn : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened.push_back(url); }
};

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
  OpenerStandIn opener;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "Open");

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
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

  ASSERT_EQ(opener.opened.size(), 2u);
  EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), page);
  EXPECT_TRUE(opener.opened[0].fragment().isEmpty());
  EXPECT_EQ(opener.opened[1].toLocalFile().toStdString(), page);
  EXPECT_EQ(opener.opened[1].fragment().toStdString(), HelpPage::kSettingsTopic);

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

}  // namespace
}  // namespace devidu

#include "HelpQtTest.moc"
