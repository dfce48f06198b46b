#pragma once
// The strings of Wirla's records, in Windows-1252 and never longer than
// their field: counted strings of the element records and the fixed-size
// short strings of documents and old records.
#include "platform/binary_io.h"

#include <QString>

namespace wirla {

// Int32 N, the length byte and N characters. A text longer than `capacity`
// bytes is cut to it when written; N beyond it is a damaged record.
void WriteCountedString(pf::BinaryWriter& w, const QString& text, int capacity = 255);
QString ReadCountedString(pf::BinaryReader& r, int capacity = 255);

// A ShortString[n]: the length byte and n bytes (the text cut to n bytes,
// the rest zero).
void WriteShortString(pf::BinaryWriter& w, const QString& text, int n);
QString ReadShortString(pf::BinaryReader& r, int n);

// The characters of `text` that Windows-1252 cannot hold, each once, in the
// order they first appear (a surrogate pair is one character). Empty when
// the document keeps the text as it is.
QString LostCharacters(const QString& text);
// `text` as a document keeps it: every character of LostCharacters is "?".
QString StorableText(const QString& text);

}  // namespace wirla
