#pragma once
// Windows-1252, the 8-bit code page of our document files. Both directions
// are total: every byte decodes, and every character that has no byte
// becomes "?".
#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>

namespace pf {

// A surrogate pair counts as one character and becomes one "?".
QByteArray toCp1252(const QString& text);

// The five bytes Windows leaves undefined (0x81 0x8D 0x8F 0x90 0x9D) map to
// the C1 controls of the same value, as Windows itself does.
QString fromCp1252(QByteArrayView bytes);

bool isCp1252Encodable(QChar c);

// The byte for one UTF-16 code unit, or -1 when it has none.
int cp1252Byte(char16_t c);

}  // namespace pf
