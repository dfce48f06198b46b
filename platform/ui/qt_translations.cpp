/*
 * Swaps the application-wide translator for Qt's own texts. A function-local static remembers the
 * one installed last, so each call first takes that one out and deletes it, then loads its
 * successor.
 */
#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace pf::ui {

bool InstallQtTranslations(int language)
{
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QLocale::Language wanted = language == 0   ? QLocale::German
                                     : language == 2 ? QLocale::French
                                                     : QLocale::English;
    // Qt's source texts are English, so removing the old translator was enough.
    if (wanted == QLocale::English)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(wanted), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // Qt does not take ownership: the static pointer keeps the translator for the next call to
    // delete.
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

}  // namespace pf::ui
