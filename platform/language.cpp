/*
 * Looks up the language number in the settings file of the program folder and picks one of three
 * literals by such a number. Both functions fall back to German by themselves, so neither relies
 * on the other having checked the range.
 */
#include "platform/language.h"

#include "platform/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace pf {

namespace {

QString languageFile(const QString& programDir)
{
    const QString dir = withTrailingSlash(programDir);
    const QString exact = dir + QStringLiteral("SPRACHE.INI");
    if (QFileInfo::exists(exact))
        return exact;
    // Files copied from a Windows installation may be spelt in any case.
    const QStringList found = QDir(dir).entryList({QStringLiteral("sprache.ini")}, QDir::Files,
                                                  QDir::Name);
    // Without a match the exact path is returned; IniFile takes a missing file as empty, so the
    // index becomes 0.
    return found.isEmpty() ? exact : dir + found.first();
}

}  // namespace

int ReadLanguageIndex(const QString& programDir)
{
    const IniFile ini(languageFile(programDir));
    const int v = ini.ReadInteger(QStringLiteral("Sprache"), QStringLiteral("Sprache"), 0);
    return v >= 0 && v <= 2 ? v : 0;
}

QString Tr3(int language, const char* de, const char* en, const char* fr)
{
    switch (language) {
    case 1:
        return QString::fromUtf8(en);
    case 2:
        return QString::fromUtf8(fr);
    default:
        return QString::fromUtf8(de);
    }
}

}  // namespace pf
