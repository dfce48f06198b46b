// Reading and writing Wirla's files (documents, pages, libraries, autosave
// copies, form sheets) through a document built aside.
#include "wirla/elements/document.h"

#include "platform/cp1252.h"
#include "platform/scoped_value.h"

#include <cmath>

namespace wirla {

namespace {

// Turns a page set into bytes and back, choosing the layout by container kind and, when reading,
// by file version. ReadDocument settles kind, magic and version, then goes through readContainer
// and readPages to ReadPage for each page; form sheets branch off to readFormSheet, which has no
// magic. The writers emit the current layout alone, so their field order has to match the newest
// branch of the readers. Records are read under the globals G.FileVersion and G.CompPageNumbers,
// which scoped values restore on return or exception.
constexpr int kMagicSize = 11;
// Name, sizes, format bytes, grid, scroll, zoom and an empty element stream.
constexpr qint64 kMinPageRecord = 31 + 4 + 4 + 1 + 1 + 4 + 8 + 4 + 4;

// The length byte and the 10-byte field together make up kMagicSize. The characters at index 5 and
// 6 of the string are the version digits ReadDocument finds at bytes 6 and 7.
void writeMagic(pf::BinaryWriter& w)
{
    WriteShortString(w, G.HeaderMagic, 10);
}

// Reads the page records of a document or a single page and what follows
// them, from just behind the user-variable block.
void readPages(pf::BinaryReader& r, TDocument& doc, const TReadOptions& o, int version)
{
    const bool isLibrary = o.Kind == TContainerKind::Library;
    const bool whole = o.Kind == TContainerKind::Document;
    // Above version 60 the option bytes come ahead of the page index; versions 50 to 60 have them
    // behind the last page, where the block at the end picks them up.
    if (whole && version > 60) {
        r.need(2);
        doc.CompPageNumbers = r.u8();
        doc.TabPageNumbers = r.u8();
        doc.HasOptions = true;
    }
    const qint64 at = r.pos();
    int32_t current = r.i32();
    // The file holds the index of the last page, not the count: 2 means three pages, so zero pages
    // cannot be expressed.
    const int32_t n = r.i32();
    if (n < 0)
        throw pf::FormatError(QStringLiteral("damaged file: page count %1").arg(qint64(n) + 1), at + 4, r.fileName());
    // Checked before any page is built, so a damaged count cannot start a huge loop. Three pages
    // need at least 3 * 61 = 183 bytes; the 64-bit product cannot overflow even for the largest n.
    if ((qint64(n) + 1) * kMinPageRecord > r.remaining())
        throw pf::FormatError(QStringLiteral("damaged file: %1 pages announced, the file is shorter").arg(qint64(n) + 1),
                              at + 4, r.fileName());
    for (int32_t i = 0; i <= n; ++i)
        doc.Pages.push_back(ReadPage(r, isLibrary, version, o.Callbacks));
    // A stored index outside the pages shows the nearest page.
    doc.CurrentPage = std::clamp<int32_t>(current, 0, n);
    if (whole && version >= 50 && version <= 60) {
        r.need(2);
        doc.CompPageNumbers = r.u8();
        doc.TabPageNumbers = r.u8();
        doc.HasOptions = true;
    }
}

TDocument readContainer(pf::BinaryReader& r, const TReadOptions& o, int version)
{
    TDocument doc;
    doc.Version = version;
    if (o.Kind != TContainerKind::Library && version >= 60)
        doc.UserVariables = ReadUserVariables(r);
    readPages(r, doc, o, version);
    return doc;
}

TReadResult readFormSheet(QByteArrayView data, const TReadOptions& o)
{
    TReadResult res;
    pf::BinaryReader r(data, o.FileName);
    const int32_t v = r.i32();
    int version = 40;
    // A versioned sheet starts with its negated version, so -70 gives 70. Older sheets start
    // straight with the element stream, whose first number is the count minus one; -1 is therefore
    // an empty stream, not version 1, and the reader goes back to the start.
    if (v < -1) {
        // INT32_MIN has no positive counterpart, so it is mapped to a version that ends as TooNew.
        version = v == INT32_MIN ? INT32_MAX : -v;
    } else {
        r.seek(0);
    }
    res.Version = version;
    if (version > kCurrentVersion) {
        res.Status = TReadStatus::TooNew;
        return res;
    }
    // The elements here bypass ReadPage, which sets the version for the other kinds, so it has to
    // be set before ReadElements.
    pf::ScopedValue fileVersion(G.FileVersion, int32_t(version));
    TDocument& doc = res.Document;
    doc.Version = version;
    if (version >= 60)
        doc.UserVariables = ReadUserVariables(r);
    auto page = std::make_unique<TPage>();
    ReadElements(r, page->Elements, o.Callbacks ? o.Callbacks(*page) : TElementCallbacks{});
    // WriteFormSheet keeps only flagged elements; without the flag a sheet read here would be
    // written back empty.
    for (const auto& e : page->Elements)
        e->SetFormSheet(true);
    doc.Pages.push_back(std::move(page));
    return res;
}

}  // namespace

QString CutToBytes(const QString& text, int n)
{
    // Windows-1252 has one byte a character; a surrogate pair becomes one "?".
    QString out;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size() && bytes < n; ++i) {
        out += text[i];
        // Both halves are taken for one byte of the budget, so a pair is never split at the cut. A
        // zero or negative n gives an empty text.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            out += text[++i];
        ++bytes;
    }
    return out;
}

