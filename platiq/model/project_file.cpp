/*
 * Turns a project file into boards and back, and swaps the boards into the running program.
 * Loading goes from LoadProject through ReadProjectFile and ReadProjectBytes to ParseProject,
 * which builds a separate TProjectData; the open project is touched only when InstallProject gets
 * the finished data. Saving has WriteCurrentProject store the live settings, check the boards and
 * build the whole image in memory before SaveProject hands it to the file writer. Links between
 * elements are pointers in memory and list positions in the file, so reader and writer must handle
 * the elements in the same order.
 */
#include "platiq/model/project_file.h"

#include "platform/binary_io.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "platiq/model/old_project_file.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/project_file_io.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <unordered_map>

namespace plq {

namespace fileio {

[[noreturn]] void FailAt(const pf::BinaryReader& r, qint64 offset, const QString& what)
{
    throw pf::FormatError(what, offset, r.fileName());
}

// Reads a count and holds it against the bytes left before anyone allocates for it: 1000 points of
// 8 bytes need 8000 bytes still to come. The product is formed in 64 bits so a large count cannot
// overflow, and errors name the offset of the count itself.
int32_t ReadCount(pf::BinaryReader& r, qint64 bytesEach, const char* what)
{
    const qint64 at = r.pos();
    const int32_t n = r.i32();
    if (n < 0)
        FailAt(r, at, QStringLiteral("negative %1 %2").arg(QLatin1String(what)).arg(n));
    if (qint64(n) * bytesEach > r.remaining())
        FailAt(r, at, QStringLiteral("%1 %2 larger than the file").arg(QLatin1String(what)).arg(n));
    return n;
}

QString ReadElementString(pf::BinaryReader& r)
{
    const qint64 at = r.pos();
    const int32_t n = r.i32();
    if (n <= 0)
        return {};
    if (n > MaxElementString)
        FailAt(r, at, QStringLiteral("string of %1 bytes, at most %2 allowed").arg(n).arg(MaxElementString));
    return r.cp1252(n);
}

// A short string fills 1 + capacity bytes whatever its length: with capacity 100 and 5 characters,
// the length byte and 5 bytes are read and 95 skipped. Skipping less would shift every later
// field.
QString ReadShortString(pf::BinaryReader& r, int capacity)
{
    const qint64 at = r.pos();
    const int n = r.u8();
    if (n > capacity)
        FailAt(r, at, QStringLiteral("short string of %1 bytes, at most %2 allowed").arg(n).arg(capacity));
    const QString s = r.cp1252(n);
    r.skip(capacity - n);
    return s;
}

void WriteShortString(pf::BinaryWriter& w, const QString& s, int capacity)
{
    const QByteArray b = pf::toCp1252(s).left(capacity);
    w.u8(static_cast<uint8_t>(b.size()));
    w.bytes(b);
    w.zeros(capacity - b.size());
}

}  // namespace fileio

using namespace fileio;

namespace {

// Header, both strings, group count and one more count at the least.
constexpr qint64 MinElementSize = ElementHeaderSize + 4 + 4 + 4;
// The name field with its length byte, the record and the element count; ReadProjectV6 uses it to
// judge the board count before reserving.
constexpr qint64 MinBoardSize = 1 + MaxBoardName + BoardRecordSize + 4;

QString Quoted(const QString& path) { return u'"' + QFileInfo(path).fileName() + u'"'; }

void WriteElementString(pf::BinaryWriter& w, const QString& s)
{
    const QByteArray b = pf::toCp1252(s).left(MaxElementString);
    w.i32(static_cast<int32_t>(b.size()));
    w.bytes(b);
}

// Writes each field; list references are written as 0.
struct TFieldWriter {
    pf::BinaryWriter& w;
    void u8(uint8_t v) { w.u8(v); }
    void i16(int16_t v) { w.i16(v); }
    void i32(int32_t v) { w.i32(v); }
    void u32(uint32_t v) { w.u32(v); }
    void f32(float v) { w.f32(v); }
    void f64(double v) { w.f64(v); }
    void listReference() { w.u32(0); }
    template <size_t N>
    void bytes(const std::array<uint8_t, N>& v)
    {
        for (uint8_t b : v)
            w.u8(b);
    }
    void shortString(const QString& v, int capacity) { WriteShortString(w, v, capacity); }
    void elementString(const QString& v) { WriteElementString(w, v); }
};

// Pick-and-place data behind a component's identifier label.
template <typename IO, typename Obj>
void ComponentBlockFields(IO& io, Obj& o)
{
    // The order of these calls is the file layout. The same function runs with the reader and the
    // writer, so a change here alters both directions together and makes stored files read
    // differently.
    io.f32(o.PlaceOffset.x);
    io.f32(o.PlaceOffset.y);
    io.u8(o.PlaceCentre);
    io.f64(o.PlaceRotation);
    io.elementString(o.Package);
    io.elementString(o.Comment);
    io.u8(o.PlaceSet);
}

void ReadPoints(pf::BinaryReader& r, std::vector<TFPoint>& points, int32_t count)
{
    points.resize(size_t(count));
    for (TFPoint& p : points) {
        p.x = r.f32();
        p.y = r.f32();
    }
}

void ReadElement(pf::BinaryReader& r, TObjekt& o)
{
    TFieldReader io{r};
    // The header comes first because what follows depends on the element: points, strokes and the
    // component block are stored only for certain kinds. Printing, Selected and Closed are set
    // here to fixed values whatever the header held.
    ElementHeaderFields(io, o);
    o.Printing = 0;
    o.Text = ReadElementString(r);
    o.Name = ReadElementString(r);
    const int32_t groups = ReadCount(r, 4, "group count");
    o.Groups.resize(size_t(groups));
    for (int32_t& g : o.Groups)
        g = r.i32();
    o.Selected = 0;
    o.Closed = 1;
    if (o.Kind == KindPad || o.Kind == KindZone || o.Kind == KindTrack || o.Kind == KindSmdPad) {
        const qint64 at = r.pos();
        int32_t count = ReadCount(r, 8, "point count");
        if (IsMaskOnlyZone(o)) {
            // The count of a mask-only zone is one more than its points.
            if (count < 1)
                FailAt(r, at, QStringLiteral("point count 0 of a mask-only zone"));
            // A mask-only zone with 4 points is stored with count 5; WriteElement adds the one
            // that is taken off here.
            --count;
        }
        ReadPoints(r, o.Points, count);
    }
    if (o.Kind == KindText) {
        // A stroke is a header and its points, without strings or groups, so its least size is the
        // header plus a point count.
        const int32_t strokes = ReadCount(r, ElementHeaderSize + 4, "stroke count");
        for (int32_t i = 0; i < strokes; ++i) {
            TObjekt* s = o.Strokes.Add(NewObjekt());
            ElementHeaderFields(io, *s);
            ReadPoints(r, s->Points, ReadCount(r, 8, "point count"));
            s->Selected = 0;
        }
    }
    if (IsComponentIdText(o))
        ComponentBlockFields(io, o);
}

// Negative indices stand for no element and give null; WriteObjektListV6 stores -1 for that. An
// index past the end fails, with `at` as the position of the index in the file.
TObjekt* ElementAt(pf::BinaryReader& r, const TObjektList& list, int32_t index, qint64 at)
{
    if (index >= list.Count())
        FailAt(r, at, QStringLiteral("element index %1 beyond the %2 elements").arg(index).arg(list.Count()));
    return index < 0 ? nullptr : list[index];
}

// The view divides by these; what is read is checked as what is written.
bool BoardSizeFine(const TPlatineSettings& p)
{
    return p.PlatineWidth >= 1 && p.PlatineWidth <= CoordinateLimit && p.PlatineHeight >= 1 &&
           p.PlatineHeight <= CoordinateLimit;
}

bool GridFine(double raster) { return raster > 0 && raster <= CoordinateLimit; }

// Outputs place the board relative to its zero point: one as far out as an
// element may lie still leaves their sums within int32.
bool ZeroPointFine(TPoint p) { return std::abs(double(p.x)) <= CoordinateLimit && std::abs(double(p.y)) <= CoordinateLimit; }

}  // namespace

// Elements without a known kind or layer are still read and written, because stored indices count
// them; they are exempt from the number checks, and CleanObjektList deletes them.
bool fileio::Doomed(const TObjekt& o) { return o.Kind == 0 || o.Kind > KindSmdPad || o.Layer == 0 || o.Layer > 7; }

void fileio::ScaleOldRingAngles(pf::BinaryReader& r, TObjekt& o, qint64 at)
{
    // A ring whose two angles are both below 1000 holds them in the older, coarser unit: 90 and 45
    // become 90000 and 45000. The products are formed in 64 bits, since a negative value such as
    // -3000000 would leave int32 and is refused.
    if (o.Kind != KindRing || o.Spokes >= 1000 || o.Width >= 1000)
        return;
    const int64_t start = int64_t(o.Spokes) * 1000;
    const int64_t stop = int64_t(o.Width) * 1000;
    if (start < INT32_MIN || stop < INT32_MIN)
        FailAt(r, at, QStringLiteral("ring angle out of range"));
    o.Spokes = static_cast<int32_t>(start);
    o.Width = static_cast<int32_t>(stop);
}

void fileio::CheckBoardRecord(const pf::BinaryReader& r, qint64 at, const TPlatineSettings& p)
{
    if (!BoardSizeFine(p))
        FailAt(r, at, QStringLiteral("board size %1 x %2").arg(p.PlatineWidth).arg(p.PlatineHeight));
    if (!GridFine(p.Raster))
        FailAt(r, at, QStringLiteral("grid %1").arg(p.Raster));
    // Zoom need only be finite because RestorePlatine brings it into the usable range; size and
    // grid get no such correction there.
    if (!std::isfinite(p.Zoom))
        FailAt(r, at, QStringLiteral("zoom %1").arg(p.Zoom));
    if (!ZeroPointFine(p.Nullpunkt))
        FailAt(r, at, QStringLiteral("zero point %1, %2").arg(p.Nullpunkt.x).arg(p.Nullpunkt.y));
}

void fileio::ReadTrailer(pf::BinaryReader& r, TProjectData& data)
{
    const int32_t boards = static_cast<int32_t>(data.Boards.size());
    const qint64 at = r.pos();
    data.CurrentIndex = r.i32();
    // With 0 boards every index is out of range, so a file without boards is refused here and
    // ReadProjectV6 returns at least one.
    if (data.CurrentIndex < 0 || data.CurrentIndex >= boards)
        FailAt(r, at, QStringLiteral("current board %1 of %2 boards").arg(data.CurrentIndex).arg(boards));
    data.Info.Title = ReadShortString(r, MaxInfoString);
    data.Info.Author = ReadShortString(r, MaxInfoString);
    data.Info.Company = ReadShortString(r, MaxInfoString);
    const qint64 commentAt = r.pos();
    const int32_t comment = r.i32();
    if (comment < 0 || comment > MaxComment)
        FailAt(r, commentAt, QStringLiteral("comment of %1 bytes, at most %2 allowed").arg(comment).arg(MaxComment));
    data.Info.Comment = r.cp1252(comment);
}

TFileResult fileio::SaveFailed(const QString& path, const pf::Error& e)
{
    TFileResult result;
    result.Caption = pf::Tr3(G.Language, "Speichern", "Save", "Enregistrer");
    result.Message = Quoted(path) +
                     pf::Tr3(G.Language, " kann nicht gespeichert werden.", " can not be saved.",
                             " ne peut pas être enregistré.") +
                     u'\r' + e.message();
    result.Detail = e.message();
    return result;
}

void fileio::CheckListForWriting(const TObjektList& list, const QString& owner, bool selectedOnly)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TObjekt& o = *list[i];
        // Doomed elements are passed over because the reader does not check their numbers either.
        // With selectedOnly the unselected ones do not count, but i still gives the position in
        // the full list.
        if (Doomed(o) || (selectedOnly && !o.Selected))
            continue;
        if (const char* problem = ElementNumberProblem(o))
            throw pf::FormatError(QStringLiteral("element %1 of %2: %3").arg(i).arg(owner, QLatin1String(problem)), -1);
    }
}

