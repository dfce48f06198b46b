#pragma once
// Writes a whole file through a temporary file that replaces the old one only
// when every byte has reached it.
#include <QByteArrayView>
#include <QString>

namespace pf {

// Throws pf::IoError naming the file; the old file is then left as it was.
void saveFileAtomically(const QString& fileName, QByteArrayView data);

}  // namespace pf
