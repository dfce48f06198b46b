#pragma once
// Reads a whole file at once, so that a read error is never taken for the
// end of the file. Only regular files are read: a device never ends and a
// pipe may never deliver, and neither is a document.
#include <QByteArray>
#include <QString>

class QFile;

namespace pf {

// No document, project, font or settings file of these programs comes near
// this size; a larger one is refused before it is read into memory.
constexpr qint64 MaxReadFileBytes = qint64(256) * 1024 * 1024;

// Opens `file` (its name set) for reading when it is a regular file of at most
// `maxBytes`; otherwise false with the reason in `error`. Never blocks on a
// pipe or device.
bool openRegularFile(QFile& file, QString& error, qint64 maxBytes = MaxReadFileBytes);

// False when the file cannot be opened or read, is no regular file or is
// larger than `maxBytes`, with the reason in `error`; `data` is then left
// empty.
bool readWholeFile(const QString& fileName, QByteArray& data, QString& error, qint64 maxBytes = MaxReadFileBytes);

// Why the path is no document when something other than a regular file
// (a folder, device or pipe) stands there; empty for a regular file or
// nothing at all. Writers check it before replacing a name, copies before
// opening one.
QString notRegularFileAt(const QString& path);

}  // namespace pf
