#pragma once
// What the updater reads from the update server's folder listing: the date
// and size of the update program, taken from the fixed columns of a
// DOS-style detailed listing ("MM-DD-YY  HH:MMAM", the size ending at the
// blank before the name), and whether that date makes the update newer than
// the running program.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace shared {

struct TUpdateEntry {
    QDate Date;        // no time of day
    int64_t Size = 0;  // bytes
};

// The lines of a listing as the server sends it (CR LF or LF line ends,
// 8-bit names as Latin-1); empty lines are dropped.
QStringList SplitListing(const QByteArray& listing);

// Looks for the first line that contains `fileName` (ignoring case). False
// when there is none. Throws pf::Error when that line's date or size columns
// are not numbers.
bool FindUpdateInListing(const QStringList& lines, const QString& fileName, TUpdateEntry& entry);

// Only a later calendar day counts: the update's date has no time of day
// while the program's file date has one.
bool IsUpdateNewer(const QDate& updateDate, const QDateTime& programDate);

// The size as the dialog shows it: whole kilobytes, rounded, and " kB".
QString UpdateSizeText(int64_t bytes);

}  // namespace shared
