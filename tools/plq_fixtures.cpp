/*
 * Builds complete projects in memory, reading no file, so that a caller knows exactly what they
 * hold. Small helpers append an element to a board's list, let the model's initialiser fill it and
 * hand back the pointer for further changes. Pad links and track ends are plain pointers to
 * elements of the same list, so both elements must exist before they are joined. Nothing is
 * random: the same call gives the same project. Lengths are in 1/10000 mm, and y runs from 0 at
 * one edge to minus the board's height at the other.
 */
#include "tools/plq_fixtures.h"

#include "platiq/model/objekt.h"

#include <QString>

namespace plq_fixtures {

using namespace plq;

namespace {

TFPoint P(double x, double y) { return MakeFPoint(x, y); }

// A fresh element at the end of the list, with the clearance every element
// here gets (the initialisers leave it alone).
TObjekt* Added(TObjektList& list)
{
    // Callers keep this pointer while they add more elements, so an element must not move in
    // memory when the list grows.
    TObjekt* o = list.Add(NewObjekt());
    o->Clearance = 4000;
    return o;
}

TObjekt* Pad(TObjektList& list, double x, double y, double outer, double drill, uint8_t shape, uint8_t layer)
{
    TObjekt* o = Added(list);
    InitPad(*o, P(x, y), layer, outer, drill, shape);
    return o;
}

TObjekt* Smd(TObjektList& list, double x, double y, int32_t sx, int32_t sy, uint8_t layer)
{
    TObjekt* o = Added(list);
    InitSmdPad(*o, P(x, y), sx, sy, layer);
    return o;
}

// A track or a zone through the points, by its initialiser.
TObjekt* PointPath(TObjektList& list, void (*init)(TObjekt&, int32_t, uint8_t), std::vector<TFPoint> points,
                   int32_t width, uint8_t layer)
{
    TObjekt* o = Added(list);
    init(*o, width, layer);
    // Assigned after the initialiser has run, so whatever it does to the points cannot affect the
    // path given here.
    o->Points = std::move(points);
    return o;
}

TObjekt* Track(TObjektList& list, std::vector<TFPoint> points, int32_t width, uint8_t layer)
{
    return PointPath(list, InitTrack, std::move(points), width, layer);
}

TObjekt* Zone(TObjektList& list, std::vector<TFPoint> points, int32_t width, uint8_t layer)
{
    return PointPath(list, InitZone, std::move(points), width, layer);
}

TObjekt* Ring(TObjektList& list, double x, double y, int32_t outer, int32_t inner, int32_t start, int32_t stop,
              uint8_t layer)
{
    TObjekt* o = Added(list);
    InitRing(*o, P(x, y), outer, inner, layer);
    // A ring has no angle fields of its own: Spokes holds the start and Width the stop. The calls
    // below pass 0 and 0 for a ring and two different values, such as 45000 and 270000, for an
    // arc.
    o->Spokes = start;
    o->Width = stop;
    return o;
}

// A vector text with a stroke per polyline.
TObjekt* Text(TObjektList& list, double x, double y, const QString& text, std::vector<std::vector<TFPoint>> strokes,
              uint8_t layer)
{
    TObjekt* o = Added(list);
    InitText(*o, P(x, y), text, 0, 20000, 1, 1, layer, false, false);
    for (auto& s : strokes) {
        // Strokes live in the text's own list and not in the board's, so they do not count as
        // elements. They bypass Added and therefore keep the clearance the initialiser leaves.
        // Their shape comes from the caller; nothing derives it from the text.
        TObjekt* stroke = o->Strokes.Add(NewObjekt());
        InitTrack(*stroke, 1500, layer);
        stroke->Points = std::move(s);
    }
    return o;
}

TBoard& AddBoard(TProjectData& data, const QString& name, int32_t width, int32_t height)
{
    TBoard& b = data.Boards.emplace_back();
    b.Name = name;
    b.Platine.PlatineWidth = width;
    b.Platine.PlatineHeight = height;
    // The zero point starts at the corner where x is 0 and y is lowest, so coordinates measured
    // from it are positive inside the board.
    b.Platine.Nullpunkt = {0, -height};
    return b;
}

// Paired fields such as the two templates' offsets get different values, so a reader or writer
// that swaps them is noticed.
void FillMainBoard(TBoard& board)
{
    TPlatine& p = board.Platine;
    p.AutoMasse = {1, 0, 1, 0, 1, 0, 0};
    p.Raster = 6350;
    p.Zoom = 0.00425;
    p.ScrollX = 120;
    p.ScrollY = 345;
    p.ActiveLayer = 1;
    p.InnerLayers = 1;
    p.LayerVisible = {1, 0, 1, 1, 1, 1, 1};
    p.Vorlage1Shown = 1;
    p.Vorlage1File = "C:\\Vorlagen\\oben.bmp";
    p.Vorlage2File = QString(200, u'x');  // at its limit
    p.Vorlage1Dpi = 300;
    p.Vorlage2Dpi = 1200;
    p.Vorlage1OffsetX = -15;
    p.Vorlage2OffsetX = 22;
    p.Vorlage1OffsetY = 7;
    p.Vorlage2OffsetY = -3;
    p.Vorlage1Color = 0x0000FF;
    p.Vorlage2Color = 0x123456;
    // Replaces the zero point set by AddBoard, so that both coordinates are non-zero and differ
    // from the default corner.
    p.Nullpunkt = {12345, -6789};

    TObjektList& l = p.ObjektList;
    TObjekt* pad = Pad(l, 100000, -100000, 8000, 4000, PadRound, 1);
    pad->Name = "P1";
    pad->ComponentId = 1;
    pad->Groups = {5, 9};
    pad->Fill = 1;  // spokes per copper layer
    pad->Spokes = 0x11223355;
    pad->Thermal = 1;
    pad->Param = 80;
    pad->Mark = 3;
    pad->Reserved1 = 7;
    pad->Reserved2 = {1, 2, 3};
    pad->Reserved3 = {10, 11, 12, 13, 14, 15, 16, 17};
    pad->Reserved4 = {9, 8};
    TObjekt* via = Pad(l, 150000, -100000, 6000, 3000, PadOctagon, 1);
    via->Via = 1;
    // An eighth is exact in a float, so the value can return unchanged from a file; rounding to
    // whole units would show.
    via->Size1 = 6000.125f;
    TObjekt* smd = Smd(l, 200000, -150000, 16000, 9000, 3);
    smd->Thermal = 1;
    smd->ComponentId = 1;
    smd->Groups = {5, 9};
    // Links are entered on both sides: the pad names the via and the SMD pad, and each of them
    // names the pad.
    pad->Links = {via, smd};
    via->Links = {pad};
    smd->Links = {pad};
    Pad(l, 260000, -40000, 12000, 5000, PadRectY, 1)->Links = {};

    TObjekt* routed = Track(l, {P(100000, -100000), P(150000, -150000), P(200000, -150000)}, 2540, 3);
    routed->Autorouted = 1;
    // The track's first and last points are the centres of these two pads, so pointers and
    // geometry agree.
    routed->StartPad = pad;
    routed->EndPad = smd;
    routed->Form = 3;  // flat ends
    // Starts at the via's centre and ends in the open, so EndPad is left unset and a missing end
    // has to survive saving.
    TObjekt* halfRouted = Track(l, {P(150000, -100000), P(150000, -60000)}, 4000, 1);
    halfRouted->Autorouted = 1;
    halfRouted->StartPad = via;
    // Negative zero compares equal to zero, so only a check of the sign bit tells whether it was
    // kept.
    halfRouted->Pos.x = -0.0f;  // unused by tracks, kept bit for bit
    Track(l, {P(10000, -10000), P(50000, -10000.5), P(50000, -50000)}, 3000, 1)->Groups = {12};

    TObjekt* maskOnly = Zone(l, {P(0, 0), P(30000, 0), P(30000, -30000)}, 0, 1);
    maskOnly->MaskOnly = 1;
    TObjekt* inner = Zone(l, {P(0, -50000), P(40000, -50000), P(40000, -90000), P(0, -90000)}, 2000, 5);
    inner->MaskOnly = 1;  // not a mask-only zone on an inner layer
    inner->Thermal = 1;   // hatched
    inner->AutoHatch = 0;
    inner->Param = 3000;
    TObjekt* keepOut = Zone(l, {P(300000, -300000), P(340000, -300000), P(340000, -340000)}, 1000, 3);
    keepOut->KeepOut = 1;

    Ring(l, 400000, -200000, 20000, 15000, 0, 0, 2);
    TObjekt* arc = Ring(l, 450000, -200000, 25000, 18000, 45000, 270000, 1);
    arc->Fill = 1;

    // Shares the component number 1 and the groups 5 and 9 with the pad and the SMD pad above,
    // which makes them one component. The placement fields set below belong to this label.
    TObjekt* id = Text(l, 100000, -20000, "IC1", {{P(100000, -20000), P(105000, -5000)}, {P(106000, -20000), P(111000, -5000), P(115000, -20000)}}, 2);
    id->Form = 1;
    id->ComponentId = 1;
    id->Groups = {5, 9};
    id->PlaceOffset = P(-2500.5, 1250.25);
    id->PlaceCentre = 2;
    id->PlaceRotation = 90.5;
    id->Package = "SO-8";
    id->Comment = QString::fromUtf8("Bemerkung äöü ß");
    id->PlaceSet = 1;
    TObjekt* value = Text(l, 100000, -40000, "LM358", {{P(100000, -40000), P(100000, -30000)}}, 2);
    value->Form = 2;
    value->Fill = 0;  // hidden
    value->ComponentId = 1;
    TObjekt* mirrored = Text(l, 300000, -50000, QString::fromUtf8("Preis 5 €"), {{P(300000, -50000), P(290000, -40000)}}, 4);
    mirrored->Thermal = 1;
    mirrored->AutoHatch = 1;
    mirrored->Param = 30;
    mirrored->Name = QString(255, u'n');  // at its limit
}

void FillSecondBoard(TBoard& board)
{
    TObjektList& l = board.Platine.ObjektList;
    TObjekt* a = Smd(l, 10000, -10000, 6000, 6000, 1);
    TObjekt* b = Pad(l, 40000, -10000, 7000, 3500, PadOblongX, 1);
    a->Links = {b};
    b->Links = {a};
    b->Name = QString::fromUtf8("Lötauge");
    TObjekt* t = Track(l, {P(10000, -10000), P(40000, -10000)}, 2000, 1);
    t->Autorouted = 1;
    // The reverse of the half-routed track on the main board: only the end pad is set, although
    // the track also starts at the centre of the SMD pad.
    t->EndPad = b;
}

}  // namespace

std::unique_ptr<TProjectData> SampleProject()
{
    auto data = std::make_unique<TProjectData>();
    // Each board is filled before the next one is added, so no reference into Boards is held while
    // that list grows.
    FillMainBoard(AddBoard(*data, QString::fromUtf8("Hauptplatine äöü"), 1600000, 1000000));
    FillSecondBoard(AddBoard(*data, QString(30, u'B'), 800000, 500000));
    // The blanks around the name are deliberate content: trimming it anywhere on the way would
    // change the project.
    AddBoard(*data, " leer ", 1000000, 1000000);
    data->CurrentIndex = 1;
    data->Info.Title = "Testprojekt";
    data->Info.Author = QString(100, u'a');
    data->Info.Company = QString::fromUtf8("Büro Kelmora");
    data->Info.Comment = "Zeile 1\r\nZeile 2\r\n";
    return data;
}

// The count covers board elements only, not the strokes inside texts. Every full ten holds two
// pads, an SMD pad, three tracks, a zone, a ring and two texts. With 0 the board stays empty.
std::unique_ptr<TProjectData> LargeProject(int elements)
{
    auto data = std::make_unique<TProjectData>();
    TBoard& board = AddBoard(*data, "Gross", 3000000, 2000000);
    TObjektList& l = board.Platine.ObjektList;
    TObjekt* lastPad = nullptr;
    for (int i = 0; i < elements; ++i) {
        // Places the elements on a grid of 100 per row. Element 250 is column 50 of row 2, which
        // gives x = 1260000 and y = -40000. The last column, at 2485000, is still within the
        // board's width.
        const double x = 10000 + (i % 100) * 25000;
        const double y = -10000 - (i / 100) * 15000;
        switch (i % 10) {
        case 0:
        case 1: {
            TObjekt* pad = Pad(l, x, y, 7000, 3500, uint8_t(1 + i % 9), 1);
            // Joins each pad to the one before it, in both directions, so all pads form one open
            // chain: the first and last have one link, those between have two.
            if (lastPad) {
                pad->Links.push_back(lastPad);
                lastPad->Links.push_back(pad);
            }
            lastPad = pad;
            break;
        }
        case 2:
            Smd(l, x, y, 8000, 5000, i % 20 ? 1 : 3)->Name = QStringLiteral("S%1").arg(i);
            break;
        case 3:
        case 4:
        case 5: {
            TObjekt* t = Track(l, {P(x, y), P(x + 5000, y - 3000), P(x + 9000, y - 3000), P(x + 12000, y)}, 2000, 3);
            // Of three consecutive numbers exactly one is divisible by 3, so each full ten has one
            // autorouted track: 3, then 15, then 24. Its start pad is the latest pad made, which
            // is not where the track begins.
            if (lastPad && i % 3 == 0) {
                t->Autorouted = 1;
                t->StartPad = lastPad;
            }
            break;
        }
        case 6:
            Zone(l, {P(x, y), P(x + 8000, y), P(x + 10000, y - 4000), P(x + 8000, y - 8000), P(x, y - 8000), P(x - 2000, y - 4000)}, 1000, 1);
            break;
        case 7:
            Ring(l, x, y, 6000, 4000, 0, i % 2 ? 180000 : 0, 2);
            break;
        default: {
            TObjekt* t = Text(l, x, y, QStringLiteral("T%1").arg(i),
                              {{P(x, y), P(x + 1000, y + 3000), P(x + 2000, y)}, {P(x + 500, y + 1500), P(x + 1500, y + 1500)},
                               {P(x + 3000, y), P(x + 3000, y + 3000)}},
                              2);
            // Group numbers start at 1 and change every 50 elements: 8 to 49 give group 1, 58
            // gives group 2. Ten texts share each full group.
            t->Groups = {i / 50 + 1};
            break;
        }
        }
    }
    data->Info.Title = "Benchmark";
    return data;
}

}  // namespace plq_fixtures
