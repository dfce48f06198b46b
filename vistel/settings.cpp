/*
 * Loads and saves the user's choices through short-lived QSettings objects, one opened for each
 * call, so no state is kept between calls. The font takes two keys that must be read together:
 * FontSize holds 9, 12 or 14 for an automatic font, or -1 to say that FontInfo holds the full
 * description. Values read back are checked first, and one that is missing or out of range leaves
 * the caller's start value alone.
 */
#include "vistel/settings.h"

#include <QSettings>
#include <QStringList>

namespace vistel {

namespace {

// QSettings cannot be copied; returning the temporary directly builds it in the caller's place.
// Its destructor writes pending changes, so the writers below need no sync call.
QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kelmora"), QStringLiteral("Vistel"));
}

// An integer value, or `fallback` when it is missing or no integer.
int intValue(const QSettings& s, const QString& key, int fallback)
{
    bool ok = false;
    const int v = s.value(key).toString().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

}  // namespace

QString fontInfoText(const CellFontSpec& font)
{
    // The size is not lost here, because writeFontSettings puts it under FontSize.
    if (font.autoSize)
        return QStringLiteral("auto");
    // Joined piece by piece: place markers ("%2") inside the name are text.
    const QString sep = QStringLiteral(", ");
    // A manual font gives, for example, "Courier New", 0, 10, 8 with the quotes round the name.
    return QLatin1Char('"') + font.name + QLatin1Char('"') + sep + QString::number(font.charset) + sep +
           QString::number(font.pointSize) + sep + QString::number(font.cellWidth);
}

bool parseFontInfo(const QString& text, CellFontSpec& font)
{
    const QStringList items = text.split(QLatin1Char(','));
    // The split ignores quotes, so a font name with a comma in it gives five or more items and is
    // refused.
    if (items.size() != 4)
        return false;
    QString name = items[0].trimmed();
    if (name.startsWith(QLatin1Char('"')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1Char('"')))
        name.chop(1);
    bool ok1 = false, ok2 = false, ok3 = false;
    const int charset = items[1].trimmed().toInt(&ok1);
    const int size = items[2].trimmed().toInt(&ok2);
    const int width = items[3].trimmed().toInt(&ok3);
    // All checks come before the first assignment, so a refused text leaves `font` untouched.
    if (!ok1 || !ok2 || !ok3 || name.isEmpty() || size <= 0 || width <= 0 || width > 256)
        return false;
    font.name = name;
    font.charset = charset;
    font.pointSize = size;
    font.autoSize = false;
    font.cellWidth = width;
    return true;
}

void readSettings(TerminalSettings& settings)
{
    const QSettings s = store();
    const int size = intValue(s, QStringLiteral("FontSize"), 0);
    // Just the size and the automatic flag change; name and character set stay those of the start
    // value. A missing FontSize reads as 0 and matches neither branch.
    if (size == 9 || size == 12 || size == 14) {
        settings.font.pointSize = size;
        settings.font.autoSize = true;
    } else if (size < 0) {
        // An unquoted value with commas reads back as a list.
        const QVariant info = s.value(QStringLiteral("FontInfo"));
        const QString text = info.typeId() == QMetaType::QStringList ? info.toStringList().join(QLatin1Char(',')) : info.toString();
        CellFontSpec font = settings.font;
        if (parseFontInfo(text, font))
            settings.font = font;
    }
    // The fallback 0 lies outside 1..7, so a missing value fails the range check.
    const int fg = intValue(s, QStringLiteral("DefaultFG"), 0);
    if (fg >= 1 && fg <= 7)
        settings.defaultFg = fg;
    // Here 0 is a valid option, so the fallback has to be -1.
    const int dim = intValue(s, QStringLiteral("DimOption"), -1);
    if (dim >= 0 && dim <= 2)
        settings.dimOption = dim;
}

void writeFontSettings(const CellFontSpec& font)
{
    QSettings s = store();
    // The -1 sends readSettings to FontInfo at the next start.
    s.setValue(QStringLiteral("FontSize"), font.autoSize ? font.pointSize : -1);
    s.setValue(QStringLiteral("FontInfo"), fontInfoText(font));
}

void writeDefaultFg(int value)
{
    QSettings s = store();
    s.setValue(QStringLiteral("DefaultFG"), value);
}

void writeDimOption(int value)
{
    QSettings s = store();
    s.setValue(QStringLiteral("DimOption"), value);
}

QString readCommPort()
{
    return store().value(QStringLiteral("CommPort")).toString();
}

void writeCommPort(const QString& text)
{
    QSettings s = store();
    s.setValue(QStringLiteral("CommPort"), text);
}

}  // namespace vistel