namespace {

void ReadBoardRecord(pf::BinaryReader& r, TPlatine& p)
{
    const qint64 at = r.pos();
    TFieldReader io{r};
    BoardRecordFields(io, p);
    CheckBoardRecord(r, at, p);
}

std::unique_ptr<TProjectData> ReadProjectV6(pf::BinaryReader& r)
{
    auto data = std::make_unique<TProjectData>();
    data->Version = 6;
    const int32_t boards = ReadCount(r, MinBoardSize, "board count");
    data->Boards.reserve(size_t(boards));
    for (int32_t i = 0; i < boards; ++i) {
        TBoard& board = data->Boards.emplace_back();
        board.Name = ReadShortString(r, MaxBoardName);
        ReadBoardRecord(r, board.Platine);
        ReadObjektListV6(r, board.Platine.ObjektList);
        // Cleaning waits until the list is complete: the stored indices count doomed elements too,
        // and removing one earlier would shift the targets of later links.
        CleanObjektList(board.Platine.ObjektList);
    }
    ReadTrailer(r, *data);
    for (TBoard& board : data->Boards)
        FixPadLayers(board.Platine.ObjektList);
    return data;
}

// --- Writing ---

void WritePoints(pf::BinaryWriter& w, const std::vector<TFPoint>& points)
{
    for (const TFPoint& p : points) {
        w.f32(p.x);
        w.f32(p.y);
    }
}

void WriteElement(pf::BinaryWriter& w, const TObjekt& o)
{
    TFieldWriter io{w};
    ElementHeaderFields(io, o);
    WriteElementString(w, o.Text);
    WriteElementString(w, o.Name);
    w.i32(static_cast<int32_t>(o.Groups.size()));
    for (int32_t g : o.Groups)
        w.i32(g);
    if (o.Kind == KindPad || o.Kind == KindZone || o.Kind == KindTrack || o.Kind == KindSmdPad) {
        w.i32(static_cast<int32_t>(o.Points.size()) + (IsMaskOnlyZone(o) ? 1 : 0));
        WritePoints(w, o.Points);
    }
    if (o.Kind == KindText) {
        w.i32(o.Strokes.Count());
        for (const TObjekt* s : o.Strokes) {
            ElementHeaderFields(io, *s);
            w.i32(static_cast<int32_t>(s->Points.size()));
            WritePoints(w, s->Points);
        }
    }
    if (IsComponentIdText(o))
        ComponentBlockFields(io, o);
}

void WriteBoardRecord(pf::BinaryWriter& w, const TPlatineSettings& p)
{
    TFieldWriter io{w};
    BoardRecordFields(io, p);
}

// Holds references, so the boards must outlive it and must not move. Keeping the elements apart
// from the settings lets the live board supply G.Objekte while its settings come from its record.
struct TBoardImage {
    const QString& Name;
    const TPlatineSettings& Settings;
    const TObjektList& Objekte;
};

// What the reader refuses is never written: such a project is not saved.
void CheckBoardForWriting(const TBoardImage& b)
{
    const TPlatineSettings& p = b.Settings;
    if (!BoardSizeFine(p) || !GridFine(p.Raster) || !std::isfinite(p.Zoom))
        throw pf::FormatError(QStringLiteral("board \"%1\" has a size or grid that cannot be stored").arg(b.Name), -1);
    CheckListForWriting(b.Objekte, QStringLiteral("board \"%1\"").arg(b.Name), false);
}

QByteArray WriteProjectImage(const std::vector<TBoardImage>& boards, int32_t current, const TProjectInfo& info)
{
    if (boards.empty())
        throw pf::FormatError(QStringLiteral("a project without boards cannot be stored"), -1);
    // Every board is checked before the first byte is written, so a failing one yields an
    // exception and no partial image.
    for (const TBoardImage& b : boards)
        CheckBoardForWriting(b);
    pf::BinaryWriter w;
    w.u32(FileMagic + MaxFileVersion);
    w.i32(static_cast<int32_t>(boards.size()));
    for (const TBoardImage& b : boards) {
        WriteShortString(w, b.Name, MaxBoardName);
        WriteBoardRecord(w, b.Settings);
        WriteObjektListV6(w, b.Objekte);
    }
    // The reader refuses an index outside the boards, so -1, for example, is stored as 0.
    w.i32(current >= 0 && current < static_cast<int32_t>(boards.size()) ? current : 0);
    WriteShortString(w, info.Title, MaxInfoString);
    WriteShortString(w, info.Author, MaxInfoString);
    WriteShortString(w, info.Company, MaxInfoString);
    const QByteArray comment = pf::toCp1252(info.Comment).left(MaxComment);
    w.i32(static_cast<int32_t>(comment.size()));
    w.bytes(comment);
    return w.data();
}

bool FiniteWithin(double v) { return std::isfinite(v) && std::fabs(v) <= CoordinateLimit; }

bool PointsFine(const std::vector<TFPoint>& points)
{
    for (const TFPoint& p : points)
        if (!FiniteWithin(p.x) || !FiniteWithin(p.y))
            return false;
    return true;
}

QString ReasonDamaged()
{
    return pf::Tr3(G.Language, "Die Datei ist beschädigt oder unvollständig.", "The file is damaged or incomplete.",
                   "Le fichier est endommagé ou incomplet.");
}

QString ReasonUnreadable()
{
    return pf::Tr3(G.Language, "Die Datei kann nicht gelesen werden.", "The file can not be read.",
                   "Le fichier ne peut pas être lu.");
}

TLoadResult Refused(const QString& caption, const QString& message, const QString& detail = {})
{
    TLoadResult r;
    r.Caption = caption;
    r.Message = message;
    r.Detail = detail;
    return r;
}

// The message for a file refused by its first four bytes; empty when its
// version is one of ours.
QString HeaderProblem(QByteArrayView head, const QString& path, THeaderCheck& check)
{
    check = head.size() >= 4 ? CheckProjectHeader(pf::BinaryReader(head.first(4)).u32()) : THeaderCheck{};
    switch (check.Verdict) {
    case THeaderVerdict::Accepted:
        return {};
    case THeaderVerdict::Newer:
        return NewerVersionMessage(path, check.Version);
    case THeaderVerdict::Foreign:
        break;
    }
    return NotAProjectFileMessage(path);
}

TLoadResult Unreadable(const QString& path, const QString& why)
{
    return Refused(OpenCaption(), CannotLoadMessage(path, ReasonUnreadable()), why);
}

}  // namespace

