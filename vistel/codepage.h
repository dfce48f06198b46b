#pragma once
// The two 8-bit character sets a cell font can have: OEM (code page 437, the
// DOS set with box drawing) and ANSI (Windows-1252).
#include <QChar>
#include <QString>
#include <cstdint>

namespace vistel {

constexpr int kOemCharset = 255;
constexpr int kAnsiCharset = 0;

// Unicode character of a byte in the given character set (OEM when charset
// is 255, else Windows-1252). Bytes below 32 map to themselves.
QChar byteToUnicode(uint8_t byte, int charset);

// Byte of a Unicode character in the character set, or -1 when it has none.
int unicodeToByte(QChar c, int charset);

}  // namespace vistel
