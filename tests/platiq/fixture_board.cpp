/*
 * Builds a fixed set of pads, rings, zones, tracks and texts that tests look up by name. Small
 * builders create an element, initialise it and pass it to Add, which names it and hands it to the
 * list; AddEveryKind then adjusts single fields through the returned pointer. AddEveryKindCopies
 * makes the same set in a temporary list and shifts it into place tile by tile. LoadEveryKindBoard
 * resets the global project first and then fills G.Objekte.
 */
#include "fixture_board.h"

#include "platiq/model/geometry.h"
#include "platiq/model/objekt_dump.h"
#include "platiq/model/platine.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"

#include <vector>

using namespace plq;

namespace fixture {

namespace {

TFPoint P(double x, double y) { return MakeFPoint(x, y); }

// The list takes ownership, and the returned pointer lets the caller adjust the element
// afterwards. Clearance is overwritten here with 0.4 mm (10000 units are 1 mm), so a different
// value has to be set after this call, as pad-no-clearance does.
TObjekt* Add(TObjektList& list, std::unique_ptr<TObjekt> o, const char* name)
{
    o->Name = QString::fromLatin1(name);
    o->Clearance = 4000;
    return list.Add(std::move(o));
}

TObjekt* Pad(TObjektList& list, const char* name, double x, double y, uint8_t shape, double turn = 0,
             uint8_t layer = 1, double outer = 8000, double drill = 4000)
{
    auto o = NewObjekt();
    InitPad(*o, P(x, y), layer, outer, drill, shape);
    if (turn != 0) {
        // Turned clockwise like the rotate command; the stretched codes swap at
        // right angles.
        RotatePointList(o->Points, o->Pos, -turn);
    }
    return Add(list, std::move(o), name);
}

TObjekt* Smd(TObjektList& list, const char* name, double x, double y, double turn, uint8_t layer = 1)
{
    auto o = NewObjekt();
    InitSmdPad(*o, P(x, y), 15000, 8000, layer);
    if (turn != 0)
        RotatePointList(o->Points, o->Pos, -turn);
    return Add(list, std::move(o), name);
}

// A ring keeps its start angle in Spokes and its end angle in Width, in thousandths of a degree:
// 30000 to 150000 is an arc from 30 to 150 degrees. Both are set after InitRing so that they
// replace what it stored. On pads, Spokes holds a bit pattern instead.
TObjekt* Ring(TObjektList& list, const char* name, double x, double y, int32_t start, int32_t stop, bool filled,
              uint8_t layer = 1)
{
    auto o = NewObjekt();
    InitRing(*o, P(x, y), 20000, 15000, layer);
    o->Spokes = start;
    o->Width = stop;
    o->Fill = filled ? 1 : 0;
    return Add(list, std::move(o), name);
}

// The six corners are listed without repeating the first one. The shape is 5 x 4.5 mm overall,
// with its concave corner at (x + 25000, y - 20000).
TObjekt* Zone(TObjektList& list, const char* name, double x, double y, int32_t width, uint8_t layer = 1)
{
    auto o = NewObjekt();
    InitZone(*o, width, layer);
    // An L shape, so that hatching and clearances meet a concave corner.
    o->Points = {P(x, y), P(x + 50000, y), P(x + 50000, y - 20000), P(x + 25000, y - 20000), P(x + 25000, y - 45000),
                 P(x, y - 45000)};
    return Add(list, std::move(o), name);
}

TObjekt* Track(TObjektList& list, const char* name, std::vector<TFPoint> points, int32_t width, uint8_t layer = 1,
               uint8_t ends = 0)
{
    auto o = NewObjekt();
    InitTrack(*o, width, layer);
    o->Points = std::move(points);
    // Form selects the flat ends: 1 the start, 2 the end, 3 both, and 0 leaves both round.
    o->Form = ends;
    return Add(list, std::move(o), name);
}

// A vector text in the built-in stroke font, 3 mm high.
TObjekt* Text(TObjektList& list, const char* name, double x, double y, uint8_t layer, const QString& text,
              int32_t rotation = 0, bool mirrored = false)
{
    auto o = NewObjekt();
    InitText(*o, P(x, y), text, rotation, 30000, 1, 1, layer, mirrored, false);
    BuildTextStrokes(*o, false);
    return Add(list, std::move(o), name);
}

}  // namespace

// Appends without clearing the list, so a second call on the same list repeats every name.
void AddEveryKind(TObjektList& list)
{
    // Row 1: through-hole pads of every shape code on the top copper.
    const char* padNames[] = {"pad-round", "pad-octagon", "pad-square", "pad-oblong-x", "pad-octagon-x",
                              "pad-rect-x", "pad-oblong-y", "pad-octagon-y", "pad-rect-y"};
    // The codes index padNames through shape - 1, so they must run from 1 to 9 in the order of the
    // names. The last pad lands at x = 40000 + 8 x 60000 = 520000, still on the board.
    for (uint8_t shape = PadRound; shape <= PadRectY; ++shape) {
        // The two rectangles and the x octagon turned by 30 degrees.
        const double turn = (shape == PadRectX || shape == PadRectY || shape == PadOctagonX) ? 30 : 0;
        TObjekt* p = Pad(list, padNames[shape - 1], 40000 + (shape - 1) * 60000, -40000, shape, turn);
        // The first three pads share component 1 with the label and value texts of the last row.
        p->ComponentId = shape <= 3 ? 1 : 0;
        p->Thermal = (shape == PadRound || shape == PadSquare || shape == PadRectX || shape == PadOblongY) ? 1 : 0;
    }
    // Spokes that differ per layer: diagonal ones on the bottom.
    TObjekt* perLayer = Pad(list, "pad-bottom", 40000, -95000, PadRound, 0, 3);
    perLayer->Thermal = 1;
    perLayer->Fill = 1;
    perLayer->Spokes = 0x55AA55AA;
    TObjekt* via = Pad(list, "via", 100000, -95000, PadRound, 0, 1, 5000, 2000);
    via->Via = 1;
    via->Thermal = 1;
    // Outer size and drill are equal, which leaves no copper around the hole.
    Pad(list, "bare-hole", 160000, -95000, PadRound, 0, 1, 6000, 6000);
    Pad(list, "pad-inner", 220000, -95000, PadSquare, 0, 5);
    TObjekt* noClearance = Pad(list, "pad-no-clearance", 280000, -95000, PadRound);
    noClearance->Clearance = 0;

    // Row 2: SMD pads, 1.5 x 0.8 mm.
    const struct {
        const char* name;
        double turn;
        uint8_t layer;
    } smds[] = {{"smd-0", 0, 1},      {"smd-45", 45, 1},  {"smd-89.95", 89.95, 1},
                {"smd-90", 90, 1},    {"smd-180", 180, 1}, {"smd-30", 30, 1},
                {"smd-bottom", 0, 3}};
    for (size_t k = 0; k < std::size(smds); ++k) {
        // Four to a row: k = 5 gives column 1, row 1, so (400000, -125000). The casts keep the
        // unsigned index out of the arithmetic with negative numbers.
        TObjekt* s = Smd(list, smds[k].name, 340000 + double(k % 4) * 60000, -90000 - double(k / 4) * 35000,
                         smds[k].turn, smds[k].layer);
        // Picks smd-0, smd-45 and smd-bottom by their index, so reordering the table would move
        // the flags to other pads.
        s->Thermal = (k == 0 || k == 1 || k == 6) ? 1 : 0;
        s->ComponentId = k < 2 ? 2 : 0;
    }

    // Row 3: rings and arcs (outer radius 2 mm, inner 1.5 mm).
    Ring(list, "ring-full", 40000, -160000, 0, 0, false);
    Ring(list, "ring-partial", 100000, -160000, 30000, 150000, false);
    Ring(list, "ring-filled-partial", 160000, -160000, 200000, 340000, true);
    Ring(list, "ring-filled-full", 220000, -160000, 0, 0, true);
    // The two angles are 0.05 degrees apart, close to the equal pair that stands for a full ring
    // but not the same.
    Ring(list, "ring-almost-full", 280000, -160000, 90000, 90050, false);
    // The start is greater than the end, so the arc runs through 0 degrees.
    Ring(list, "ring-across-zero", 340000, -160000, 300000, 60000, false);
    Ring(list, "ring-silk", 400000, -160000, 45000, 225000, false, 2);

    // Row 4: zones.
    Zone(list, "zone-solid", 20000, -200000, 0);
    TObjekt* autoHatch = Zone(list, "zone-hatched-auto", 90000, -200000, 1000);
    autoHatch->Thermal = 1;
    TObjekt* pitched = Zone(list, "zone-hatched-pitch", 160000, -200000, 2000, 3);
    pitched->Thermal = 1;
    pitched->AutoHatch = 0;
    // A pitch of 1.2 mm, given by hand with AutoHatch off; zone-hatched-auto leaves both fields as
    // InitZone set them.
    pitched->Param = 12000;
    TObjekt* keepOut = Zone(list, "zone-keep-out", 230000, -200000, 0);
    keepOut->KeepOut = 1;
    keepOut->Thermal = 1;  // hatched keep-outs are still written solid
    TObjekt* maskOnly = Zone(list, "zone-mask-only", 300000, -200000, 0);
    maskOnly->MaskOnly = 1;
    Zone(list, "zone-inner", 370000, -200000, 1500, 6);
    TObjekt* closed = Zone(list, "zone-closed-twice", 440000, -200000, 800);
    // Seven points with the last equal to the first, where the other zones leave the closing edge
    // implied.
    closed->Points.push_back(closed->Points.front());

    // Row 5: tracks, 1 mm wide.
    Track(list, "track-round", {P(20000, -270000), P(80000, -270000), P(80000, -300000)}, 10000);
    Track(list, "track-flat-start", {P(110000, -270000), P(170000, -290000)}, 10000, 1, 1);
    Track(list, "track-flat-end", {P(200000, -270000), P(260000, -270000), P(260000, -300000)}, 10000, 1, 2);
    Track(list, "track-flat-both", {P(290000, -300000), P(350000, -270000)}, 10000, 1, 3);
    TObjekt* masked = Track(list, "track-mask", {P(380000, -270000), P(440000, -270000)}, 8000);
    masked->SolderMask = 1;
    Track(list, "track-bottom", {P(20000, -330000), P(580000, -330000)}, 6000, 3);
    Track(list, "track-inner1", {P(20000, -345000), P(300000, -345000)}, 4000, 5);
    Track(list, "track-inner2", {P(300000, -345000), P(580000, -345000)}, 4000, 6);
    Track(list, "track-silk-bottom", {P(470000, -270000), P(580000, -300000)}, 2000, 4);
    // A track is an open line, so the outline has to repeat (0, 0) to close. Its y values are
    // negative because the board extends downwards from the origin.
    Track(list, "outline", {P(0, 0), P(BoardWidth, 0), P(BoardWidth, -BoardHeight), P(0, -BoardHeight), P(0, 0)}, 0,
          7);

    // Texts: a component label shown and its value hidden, a copper text,
    // and a text on the bottom silkscreen.
    TObjekt* label = Text(list, "text-label", 20000, -390000, 2, "R1");
    // On a text, Form tells the label (1) from the value (2), whereas on a track it describes the
    // ends.
    label->Form = 1;
    label->ComponentId = 1;
    TObjekt* value = Text(list, "text-value-hidden", 80000, -390000, 2, "10k");
    value->Form = 2;
    value->ComponentId = 1;
    // Hides the value; the element and its strokes stay in the list.
    value->Fill = 0;
    Text(list, "text-copper", 150000, -390000, 1, "CU");
    Text(list, "text-silk-bottom", 280000, -390000, 4, "BT", 0, true);
    Text(list, "text-turned", 380000, -375000, 2, "Rx", 30);
}

void AddEveryKindCopies(TObjektList& list, int columns, int rows)
{
    // t runs along the rows: with three columns, t = 4 is column 1, row 1, and is shifted by
    // (600000, -400000).
    for (int t = 0; t < columns * rows; ++t) {
        TObjektList copy;
        AddEveryKind(copy);
        while (!copy.Empty()) {
            // Taking from the front keeps the order of AddEveryKind within each copy, and
            // ownership passes through o to the target list.
            std::unique_ptr<TObjekt> o = copy.Extract(0);
            MoveObjekt(*o, double(t % columns) * BoardWidth, -double(t / columns) * BoardHeight);
            list.Add(std::move(o));
        }
    }
}

void LoadEveryKindBoard()
{
    // The resets come first, so nothing from an earlier test survives, and the board is added
    // before its elements.
    ResetProject();
    ResetState();
    AddPlatine(QStringLiteral("Every kind"), BoardWidth, BoardHeight);
    G.InnerLayers = 1;
    AddEveryKind(G.Objekte);
}

TObjekt* Find(const TObjektList& list, const QString& name)
{
    // The first match wins. In a list of several copies the names repeat, and this gives the
    // element of the first copy.
    for (TObjekt* o : list)
        if (o->Name == name)
            return o;
    return nullptr;
}

QString DumpElements(const TObjektList& list)
{
    QString out;
    // Lines follow the list order, so two lists with the same elements in a different order give
    // different texts.
    for (const TObjekt* o : list)
        out += QString::fromStdString(mt::DumpObjekt(*o)) + u'\n';
    return out;
}

}  // namespace fixture