float SaneZoom(float zoom)
{
    // Beyond these a page is either invisible or larger than any screen
    // could scroll through.
    if (!(zoom >= 0.005f && zoom <= 100.0f))
        return 0.2f;
    return zoom;
}

void WriteUserVariables(pf::BinaryWriter& w, const std::vector<TUserVariable>& vars)
{
    // Variables without a name are skipped, so they must be left out of the count as well, or the
    // reader would look for entries that don't exist.
    int32_t count = 0;
    for (const TUserVariable& v : vars)
        count += !v.Name.isEmpty();
    w.i32(count);
    for (const TUserVariable& v : vars) {
        if (v.Name.isEmpty())
            continue;
        // The limit covers name, bar and value together: a name of 200 characters leaves 49 for
        // the value. It also keeps the size within the single length byte that follows the 32-bit
        // one.
        const QByteArray b = pf::toCp1252(v.Name + u'|' + v.Value).left(kUserVariableLength);
        w.i32(int32_t(b.size()));
        w.u8(uint8_t(b.size()));
        w.bytes(b);
    }
}

std::vector<TUserVariable> ReadUserVariables(pf::BinaryReader& r)
{
    const qint64 at = r.pos();
    const int32_t count = r.i32();
    // Each entry takes at least its length and its length byte.
    if (count < 0 || qint64(count) * 5 > r.remaining())
        throw pf::FormatError(QStringLiteral("damaged file: %1 user variables").arg(count), at, r.fileName());
    std::vector<TUserVariable> vars;
    for (int32_t i = 0; i < count; ++i) {
        const qint64 entry = r.pos();
        const int32_t l = r.i32();
        if (l < 0 || l > 255)
            throw pf::FormatError(QStringLiteral("damaged file: user variable of length %1").arg(l), entry,
                                  r.fileName());
        const QString s = ReadShortString(r, l);
        const qsizetype bar = s.indexOf(u'|');
        // The entry's bytes are already consumed, so dropping it leaves the reader at the next
        // one. Splitting at the first bar keeps further bars in the value.
        if (bar < 0)
            continue;
        vars.push_back({s.left(bar).left(kUserVariableLength), s.mid(bar + 1).left(kUserVariableLength)});
    }
    return vars;
}

void WriteMagneticLines(pf::BinaryWriter& w, const TMagneticLines& lines)
{
    // Counts are stored minus one: three lines give 2, none gives -1.
    w.i32(int32_t(lines.Horizontal.size()) - 1);
    for (float y : lines.Horizontal)
        w.f32(y);
    w.i32(int32_t(lines.Vertical.size()) - 1);
    for (float x : lines.Vertical)
        w.f32(x);
}

TMagneticLines ReadMagneticLines(pf::BinaryReader& r)
{
    TMagneticLines lines;
    qint64 n = ReadCount(r, 4);
    lines.Horizontal.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        lines.Horizontal.push_back(r.f32());
    n = ReadCount(r, 4);
    lines.Vertical.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        lines.Vertical.push_back(r.f32());
    return lines;
}

