/*
 * Installs Qt's own qtbase translation for Japanese locales, keeping the translator in one
 * function-local static so repeated installs reuse it and removal can detach and free it.
 */
#include "devidu/ui/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace devidu::ui::qt {
namespace {

std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

bool InstallQtTranslations(const QLocale& locale) {
  if (locale.language() != QLocale::Japanese) return false;
  if (Installed()) return true;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  if (!QCoreApplication::installTranslator(translator.get())) return false;
  // Held only after a successful load and install, so a failure leaves nothing and a later call
  // retries.
  Installed() = std::move(translator);
  return true;
}

void RemoveQtTranslations() {
  if (!Installed()) return;
  QCoreApplication::removeTranslator(Installed().get());
  Installed().reset();
}

}  // namespace devidu::ui::qt
