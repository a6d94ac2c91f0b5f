#include "app/DesktopNotification.h"

#ifdef DEVIDU_WITH_QT
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <memory>

#include "devidu/host/RunControl.h"
#endif

namespace devidu::app {

#ifdef DEVIDU_WITH_QT
namespace {

const char* const kService = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";
const char* const kInterface = "org.freedesktop.Notifications";
// How often the wait looks for a signal that asks the program to stop: the
// handlers only set a flag, and the event loop does not look at it.
constexpr int kInterruptionPollMs = 100;
// Let the service choose how long the notification stays up.
constexpr int kServerDefaultExpiry = -1;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Whether the service shows actions at all: one that does not never
// answers with one, so waiting for it would only hold the process.
bool OffersActions(QDBusConnection& bus) {
  const QDBusMessage reply =
      bus.call(QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetCapabilities"),
               QDBus::Block,
               static_cast<int>(std::chrono::milliseconds(kNotifyCallTimeout).count()));
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().toStringList().contains("actions");
}

}  // namespace

// Receives the service's two answers for one notification. QtDBus delivers
// signals to slots only, hence a QObject.
class NotificationWatcher : public QObject {
  Q_OBJECT
 public:
  explicit NotificationWatcher(QEventLoop& loop) : loop_(loop) {}
  uint Id = 0;
  bool Answered = false;
  QString Action;

 public slots:
  void OnActionInvoked(uint id, const QString& key) {
    if (id != Id || Answered) return;
    Answered = true;
    Action = key;
    loop_.quit();
  }
  void OnNotificationClosed(uint id, uint /*reason*/) {
    if (id != Id || Answered) return;
    Answered = true;
    loop_.quit();
  }

 private:
  QEventLoop& loop_;
};

NotificationAnswer ShowNotification(const Notification& notification,
                                    std::chrono::milliseconds wait) {
  NotificationAnswer answer;
  // QtDBus hands signals over through the event loop of an application
  // object; the command line has none of its own.
  std::unique_ptr<QCoreApplication> application;
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "devidu";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    const QString why = bus.lastError().message();
    answer.Error = "no session bus" + (why.isEmpty() ? std::string() : " (" + why.toStdString() + ")");
    return answer;
  }

  QEventLoop loop;
  NotificationWatcher watcher(loop);
  // Connected before the call, so an answer that follows it at once is
  // not missed.
  bus.connect(kService, kPath, kInterface, "ActionInvoked", &watcher,
              SLOT(OnActionInvoked(uint, QString)));
  bus.connect(kService, kPath, kInterface, "NotificationClosed", &watcher,
              SLOT(OnNotificationClosed(uint, uint)));

  QStringList actions;
  for (const auto& [key, label] : notification.Actions) actions << Q(key) << Q(label);
  QVariantMap hints;
  if (!notification.DesktopEntry.empty()) hints["desktop-entry"] = Q(notification.DesktopEntry);
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
  call << Q(notification.AppName) << uint(0) << Q(notification.Icon) << Q(notification.Summary)
       << Q(notification.Body) << actions << hints << kServerDefaultExpiry;
  const QDBusMessage reply = bus.call(
      call, QDBus::Block, static_cast<int>(std::chrono::milliseconds(kNotifyCallTimeout).count()));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    const QString name = reply.errorName();
    if (name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        name == "org.freedesktop.DBus.Error.NameHasNoOwner")
      answer.Error = "no notification service on the session bus";
    else
      answer.Error = (name + ": " + reply.errorMessage()).toStdString();
    return answer;
  }
  answer.Shown = true;
  watcher.Id = reply.arguments().first().toUInt();
  if (notification.Actions.empty() || wait.count() <= 0 || !OffersActions(bus)) return answer;

  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (InterruptionRequested() || clock.elapsed() >= wait.count()) loop.quit();
  });
  poll.start(kInterruptionPollMs);
  loop.exec();
  if (watcher.Answered) {
    answer.Action = watcher.Action.toStdString();
  } else {
    // Nobody waits for its actions any more: a button that does nothing
    // must not stay on the screen or in the notification list.
    QDBusMessage close = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                        "CloseNotification");
    close << watcher.Id;
    bus.call(close, QDBus::Block,
             static_cast<int>(std::chrono::milliseconds(kNotifyCallTimeout).count()));
  }
  return answer;
}

#else

NotificationAnswer ShowNotification(const Notification&, std::chrono::milliseconds) {
  NotificationAnswer answer;
  answer.Error = "built without D-Bus (Qt) support";
  return answer;
}

#endif

}  // namespace devidu::app

#ifdef DEVIDU_WITH_QT
#include "DesktopNotification.moc"
#endif