// --- Header ---

THeaderCheck CheckProjectHeader(uint32_t header)
{
    // The header is FileMagic plus the version. Values below FileMagic must be ruled out first, as
    // the unsigned subtraction would wrap to a huge number. Versions above MaxFileVersion up to
    // NewestKnownVersion get their own verdict, so that the message can name the version.
    if (header < FileMagic || header > FileMagic + NewestKnownVersion)
        return {THeaderVerdict::Foreign, -1};
    const int version = static_cast<int>(header - FileMagic);
    return {version <= MaxFileVersion ? THeaderVerdict::Accepted : THeaderVerdict::Newer, version};
}

QString OpenCaption() { return pf::Tr3(G.Language, "Öffnen", "Open", "Ouvrir"); }

QString NotAProjectFileMessage(const QString& path)
{
    return Quoted(path) +
           pf::Tr3(G.Language, " ist keine Platiq Datei.", " is not a Platiq file.", " n´est pas un fichier Platiq.");
}

QString NewerVersionMessage(const QString& path, int version)
{
    const QString n = QString::number(version);
    return Quoted(path) +
           pf::Tr3(G.Language, " wurde mit einer neueren Version von Platiq (Version ",
                   " was created with a newer version of Platiq (Version ",
                   " a été crée avec une version plus récente de Platiq (Version ") +
           n + pf::Tr3(G.Language, ") erstellt.", ").", ").") + u'\r' +
           pf::Tr3(G.Language, "Diese Version von Platiq kann diese Datei nicht öffnen.",
                   "Your version of Platiq is not able to open this file.",
                   "Votre version de Platiq n’est pas capable d’ouvrir ce fichier.");
}

