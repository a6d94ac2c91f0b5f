// One desktop notification through the notification service on the session
// bus (org.freedesktop.Notifications, called with QtDBus), and the user's
// answer to it. A program built without Qt cannot notify.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace devidu::app {

// How long a notification's process waits for the user's answer before it
// takes the notification back: its actions only work while it waits.
inline constexpr std::chrono::minutes kNotificationAnswerWait{30};
// How long the service may take to accept a notification.
inline constexpr std::chrono::seconds kNotifyCallTimeout{10};

struct Notification {
  std::string AppName;
  std::string Icon;          // an icon name of the theme, or a file:// URI
  std::string DesktopEntry;  // the launcher's name without ".desktop" (hint)
  std::string Summary;
  std::string Body;
  // Pairs of action key and label, in the order shown.
  std::vector<std::pair<std::string, std::string>> Actions;
};

struct NotificationAnswer {
  bool Shown = false;  // the service accepted the notification
  std::string Error;   // why it was not shown: no bus, no service, ...
  // The key of the action the user chose; empty when the notification was
  // closed, or the wait ended first (it is then taken back).
  std::string Action;
};

// Shows `notification` and waits up to `wait` for the user to choose one of
// its actions or close it (not when the service does not show actions). A SIGINT, SIGTERM or SIGHUP ends the wait early
// (the notification is taken back). Never throws; needs no display.
NotificationAnswer ShowNotification(const Notification& notification,
                                    std::chrono::milliseconds wait);

}  // namespace devidu::app
