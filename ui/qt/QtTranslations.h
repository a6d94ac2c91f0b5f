// Qt's own texts (file dialogs, standard buttons, context menus) in the
// user's language: Debian ships them as qtbase_<lang>.qm in Qt's
// translations folder (package qt6-translations-l10n). The dialogs
// themselves are Japanese, so only a Japanese locale takes them.
#pragma once

#include <QLocale>

namespace devidu::ui::qt {

// Installs Qt's Japanese translations in the application when `locale` is
// Japanese and they are installed; true when they were installed (now or
// before). Needs the QApplication.
bool InstallQtTranslations(const QLocale& locale);
// Removes what InstallQtTranslations installed.
void RemoveQtTranslations();

}  // namespace devidu::ui::qt