QString CannotLoadMessage(const QString& path, const QString& reason)
{
    return Quoted(path) +
           pf::Tr3(G.Language, " kann nicht geladen werden.", " can not be loaded.", " ne peut pas être chargé.") +
           u'\r' + reason;
}

TFileResult CheckProjectFile(const QString& path)
{
    TFileResult result;
    QFile file(path);
    QString why;
    if (!pf::openRegularFile(file, why)) {
        result = Unreadable(path, why);
    } else {
        THeaderCheck check;
        // Four bytes are enough for the verdict, so Ok here says nothing about the rest of the
        // file; damage shows up in ParseProject.
        const QString problem = HeaderProblem(file.read(4), path, check);
        result.Ok = problem.isEmpty();
        if (!result.Ok) {
            result.Caption = OpenCaption();
            result.Message = problem;
        }
    }
    BoardWindow().SelectStandardTool();
    return result;
}

// --- Reading ---

std::unique_ptr<TProjectData> ParseProject(QByteArrayView bytes, const QString& fileName)
{
    pf::BinaryReader r(bytes, fileName);
    const THeaderCheck check = CheckProjectHeader(r.u32());
    if (check.Verdict == THeaderVerdict::Foreign)
        FailAt(r, 0, QStringLiteral("not a project file"));
    if (check.Verdict == THeaderVerdict::Newer)
        FailAt(r, 0, QStringLiteral("made by a newer version (%1)").arg(check.Version));
    if (check.Version == MaxFileVersion)
        return ReadProjectV6(r);
    auto data = ReadOldProject(r, check.Version);
    data->Version = check.Version;
    return data;
}

