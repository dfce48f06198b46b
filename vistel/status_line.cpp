#include "vistel/status_line.h"

#include <algorithm>

namespace vistel {

namespace {

QString zeroPadded(qint64 v, int width, int base = 10)
{
    QString digits = QString::number(v < 0 ? -v : v, base);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

}  // namespace

QFont statusFont()
{
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPointSize(8);
    return courier;
}

QString charStatusText(uint8_t lastChar, int row, int col, uint8_t lastKey)
{
    return zeroPadded(lastChar, 2, 16).toUpper() + QStringLiteral("  row=") + zeroPadded(row, 2) + QStringLiteral("  col=")
           + zeroPadded(col, 2) + QStringLiteral("  key=") + zeroPadded(lastKey, 2, 16).toUpper();
}

QString elapsedText(uint32_t ms)
{
    // The value as ten digits, of which characters 6..10 matter.
    const QString s = zeroPadded(qint64(ms), 10);
    if (ms < 1000)
        return s.mid(7, 3) + QStringLiteral("ms");
    if (ms < 60999)
        return s.mid(5, 2) + QLatin1Char('.') + s.mid(7, 1) + QLatin1Char('s');
    return QStringLiteral(">1min");
}

int ringPercent(int used)
{
    return std::min(99, used * 100 / 65536);
}

QString ringText(int used)
{
    return zeroPadded(ringPercent(used), 2) + QLatin1Char('%');
}

QColor ringColour(int used)
{
    const int p = ringPercent(used);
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
    return QLatin1Char('[') + zeroPadded(std::clamp(remaining, 0, 999999), 6) + QLatin1Char(']');
}

QString mouseCellText(int col, int row)
{
    return QLatin1Char('(') + zeroPadded(std::clamp(col, 1, 80), 2) + QLatin1Char(',') + zeroPadded(std::clamp(row, 1, 36), 2)
           + QLatin1Char(')');
}

QString modeText(int fg, int bg, int top, int bottom, bool mouseReport, int mouseEncoding)
{
    QString s = QStringLiteral("FG=") + zeroPadded(fg, 1) + QStringLiteral("  BG=") + zeroPadded(bg, 1) + QStringLiteral("  TM=")
                + zeroPadded(top, 2) + QStringLiteral("  BM=") + zeroPadded(bottom, 2);
    if (mouseReport) {
        static const char* const kModes[] = {"  X10", "  SGR", "  URXVT"};
        s += QLatin1String(mouseEncoding >= 0 && mouseEncoding <= 2 ? kModes[mouseEncoding] : "  ???");
    }
    return s;
}

}  // namespace vistel
