/*
 * Builds the bytes of project and macro files in the layouts of versions 0 to 5, entirely in
 * memory. OldProjectFile and OldMakroFile write the version number first and then hand the
 * elements to OldElementList, which both kinds of file share. Fixed-size parts are filled by
 * offset in a Record, while counts, strings and lists of varying length are appended through a
 * BinaryWriter. The version is passed down to each helper that depends on it, because field
 * widths, offsets and the presence of whole blocks change with it. Record sizes are not stored in
 * the output, so the order of the writes is itself part of the format.
 */
#include "tools/plq_old_files.h"

#include "platform/binary_io.h"
#include "platform/cp1252.h"

#include <cstring>

namespace plq_old {

namespace {

// Not zero on purpose of the layout: four untouched bytes read as an int32 give 0xA5A5A5A5, a
// negative number, and one read as a flag counts as set.
constexpr char Junk = char(0xA5);

// A fixed-size record whose fields are placed at their offsets.
class Record {
public:
    // The size is fixed here and the setters never grow the record, so each offset plus its field
    // width must stay within it.
    explicit Record(int size) : b_(size, Junk) {}
    void u8(int at, uint8_t v) { b_[at] = char(v); }
    void i16(int at, int16_t v) { le(at, uint16_t(v), 2); }
    void i32(int at, int32_t v) { le(at, uint32_t(v), 4); }
    void u32(int at, uint32_t v) { le(at, v, 4); }
    // Copies the bit pattern through memcpy, so the IEEE bytes are stored and no numeric
    // conversion takes place.
    void f32(int at, float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        le(at, u, 4);
    }
    void f64(int at, double v)
    {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        le(at, u, 8);
    }
    // A length byte and `capacity` bytes; the bytes after the text are zero.
    void shortString(int at, int capacity, const QString& s)
    {
        // Cut after the conversion, since the capacity counts bytes. The field takes capacity + 1
        // bytes: "abc" with capacity 15 at offset 14 puts 3 at 14, the text at 15 to 17 and zeros
        // at 18 to 29. The capacity may not exceed 255, the most the length byte can hold.
        const QByteArray t = pf::toCp1252(s).left(capacity);
        u8(at, uint8_t(t.size()));
        for (int i = 0; i < capacity; ++i)
            b_[at + 1 + i] = i < t.size() ? t[i] : '\0';
    }
    const QByteArray& bytes() const { return b_; }

private:
    // Stores the low n bytes of v, lowest first, whatever the byte order of the host: 0x1234 with
    // n = 2 becomes 34 12. Negative values arrive already cast to the unsigned type of the same
    // width, so -1 as int16 gives FF FF.
    void le(int at, uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            b_[at + i] = char(v >> (8 * i));
    }
    QByteArray b_;
};

QByteArray ElementRecord(int version, const OldElement& e)
{
    // Coordinates and sizes lose their fraction here and must fit an int16, -32768 to 32767;
    // converting a double outside that range is undefined.
    if (version <= 2) {
        Record r(49);
        r.u8(0, e.Kind);
        r.i16(1, int16_t(e.X));
        r.i16(3, int16_t(e.Y));
        r.i16(5, int16_t(e.Size1));
        r.i16(7, int16_t(e.Size2));
        r.i16(9, int16_t(e.Width));
        r.u8(11, e.Selected);
        r.u8(12, e.Layer);
        r.u8(13, e.Form);
        // For the other kinds bytes 14 to 29 keep the junk pattern.
        if (e.Kind == 3)
            r.shortString(14, 15, e.Text);
        r.i16(34, e.Component);
        r.u8(36, e.Mark);
        r.i16(37, int16_t(e.Spokes));
        r.u8(43, e.Reserved);
        return r.bytes();
    }
    // Both versions agree up to offset 23. Version 4 has no text in the record, so the fields from
    // Mark to Clearance sit 16 bytes lower, the length byte plus 15 characters: Mark moves from 46
    // to 30, Clearance from 57 to 41.
    if (version == 3 || version == 4) {
        Record r(version == 3 ? 74 : 75);
        r.u8(0, e.Kind);
        r.i32(1, int32_t(e.X));
        r.i32(5, int32_t(e.Y));
        r.i32(9, int32_t(e.Size1));
        r.i32(13, int32_t(e.Size2));
        r.i32(17, e.Width);
        r.u8(21, e.Selected);
        r.u8(22, e.Layer);
        r.u8(23, e.Form);
        if (version == 3) {
            if (e.Kind == 3)
                r.shortString(24, 15, e.Text);
            r.u8(46, e.Mark);
            r.i32(47, e.Spokes);
            r.u8(55, e.Reserved);
            r.u8(56, e.Fill);
            r.i32(57, e.Clearance);
        } else {
            r.u8(30, e.Mark);
            r.i32(31, e.Spokes);
            r.u8(39, e.Reserved);
            r.u8(40, e.Fill);
            r.i32(41, e.Clearance);
            r.u8(53, e.Autorouted);
            r.u8(54, e.Thermal);
            r.u8(55, e.AutoHatch);
            r.u8(56, e.KeepOut);
        }
        return r.bytes();
    }
    // Version 5: the layout of today's element header, in old units.
    Record r(77);
    r.u8(0, e.Kind);
    r.f32(1, float(e.X));
    r.f32(5, float(e.Y));
    r.f32(9, float(e.Size1));
    r.f32(13, float(e.Size2));
    r.i32(17, e.Width);
    r.u8(21, e.Selected);
    r.u8(22, e.Layer);
    r.u8(23, e.Form);
    r.i16(28, e.Component);
    r.u8(30, e.Mark);
    r.i32(31, e.Spokes);
    r.u8(39, e.Reserved);
    r.u8(40, e.Fill);
    r.i32(41, e.Clearance);
    r.u8(49, e.Autorouted);
    r.u8(50, e.Thermal);
    r.u8(51, e.AutoHatch);
    r.u8(52, e.KeepOut);
    r.i32(53, e.Param);
    r.u8(57, e.Via);
    r.u8(58, e.SolderMask);
    r.u32(62, e.Marker);
    r.u8(74, e.MaskOnly);
    return r.bytes();
}

// The length is that of the converted bytes, not of the QString, and no terminating zero follows.
void String(pf::BinaryWriter& w, const QString& s)
{
    const QByteArray b = pf::toCp1252(s);
    w.i32(int32_t(b.size()));
    w.bytes(b);
}

// Up to version 2 a count is an int16, so a list there can hold at most 32767 entries.
void Count(pf::BinaryWriter& w, int version, size_t n)
{
    if (version <= 2)
        w.i16(int16_t(n));
    else
        w.i32(int32_t(n));
}

void Points(pf::BinaryWriter& w, int version, const std::vector<std::pair<double, double>>& points)
{
    Count(w, version, points.size());
    for (const auto& [x, y] : points) {
        if (version <= 2) {
            w.i16(int16_t(x));
            w.i16(int16_t(y));
        } else if (version <= 4) {
            w.i32(int32_t(x));
            w.i32(int32_t(y));
        } else {
            w.f32(float(x));
            w.f32(float(y));
        }
    }
}

// Decides whether a point list follows the element. Nothing in the output marks its presence, so a
// reader must apply the same rule or lose its place in the stream.
bool HasPoints(int version, uint8_t kind) { return kind == 4 || kind == 6 || (version == 5 && (kind == 2 || kind == 8)); }

QByteArray ShortStringField(int capacity, const QString& s)
{
    Record r(1 + capacity);
    r.shortString(0, capacity, s);
    return r.bytes();
}

// Serves versions 3 to 5; earlier files have no board record. Apart from the first four bytes,
// which stay junk, the fields follow each other without gaps, so changing the width of one shifts
// all after it.
QByteArray BoardRecord(int version, const OldBoard& b)
{
    if (version == 5) {
        Record r(499);
        r.i32(4, b.Width);
        r.i32(8, b.Height);
        for (int i = 0; i < 7; ++i)
            r.u8(12 + i, b.GroundPlanes[size_t(i)]);
        r.f64(19, b.Grid);
        r.f64(27, b.Zoom);
        r.i32(35, b.ScrollX);
        r.i32(39, b.ScrollY);
        r.i32(43, b.ActiveLayer);
        for (int i = 0; i < 7; ++i)
            r.u8(47 + i, b.Visible[size_t(i)]);
        r.u8(54, 1);
        r.u8(55, 0);
        r.shortString(56, 200, b.Template1);
        r.shortString(257, 200, {});
        r.i32(458, b.Template1Dpi);
        r.i32(462, 600);
        r.i32(466, 11);
        r.i32(470, 22);
        r.i32(474, 33);
        r.i32(478, 44);
        r.u32(482, 0x0000FF);
        r.u32(486, 0x00FF00);
        r.i32(490, b.ZeroX);
        r.i32(494, b.ZeroY);
        r.u8(498, b.InnerLayers);
        return r.bytes();
    }
    // The two sizes differ by the zero point, two int32 at 482 and 486. Version 3 ends before them
    // and stores its zero point once, after the boards.
    Record r(version == 3 ? 482 : 490);
    r.i32(4, b.Width);
    r.i32(8, b.Height);
    r.u8(12, b.GroundPlanes[0]);
    r.u8(13, b.GroundPlanes[2]);
    r.f64(14, b.Grid);
    r.f64(22, b.Zoom);
    r.i32(30, b.ScrollX);
    r.i32(34, b.ScrollY);
    r.i32(38, b.ActiveLayer);
    for (int i = 0; i < 4; ++i)
        r.u8(42 + i, b.Visible[size_t(i)]);
    r.u8(46, 1);
    r.u8(47, 0);
    r.shortString(48, 200, b.Template1);
    r.shortString(249, 200, {});
    r.i32(450, b.Template1Dpi);
    r.i32(454, 600);
    r.i32(458, 11);
    r.i32(462, 22);
    r.i32(466, 33);
    r.i32(470, 44);
    r.u32(474, 0x0000FF);
    r.u32(478, 0x00FF00);
    if (version == 4) {
        r.i32(482, b.ZeroX);
        r.i32(486, b.ZeroY);
    }
    return r.bytes();
}

}  // namespace

QByteArray OldElementList(int version, const std::vector<OldElement>& elements)
{
    pf::BinaryWriter w;
    Count(w, version, elements.size());
    for (const OldElement& e : elements) {
        w.bytes(ElementRecord(version, e));
        if (version >= 4)
            String(w, e.Text);
        if (version == 5)
            String(w, e.Name);
        // Versions 0 and 1 have no groups at all, not even a zero count.
        if (version >= 2) {
            Count(w, version, e.Groups.size());
            for (int32_t g : e.Groups) {
                if (version == 2)
                    w.i16(int16_t(g));
                else
                    w.i32(g);
            }
        }
        if (HasPoints(version, e.Kind))
            Points(w, version, e.Points);
        // A stroke is a bare record with its points: no strings, groups or links are written for
        // it. Its points follow whatever its kind, without asking HasPoints.
        if (version >= 4 && e.Kind == 7) {
            w.i32(int32_t(e.Strokes.size()));
            for (const OldElement& s : e.Strokes) {
                w.bytes(ElementRecord(version, s));
                Points(w, version, s.Points);
            }
        }
        if ((version == 3 || version == 4) && e.Kind == 2)
            w.i32(e.Partner);
    }
    // Links come in a second pass, after the last element. They carry no element index, so they
    // match their pads by order alone, and a pad without links must still write a count of 0.
    if (version >= 3) {
        for (const OldElement& e : elements) {
            if (e.Kind != 2 && !(version >= 4 && e.Kind == 8))
                continue;
            w.i32(int32_t(e.Links.size()));
            for (int32_t l : e.Links)
                w.i32(l);
        }
    }
    // A third pass with neither count nor index: a reader has to pick the same elements, by kind
    // and Autorouted flag, to know how many pairs follow.
    if (version >= 4)
        for (const OldElement& e : elements)
            if (e.Kind == 6 && e.Autorouted) {
                w.i32(e.StartPad);
                w.i32(e.EndPad);
            }
    return w.data();
}

QByteArray OldProjectFile(const OldProject& p)
{
    pf::BinaryWriter w;
    w.u32(0xFFAA3300u + uint32_t(p.Version));
    // These versions hold a single board without name or record, just its size and elements.
    // Further boards are ignored, and at(0) throws std::out_of_range if there is none.
    if (p.Version <= 2) {
        const OldBoard& b = p.Boards.at(0);
        w.i32(b.Width);
        w.i32(b.Height);
        w.bytes(OldElementList(p.Version, b.Elements));
        return w.data();
    }
    w.i32(int32_t(p.Boards.size()));
    for (const OldBoard& b : p.Boards) {
        w.bytes(ShortStringField(30, b.Name));
        w.bytes(BoardRecord(p.Version, b));
        w.bytes(OldElementList(p.Version, b.Elements));
    }
    w.i32(p.Current);
    // Version 3 ends with the zero point. Versions 4 and 5 have it in each board record and go on
    // with the project texts.
    if (p.Version == 3) {
        w.i32(p.ZeroX);
        w.i32(p.ZeroY);
        return w.data();
    }
    w.bytes(ShortStringField(100, p.Title));
    w.bytes(ShortStringField(100, p.Author));
    w.bytes(ShortStringField(100, p.Company));
    // Converted first because the count is in bytes. Unlike the three fixed fields before it, the
    // comment is not cut.
    const QByteArray comment = pf::toCp1252(p.Comment);
    w.i32(int32_t(comment.size()));
    w.bytes(comment);
    return w.data();
}

QByteArray OldMakroFile(int version, const std::vector<OldElement>& elements, const QString& text1,
                        const QString& text2)
{
    pf::BinaryWriter w;
    w.u32(0xFFAA3300u + uint32_t(version));
    w.bytes(OldElementList(version, elements));
    if (version >= 4) {
        w.bytes(ShortStringField(50, text1));
        w.bytes(ShortStringField(50, text2));
    }
    return w.data();
}

// The content depends on the count alone, so the same count gives the same bytes. A count of 0
// gives one empty board.
QByteArray LargeOldProject(int elements)
{
    OldBoard board;
    board.Width = 50000;
    board.Height = 40000;
    for (int i = 0; i < elements; ++i) {
        // x is at most 100 + 48999 = 49099, so the largest offset added below, 900, reaches 49999
        // on a board 50000 wide. In the same way y stays at or below 39999 of 40000.
        const double x = 100 + (i * 37) % 49000;
        const double y = 100 + (i * 53) % 39000;
        OldElement e;
        // Even and odd i alternate between layers 1 and 3, which puts the two halves of a via pair
        // on different layers.
        e.Layer = uint8_t(i % 2 == 0 ? 1 : 3);
        e.Clearance = 40;
        // Each pass appends one element, so this is the position e will get in the list, which
        // Partner and Links refer to.
        const int index = static_cast<int>(board.Elements.size());
        switch (i % 10) {
        case 0:  // the first half of a via pair, linked to the pad before
        case 1:
            e.Kind = 2;
            // back() is the first half, appended in the pass before, so both halves share a
            // position. Elements 20 and 21 get Partner 21 and 20.
            e.X = i % 10 == 0 ? x : board.Elements.back().X;
            e.Y = i % 10 == 0 ? y : board.Elements.back().Y;
            e.Size1 = 60;
            e.Size2 = 20;
            e.Form = 2;
            e.Partner = i % 10 == 0 ? index + 1 : index - 1;
            // Three back from a first half is the pad of case 7 in the previous ten, 17 for 20.
            // The first ten have no such pad, and index - 3 would be negative.
            if (i % 10 == 0 && index >= 10)
                e.Links = {index - 3};
            break;
        case 2:
        case 7:
            e.Kind = 2;
            e.X = x;
            e.Y = y;
            e.Size1 = 80;
            e.Size2 = 30;
            e.Form = uint8_t(1 + i % 9);
            // Case 2 links to the first via half and case 7 to the pad of case 2, so links point
            // backwards to pads: 27 to 22, 22 to 20, 20 to 17.
            e.Links = {i % 10 == 2 ? index - 2 : index - 5};
            break;
        case 3:
            e.Kind = 8;
            e.X = x;
            e.Y = y;
            e.Size1 = 60;
            e.Size2 = 150;
            break;
        case 4:
            e.Kind = 6;
            e.Width = 30;
            e.Points = {{x, y}, {x + 500, y}, {x + 500, y + 300}, {x + 900, y + 300}};
            break;
        case 5:
            e.Kind = 4;
            e.Width = 20;
            e.Points = {{x, y}, {x + 800, y}, {x + 800, y + 600}, {x + 300, y + 900}, {x, y + 600}};
            break;
        case 6:
            e.Kind = 5;
            e.X = x;
            e.Y = y;
            e.Size1 = 300;
            e.Size2 = 250;
            e.Spokes = 30;
            e.Width = 300;
            break;
        case 8:
            e.Kind = 1;
            e.X = x;
            e.Y = y;
            e.Size1 = x + 400;
            e.Size2 = y - 200;
            e.Width = 25;
            break;
        default:
            e.Kind = 6;
            e.Width = 40;
            // Integer division gives one group per hundred elements: 9 to 99 fall in group 2, 109
            // to 199 in group 3.
            e.Groups = {i / 100 + 2};
            e.Points = {{x, y}, {x, y + 700}};
            break;
        }
        board.Elements.push_back(std::move(e));
    }
    OldProject project;
    // Partner is written in versions 3 and 4 only, and coordinates up to 49999 would not fit the
    // int16 fields of versions 0 to 2.
    project.Version = 3;
    project.Boards.push_back(std::move(board));
    return OldProjectFile(project);
}

}  // namespace plq_old