TLoadResult ReadProjectBytes(QByteArrayView bytes, const QString& fileName)
{
    const QString caption = OpenCaption();
    THeaderCheck check;
    // The header is tested apart from the parsing so that foreign and newer files get their own
    // message; a FormatError after that is reported as damage, with its text as detail, and the
    // half-built data is dropped.
    if (const QString problem = HeaderProblem(bytes, fileName, check); !problem.isEmpty())
        return Refused(caption, problem);
    TLoadResult result;
    try {
        result.Data = ParseProject(bytes, fileName);
        result.Ok = true;
    } catch (const pf::FormatError& e) {
        return Refused(caption, CannotLoadMessage(fileName, ReasonDamaged()), e.message());
    }
    return result;
}

TLoadResult ReadProjectFile(const QString& path)
{
    QByteArray bytes;
    QString why;
    if (!pf::readWholeFile(path, bytes, why))
        return Unreadable(path, why);
    return ReadProjectBytes(bytes, path);
}

void ReadObjektListV6(pf::BinaryReader& r, TObjektList& list)
{
    // Works in passes in the order of the file: all elements, then the links of pads, then the end
    // pads of autorouted tracks. An index may point to a later element, so none is resolved before
    // all exist. They collect in `read` because indices count from the start of this stored list
    // and a failure leaves `list` unchanged.
    TObjektList read;
    const int32_t count = ReadCount(r, MinElementSize, "element count");
    std::vector<qint64> offsets;
    offsets.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        offsets.push_back(r.pos());
        TObjekt& o = *read.Add(NewObjekt());
        ReadElement(r, o);
        if (!Doomed(o))
            if (const char* problem = ElementNumberProblem(o))
                FailAt(r, offsets.back(), QStringLiteral("element %1: %2").arg(i).arg(QLatin1String(problem)));
    }
    for (TObjekt* o : read) {
        if (o->Kind != KindPad && o->Kind != KindSmdPad)
            continue;
        const int32_t links = ReadCount(r, 4, "link count");
        o->Links.reserve(size_t(links));
        for (int32_t k = 0; k < links; ++k) {
            const qint64 at = r.pos();
            if (TObjekt* target = ElementAt(r, read, r.i32(), at))
                o->Links.push_back(target);
        }
        // Pads without the valid marker get defaults for Param, Spokes and Thermal, and the marker
        // is then set so the values are kept when the pad is stored and read again.
        if (o->ThermalMarker != ThermalMarkerValid) {
            o->Param = 100;
            o->Spokes = 85;
            o->ThermalMarker = ThermalMarkerValid;
            o->Thermal = 0;
        }
    }
    for (TObjekt* o : read) {
        if (o->Kind != KindTrack || !o->Autorouted)
            continue;
        const qint64 at = r.pos();
        o->StartPad = ElementAt(r, read, r.i32(), at);
        o->EndPad = ElementAt(r, read, r.i32(), at + 4);
    }
    // Runs last, when the reader stands far past the elements; the saved offsets let an error
    // still name the start of its element.
    for (int32_t i = 0; i < count; ++i)
        ScaleOldRingAngles(r, *read[i], offsets[size_t(i)]);
    list.AppendAll(std::move(read));
}