void WriteFormSheet(pf::BinaryWriter& w, const TElementList& list)
{
    int32_t count = 0;
    for (const auto& e : list)
        count += e->FormSheet != 0;
    w.i32(count - 1);
    for (const auto& e : list) {
        if (!e->FormSheet)
            continue;
        w.u8(e->Kind);
        e->SaveToStream(w);
    }
}

// ReadPage must take the fields in this same order, height before width. A library record ends
// after its elements.
void WritePage(pf::BinaryWriter& w, const TPage& p, bool isLibrary)
{
    WriteShortString(w, p.PageName, kPageNameLength);
    w.i32(p.PageHeight);
    w.i32(p.PageWidth);
    w.u8(p.PaperFormat);
    w.u8(p.Portrait);
    w.i32(p.GridStep);
    w.i32(p.ScrollX);
    w.i32(p.ScrollY);
    w.f32(p.Zoom);
    WriteElements(w, p.Elements);
    if (isLibrary)
        return;
    WriteMagneticLines(w, p.Lines);
    w.f32(p.ZeroPointX);
    w.f32(p.ZeroPointY);
    w.f64(p.Scale);
    w.i32(p.UnitDivisor);
    // Converted first, because the stored length counts bytes, and a surrogate pair shrinks to
    // one.
    const QByteArray d = pf::toCp1252(p.PageDescription);
    w.i32(int32_t(d.size()));
    w.bytes(d);
}

std::unique_ptr<TPage> ReadPage(pf::BinaryReader& r, bool isLibrary, int version,
                                const std::function<TElementCallbacks(TPage&)>& callbacks)
{
    pf::ScopedValue fileVersion(G.FileVersion, int32_t(version));
    auto p = std::make_unique<TPage>();
    p->PageName = ReadShortString(r, kPageNameLength);
    r.need(4 + 4 + 1 + 1 + 4 + 8 + 4);
    const qint64 sizeAt = r.pos();
    p->PageHeight = r.i32();
    p->PageWidth = r.i32();
    // A library's page is never shown, printed or exported: its size is only
    // carried along.
    auto fine = [](int32_t mm) { return mm >= kMinPageMm && mm <= kMaxPageMm; };
    if (!isLibrary && !(fine(p->PageWidth) && fine(p->PageHeight)))
        throw pf::FormatError(QStringLiteral("damaged file: a page of %1 x %2 mm (a page measures %3 to %4 mm)")
                                  .arg(p->PageWidth)
                                  .arg(p->PageHeight)
                                  .arg(kMinPageMm)
                                  .arg(kMaxPageMm),
                              sizeAt, r.fileName());
    p->PaperFormat = r.u8();
    // Three paper formats were inserted into the list with version 70.
    if (version < 70 && p->PaperFormat != 0)
        p->PaperFormat = uint8_t(p->PaperFormat + 3);
    p->Portrait = r.u8();
    p->GridStep = r.i32();
    p->ScrollX = r.i32();
    p->ScrollY = r.i32();
    p->Zoom = SaneZoom(r.f32());
    ReadElements(r, p->Elements, callbacks ? callbacks(*p) : TElementCallbacks{});
    if (isLibrary)
        return p;
    p->Lines = ReadMagneticLines(r);
    // Older pages lack these fields and keep the defaults of TPage: zero point 0, scale 1, divisor
    // 1.
    if (version >= 60) {
        p->ZeroPointX = r.f32();
        p->ZeroPointY = r.f32();
    }
    if (version >= 70) {
        const double scale = r.f64();
        // A NaN scale fails both comparisons and becomes 1.0 as well.
        p->Scale = scale >= 0.1 && scale <= 999 ? scale : 1.0;
        p->UnitDivisor = r.i32();
        const qint64 at = r.pos();
        const int32_t l = r.i32();
        if (l < 0 || l > r.remaining())
            throw pf::FormatError(QStringLiteral("damaged file: page description of %1 bytes").arg(l), at,
                                  r.fileName());
        p->PageDescription = r.cp1252(l);
    }
    return p;
}

