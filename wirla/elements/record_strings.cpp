// Windows-1252 strings of Wirla's records: counted strings and fixed-size
// short strings.
#include "wirla/elements/record_strings.h"

#include "platform/cp1252.h"
#include "platform/errors.h"

#include <algorithm>

namespace wirla {

// Moves texts between QString and the Windows-1252 fields of records. Writers cut the text to its
// field; readers limit the length byte to the field and skip the unused rest, so the stream always
// stands at the next field afterwards. Two helpers tell what a text would lose when stored.
void WriteCountedString(pf::BinaryWriter& w, const QString& text, int capacity)
{
    const QByteArray bytes = pf::toCp1252(text).left(capacity);
    w.i32(int32_t(bytes.size()));
    w.u8(uint8_t(bytes.size()));
    w.bytes(bytes);
}

QString ReadCountedString(pf::BinaryReader& r, int capacity)
{
    const qint64 at = r.pos();
    const int32_t n = r.i32();
    if (n < 0 || n > capacity)
        throw pf::FormatError(QStringLiteral("damaged file: text length %1").arg(n), at, r.fileName());
    // The smaller of both lengths counts: with N = 5 and a length byte of 9, five characters are
    // read.
    const int length = std::min<int>(r.u8(), n);
    const QString s = r.cp1252(length);
    r.skip(n - length);
    return s;
}

void WriteShortString(pf::BinaryWriter& w, const QString& text, int n)
{
    const QByteArray b = pf::toCp1252(text).left(n);
    w.u8(uint8_t(b.size()));
    w.bytes(b);
    w.zeros(n - int(b.size()));
}

QString ReadShortString(pf::BinaryReader& r, int n)
{
    r.need(n + 1);
    const int len = std::min<int>(r.u8(), n);
    const QString s = r.cp1252(len);
    r.skip(n - len);
    return s;
}

QString LostCharacters(const QString& text)
{
    QString lost;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        QString c(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            c += text.at(++i);
        // A surrogate pair lies outside the 16-bit range and so never fits Windows-1252, which
        // makes the table check needless for it.
        if ((c.size() == 2 || !pf::isCp1252Encodable(c.at(0))) && !lost.contains(c))
            lost += c;
    }
    return lost;
}

QString StorableText(const QString& text) { return pf::fromCp1252(pf::toCp1252(text)); }

}  // namespace wirla
