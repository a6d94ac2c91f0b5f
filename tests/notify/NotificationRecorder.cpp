// A notification service for tests: owns org.freedesktop.Notifications on
// the session bus, appends every call it receives to a log, one line each
// (fields separated by tabs, actions joined by "|"):
//   Notify  APP  REPLACES  ICON  SUMMARY  BODY  ACTIONS  DESKTOP-ENTRY  EXPIRE
//   CloseNotification  ID
// and after each Notify answers as told: "invoke:KEY" (the user chose the
// action KEY, then the notification closes), "close" (the user dismissed
// it), "none" (no answer) or "no-actions" (no answer, and actions are not
// among its capabilities). It writes READY_FILE once it owns the name.
//   notification-recorder LOG READY_FILE BEHAVIOUR
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>

namespace {

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

}  // namespace

class Recorder : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  Recorder(QString log, QString behaviour) : log_(std::move(log)), behaviour_(std::move(behaviour)) {}

 public slots:
  uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints,
              int expire) {
    const uint id = ++lastId_;
    Append(QStringList{"Notify", app, QString::number(replaces), icon, summary, body,
                       actions.join('|'), hints.value("desktop-entry").toString(),
                       QString::number(expire)});
    // Answered after the reply has gone, as a real service does.
    QTimer::singleShot(50, this, [this, id] { Answer(id); });
    return id;
  }
  void CloseNotification(uint id) { Append({"CloseNotification", QString::number(id)}); }
  QStringList GetCapabilities() {
    if (behaviour_ == "no-actions") return {"body"};
    return {"actions", "body"};
  }
  QString GetServerInformation(QString& vendor, QString& version, QString& spec) {
    vendor = "devidu tests";
    version = "1";
    spec = "1.2";
    return "notification-recorder";
  }

 private:
  void Append(const QStringList& fields) {
    QFile file(log_);
    if (file.open(QIODevice::Append)) file.write((fields.join('\t') + '\n').toUtf8());
  }
  void Emit(const char* name, const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
    signal.setArguments(arguments);
    QDBusConnection::sessionBus().send(signal);
  }
  void Answer(uint id) {
    if (behaviour_.startsWith("invoke:")) {
      Emit("ActionInvoked", {id, behaviour_.mid(7)});
      Emit("NotificationClosed", {id, 2u});
    } else if (behaviour_ == "close") {
      Emit("NotificationClosed", {id, 2u});
    }
  }

  QString log_;
  QString behaviour_;
  uint lastId_ = 0;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: notification-recorder LOG READY_FILE BEHAVIOUR\n");
    return 2;
  }
  Recorder recorder(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[3]));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(kPath, &recorder, QDBusConnection::ExportAllSlots) ||
      !bus.registerService(kInterface)) {
    std::fprintf(stderr, "notification-recorder: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  QFile ready(QString::fromLocal8Bit(argv[2]));
  if (!ready.open(QIODevice::WriteOnly)) return 1;
  ready.close();
  return app.exec();
}

#include "NotificationRecorder.moc"
