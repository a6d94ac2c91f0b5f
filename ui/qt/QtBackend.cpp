#include "devidu/ui/qt/QtBackend.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextEdit>
#include <QUrl>

#include "devidu/ui/qt/DialogWidget.h"
#include "devidu/ui/qt/FontMapper.h"
#include "devidu/ui/qt/QtDialogWindow.h"
#include "devidu/ui/qt/QtTranslations.h"
#include "devidu/ui/qt/WindowIcon.h"

namespace devidu::ui::qt {
namespace {

// The framework's default dialog font.
FontSpec DefaultDialogFont() {
  FontSpec font;
  font.face = "MS UI Gothic";
  font.pointSize = kDefaultPointSize;
  return font;
}

// QApplication keeps references to argc and argv for its lifetime.
int fallbackArgc = 1;
char fallbackName[] = "devidu";
char* fallbackArgv[] = {fallbackName, nullptr};

// "Text (*.ini)|*.ini|" -> "Text (*.ini) (*.ini)" filters.
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
  }
  return filters;
}

// The width of a box's details part, in characters.
constexpr int kDetailsColumns = 64;

// The window a message box belongs to: the dialog running modal, else the
// active window, else a dialog window on screen; null when none shows.
QWidget* BoxOwner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && dynamic_cast<DialogWidget*>(widget)) return widget;
  }
  return nullptr;
}

}  // namespace

QtBackend::QtBackend(int& argc, char** argv) {
  if (!QApplication::instance()) {
    // A host with an application of its own keeps its own names.
    QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationName));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kDesktopFileName));
    ownApplication_ = std::make_unique<QApplication>(argc, argv);
  }
  InstallQtTranslations(QLocale::system());
  SetPaintWhileWaiting(
      [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

QtBackend::QtBackend() : QtBackend(fallbackArgc, fallbackArgv) {}

QtBackend::~QtBackend() { SetPaintWhileWaiting(nullptr); }

std::unique_ptr<DialogWindow> QtBackend::CreateDialogWindow(Dialog& owner,
                                                            const DialogTemplate& tmpl,
                                                            DialogWindow* parent) {
  ApplyWindowIcon();
  auto* parentWindow = dynamic_cast<QtDialogWindow*>(parent);
  return std::make_unique<QtDialogWindow>(owner, tmpl,
                                          parentWindow ? parentWindow->Widget() : nullptr);
}

Answer QtBackend::ShowMessageBox(const MessageBoxRequest& request) {
  ApplyWindowIcon();
  // Over its window, and in its colours: a box of the dark look is dark
  // too (a window takes no palette from its parent by itself).
  QWidget* owner = BoxOwner();
  QMessageBox box(owner);
  if (owner) box.setPalette(owner->palette());
  box.setWindowTitle(QString::fromStdString(request.title));
  box.setText(QString::fromStdString(request.text));
  box.setFont(ToQFont(DefaultDialogFont()));
  if (!request.details.empty()) {
    QStringList lines;
    for (const std::string& line : request.details) lines << QString::fromStdString(line);
    box.setDetailedText(lines.join(QLatin1Char('\n')));
    // Qt sizes the box by its message alone, which leaves the causes (URLs
    // and paths) a narrow column broken every few words.
    if (auto* details = box.findChild<QTextEdit*>()) {
      details->setMinimumWidth(details->fontMetrics().averageCharWidth() * kDetailsColumns);
    }
  }
  switch (request.icon) {
    case Icon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case Icon::Exclamation:
    case Icon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case Icon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    const char* text;
    Answer answer;
  };
  std::vector<Choice> choices;
  switch (request.buttons) {
    case Buttons::Ok:
      choices = {{QMessageBox::Ok, "OK", Answer::Ok}};
      break;
    case Buttons::OkCancel:
      choices = {{QMessageBox::Ok, "OK", Answer::Ok},
                 {QMessageBox::Cancel, "キャンセル", Answer::Cancel}};
      break;
    case Buttons::YesNo:
      choices = {{QMessageBox::Yes, "はい(&Y)", Answer::Yes},
                 {QMessageBox::No, "いいえ(&N)", Answer::No}};
      break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& choice : choices) buttons |= choice.button;
  box.setStandardButtons(buttons);
  for (const Choice& choice : choices)
    box.button(choice.button)->setText(QString::fromUtf8(choice.text));
  box.setDefaultButton(choices.front().button);
  const int pressed = box.exec();
  for (const Choice& choice : choices) {
    if (pressed == choice.button) return choice.answer;
  }
  // The close box answers as the platform's would: Cancel or No when there
  // is one, else OK.
  return choices.size() > 1 ? choices.back().answer : Answer::Ok;
}

std::optional<std::string> QtBackend::ShowOpenFileDialog(const OpenFileRequest& request) {
  ApplyWindowIcon();
  QFileDialog dialog(nullptr, QString(), QString::fromStdString(request.startFolder));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::ReadOnly, request.hideReadOnly);
  dialog.setNameFilters(NameFilters(request.filter));
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  const QString initial = QString::fromStdString(request.initialName);
  if (!initial.contains(QLatin1Char('*'))) dialog.selectFile(initial);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

void QtBackend::PumpMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtBackend::OpenUrl(const std::string& url, const std::function<void()>& failed) {
  const QString address = QString::fromStdString(url);
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) {
    if (!QDesktopServices::openUrl(QUrl(address)) && failed) failed();
    return;
  }
  // Qt would start xdg-open detached and never learn that it found no
  // browser; started here, its exit status tells. It has no parent: it
  // may outlive the window that asked (xdg-open can wait for the browser),
  // and a process object that goes kills its process.
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({address});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(process, &QProcess::finished, process,
                   [process, failed](int code, QProcess::ExitStatus status) {
                     process->deleteLater();
                     if ((status != QProcess::NormalExit || code != 0) && failed) failed();
                   });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, failed](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     process->deleteLater();
                     if (failed) failed();
                   });
  process->start();
}

BaseUnits QtBackend::DefaultBaseUnits() const {
  return MeasureBaseUnits(ToQFont(DefaultDialogFont()));
}

}  // namespace devidu::ui::qt
