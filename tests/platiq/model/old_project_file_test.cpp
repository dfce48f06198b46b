// Projects of versions 0 to 5, built field by field at the offsets of the old
// layouts (tools/plq_old_files), read and converted: units, records, via
// pairs, links, old lines, pad outlines, layer exchange, component numbers of
// version 1, and what damaged old files do.
#include "project_test_support.h"
#include "support/test_support.h"
#include "tools/plq_old_files.h"

#include "platform/binary_io.h"
#include "platform/errors.h"
#include "platiq/model/old_project_file.h"

#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <sstream>

using namespace plq;
using plq_old::OldBoard;
using plq_old::OldElement;
using plq_old::OldProject;

namespace {

// The table is indexed by the kind value itself, so its order has to follow the Kind constants. A
// value above KindSmdPad gives "?" instead of reading past the end.
const char* KindName(uint8_t kind)
{
    static const char* names[] = {"?", "LINE", "PAD", "TTTEXT", "ZONE", "CIRCLE", "TRACK", "TEXT", "SMDPAD"};
    return kind <= KindSmdPad ? names[kind] : "?";
}

// The fields the conversions set, one line per element; references as list
// indices. Pad outlines are checked on their own.
std::string Line(const TObjektList& list, const TObjekt& o)
{
    std::ostringstream s;
    // A floating value of more than six digits would otherwise be rounded by the stream's default:
    // 1234567 would print as 1.23457e+06 and hide small differences.
    s.precision(9);
    // Pointers differ from run to run, so a reference is printed as its place in the list, "#0"
    // for the first element, and a null one as "-".
    auto ref = [&list](const TObjekt* r) { return r ? "#" + std::to_string(list.IndexOf(r)) : std::string("-"); };
    // One-byte fields are cast to int because a stream would print them as characters. Spokes is
    // shown in hex as an unsigned number, since for pads it holds a bit pattern; hex stays set on
    // the stream, so dec must follow before Param.
    s << KindName(o.Kind) << " L" << int(o.Layer) << " pos " << o.Pos.x << ',' << o.Pos.y << " size " << o.Size1
      << ',' << o.Size2 << " width " << o.Width << " clr " << o.Clearance << " form " << int(o.Form) << " fill "
      << int(o.Fill) << " spokes " << std::hex << uint32_t(o.Spokes) << std::dec << " param " << o.Param << " th "
      << int(o.Thermal) << " ah " << int(o.AutoHatch) << " ko " << int(o.KeepOut) << " via " << int(o.Via)
      << " mask " << int(o.SolderMask) << " auto " << int(o.Autorouted) << " comp " << o.ComponentId << " groups [";
    for (size_t i = 0; i < o.Groups.size(); ++i)
        s << (i ? " " : "") << o.Groups[i];
    s << ']';
    // Outlines of round, square and octagon pads are left out here, so a wrong one does not show
    // up in a line comparison. SMD pads do print their corners.
    if (o.Kind != KindPad && !o.Points.empty()) {
        s << " points [";
        for (size_t i = 0; i < o.Points.size(); ++i)
            s << (i ? " " : "") << o.Points[i].x << ',' << o.Points[i].y;
        s << ']';
    }
    // Printed even when empty, so a lost link shows up as "links []" rather than as a missing
    // part.
    if (o.Kind == KindPad || o.Kind == KindSmdPad) {
        s << " links [";
        for (size_t i = 0; i < o.Links.size(); ++i)
            s << (i ? " " : "") << ref(o.Links[i]);
        s << ']';
    }
    // Track ends appear only with the autorouted flag; on other elements a stray StartPad or
    // EndPad stays unseen by these comparisons.
    if (o.Autorouted)
        s << " ends " << ref(o.StartPad) << ' ' << ref(o.EndPad);
    if (!o.Text.isEmpty())
        s << " text \"" << o.Text.toStdString() << '"';
    if (!o.Name.isEmpty())
        s << " name \"" << o.Name.toStdString() << '"';
    return s.str();
}

// Keeps list order, so the position of a line in the result is the same number that "#n" uses in
// links and track ends.
std::vector<std::string> Lines(const TObjektList& list)
{
    std::vector<std::string> lines;
    for (const TObjekt* o : list)
        lines.push_back(Line(list, *o));
    return lines;
}

// Lengths are in old units, which become a hundred times larger in the model: x 100 reads back as
// 10000. Partner and links are indices into the board's element list as stored, before via pairs
// are merged; -1 stands for no partner.
OldElement Pad(double x, double y, double outer, double drill, uint8_t layer, uint8_t form, int32_t partner,
               std::vector<int32_t> links)
{
    OldElement e;
    e.Kind = KindPad;
    e.X = x;
    e.Y = y;
    e.Size1 = outer;
    e.Size2 = drill;
    e.Layer = layer;
    e.Form = form;
    e.Partner = partner;
    e.Links = std::move(links);
    // Reads back as "clr 4000" in the expected lines.
    e.Clearance = 40;
    return e;
}

// Sets just what every kind needs; the remaining fields keep the defaults of OldElement until the
// caller fills them in.
OldElement Kind(uint8_t kind, uint8_t layer, std::vector<std::pair<double, double>> points = {})
{
    OldElement e;
    e.Kind = kind;
    e.Layer = layer;
    e.Points = std::move(points);
    e.Clearance = 40;
    return e;
}

std::unique_ptr<TProjectData> Read(const QByteArray& file) { return ParseProject(file, "alt.plq"); }

// Every pad's outline is the one its shape gives at its size.
void ExpectRebuiltOutlines(const TObjektList& list)
{
    for (const TObjekt* o : list)
        if (o->Kind == KindPad) {
            // The expected outline comes from the program's own PadShapePoints, so this proves
            // that the reader used position, size and form after conversion, not that the shape
            // itself is right.
            const auto expected = PadShapePoints(o->Pos, 0, o->Size1, o->Form);
            // Without this, two empty outlines would compare as equal.
            EXPECT_FALSE(expected.empty());
            // Stops before the loop below, which would index past the end of a shorter outline.
            // The assertion leaves only this helper; the calling test carries on.
            ASSERT_EQ(o->Points.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(o->Points[i], expected[i]);
        }
}

// A version-3 board with a via pair and links among pads, a pad whose
// partner does not name it back, a ring in whole degrees, a zone, an old
// line, an SMD pad, a TrueType text and an autorouted track.
OldProject Version3()
{
    OldBoard b;
    b.Name = "Alt";
    // Only one outer copper layer is flagged, so the exchange is visible: the flag has to come
    // back at index 2.
    b.GroundPlanes[0] = 1;
    b.ScrollX = 5;
    b.ScrollY = 6;
    b.ActiveLayer = 3;
    // All off on purpose: the test expects all seven layers visible after reading, so these flags
    // must have no effect in version 3.
    b.Visible = {0, 0, 0, 0, 0, 0, 0};
    b.Template1 = "vorlage.bmp";
    // First half of the via pair. Of its links, 2 is real, 99 lies beyond the list and -1 before
    // it; the last two must be dropped. Fill, Mark and Spokes get values that the conversion has
    // to replace by 0, 0 and the default spokes.
    OldElement a = Pad(100, 200, 50, 20, 1, PadRound, 1, {2, 99, -1});
    a.Fill = 1;
    a.Mark = 7;
    a.Spokes = 0x0F;
    b.Elements.push_back(a);
    // Second half, naming element 0 back. It disappears in the merge, and its link to element 3
    // must move to the survivor.
    b.Elements.push_back(Pad(100, 200, 50, 20, 3, PadRound, 0, {3}));
    // Links to element 1, the half that is removed, so the link has to be redirected and not
    // dropped.
    b.Elements.push_back(Pad(500, 200, 40, 15, 1, PadSquare, -1, {1}));
    // Names element 2 as partner, but that one has partner -1, so no pair may be formed.
    b.Elements.push_back(Pad(900, 200, 40, 15, 1, PadRound, 2, {}));
    OldElement ring = Kind(KindRing, 3);
    ring.Size1 = 30;
    ring.Size2 = 20;
    // For a ring, Spokes and Width are angles, not lengths. Whole degrees become thousandths: 45
    // gives 45000, printed as afc8 in hex, and 90 gives 90000.
    ring.Spokes = 45;
    ring.Width = 90;
    ring.Fill = 1;
    b.Elements.push_back(ring);
    OldElement zone = Kind(KindZone, 1, {{0, 0}, {10, 0}, {10, 10}});
    zone.Width = 10;
    b.Elements.push_back(zone);
    // An old line keeps its two end points in X, Y and Size1, Size2. It is read as a track with
    // the points 100,200 and 300,400, and its position and sizes end up as 0.
    OldElement line = Kind(KindLine, 1);
    line.X = 1;
    line.Y = 2;
    line.Size1 = 3;
    line.Size2 = 4;
    line.Width = 5;
    line.Groups = {7};
    b.Elements.push_back(line);
    // Has no stored points; the corners come from centre and size. Half of 10 around x 50 gives
    // 4500 to 5500, half of 20 around y 50 gives 4000 to 6000.
    OldElement smd = Kind(KindSmdPad, 2);
    smd.X = 50;
    smd.Y = 50;
    smd.Size1 = 10;
    smd.Size2 = 20;
    b.Elements.push_back(smd);
    OldElement text = Kind(KindTrueTypeText, 2);
    text.X = 300;
    text.Y = 400;
    text.Width = -20;
    // A text angle stays in degrees, unlike a ring's: 90 is expected back as hex 5a. The negative
    // width is a length and is scaled to -2000.
    text.Spokes = 90;
    text.Text = "Hi";
    b.Elements.push_back(text);
    OldElement track = Kind(KindTrack, 3, {{0, 0}, {100, 0}});
    track.Width = 8;
    // Form and the autorouted flag must both be cleared for a version 3 track, so it prints no
    // ends.
    track.Form = 3;
    track.Autorouted = 1;
    b.Elements.push_back(track);
    OldProject p;
    p.Version = 3;
    p.Boards.push_back(b);
    p.ZeroX = 123;
    p.ZeroY = 456;
    return p;
}

// Two boards of version 4, the second current and empty: a via pair whose
// removed half is named by an SMD pad's link and a track end, a vector text
// with a stroke, a ring in thousandths already, a keep-out zone.
OldProject Version4()
{
    OldBoard b;
    b.Name = "Vier";
    b.GroundPlanes[0] = 1;
    // The first four flags are taken from the file, while the last three are expected to come back
    // as 1 although they are 0 here.
    b.Visible = {1, 0, 1, 0, 0, 0, 0};
    // The zero point uses a unit a thousand times finer than element positions: 12345 becomes
    // 1234, whereas an x of 100 becomes 10000. Values of both signs show that the cut goes toward
    // zero.
    b.ZeroX = 12345;
    b.ZeroY = -12345;
    b.Elements.push_back(Pad(100, 100, 50, 20, 1, PadOctagon, 1, {2}));
    b.Elements.push_back(Pad(100, 100, 50, 20, 3, PadOctagon, 0, {}));
    OldElement smd = Kind(KindSmdPad, 1);
    smd.X = 300;
    smd.Y = 100;
    smd.Size1 = 20;
    smd.Size2 = 40;
    // Index 1 is the removed half of the via and must end up naming element 0; 1000 is outside the
    // list and must vanish.
    smd.Links = {1, 1000};
    b.Elements.push_back(smd);
    OldElement track = Kind(KindTrack, 1, {{100, 100}, {300, 100}});
    track.Width = 10;
    track.Autorouted = 1;
    // The start names the removed half and has to become the via, #0. The end names the SMD pad,
    // which moves from index 2 to 1 once that half is gone.
    track.StartPad = 1;
    track.EndPad = 2;
    b.Elements.push_back(track);
    OldElement text = Kind(KindText, 2);
    text.X = 10;
    text.Y = 20;
    text.Size1 = 200;
    text.Size2 = 2;
    text.Width = 1;
    // Counts quarter turns: 2 has to arrive as 180 degrees in Param, while Spokes itself keeps the
    // 2.
    text.Spokes = 2;
    text.Thermal = 1;
    text.Form = 1;
    text.Text = "AB";
    // Strokes are elements inside the text and need the same scaling: the point 10,220 becomes
    // 1000,22000 and the width 3 becomes 300.
    OldElement stroke = Kind(KindTrack, 2, {{10, 20}, {10, 220}});
    stroke.Width = 3;
    stroke.Form = 1;
    text.Strokes = {stroke};
    b.Elements.push_back(text);
    OldElement ring = Kind(KindRing, 1);
    ring.Size1 = 30;
    ring.Size2 = 20;
    // 1000 and 2000 are thousandths of a degree already and must come through unchanged, printed
    // as 3e8 and 2000.
    ring.Spokes = 1000;
    ring.Width = 2000;
    b.Elements.push_back(ring);
    OldElement zone = Kind(KindZone, 1, {{0, 0}, {10, 0}, {10, 10}});
    zone.KeepOut = 1;
    // Must be cleared by the conversion, while the keep-out flag beside it is kept.
    zone.Thermal = 1;
    b.Elements.push_back(zone);
    OldProject p;
    p.Version = 4;
    // The second board is empty and current, so the reader has to get through the first board
    // completely to find it and then accept index 1.
    p.Boards = {b, OldBoard{}};
    p.Boards[1].Name = "Leer";
    p.Current = 1;
    p.Title = "Titel";
    p.Author = "Autor";
    p.Company = "Firma";
    p.Comment = "x\r\ny";
    return p;
}

// Version 5: the header layout of today in old units.
OldProject Version5()
{
    OldBoard b;
    b.GroundPlanes = {1, 0, 1, 0, 0, 0, 0};
    // Again a tenth, cut toward zero: -12345 gives -1234 and 999 gives 99. Rounding down would
    // give -1235.
    b.ZeroX = -12345;
    b.ZeroY = 999;
    b.InnerLayers = 1;
    OldElement pad = Pad(std::nan(""), 5, 50, 20, 1, PadRound, -1, {1});
    // Version 5 stores the via flag itself, so this pad is a via without a partner.
    pad.Via = 1;
    // The pad sets no thermal marker, so Thermal and the Param of 77 below must give way to the
    // defaults 0 and 100.
    pad.Thermal = 1;
    pad.Fill = 1;
    pad.MaskOnly = 1;
    pad.Component = 5;
    pad.Param = 77;
    pad.Name = "P1";
    pad.Points = {{0, 0}, {1, 1}};
    b.Elements.push_back(pad);
    OldElement smd = Kind(KindSmdPad, 1, {{0, 0}, {20, 0}, {20, -30}, {0, -30}});
    smd.X = 1e8;
    smd.Y = 7;
    smd.Size1 = 20;
    smd.Size2 = 30;
    // With the valid marker the next three values count: spokes 11, param 50 and thermal 1 are
    // expected back unscaled and not replaced by defaults.
    smd.Marker = ThermalMarkerValid;
    smd.Spokes = 0x11;
    smd.Param = 50;
    smd.Thermal = 1;
    smd.SolderMask = 1;
    smd.Links = {0};
    b.Elements.push_back(smd);
    // Unlike the zones of the older versions, this one is not given param 60 and automatic
    // hatching; both are expected as 0.
    OldElement zone = Kind(KindZone, 1, {{0, 0}, {10, 0}, {10, 10}});
    zone.MaskOnly = 1;
    b.Elements.push_back(zone);
    // Half an old unit is still 50 model units, so coordinates must be scaled before they are
    // turned into whole numbers.
    OldElement track = Kind(KindTrack, 1, {{0, 0}, {0.5, 0}});
    track.Autorouted = 1;
    track.StartPad = 0;
    track.EndPad = 1;
    track.Form = 2;
    track.Width = 10;
    b.Elements.push_back(track);
    OldElement text = Kind(KindText, 2);
    text.Size1 = 100;
    text.Size2 = 1;
    text.Width = 2;
    text.Form = 3;
    // Already in degrees here, so it is kept as 90 and not worked out from quarter turns as in
    // version 4.
    text.Param = 90;
    text.Text = "X";
    text.Name = "N";
    OldElement stroke = Kind(KindTrack, 2, {{0, 0}, {0, 100}});
    stroke.Width = 2;
    text.Strokes = {stroke};
    b.Elements.push_back(text);
    OldElement ring = Kind(KindRing, 3);
    ring.Size1 = 30;
    ring.Size2 = 20;
    // Whole degrees again, converted as in version 3 to 45000 and 90000. The layer stays 3, since
    // copper layers are not exchanged in this version.
    ring.Spokes = 45;
    ring.Width = 90;
    b.Elements.push_back(ring);
    OldProject p;
    p.Version = 5;
    p.Boards.push_back(b);
    return p;
}

// Versions 0 to 2 share one record: a pad, a ring, a TrueType text, a zone,
// an old line and an SMD pad, with component numbers for version 1.
OldProject Version0to2(int version)
{
    OldBoard b;
    b.Width = 20000;
    b.Height = 15000;
    OldElement pad = Pad(100, 200, 50, 20, 1, PadRound, -1, {});
    // Pad, ring, line and SMD pad share number 3, while the zone alone has 4. Version 1 makes a
    // group of the first four and none for the zone.
    pad.Component = 3;
    pad.Fill = 1;
    b.Elements.push_back(pad);
    OldElement ring = Kind(KindRing, 3);
    ring.X = 10;
    ring.Size1 = 30;
    ring.Size2 = 20;
    // The expected line has both ring angles as 0 for these versions, whatever is set here.
    ring.Spokes = 10;
    ring.Width = 20;
    ring.Component = 3;
    b.Elements.push_back(ring);
    OldElement text = Kind(KindTrueTypeText, 2);
    text.X = 300;
    text.Y = 400;
    text.Width = -30;
    text.Spokes = 180;
    text.Text = "Alt";
    b.Elements.push_back(text);
    OldElement zone = Kind(KindZone, 1, {{0, 0}, {10, 0}, {10, 10}});
    zone.Width = 10;
    zone.Component = 4;
    // Only version 2 brings these back; versions 0 and 1 expect none of them.
    zone.Groups = {9, 11};
    b.Elements.push_back(zone);
    OldElement line = Kind(KindLine, 1);
    line.X = 1;
    line.Y = 2;
    line.Size1 = 3;
    line.Size2 = 4;
    line.Width = -5;
    line.Component = 3;
    b.Elements.push_back(line);
    OldElement smd = Kind(KindSmdPad, 1);
    smd.X = 50;
    smd.Y = 50;
    // An odd size: half of 11 is 5.5, giving corners at 4450 and 5550. Halving in whole old units
    // would lose the 50.
    smd.Size1 = 11;
    smd.Size2 = 20;
    smd.Component = 3;
    b.Elements.push_back(smd);
    OldProject p;
    p.Version = version;
    p.Boards.push_back(b);
    return p;
}

// Adds nothing to ProjectTest; it only gives these tests a suite name of their own.
class OldProjectTest : public ProjectTest {};

}  // namespace

TEST_F(OldProjectTest, Version3ViaPairsMergeAndCopperLayersSwap)
{
    const auto data = Read(plq_old::OldProjectFile(Version3()));
    ASSERT_EQ(data->Boards.size(), 1u);
    EXPECT_EQ(data->CurrentIndex, 0);
    const TBoard& board = data->Boards[0];
    EXPECT_EQ(board.Name, "Alt");
    const TPlatine& p = board.Platine;
    EXPECT_EQ(p.PlatineWidth, 1600000);
    EXPECT_EQ(p.PlatineHeight, 1000000);
    EXPECT_EQ(p.Raster, 12700);
    EXPECT_EQ(p.Zoom, 0.001);
    EXPECT_EQ(p.ScrollX, 5);
    EXPECT_EQ(p.ActiveLayer, 3);
    EXPECT_EQ(p.Nullpunkt, (TPoint{0, 0})) << "the project zero point of version 3 is not applied";
    EXPECT_EQ(p.AutoMasse, (std::array<uint8_t, 7>{0, 0, 1, 0, 0, 0, 0})) << "ground planes follow K1 and K2";
    EXPECT_EQ(p.LayerVisible, (std::array<uint8_t, 7>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(p.Vorlage1File, "vorlage.bmp");
    EXPECT_EQ(p.Vorlage1Dpi, 300);
    EXPECT_EQ(p.Vorlage2OffsetY, 44);
    EXPECT_EQ(p.Vorlage1Color, 0x0000FFu);

    const TObjektList& l = p.ObjektList;
    // Nine lines for ten stored elements: the second via half is gone, so each later element has
    // an index one lower than in Version3().
    const std::vector<std::string> expected = {
        // The via pair: the first pad survives as a via on the other copper
        // layer, with its own link, the link of its removed partner, and
        // without the index beyond the list.
        "PAD L3 pos 10000,20000 size 5000,2000 width 0 clr 4000 form 1 fill 0 spokes 55555555 param 100 th 0 ah 0 "
        "ko 0 via 1 mask 1 auto 0 comp 0 groups [] links [#1 #2]",
        // Its link to the removed pad points to the survivor.
        "PAD L3 pos 50000,20000 size 4000,1500 width 0 clr 4000 form 3 fill 0 spokes 55555555 param 100 th 0 ah 0 "
        "ko 0 via 0 mask 1 auto 0 comp 0 groups [] links [#0]",
        // Its partner does not name it back: a plain pad.
        "PAD L3 pos 90000,20000 size 4000,1500 width 0 clr 4000 form 1 fill 0 spokes 55555555 param 100 th 0 ah 0 "
        "ko 0 via 0 mask 1 auto 0 comp 0 groups [] links []",
        "CIRCLE L1 pos 0,0 size 3000,2000 width 90000 clr 4000 form 0 fill 1 spokes afc8 param 0 th 0 ah 0 ko 0 "
        "via 0 mask 0 auto 0 comp 0 groups []",
        "ZONE L3 pos 0,0 size 0,0 width 1000 clr 4000 form 0 fill 0 spokes 0 param 60 th 0 ah 1 ko 0 via 0 mask 0 "
        "auto 0 comp 0 groups [] points [0,0 1000,0 1000,1000]",
        "TRACK L3 pos 0,0 size 0,0 width 500 clr 4000 form 0 fill 0 spokes 0 param 0 th 0 ah 0 ko 0 via 0 mask 0 "
        "auto 0 comp 0 groups [7] points [100,200 300,400]",
        "SMDPAD L2 pos 5000,5000 size 1000,2000 width 0 clr 4000 form 0 fill 0 spokes 55 param 100 th 0 ah 0 ko 0 "
        "via 0 mask 1 auto 0 comp 0 groups [] points [4500,6000 5500,6000 5500,4000 4500,4000] links []",
        "TTTEXT L2 pos 30000,40000 size 0,0 width -2000 clr 4000 form 0 fill 0 spokes 5a param 0 th 0 ah 0 ko 0 "
        "via 0 mask 0 auto 0 comp 0 groups [] text \"Hi\"",
        "TRACK L1 pos 0,0 size 0,0 width 800 clr 4000 form 0 fill 0 spokes 0 param 0 th 0 ah 0 ko 0 via 0 mask 0 "
        "auto 0 comp 0 groups [] points [0,0 10000,0]",
    };
    EXPECT_EQ(Lines(l), expected);
    ExpectRebuiltOutlines(l);
    // Fields that Line does not print. The first pad had Mark 7 in the file, so a 0 here shows
    // that it was reset and not just empty.
    for (const TObjekt* o : l) {
        EXPECT_EQ(o->Selected, 0);
        EXPECT_EQ(o->Closed, 1);
        EXPECT_EQ(o->Mark, 0);
        EXPECT_EQ(o->OldIndex, 0);
        EXPECT_EQ(o->ThermalMarker, o->Kind == KindPad || o->Kind == KindSmdPad ? ThermalMarkerValid : 0u);
    }
}

TEST_F(OldProjectTest, Version4TextsTrackEndsAndTrailer)
{
    const auto data = Read(plq_old::OldProjectFile(Version4()));
    ASSERT_EQ(data->Boards.size(), 2u);
    EXPECT_EQ(data->CurrentIndex, 1);
    EXPECT_EQ(data->Info.Title, "Titel");
    EXPECT_EQ(data->Info.Company, "Firma");
    EXPECT_EQ(data->Info.Comment, "x\r\ny");
    EXPECT_EQ(data->Boards[1].Name, "Leer");
    EXPECT_TRUE(data->Boards[1].Platine.ObjektList.Empty());
    const TPlatine& p = data->Boards[0].Platine;
    EXPECT_EQ(p.Nullpunkt, (TPoint{1234, -1234})) << "a tenth, cut toward zero";
    EXPECT_EQ(p.AutoMasse, (std::array<uint8_t, 7>{1, 0, 0, 0, 0, 0, 0})) << "no exchange after version 3";
    EXPECT_EQ(p.LayerVisible, (std::array<uint8_t, 7>{1, 0, 1, 0, 1, 1, 1}));

    const TObjektList& l = p.ObjektList;
    const std::vector<std::string> expected = {
        "PAD L1 pos 10000,10000 size 5000,2000 width 0 clr 4000 form 2 fill 0 spokes 55555555 param 100 th 0 ah 0 "
        "ko 0 via 1 mask 1 auto 0 comp 0 groups [] links [#1]",
        // SMD pads have link blocks from version 4 on; the link to the
        // removed half of the via now names the via.
        "SMDPAD L1 pos 30000,10000 size 2000,4000 width 0 clr 4000 form 0 fill 0 spokes 55 param 100 th 0 ah 0 ko 0 "
        "via 0 mask 1 auto 0 comp 0 groups [] points [29000,12000 31000,12000 31000,8000 29000,8000] links [#0]",
        "TRACK L1 pos 0,0 size 0,0 width 1000 clr 4000 form 0 fill 0 spokes 0 param 0 th 0 ah 0 ko 0 via 0 mask 0 "
        "auto 1 comp 0 groups [] points [10000,10000 30000,10000] ends #0 #1",
        // Quarter turn 2, mirrored horizontally; the thickness class and the
        // style are no lengths.
        "TEXT L2 pos 1000,2000 size 20000,2 width 1 clr 4000 form 0 fill 1 spokes 2 param 180 th 1 ah 0 ko 0 via 0 "
        "mask 0 auto 0 comp 0 groups [] text \"AB\"",
        "CIRCLE L1 pos 0,0 size 3000,2000 width 2000 clr 4000 form 0 fill 0 spokes 3e8 param 0 th 0 ah 0 ko 0 via 0 "
        "mask 0 auto 0 comp 0 groups []",
        "ZONE L1 pos 0,0 size 0,0 width 0 clr 4000 form 0 fill 0 spokes 0 param 60 th 0 ah 1 ko 1 via 0 mask 0 "
        "auto 0 comp 0 groups [] points [0,0 1000,0 1000,1000]",
    };
    EXPECT_EQ(Lines(l), expected);
    ExpectRebuiltOutlines(l);
    // Index 3, although the text was stored as element 4, because the merged via takes one place
    // less.
    const TObjekt& text = *l[3];
    ASSERT_EQ(text.Strokes.Count(), 1);
    // Strokes form a list of their own, so it is that list that is passed for looking up
    // references.
    EXPECT_EQ(Line(text.Strokes, *text.Strokes[0]),
              "TRACK L2 pos 0,0 size 0,0 width 300 clr 4000 form 0 fill 0 spokes 0 param 0 th 0 ah 0 ko 0 via 0 "
              "mask 0 auto 0 comp 0 groups [] points [1000,2000 1000,22000]");
}

TEST_F(OldProjectTest, Version5HeadersInOldUnits)
{
    const auto data = Read(plq_old::OldProjectFile(Version5()));
    const TPlatine& p = data->Boards[0].Platine;
    EXPECT_EQ(p.Nullpunkt, (TPoint{-1234, 99}));
    EXPECT_EQ(p.Raster, 12700);
    EXPECT_EQ(p.Zoom, 0.001);
    EXPECT_EQ(p.InnerLayers, 1);
    EXPECT_EQ(p.AutoMasse, (std::array<uint8_t, 7>{1, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(p.Vorlage2Color, 0x00FF00u);

    const TObjektList& l = p.ObjektList;
    const std::vector<std::string> expected = {
        // A NaN position becomes 0; no thermal marker: the thermal defaults;
        // the stored points are kept (scaled), component and mask-only bytes
        // are not taken.
        "PAD L1 pos 0,500 size 5000,2000 width 0 clr 4000 form 1 fill 0 spokes 55555555 param 100 th 0 ah 0 ko 0 "
        "via 1 mask 0 auto 0 comp 0 groups [] links [#1] name \"P1\"",
        // x beyond the old range becomes 0; with the marker the thermal
        // fields are kept.
        "SMDPAD L1 pos 0,700 size 2000,3000 width 0 clr 4000 form 0 fill 0 spokes 11 param 50 th 1 ah 0 ko 0 via 0 "
        "mask 1 auto 0 comp 0 groups [] points [0,0 2000,0 2000,-3000 0,-3000] links [#0]",
        "ZONE L1 pos 0,0 size 0,0 width 0 clr 4000 form 0 fill 0 spokes 0 param 0 th 0 ah 0 ko 0 via 0 mask 0 "
        "auto 0 comp 0 groups [] points [0,0 1000,0 1000,1000]",
        "TRACK L1 pos 0,0 size 0,0 width 1000 clr 4000 form 0 fill 0 spokes 0 param 0 th 0 ah 0 ko 0 via 0 mask 0 "
        "auto 1 comp 0 groups [] points [0,0 50,0] ends #0 #1",
        "TEXT L2 pos 0,0 size 10000,1 width 2 clr 4000 form 0 fill 1 spokes 0 param 90 th 0 ah 0 ko 0 via 0 mask 0 "
        "auto 0 comp 0 groups [] text \"X\" name \"N\"",
        "CIRCLE L3 pos 0,0 size 3000,2000 width 90000 clr 4000 form 0 fill 0 spokes afc8 param 0 th 0 ah 0 ko 0 "
        "via 0 mask 0 auto 0 comp 0 groups []",
    };
    EXPECT_EQ(Lines(l), expected);
    // ExpectRebuiltOutlines does not fit here: the pad was given two points of its own and must
    // keep exactly these. The count is checked apart because Line leaves out pad points.
    EXPECT_EQ(l[0]->Points.size(), 2u) << "version 5 stores pad outlines";
    EXPECT_EQ(l[0]->MaskOnly, 0);
    EXPECT_EQ(l[2]->MaskOnly, 0);
    for (const TObjekt* o : l) {
        EXPECT_EQ(o->Reserved2, (std::array<uint8_t, 3>{})) << Line(l, *o);
        EXPECT_EQ(o->Reserved3, (std::array<uint8_t, 8>{}));
        EXPECT_EQ(o->Reserved4, (std::array<uint8_t, 2>{}));
    }
    EXPECT_EQ(l[4]->Strokes.Count(), 1);
}

TEST_F(OldProjectTest, Versions0To2ShareOneRecord)
{
    // The board gets no name in Version0to2, and the name expected for it depends on the language,
    // so the language is fixed before reading.
    G.Language = 1;
    // %c and %g are places for the component number and the groups, filled in by the lambda below
    // and not by printf. Everything else must be the same in all three versions.
    const std::string pad =
        "PAD L3 pos 10000,20000 size 5000,2000 width 0 clr 4000 form 1 fill 0 spokes 55555555 param 100 th 0 ah 0 "
        "ko 0 via 0 mask 1 auto 0 comp %c groups %g links []";
    const std::string ring =
        "CIRCLE L1 pos 1000,0 size 3000,2000 width 0 clr 4000 form 0 fill 0 spokes 0 param 0 th 0 ah 0 ko 0 via 0 "
        "mask 0 auto 0 comp %c groups %g";
    const std::string text =
        "TTTEXT L2 pos 30000,40000 size 0,0 width -3000 clr 4000 form 0 fill 0 spokes b4 param 0 th 0 ah 0 ko 0 "
        "via 0 mask 0 auto 0 comp 0 groups [] text \"Alt\"";
    const std::string zone =
        "ZONE L3 pos 0,0 size 0,0 width 1000 clr 4000 form 0 fill 0 spokes 0 param 60 th 0 ah 1 ko 0 via 0 mask 0 "
        "auto 0 comp %c groups %g points [0,0 1000,0 1000,1000]";
    // The old line's negative width is kept scaled, as any width is.
    const std::string track =
        "TRACK L3 pos 0,0 size 0,0 width -500 clr 4000 form 0 fill 0 spokes 0 param 0 th 0 ah 0 ko 0 via 0 mask 0 "
        "auto 0 comp %c groups %g points [100,200 300,400]";
    const std::string smd =
        "SMDPAD L3 pos 5000,5000 size 1100,2000 width 0 clr 4000 form 0 fill 0 spokes 55 param 100 th 0 ah 0 ko 0 "
        "via 0 mask 1 auto 0 comp %c groups %g points [4450,6000 5550,6000 5550,4000 4450,4000] links []";
    // Takes the template by value, so it can be used again for the next version. A template
    // without a placeholder would make replace throw out_of_range.
    auto fill = [](std::string s, const char* comp, const char* groups) {
        s.replace(s.find("%c"), 2, comp);
        s.replace(s.find("%g"), 2, groups);
        return s;
    };
    struct Case {
        int version;
        const char *padComp, *padGroups, *zoneComp, *zoneGroups;
    };
    // Version 0 keeps component numbers and has no groups; version 1 kept
    // groups in the component number (a number of one element makes no
    // group); version 2 stores both.
    const Case cases[] = {
        {0, "3", "[]", "4", "[]"},
        {1, "0", "[2]", "0", "[]"},
        {2, "3", "[]", "4", "[9 11]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const auto data = Read(plq_old::OldProjectFile(Version0to2(c.version)));
        ASSERT_EQ(data->Boards.size(), 1u);
        EXPECT_EQ(data->Boards[0].Name, "Board 1");
        const TPlatine& p = data->Boards[0].Platine;
        EXPECT_EQ(p.PlatineWidth, 2000000);
        EXPECT_EQ(p.PlatineHeight, 1500000);
        // The zero point comes from the board height, negated: 15000 old units give -1500000.
        EXPECT_EQ(p.Nullpunkt, (TPoint{0, -1500000}));
        const std::vector<std::string> expected = {
            fill(pad, c.padComp, c.padGroups),   fill(ring, c.padComp, c.padGroups),
            text,                                fill(zone, c.zoneComp, c.zoneGroups),
            fill(track, c.padComp, c.padGroups), fill(smd, c.padComp, c.padGroups),
        };
        EXPECT_EQ(Lines(p.ObjektList), expected);
        ExpectRebuiltOutlines(p.ObjektList);
    }
}

TEST_F(OldProjectTest, ElementCountsOf0x8000AndMoreReadNoElements)
{
    for (int version : {0, 1, 2}) {
        QByteArray file = plq_old::OldProjectFile(Version0to2(version));
        // Keeps the twelve bytes in front of the element count and cuts off the rest.
        file.truncate(4 + 8);
        // The count 0x8000, low byte first. The length is given because the literal starts with a
        // zero byte and would otherwise count as empty. Nothing follows, so a reader that took it
        // for 32768 elements would run into the end of the file.
        file.append("\x00\x80", 2);
        const auto data = Read(file);
        EXPECT_TRUE(data->Boards[0].Platine.ObjektList.Empty()) << version;
    }
}

TEST_F(OldProjectTest, ViaPairsOnlyWhenBothNameEachOther)
{
    OldProject p = Version3();
    auto& e = p.Boards[0].Elements;
    // Drops the ring and all that follows it, so the indices below refer to nothing but these four
    // pads.
    e.resize(4);
    // A names B, B names C, C names B: only B and C pair; a pad naming itself
    // stays a pad.
    e[0] = Pad(0, 0, 50, 20, 1, PadRound, 1, {});
    e[1] = Pad(100, 0, 50, 20, 1, PadRound, 2, {0});
    // B and C both link to A; the merged via must list A once. D's links to 1 and 2 likewise fall
    // together into one link to the via. B and C are on the same layer, so pairing does not depend
    // on different layers.
    e[2] = Pad(100, 0, 50, 20, 1, PadRound, 1, {0});
    e[3] = Pad(300, 0, 50, 20, 1, PadRound, 3, {1, 2});
    const auto data = Read(plq_old::OldProjectFile(p));
    const TObjektList& l = data->Boards[0].Platine.ObjektList;
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l[0]->Via, 0);
    EXPECT_EQ(l[1]->Via, 1);
    EXPECT_EQ(l[1]->Pos.x, 10000);
    EXPECT_EQ(l[2]->Via, 0);
    EXPECT_EQ(l[1]->Links, (std::vector<TObjekt*>{l[0]})) << "one link, not two, to the same pad";
    EXPECT_EQ(l[2]->Links, (std::vector<TObjekt*>{l[1]})) << "both links now name the one via";
}

TEST_F(OldProjectTest, DamagedOldFilesAreRefusedAtEveryCut)
{
    const QByteArray files[] = {
        plq_old::OldProjectFile(Version0to2(2)), plq_old::OldProjectFile(Version3()),
        plq_old::OldProjectFile(Version4()), plq_old::OldProjectFile(Version5()),
    };
    for (const QByteArray& file : files) {
        // The whole file has to be readable first, or a refusal of its shortened copies would
        // prove nothing.
        ASSERT_NO_THROW(Read(file));
        // Every shorter length is tried, from the empty file to one byte missing, so even the last
        // byte must be needed. Any exception other than FormatError also fails the test.
        for (qsizetype n = 0; n < file.size(); ++n)
            EXPECT_THROW(Read(file.left(n)), pf::FormatError) << "version " << int(file[0]) << " cut at " << n;
    }
}

TEST_F(OldProjectTest, DamagedFieldsAreRefusedWithTheirPlace)
{
    struct Case {
        const char* name;
        std::function<void(OldProject&)> damage;
        const char* says;
    };
    // Element numbers in the messages count after the via merge: the zone stored as element 5 is
    // reported as 4, the ring stored as 4 as 3. The huge width, 30000000 times 100, exceeds a
    // 32-bit integer and is reported as its largest value instead of wrapping round.
    const Case cases[] = {
        {"current board", [](OldProject& p) { p.Current = 1; }, "current board 1 of 1 boards"},
        {"board size", [](OldProject& p) { p.Boards[0].Width = 0; }, "board size 0 x"},
        {"huge board", [](OldProject& p) { p.Boards[0].Width = 30000000; }, "board size 2147483647 x"},
        {"grid", [](OldProject& p) { p.Boards[0].Grid = -1; }, "grid -100"},
        {"point beyond the model", [](OldProject& p) { p.Boards[0].Elements[5].Points[1].first = 3e6; },
         "element 4: point out of range"},
        {"negative ring angle", [](OldProject& p) { p.Boards[0].Elements[4].Spokes = -5; },
         "element 3: negative ring angle"},
    };
    for (const Case& c : cases) {
        OldProject p = Version3();
        c.damage(p);
        try {
            Read(plq_old::OldProjectFile(p));
            // Reached only when the damaged file was read without an exception.
            ADD_FAILURE() << c.name << " was read";
        } catch (const pf::FormatError& e) {
            // Looks for a part of the message only, so the text around it may change freely.
            EXPECT_TRUE(e.message().contains(c.says)) << c.name << ": " << e.message().toStdString();
            EXPECT_GE(e.offset(), 0) << c.name;
        }
    }
}

TEST_F(OldProjectTest, ReadingTouchesNoProgramState)
{
    // An unusual value, so that a reader that changes the setting while it builds pad outlines is
    // noticed.
    G.PadShapeExtra = 77;
    G.Language = 2;
    const auto data = Read(plq_old::OldProjectFile(Version0to2(0)));
    EXPECT_EQ(G.PadShapeExtra, 77);
    EXPECT_EQ(data->Boards[0].Name, "Carte 1");
    // ParseProject only returns the data; the open project stays empty until something like
    // LoadProject takes it over.
    EXPECT_TRUE(Project.Platinen.empty());
}

TEST_F(OldProjectTest, LoadingThenSavingWritesVersion6)
{
    QTemporaryDir dir;
    for (const OldProject& old : {Version0to2(1), Version3(), Version4(), Version5()}) {
        SCOPED_TRACE(old.Version);
        const QString in = dir.filePath(QStringLiteral("alt%1.plq").arg(old.Version));
        bt_test::writeAll(in, plq_old::OldProjectFile(old));
        ASSERT_TRUE(LoadProject(in).Ok);
        EXPECT_EQ(Project.FileName, in);
        // Taken before saving, so the comparison below is with what was loaded and not with
        // anything saving might have changed.
        std::vector<std::vector<std::string>> loaded;
        for (size_t i = 0; i < Project.Platinen.size(); ++i)
            loaded.push_back(Lines(BoardObjekte(int(i))));

        // The same name in each round, so from the second round on saving replaces an existing
        // file.
        const QString out = dir.filePath("neu.plq6");
        ASSERT_TRUE(SaveProject(out).Ok);
        const QByteArray saved = bt_test::readAll(out);
        EXPECT_EQ(saved.left(4), QByteArray::fromHex("0633aaff"));
        const auto again = ParseProject(saved);
        EXPECT_EQ(again->Version, 6);
        ASSERT_EQ(again->Boards.size(), loaded.size());
        for (size_t i = 0; i < loaded.size(); ++i)
            EXPECT_EQ(Lines(again->Boards[i].Platine.ObjektList), loaded[i]) << "board " << i;
        // Writing the reread data must give the same bytes, which also covers fields that Line
        // does not print.
        EXPECT_EQ(WriteProjectData(*again), saved) << "version 6 from here on";
    }
}

TEST_F(OldProjectTest, OldVersionNoticeInEveryLanguage)
{
    // Ordered by language number: 0 German, 1 English, 2 French. Lines are parted by a bare \r,
    // and the comparison is exact, so any change to the notice has to be made here too.
    const char* expected[] = {
        "Dieses Layout wurde mit einer älteren Version erstellt.\r\r"
        "Die Elemente auf den Kupferlayer K1 und K2 werden automatisch getauscht,\r"
        "um sich an die neue Layerzuordnung anzupassen.",
        "This layout was create with an older version.\r\r"
        "The elements on the copper-layer C1 and C2 will be exchanged,\r"
        "because of the new layer-structure.",
        "Ce tracé a été crée avec une ancienne version.\r\r"
        "Les éléments des couches cuivres C1 et C2 seront interchangés\r"
        "en raison de la nouvelle structure des couches.",
    };
    for (uint8_t language = 0; language < 3; ++language) {
        G.Language = language;
        // The literals hold UTF-8 bytes, so they are decoded explicitly; the accented letters
        // would not match otherwise.
        EXPECT_EQ(OldVersionNotice(), QString::fromUtf8(expected[language]));
    }
}