void CleanObjektList(TObjektList& list)
{
    list.DeleteIf([](const TObjekt& o) {
        // A track or zone needs two points and a text at least one stroke; anything less is
        // deleted with the doomed elements.
        if ((o.Kind == KindTrack || o.Kind == KindZone) && o.Points.size() < 2)
            return true;
        if (Doomed(o))
            return true;
        return o.Kind == KindText && o.Strokes.Empty();
    });
    for (TObjekt* o : list) {
        if (o->Kind == KindPad && o->Via && (o->Layer == 2 || o->Layer == 4))
            o->Via = 0;
        if (o->Kind == KindRing && o->Size2 > o->Size1) {
            // Sizes in the wrong order are replaced by a pair 2 apart around their mean: 100 and
            // 120 give m = 110, then 111 and 109.
            const double m = double(o->Size1) - (double(o->Size1) - o->Size2) / 2;
            o->Size1 = static_cast<float>(m + 1);
            o->Size2 = static_cast<float>(m - 1);
        }
    }
}

void FixPadLayers(TObjektList& list)
{
    for (TObjekt* o : list) {
        if (o->Kind == KindPad) {
            if (!IsCopperLayer(o->Layer)) {
                o->Via = 0;
                o->Thermal = 0;
            }
            if (o->Fill == 0) {
                // Copies the low byte of Spokes into all four bytes: the default 85 is 0x55 and
                // becomes 0x55555555. A value already spread this way stays the same, so a second
                // run changes nothing.
                const uint32_t b = static_cast<uint32_t>(o->Spokes) & 0xFF;
                o->Spokes = static_cast<int32_t>(b | b << 8 | b << 16 | b << 24);
            }
        } else if (o->Kind == KindSmdPad && !IsCopperLayer(o->Layer)) {
            o->Thermal = 0;
        }
    }
}

