#pragma once
// Reads a whole file at once, so that a read error is never taken for the
// end of the file.
#include <QByteArray>
#include <QString>

namespace pf {

// False when the file cannot be opened or read, with the system's reason in
// `error`; `data` is then left empty.
bool readWholeFile(const QString& fileName, QByteArray& data, QString& error);

}  // namespace pf
