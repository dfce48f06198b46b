#pragma once
// The text exchange format ("Text-IO"), by which other programs create board
// elements: one record per element, a keyword and named values, ended by ";",
// e.g. "TRACK,LAYER=1,WIDTH=2000,P0=0/0,P1=10000/-5000;". Tracks, zones,
// through-hole pads, SMD pads, rings and vector texts are exchanged; groups,
// components, names and links are not.
//
// Files are Windows-1252 text (a file starting with a UTF-8 byte order mark is
// read as UTF-8); lines end in LF or CR LF.
#include "platiq/model/objekt.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace plq {

// The record of one element; empty for kinds that are not exchanged.
QString WriteTextRecord(const TObjekt& obj);

// A new element from one record, or nullptr when the keyword is not one of
// ours. Values are found by their whole name outside a text's bars, in any
// case and with blanks anywhere. Throws pf::FormatError when a required value
// is missing or a value is malformed or out of range.
std::unique_ptr<TObjekt> ParseTextRecord(const QString& record);

// Reads the records of a file's bytes: lines are joined, without separator,
// until the record ends with ";" (blanks after it do not count) or the file
// ends. All elements are appended to `into` only when the whole file was
// read. Returns their number. Throws pf::FormatError naming fileName and the
// line where the failing record starts.
int ReadTextRecords(QByteArrayView data, TObjektList& into, const QString& fileName = QString());

// The same from a file; pf::IoError when it cannot be read.
int ImportTextIOFile(const QString& path, TObjektList& into);
// The import command's reading: the internal clipboard is emptied and gets
// the file's elements, all or none, ready to be placed like a paste.
int ImportTextIOIntoClipboard(const QString& path);

// One record per line for every exchanged element of the list.
QByteArray TextRecordsData(const TObjektList& list);
// Writes them through a temporary file; pf::IoError when that fails.
void ExportTextIOFile(const QString& path, const TObjektList& list);

// Shown when an import found no element.
QString TextIONoDataMessage(int language);

}  // namespace plq