// Reader and writer share this test, so numbers the reader would refuse are stopped before they
// are stored. It returns the first problem as a constant text, or null when there is none.
const char* ElementNumberProblem(const TObjekt& o)
{
    if (!FiniteWithin(o.Pos.x) || !FiniteWithin(o.Pos.y))
        return "position out of range";
    if (!FiniteWithin(o.Size1) || !FiniteWithin(o.Size2))
        return "size out of range";
    if (!PointsFine(o.Points))
        return "point out of range";
    if (!FiniteWithin(o.Clearance))
        return "clearance out of range";
    // Rings keep angles in Width and texts their style; the other kinds a length.
    if (o.Kind != KindRing && o.Kind != KindText && !FiniteWithin(o.Width))
        return "width out of range";
    if (o.Kind == KindZone && !FiniteWithin(o.Param))
        return "hatch pitch out of range";
    if (o.Kind == KindRing && (o.Spokes < 0 || o.Width < 0))
        return "negative ring angle";
    if (IsComponentIdText(o) &&
        (!FiniteWithin(o.PlaceOffset.x) || !FiniteWithin(o.PlaceOffset.y) || !std::isfinite(o.PlaceRotation)))
        return "component placement out of range";
    // Strokes are elements themselves and go through the same checks, so one bad stroke makes the
    // whole text fail.
    for (const TObjekt* s : o.Strokes)
        if (const char* problem = ElementNumberProblem(*s))
            return problem;
    return nullptr;
}

// --- Handing over ---

namespace {

void HandOver(TProjectData& data, bool append)
{
    int current = 0;
    if (append) {
        // The live settings must be stored now, because CurrentPlatine is set to -1 below and
        // SwitchPlatine then stores nothing. The appended file's project information and current
        // index are not used; its last board becomes current.
        StorePlatine();
        for (TBoard& b : data.Boards)
            Project.Platinen.push_back(std::move(b));
        current = static_cast<int>(Project.Platinen.size()) - 1;
    } else {
        CloseProjectBoards();
        G.AutoMasse = {};
        Project.Platinen = std::move(data.Boards);
        Project.Info = data.Info;
        current = data.CurrentIndex;
    }
    for (TBoard& b : Project.Platinen) {
        // Every board's entries 4 and 5 follow its InnerLayers value, whatever the file held for
        // them; when appending, this covers the boards that were already open.
        b.Platine.LayerVisible[4] = b.Platine.InnerLayers;
        b.Platine.LayerVisible[5] = b.Platine.InnerLayers;
    }
    // Nothing of the open board is stored again: its record is up to date.
    Project.CurrentPlatine = -1;
    // LiveBoard still names the old board when appending, so the switch returns its elements to
    // its record before the new ones become live.
    SwitchPlatine(current);
    G.Modified = append ? 1 : 0;
    BoardWindow().BoardsChanged();
}

}  // namespace

