/*
 * Turns terminal values into short texts of nearly constant width, and the ring's fill level into
 * a colour. The functions keep no state; text and colour of the ring both go through ringPercent,
 * so they agree.
 */
#include "vistel/status_line.h"

#include "platform/format.h"

#include <algorithm>

namespace vistel {

QFont statusFont()
{
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPointSize(8);
    return courier;
}

QString charStatusText(uint8_t lastChar, int row, int col, uint8_t lastKey)
{
    return pf::Format(QStringLiteral("%.2x  row=%.2d  col=%.2d  key=%.2x"), lastChar, row, col, lastKey);
}

QString elapsedText(uint32_t ms)
{
    // The value as ten digits, of which characters 6..10 matter.
    const QString s = pf::Format(QStringLiteral("%.10d"), ms);
    // With ten digits, 45 is 0000000045 and gives "045ms"; 12345 is 0000012345 and gives "12.3s".
    // Tenths are cut, not rounded.
    if (ms < 1000)
        return s.mid(7, 3) + QStringLiteral("ms");
    // The limit is just under 61 seconds, so 60500 still reads "60.5s".
    if (ms < 60999)
        return s.mid(5, 2) + QLatin1Char('.') + s.mid(7, 1) + QLatin1Char('s');
    return QStringLiteral(">1min");
}

int ringPercent(int used)
{
    // Integer division rounds down: 32768 bytes give 50. A full ring of 65536 would give 100, and
    // the cap keeps the text at two digits.
    return std::min(99, used * 100 / 65536);
}

QString ringText(int used)
{
    return pf::Format(QStringLiteral("%.2d%%"), ringPercent(used));
}

QColor ringColour(int used)
{
    const int p = ringPercent(used);
    // The first step falls between 6553 bytes (9, grey) and 6554 bytes (10, cyan).
    if (p <= 9)
        return QColor(192, 192, 192);
    if (p <= 39)
        return QColor(0, 255, 255);
    if (p <= 69)
        return QColor(255, 255, 0);
    return QColor(255, 0, 0);
}

QString pasteText(int remaining)
{
    return pf::Format(QStringLiteral("[%.6d]"), std::clamp(remaining, 0, 999999));
}

QString mouseCellText(int col, int row)
{
    // The mouse position starts as -1, which shows as (01,01).
    return pf::Format(QStringLiteral("(%.2d,%.2d)"), std::clamp(col, 1, 80), std::clamp(row, 1, 36));
}

QString modeText(int fg, int bg, int top, int bottom, bool mouseReport, int mouseEncoding)
{
    QString s = pf::Format(QStringLiteral("FG=%.1d  BG=%.1d  TM=%.2d  BM=%.2d"), fg, bg, top, bottom);
    if (mouseReport) {
        static const char* const kModes[] = {"  X10", "  SGR", "  URXVT"};
        s += QLatin1String(mouseEncoding >= 0 && mouseEncoding <= 2 ? kModes[mouseEncoding] : "  ???");
    }
    return s;
}

}  // namespace vistel