TReadResult ReadDocument(QByteArrayView data, const TReadOptions& o)
{
    if (o.Kind == TContainerKind::FormSheet)
        return readFormSheet(data, o);
    TReadResult res;
    // The magic is checked before anything else is taken from the file.
    const QByteArray word = pf::toCp1252(G.HeaderMagic.left(5));
    // The size test must come first, as the view covers bytes 1 to 5. Byte 0, the length, is not
    // compared.
    if (data.size() < 6 || QByteArrayView(data.data() + 1, 5) != word) {
        res.Status = TReadStatus::Foreign;
        return res;
    }
    pf::BinaryReader r(data, o.FileName);
    // Makes the direct access to bytes 6 and 7 valid; a file with the right word but under 11
    // bytes counts as damaged, not foreign.
    r.need(kMagicSize);
    const char d1 = data[6], d2 = data[7];
    if (d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9')
        throw pf::FormatError(QStringLiteral("damaged file: no version number in the header"), 6, o.FileName);
    const int version = (d1 - '0') * 10 + (d2 - '0');
    res.Version = version;
    if (version > kCurrentVersion) {
        res.Status = TReadStatus::TooNew;
        return res;
    }
    r.skip(kMagicSize);
    pf::ScopedValue compPageNumbers(G.CompPageNumbers, o.CompPageNumbers);
    res.Document = readContainer(r, o, version);
    TDocument& doc = res.Document;
    // In these versions the option is known only after the pages were read with the caller's
    // value, hence a second pass from the start. The callbacks then run again for new pages, and
    // those of the first pass are destroyed, so a callback must not hold on to them.
    if (o.Kind == TContainerKind::Document && version >= 50 && version <= 60 &&
        doc.CompPageNumbers != o.CompPageNumbers) {
        // The identifiers depend on the option while they are read.
        G.CompPageNumbers = doc.CompPageNumbers;
        pf::BinaryReader again(data, o.FileName);
        again.skip(kMagicSize);
        res.Document = readContainer(again, o, version);
    }
    if (o.Kind != TContainerKind::Document)
        res.Document.CurrentPage = 0;
    return res;
}

QByteArray WriteDocument(const TDocument& doc, TContainerKind kind)
{
    std::vector<const TPage*> pages;
    for (const auto& p : doc.Pages)
        pages.push_back(p.get());
    return WriteDocument(doc, pages, kind);
}

QByteArray WriteDocument(const TDocument& doc, const std::vector<const TPage*>& pages, TContainerKind kind)
{
    pf::BinaryWriter w;
    const TPage* current = nullptr;
    // An empty list is excluded first, since clamp needs an upper bound not below the lower one.
    if (!pages.empty())
        current = pages[size_t(std::clamp<int32_t>(doc.CurrentPage, 0, int32_t(pages.size()) - 1))];
    switch (kind) {
    case TContainerKind::FormSheet:
        w.i32(-kCurrentVersion);
        WriteUserVariables(w, doc.UserVariables);
        if (current)
            WriteFormSheet(w, current->Elements);
        else
            w.i32(-1);
        return w.data();
    case TContainerKind::SinglePage:
    case TContainerKind::Library:
        if (!current)
            throw pf::Error(QStringLiteral("there is no page to write"));
        writeMagic(w);
        if (kind == TContainerKind::SinglePage)
            WriteUserVariables(w, doc.UserVariables);
        // Current page 0, then last page index 0: the one-page header readPages expects.
        w.i32(0);
        w.i32(0);
        WritePage(w, *current, kind == TContainerKind::Library);
        return w.data();
    case TContainerKind::Document:
        break;
    }
    if (!current)
        throw pf::Error(QStringLiteral("there is no page to write"));
    writeMagic(w);
    WriteUserVariables(w, doc.UserVariables);
    // These go before the page index, where readPages looks for them above version 60.
    w.u8(doc.CompPageNumbers);
    w.u8(doc.TabPageNumbers);
    w.i32(std::clamp<int32_t>(doc.CurrentPage, 0, int32_t(pages.size()) - 1));
    w.i32(int32_t(pages.size()) - 1);
    for (const TPage* p : pages)
        WritePage(w, *p, false);
    return w.data();
}

}  // namespace wirla