void InstallProject(std::unique_ptr<TProjectData> data, bool append)
{
    if (!data || data->Boards.empty())
        return;
    const int version = data->Version;
    {
        // The inner block ends the busy state before ProjectLoaded, which expects to run without
        // it.
        TBusyGuard busy;
        HandOver(*data, append);
        BoardWindow().ProjectRead(version, append);
    }
    BoardWindow().ProjectLoaded(version, append);
    Panels().ComponentList.RebuildList();
    Panels().Selector.MarkOutdated();
}

TFileResult LoadProject(const QString& path)
{
    TLoadResult read = ReadProjectFile(path);
    if (!read.Ok)
        return std::move(static_cast<TFileResult&>(read));
    const bool append = Project.AppendPlatinen != 0;
    InstallProject(std::move(read.Data), append);
    // After appending, the project keeps its own file name, so the appended file does not become
    // the project's file.
    if (!append)
        Project.FileName = path;
    TFileResult ok;
    ok.Ok = true;
    return ok;
}

// --- Writing ---

void WriteObjektListV6(pf::BinaryWriter& w, const TObjektList& list, bool selectedOnly)
{
    // Indices count positions in `out`, not in `list`: with A and C of A, B, C selected, A is 0
    // and C is 1. A link to B is left out, while a track ending at B stores -1 and reads back with
    // a null pad.
    std::vector<const TObjekt*> out;
    out.reserve(size_t(list.Count()));
    for (const TObjekt* o : list)
        if (!selectedOnly || o->Selected)
            out.push_back(o);
    std::unordered_map<const TObjekt*, int32_t> index;
    index.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i)
        index.emplace(out[i], static_cast<int32_t>(i));
    auto indexOf = [&index](const TObjekt* o) {
        const auto it = o ? index.find(o) : index.end();
        return it == index.end() ? -1 : it->second;
    };

    w.i32(static_cast<int32_t>(out.size()));
    for (const TObjekt* o : out)
        WriteElement(w, *o);
    // The same conditions as in ReadObjektListV6 decide which elements have links and end pads.
    // Neither block says whose it is, so if the two sides differed the reader would take the wrong
    // bytes.
    std::vector<int32_t> links;
    for (const TObjekt* o : out) {
        if (o->Kind != KindPad && o->Kind != KindSmdPad)
            continue;
        links.clear();
        for (const TObjekt* l : o->Links)
            if (const int32_t i = indexOf(l); i >= 0)
                links.push_back(i);
        w.i32(static_cast<int32_t>(links.size()));
        for (int32_t i : links)
            w.i32(i);
    }
    for (const TObjekt* o : out) {
        if (o->Kind != KindTrack || !o->Autorouted)
            continue;
        w.i32(indexOf(o->StartPad));
        w.i32(indexOf(o->EndPad));
    }
}

QByteArray WriteProjectData(const TProjectData& data)
{
    std::vector<TBoardImage> boards;
    boards.reserve(data.Boards.size());
    for (const TBoard& b : data.Boards)
        boards.push_back({b.Name, b.Platine, b.Platine.ObjektList});
    return WriteProjectImage(boards, data.CurrentIndex, data.Info);
}

QByteArray WriteCurrentProject()
{
    // Brings the current record up to date first. Its ObjektList is empty while the board is live,
    // which is why the loop asks BoardObjekte for the elements.
    StorePlatine();
    std::vector<TBoardImage> boards;
    boards.reserve(Project.Platinen.size());
    for (size_t i = 0; i < Project.Platinen.size(); ++i) {
        const TBoard& b = Project.Platinen[i];
        boards.push_back({b.Name, b.Platine, BoardObjekte(static_cast<int>(i))});
    }
    return WriteProjectImage(boards, Project.CurrentPlatine, Project.Info);
}

TFileResult SaveProject(const QString& path)
{
    TFileResult result;
    try {
        // The image is built completely before the file function starts, so a project that cannot
        // be stored leaves the file at `path` alone. On failure Modified and SaveSucceeded keep
        // their values.
        pf::saveFileAtomically(path, WriteCurrentProject());
    } catch (const pf::Error& e) {
        return SaveFailed(path, e);
    }
    if (!Project.AutoSaving) {
        // A backup copy leaves the project as unsaved as it was.
        Project.SaveSucceeded = 1;
        G.Modified = 0;
    }
    result.Ok = true;
    return result;
}

}  // namespace plq
