#include "shared/update_listing.h"

#include "platform/errors.h"
#include "platform/numeric.h"

namespace shared {

namespace {

// Characters `from` to `to` (1-based, inclusive) as a number; blanks around
// it are allowed, anything else is an error.
int64_t Column(const QString& line, int from, int to, const char* what)
{
    const QString text = line.mid(from - 1, std::max(0, to - from + 1)).trimmed();
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || text.startsWith(u'+') || text.startsWith(u'-'))
        throw pf::Error(QStringLiteral("The update listing holds no valid %1: \"%2\"")
                            .arg(QString::fromLatin1(what), line.trimmed()));
    return v;
}

}  // namespace

QStringList SplitListing(const QByteArray& listing)
{
    QStringList lines;
    for (const QByteArray& raw : listing.split('\n')) {
        QByteArray line = raw;
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(QString::fromLatin1(line));
    }
    return lines;
}

bool FindUpdateInListing(const QStringList& lines, const QString& fileName, TUpdateEntry& entry)
{
    if (fileName.isEmpty())
        return false;
    for (const QString& line : lines) {
        const int at = line.indexOf(fileName, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const int month = static_cast<int>(Column(line, 1, 2, "date"));
        const int day = static_cast<int>(Column(line, 4, 5, "date"));
        const int year = 2000 + static_cast<int>(Column(line, 7, 8, "date"));
        const QDate date(year, month, day);
        if (!date.isValid())
            throw pf::Error(QStringLiteral("The update listing holds no valid date: \"%1\"").arg(line.trimmed()));
        // The size stands from character 25 up to the name, at most 255 characters.
        const int p = at + 1;
        const int last = std::min(p - 1, 25 + 255 - 1);
        const int64_t size = Column(line, 25, last, "size");
        entry.Date = date;
        entry.Size = size;
        return true;
    }
    return false;
}

bool IsUpdateNewer(const QDate& updateDate, const QDateTime& programDate)
{
    // Midnight of the update's day is later than the program's date and time
    // exactly when the update's day is later.
    return updateDate > programDate.toLocalTime().date();
}

QString UpdateSizeText(int64_t bytes)
{
    return QString::number(num::rnd64(static_cast<double>(bytes) / 1024)) + QStringLiteral(" kB");
}

}  // namespace shared
