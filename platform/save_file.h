#pragma once
// Writes a whole file through a temporary file that replaces the old one only
// when every byte has reached it.
#include <QByteArrayView>
#include <QString>

namespace pf {

// Throws pf::IoError naming the file; the old file is then left as it was.
void saveFileAtomically(const QString& fileName, QByteArrayView data);

// Writes a whole file and keeps the identity of the one it replaces: the
// same file (its hard links, permissions and owner) takes the new contents.
// They are written beside it first and read back; only then are they copied
// into the file. A copy that fails part way puts the old contents back; when
// even that fails, the verified new contents stay beside the file and the
// error names them. Without an existing regular file this is
// saveFileAtomically. Throws pf::IoError naming the file.
void saveFileInPlace(const QString& fileName, QByteArrayView data);

}  // namespace pf
