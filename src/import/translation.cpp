/*
 * Loads the embedded Russian translator into the application and remembers it between calls, so
 * the next call can take it out first.
 */
#include "import/translation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace lumeria::import {

bool InstallImportTranslation(const QLocale& locale) {
    // Turns null when the application deletes its child translator, so a later call cannot delete
    // it twice.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // Checked after the removal, so switching from Russian to another locale brings the English
    // back.
    if (locale.language() != QLocale::Russian || !QCoreApplication::instance())
        return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/translations/lumeria_import_ru.qm")) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace lumeria::import
