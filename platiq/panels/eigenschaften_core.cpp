/*
 * Turns the selected board elements into values for property pages and writes the edited values
 * back. BuildKindLists sorts the selection by kind; a Fill function then reads the front element
 * of one list and empties the optional values on which the others disagree. The matching Apply
 * function takes the same list and skips optional values that are empty, so a mixed value leaves
 * the elements as they were. Pages hold millimetres relative to G.Nullpunkt, elements hold 1/10000
 * mm in board coordinates. The active layer, the unit and the zero point come from the shared G,
 * so they must not change between filling a page and applying it.
 */
#include "platiq/panels/eigenschaften_core.h"

#include "platform/format.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/thermal.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace plq {

namespace {

using num::rnd;

double PosMm(float v, int32_t zero) { return (double(v) - zero) / 10000.0; }

// Keeps `value` while every element agrees, else clears it.
template <class T>
void Merge(std::optional<T>& value, const T& other)
{
    // An emptied value stays empty, so for A, B, A the last A does not bring it back. The
    // comparison is exact, so callers pass doubles that were derived by the same division from the
    // stored numbers.
    if (value && !(*value == other))
        value.reset();
}

// Converts a rotation to eighths of a turn, rounded to the nearest. Expects 0 to 360 degrees: 90
// gives 2, and 350 gives 7.78, rounded to 8 and folded back to 0.
int SpokeSteps(double degrees)
{
    int n = rnd(degrees / 45);
    if (n == 8)
        n = 0;
    return n;
}

// Turns the spoke bits by one position per step; 0 steps returns them unchanged.
uint8_t RotateLeft(uint8_t bits, int steps)
{
    for (int i = 0; i < steps; ++i)
        bits = RotateSpokeBits(bits);
    return bits;
}

// Undoes RotateLeft by completing the full turn of eight steps: 3 steps right are 5 steps left.
// The outer % 8 turns the 8 that results from 0 steps back into 0.
uint8_t RotateRight(uint8_t bits, int steps) { return RotateLeft(bits, (8 - steps % 8) % 8); }

bool OnCopper(const TObjekt& o) { return IsCopperLayer(o.Layer); }

// The spoke byte the pad page shows and edits for pad p.
int SpokeLayerOf(const TObjekt& p)
{
    // A via with individual spokes (Fill set) has separate spokes per layer, so the active layer
    // decides; otherwise the pad's own layer does.
    if (p.Via && p.Fill)
        return G.ActiveLayer;
    return p.Layer;
}

}  // namespace

// The lists hold plain pointers into `list` and own nothing, so they must be rebuilt after
// elements are deleted. Board order is kept, which decides the front element the Fill functions
// take as their reference.
TKindLists BuildKindLists(const TObjektList& list)
{
    TKindLists lists;
    for (TObjekt* o : list) {
        if (!o->Selected)
            continue;
        switch (o->Kind) {
        case KindPad:
            lists[KiPad].push_back(o);
            break;
        case KindSmdPad:
            lists[KiSmd].push_back(o);
            break;
        case KindText:
            // Hidden component texts stay out even when selected, so the text page neither shows
            // nor changes them.
            if (!IsHiddenComponentText(*o))
                lists[KiText].push_back(o);
            break;
        case KindRing:
            lists[KiRing].push_back(o);
            break;
        case KindTrack:
            lists[KiTrack].push_back(o);
            break;
        case KindZone:
            lists[KiZone].push_back(o);
            break;
        default:
            break;
        }
    }
    return lists;
}

// `l` selects the language, with the words given in the order German, English, French. An unknown
// kind gives an empty string.
QString KindName(int kind, bool plural, int l)
{
    switch (kind) {
    case KiPad:
        return plural ? pf::Tr3(l, "Lötaugen", "Pads", "Pastilles") : pf::Tr3(l, "Lötauge", "Pad", "Pastille");
    case KiSmd:
        return plural ? pf::Tr3(l, "SMD-Pads", "SMD-Pads", "Pastilles CMS")
                      : pf::Tr3(l, "SMD-Pad", "SMD-Pad", "Pastille CMS");
    case KiText:
        return plural ? pf::Tr3(l, "Texte", "Texts", "Textes") : pf::Tr3(l, "Text", "Text", "Texte");
    case KiRing:
        return plural ? pf::Tr3(l, "Kreisringe", "Circles", "Cercles") : pf::Tr3(l, "Kreisring", "Circle", "Cercle");
    case KiTrack:
        return plural ? pf::Tr3(l, "Leiterbahnen", "Tracks", "Pistes") : pf::Tr3(l, "Leiterbahn", "Track", "Piste");
    case KiZone:
        return plural ? pf::Tr3(l, "Flächen", "Zones", "Zones") : pf::Tr3(l, "Fläche", "Zone", "Zone");
    default:
        return {};
    }
}

// Builds one line per kind present, such as "3; Pads" and "1; Track" in English. `kinds` may be
// null; otherwise it is cleared and filled in parallel, so entry i is the kind of line i.
QStringList KindSummary(const TKindLists& lists, int language, std::vector<int>* kinds)
{
    QStringList lines;
    if (kinds)
        kinds->clear();
    for (int k = 0; k < KiCount; ++k) {
        const size_t n = lists[size_t(k)].size();
        // Kinds without elements get no line, so a line number is not a kind index and has to be
        // looked up in `kinds`.
        if (n == 0)
            continue;
        lines << QString::number(n) + QStringLiteral("; ") + KindName(k, n > 1, language);
        if (kinds)
            kinds->push_back(k);
    }
    return lines;
}

int PageOfKind(int kind)
{
    // Indexed by the Ki constants, so the entries must stay in the same order as those.
    static constexpr int pages[KiCount] = {PagePad, PageSmd, PageText, PageRing, PageTrack, PageZone};
    return kind >= 0 && kind < KiCount ? pages[kind] : PageBoard;
}

QString BoardKindName(int l) { return pf::Tr3(l, "Platine", "Board", "Carte"); }

// --- Track current ---

double TrackCurrent(int32_t width, int32_t copperUm, int32_t deltaT)
{
    // Both lengths are converted to millimetres: copper from µm, track width from 1/10000 mm. A 1
    // mm track (10000) with 35 µm copper and deltaT 20 gives sqrt(0.035 * 1.035 * 20) * 3.675,
    // about 3.13 A.
    const double t = copperUm / 1000.0;
    const double w = width / 10000.0;
    return std::sqrt(t * (w * (w + t)) * deltaT) * 5.25 * 0.7;
}

QString FormatCurrent(double amps)
{
    const QLocale locale;
    return pf::FloatToStrF(amps, pf::FloatFormat::General, 3, 0, &locale) + QStringLiteral(" A");
}

// Shows the assumptions behind the current, for example " * (35µ / 20°)".
QString ImaxCaption(int32_t copperUm, int32_t deltaT)
{
    return QStringLiteral(" * (") + QString::number(copperUm) + QStringLiteral("µ / ") + QString::number(deltaT) +
           QStringLiteral("°)");
}

// --- Pads ---

QString SpokeWidthText(double base, int32_t percent)
{
    // base / 10000 * percent is the width in hundredths of a millimetre, rounded there: base 10000
    // at 50 percent gives 50, so 0.5 mm. The mil text starts from this rounded value and keeps one
    // decimal: 19.7 mil.
    const double v = rnd(base / 10000.0 * percent) / 100.0;
    const QLocale locale;
    if (G.UnitMil)
        return pf::FloatToStrF(rnd(v * 39.37 * 10) / 10.0, pf::FloatFormat::General, 8, 0, &locale) +
               QStringLiteral(" mil");
    return pf::FloatToStrF(v, pf::FloatFormat::General, 8, 0, &locale) + QStringLiteral(" mm");
}

// Position, spokes and preview state are filled for a lone pad; several pads share just the sizes,
// flags and shape. An empty list gives the default page.
TPadPage FillPadPage(const std::vector<TObjekt*>& pads)
{
    TPadPage v;
    if (pads.empty())
        return v;
    const TObjekt& p = *pads.front();
    v.Single = pads.size() == 1;
    if (v.Single) {
        v.X = PosMm(p.Pos.x, G.Nullpunkt.x);
        v.Y = PosMm(p.Pos.y, G.Nullpunkt.y);
        v.Individual = p.Fill != 0;
        v.RadiosVisible = p.Via != 0;
        v.ThermalPanel = p.Thermal && OnCopper(p);
        const bool equal = !v.Individual;
        // A via with individual spokes has nothing to preview while the active layer is not
        // copper.
        v.ImageVisible = equal || !p.Via || IsCopperLayer(G.ActiveLayer);
        if (equal || !p.Via) {
            v.ButtonsEnabled = true;
            v.FrameShown = false;
        } else {
            v.FrameShown = true;
            // Individual spokes of a via can be edited where the active layer has its AutoMasse
            // switched on; otherwise the buttons are disabled and the frame is filled. The clamp
            // keeps the index within 0 to 6 whatever layer is active.
            v.ButtonsEnabled = G.AutoMasse[size_t(std::clamp<int>(G.ActiveLayer, 1, 7) - 1)] != 0;
            v.FrameFilled = !v.ButtonsEnabled;
        }
        const int layer = !p.Via ? p.Layer : SpokeLayerOf(p);
        // Stored spokes are relative to the unturned pad. They are turned here to appear as they
        // lie on the board, two steps for 90 degrees, and ApplyPadPage turns them back.
        v.SpokeButtons = RotateLeft(GetThermalSpokes(p, layer), SpokeSteps(PadRotation(p)));
        // The width at 100 percent is the outer radius / 1.5: Size1 = 10000 gives 0.67 mm.
        v.ThermalWidthText = SpokeWidthText(p.Size1 / 1.5, p.Param);
    }
    // Size1 and Size2 are radii in 1/10000 mm, so dividing by 5000 gives diameters: 7500 becomes
    // 1.5 mm.
    v.OuterMm = p.Size1 / 5000.0;
    v.DrillMm = p.Size2 / 5000.0;
    v.Via = p.Via != 0;
    v.Thermal = p.Thermal != 0;
    // Taken from the front pad and not merged. ApplyPadPage writes it only with ThermalPanel set,
    // which happens here for a lone pad.
    v.SpokePercent = p.Param;
    v.Shape = PadShapeForAngle(p, PadRotation(p));
    for (size_t i = 1; i < pads.size(); ++i) {
        const TObjekt& e = *pads[i];
        // Sizes are compared as whole units, so fractions left in the floats do not make pads look
        // different.
        if (rnd(e.Size1) != rnd(p.Size1))
            v.OuterMm.reset();
        if (rnd(e.Size2) != rnd(p.Size2))
            v.DrillMm.reset();
        Merge(v.Via, e.Via != 0);
        Merge(v.Thermal, e.Thermal != 0);
        Merge(v.Shape, PadShapeForAngle(e, PadRotation(e)));
    }
    // One pad on copper is enough to enable the boxes; ApplyPadPage clears the flags again on pads
    // that are not on copper.
    v.CopperBoxesEnabled = std::any_of(pads.begin(), pads.end(), [](TObjekt* o) { return OnCopper(*o); });
    return v;
}

void ApplyPadPage(const std::vector<TObjekt*>& pads, TPadPage& v)
{
    // The pad may not be smaller than its drill: outer 1.0 with drill 1.2 becomes 1.2. The
    // correction goes into `v`, so the caller can show it. It needs both values, so a mixed size
    // skips it.
    if (v.OuterMm && v.DrillMm && rnd(*v.OuterMm * 5000) < rnd(*v.DrillMm * 5000))
        v.OuterMm = v.DrillMm;
    for (TObjekt* o : pads) {
        // Called before the first change and again after the last, so that it sees both the old
        // and the new geometry. The other Apply functions do the same.
        InvalidateObjekt(*o);
        // A position applies to a lone pad; several pads would all land on the same point.
        if (v.Single && pads.size() == 1) {
            if (v.X)
                o->Pos.x = float(rnd(*v.X * 10000 + G.Nullpunkt.x));
            if (v.Y)
                o->Pos.y = float(rnd(*v.Y * 10000 + G.Nullpunkt.y));
        }
        if (v.OuterMm)
            o->Size1 = float(rnd(*v.OuterMm * 5000));
        if (v.DrillMm)
            o->Size2 = float(rnd(*v.DrillMm * 5000));
        if (v.Via)
            o->Via = *v.Via ? 1 : 0;
        if (v.Thermal)
            o->Thermal = *v.Thermal ? 1 : 0;
        // Overrides the boxes just written, and must come before the steps below that read
        // Thermal.
        if (!OnCopper(*o)) {
            o->Via = 0;
            o->Thermal = 0;
        }
        // A thermal pad gets a clearance of at least 0.1 mm; larger values stay.
        if (o->Thermal && o->Clearance < 1000)
            o->Clearance = 1000;
        if (v.ThermalPanel) {
            o->Fill = v.Individual ? 1 : 0;
            o->Param = v.SpokePercent;
            // The spoke width the file keeps follows the percentage.
            o->Width = ThermalSpokeWidth(*o);
            v.ThermalWidthText = SpokeWidthText(o->Size1 / 1.5, o->Param);
            // Reverses the turn made in FillPadPage, so unedited spokes come back as they were
            // stored.
            const uint8_t bits = RotateRight(v.SpokeButtons, SpokeSteps(PadRotation(*o)));
            // Equal spokes go to layers 1, 3, 5 and 6 alike. Individual ones change the active
            // layer alone and leave the others as they are.
            if (!v.Individual) {
                for (int layer : {1, 3, 5, 6})
                    SetThermalSpokes(*o, bits, layer);
            } else if (IsCopperLayer(G.ActiveLayer)) {
                SetThermalSpokes(*o, bits, G.ActiveLayer);
            }
        }
        // Comes after all size and flag changes, so that the shape is built from the final values.
        RebuildPadShape(*o, -1, 0);
        InvalidateObjekt(*o);
    }
}

// --- SMD pads ---

TSmdPage FillSmdPage(const std::vector<TObjekt*>& pads)
{
    TSmdPage v;
    if (pads.empty())
        return v;
    const TObjekt& q = *pads.front();
    // Sides are measured between corner points, 0 to 1 for X and 1 to 2 for Y, so they stay
    // correct on a turned pad. With too few points the side is 0.
    auto sideX = [](const TObjekt& o) { return o.Points.size() >= 2 ? rnd(FPointDistance(o.Points[0], o.Points[1])) : 0; };
    auto sideY = [](const TObjekt& o) { return o.Points.size() >= 3 ? rnd(FPointDistance(o.Points[1], o.Points[2])) : 0; };
    v.Single = pads.size() == 1;
    v.ThermalPanel = v.Single && q.Thermal && OnCopper(q);
    if (v.Single) {
        // Pos is the starting value; the position shown is the centre of the pad.
        TFPoint c = q.Pos;
        ObjektCentre(q, c);
        v.X = PosMm(c.x, G.Nullpunkt.x);
        v.Y = PosMm(c.y, G.Nullpunkt.y);
        // The spoke bits are the low byte of Spokes.
        v.SpokeButtons = RotateLeft(uint8_t(q.Spokes & 0xFF), SpokeSteps(SmdRotation(q)));
        // The width at 100 percent is a third of the shorter side: 15000 by 9000 gives 0.3 mm.
        v.ThermalWidthText = SpokeWidthText(std::min(sideX(q), sideY(q)) / 3.0, q.Param);
    }
    v.SideX = sideX(q) / 10000.0;
    v.SideY = sideY(q) / 10000.0;
    v.Thermal = q.Thermal != 0;
    v.SpokePercent = q.Param;
    for (size_t i = 1; i < pads.size(); ++i) {
        // The sides are already rounded to whole units, so tiny differences from measuring turned
        // pads do not count as mixed.
        Merge(v.SideX, sideX(*pads[i]) / 10000.0);
        Merge(v.SideY, sideY(*pads[i]) / 10000.0);
        Merge(v.Thermal, pads[i]->Thermal != 0);
    }
    v.CopperBoxEnabled = std::any_of(pads.begin(), pads.end(), [](TObjekt* o) { return OnCopper(*o); });
    return v;
}

void ApplySmdPage(const std::vector<TObjekt*>& pads, TSmdPage& v)
{
    // Set anew from the box, so a lone pad whose thermal was just ticked takes its spoke settings
    // in the same pass.
    v.ThermalPanel = v.Thermal.value_or(false) && pads.size() == 1;
    for (TObjekt* o : pads) {
        InvalidateObjekt(*o);
        TFPoint c = o->Pos;
        ObjektCentre(*o, c);
        // The entered position is the wanted centre, so the pad is moved by the difference: X =
        // 2.0 with zero 0 and a centre at 15000 gives dx = 5000.
        const double dx = v.X && pads.size() == 1 ? rnd(*v.X * 10000 + G.Nullpunkt.x) - double(c.x) : 0;
        const double dy = v.Y && pads.size() == 1 ? rnd(*v.Y * 10000 + G.Nullpunkt.y) - double(c.y) : 0;
        if (dx != 0 || dy != 0)
            MoveObjekt(*o, dx, dy);
        // A side without a value is passed as -1.
        if (v.SideX || v.SideY)
            ResizeSmdPad(*o, v.SideX ? rnd(*v.SideX * 10000) : -1, v.SideY ? rnd(*v.SideY * 10000) : -1);
        if (v.Thermal)
            o->Thermal = *v.Thermal ? 1 : 0;
        if (!OnCopper(*o))
            o->Thermal = 0;
        if (o->Thermal && o->Clearance < 1000)
            o->Clearance = 1000;
        if (v.ThermalPanel && OnCopper(*o)) {
            o->Param = v.SpokePercent;
            o->Width = ThermalSpokeWidth(*o);
            // Measured after the resize, so the text matches the new sides.
            const double side = std::min(FPointDistance(o->Points[0], o->Points[1]),
                                         FPointDistance(o->Points[1], o->Points[2]));
            v.ThermalWidthText = SpokeWidthText(rnd(side) / 3.0, o->Param);
            const uint8_t bits = RotateRight(v.SpokeButtons, SpokeSteps(SmdRotation(*o)));
            // Replaces the low byte and keeps the higher bits of Spokes.
            o->Spokes = (o->Spokes & ~0xFF) | bits;
        }
        InvalidateObjekt(*o);
    }
}

// --- Tracks ---

double TrackLength(const TObjekt& t, int dragIndex, TFPoint dragPos)
{
    // Sums the segments with the dragged node at its present position, so the length follows the
    // mouse. An index that matches no node, such as -1, uses the stored points; fewer than two
    // points give 0.
    double length = 0;
    auto at = [&](size_t i) { return int(i) == dragIndex ? dragPos : t.Points[i]; };
    for (size_t i = 1; i < t.Points.size(); ++i)
        length += FPointDistance(at(i - 1), at(i));
    return length;
}

TTrackPage FillTrackPage(const std::vector<TObjekt*>& tracks, int32_t copperUm, int32_t deltaT, int dragIndex,
                         TFPoint dragPos)
{
    TTrackPage v;
    if (tracks.empty())
        return v;
    const TObjekt& t = *tracks.front();
    v.Single = tracks.size() == 1;
    if (v.Single) {
        v.LengthText = FormatLength(-1, rnd(TrackLength(t, dragIndex, dragPos)));
        v.NodesText = QString::number(t.Points.size());
        v.CurrentText = FormatCurrent(TrackCurrent(t.Width, copperUm, deltaT));
    }
    v.WidthMm = t.Width / 10000.0;
    // Bit 1 of Form is the flat start, bit 2 the flat end.
    v.FlatStart = (t.Form & 1) != 0;
    v.FlatEnd = (t.Form & 2) != 0;
    v.KeepOut = t.KeepOut != 0;
    for (size_t i = 1; i < tracks.size(); ++i) {
        const TObjekt& e = *tracks[i];
        Merge(v.WidthMm, e.Width / 10000.0);
        Merge(v.FlatStart, (e.Form & 1) != 0);
        Merge(v.FlatEnd, (e.Form & 2) != 0);
        Merge(v.KeepOut, e.KeepOut != 0);
    }
    return v;
}

void ApplyTrackPage(const std::vector<TObjekt*>& tracks, const TTrackPage& v)
{
    for (TObjekt* o : tracks) {
        InvalidateObjekt(*o);
        if (v.WidthMm)
            o->Width = rnd(*v.WidthMm * 10000);
        // Clearing one end keeps the bit of the other: Form 3 without a flat start becomes 2.
        if (v.FlatStart)
            o->Form = *v.FlatStart ? uint8_t(o->Form | 1) : uint8_t(o->Form & 2);
        if (v.FlatEnd)
            o->Form = *v.FlatEnd ? uint8_t(o->Form | 2) : uint8_t(o->Form & 1);
        if (v.KeepOut)
            o->KeepOut = *v.KeepOut ? 1 : 0;
        // Off copper KeepOut is always cleared, even if the page has just set it.
        if (!OnCopper(*o))
            o->KeepOut = 0;
        InvalidateObjekt(*o);
    }
}

// --- Zones ---

TZonePage FillZonePage(const std::vector<TObjekt*>& zones)
{
    TZonePage v;
    if (zones.empty())
        return v;
    const TObjekt& z = *zones.front();
    v.Single = zones.size() == 1;
    if (v.Single)
        v.NodesText = QString::number(z.Points.size());
    v.WidthMm = z.Width / 10000.0;
    v.KeepOut = z.KeepOut != 0;
    v.MaskOnly = z.MaskOnly != 0;
    // Zones use shared fields in their own way: Thermal means hatched, AutoHatch an automatic
    // pitch, and Param the pitch in 1/10000 mm.
    v.Hatched = z.Thermal != 0;
    v.AutoPitch = z.AutoHatch != 0;
    v.PitchMm = z.Param / 10000.0;
    for (size_t i = 1; i < zones.size(); ++i) {
        const TObjekt& e = *zones[i];
        Merge(v.WidthMm, e.Width / 10000.0);
        Merge(v.PitchMm, e.Param / 10000.0);
        Merge(v.KeepOut, e.KeepOut != 0);
        Merge(v.MaskOnly, e.MaskOnly != 0);
        Merge(v.Hatched, e.Thermal != 0);
        Merge(v.AutoPitch, e.AutoHatch != 0);
    }
    return v;
}

void ApplyZonePage(const std::vector<TObjekt*>& zones, TZonePage& v)
{
    // Limits the pitch to twice the smallest width among zones hatched with their own pitch, as
    // stored before the loop below. Widths 2000 and 3000 give 4000, so 0.8 mm is cut to 0.4 mm.
    // Without such a zone the start value leaves a limit of about 1000 mm.
    int64_t m = 9999999;
    for (const TObjekt* z : zones)
        if (z->Thermal && !z->AutoHatch)
            m = std::min<int64_t>(m, 2 * int64_t(z->Width));
    if (v.PitchMm && *v.PitchMm > m / 10000.0)
        v.PitchMm = m / 10000.0;
    for (TObjekt* o : zones) {
        InvalidateObjekt(*o);
        if (v.WidthMm)
            o->Width = rnd(*v.WidthMm * 10000);
        if (v.KeepOut)
            o->KeepOut = *v.KeepOut ? 1 : 0;
        if (!OnCopper(*o))
            o->KeepOut = 0;
        if (v.MaskOnly)
            o->MaskOnly = *v.MaskOnly ? 1 : 0;
        // MaskOnly is kept on layers 1 and 3 and cleared elsewhere.
        if (o->Layer != 1 && o->Layer != 3)
            o->MaskOnly = 0;
        if (v.Hatched)
            o->Thermal = *v.Hatched ? 1 : 0;
        if (v.AutoPitch)
            o->AutoHatch = *v.AutoPitch ? 1 : 0;
        if (v.PitchMm)
            o->Param = rnd(*v.PitchMm * 10000);
        InvalidateObjekt(*o);
    }
}

// Decides which controls are usable while values may be mixed. A mixed KeepOut or MaskOnly does
// not block hatching, as it counts as not set.
TZoneControls ZoneControls(const TZonePage& v)
{
    TZoneControls c;
    const bool keepOut = v.KeepOut.value_or(false);
    const bool maskOnly = v.MaskOnly.value_or(false);
    c.HatchEnabled = !keepOut && !maskOnly;
    c.RadiosEnabled = c.HatchEnabled && v.Hatched.value_or(false);
    // A mixed value keeps the pitch editable. With one hatched and one solid zone, both with their
    // own pitch, the radios are disabled but the pitch is enabled.
    const bool own = !v.AutoPitch || !*v.AutoPitch;
    c.PitchEnabled = own && c.HatchEnabled && (!v.Hatched || *v.Hatched);
    return c;
}

// --- Texts ---

TTextPage FillTextPage(const std::vector<TObjekt*>& texts)
{
    TTextPage v;
    if (texts.empty())
        return v;
    const TObjekt& x = *texts.front();
    v.Text = x.Text;
    v.HeightMm = x.Size1 / 10000.0;
    v.Angle = x.Param;
    // Texts reuse shared fields: Thermal and AutoHatch are the two mirrors, Width the style, Size2
    // the thickness, and Param the angle.
    v.MirrorH = x.Thermal != 0;
    v.MirrorV = x.AutoHatch != 0;
    v.Style = x.Width;
    v.Thickness = int32_t(x.Size2);
    v.KeepOut = x.KeepOut != 0;
    for (size_t i = 1; i < texts.size(); ++i) {
        const TObjekt& e = *texts[i];
        Merge(v.Text, e.Text);
        Merge(v.HeightMm, e.Size1 / 10000.0);
        Merge(v.Angle, e.Param);
        Merge(v.MirrorH, e.Thermal != 0);
        Merge(v.MirrorV, e.AutoHatch != 0);
        Merge(v.Style, e.Width);
        Merge(v.Thickness, int32_t(e.Size2));
        Merge(v.KeepOut, e.KeepOut != 0);
    }
    return v;
}

// Returns true when a component label is among the texts, whether or not its text differs. Raised
// heights are written back to `v` for the caller to show.
bool ApplyTextPage(const std::vector<TObjekt*>& texts, TTextPage& v, bool limitHeight)
{
    bool labelChanged = false;
    int32_t thickness = 2;
    if (v.Thickness) {
        thickness = *v.Thickness;
    } else {
        // With mixed thicknesses the smallest one counts, as it demands the greatest height; the
        // result is never above 2.
        for (const TObjekt* t : texts)
            thickness = std::min(thickness, int32_t(t->Size2));
    }
    // Least height in millimetres for thickness 0, 1 and 2: 1.2 mm at thickness 1 is raised to 1.5
    // when limitHeight is set.
    static constexpr double minimum[3] = {2.5, 1.5, 1.0};
    for (TObjekt* o : texts) {
        InvalidateObjekt(*o);
        if (limitHeight && v.HeightMm)
            v.HeightMm = std::max(*v.HeightMm, minimum[std::clamp(thickness, 0, 2)]);
        // Must be worked out before the text is overwritten below; BuildTextStrokes needs it after
        // all fields are set.
        const bool textChanged = v.Text && *v.Text != o->Text;
        if (v.HeightMm)
            o->Size1 = float(rnd(*v.HeightMm * 10000));
        if (v.Text)
            o->Text = *v.Text;
        if (v.Angle)
            o->Param = *v.Angle;
        if (v.MirrorH)
            o->Thermal = *v.MirrorH ? 1 : 0;
        if (v.MirrorV)
            o->AutoHatch = *v.MirrorV ? 1 : 0;
        if (v.Style)
            o->Width = *v.Style;
        if (v.Thickness)
            o->Size2 = float(*v.Thickness);
        if (v.KeepOut)
            o->KeepOut = *v.KeepOut ? 1 : 0;
        if (!OnCopper(*o))
            o->KeepOut = 0;
        BuildTextStrokes(*o, !textChanged);
        if (IsComponentLabelText(*o))
            labelChanged = true;
        InvalidateObjekt(*o);
    }
    return labelChanged;
}

// Finds the smallest stroke width, taking the first stroke of each text. When no text has strokes
// it returns false and leaves `width` untouched.
bool TextStrokeWidth(const std::vector<TObjekt*>& texts, int32_t& width)
{
    bool found = false;
    for (const TObjekt* t : texts) {
        if (t->Strokes.Empty())
            continue;
        const int32_t w = t->Strokes[0]->Width;
        width = found ? std::min(width, w) : w;
        found = true;
    }
    return found;
}

// --- Rings ---

TRingPage FillRingPage(const std::vector<TObjekt*>& rings)
{
    TRingPage v;
    if (rings.empty())
        return v;
    const TObjekt& r = *rings.front();
    v.Single = rings.size() == 1;
    if (v.Single) {
        v.X = PosMm(r.Pos.x, G.Nullpunkt.x);
        v.Y = PosMm(r.Pos.y, G.Nullpunkt.y);
    }
    auto width = [](const TObjekt& o) { return (double(o.Size1) - o.Size2) / 10000.0; };
    // Size1 and Size2 are the outer and inner radius, and the diameter is that of the centre line.
    // Outer 12000 and inner 8000 give a width of 0.4 mm and a diameter of 2.0 mm.
    auto diameter = [](const TObjekt& o) {
        return (double(o.Size1) - (double(o.Size1) - o.Size2) / 2) * 2 / 10000.0;
    };
    v.WidthMm = width(r);
    v.DiameterMm = diameter(r);
    // Angles are stored in thousandths of a degree, the start in Spokes and the stop in Width.
    v.StartDeg = r.Spokes / 1000.0;
    v.StopDeg = r.Width / 1000.0;
    v.Filled = r.Fill != 0;
    v.KeepOut = r.KeepOut != 0;
    for (size_t i = 1; i < rings.size(); ++i) {
        const TObjekt& e = *rings[i];
        // Compared in whole units instead of through Merge, because the values are computed from
        // float radii.
        if (v.WidthMm && rnd(width(e) * 10000) != rnd(*v.WidthMm * 10000))
            v.WidthMm.reset();
        if (v.DiameterMm && rnd(diameter(e) * 10000) != rnd(*v.DiameterMm * 10000))
            v.DiameterMm.reset();
        Merge(v.StartDeg, e.Spokes / 1000.0);
        Merge(v.StopDeg, e.Width / 1000.0);
        Merge(v.Filled, e.Fill != 0);
        Merge(v.KeepOut, e.KeepOut != 0);
    }
    return v;
}

void ApplyRingPage(const std::vector<TObjekt*>& rings, const TRingPage& v)
{
    for (TObjekt* o : rings) {
        InvalidateObjekt(*o);
        if (rings.size() == 1) {
            if (v.X)
                o->Pos.x = float(rnd(*v.X * 10000 + G.Nullpunkt.x));
            if (v.Y)
                o->Pos.y = float(rnd(*v.Y * 10000 + G.Nullpunkt.y));
        }
        const double outer = o->Size1, inner = o->Size2;
        // A missing value is taken from the ring itself, so setting one width for several rings
        // keeps each diameter, and the other way round.
        const double d = v.DiameterMm ? *v.DiameterMm : (outer - (outer - inner) / 2) * 2 / 10000.0;
        const double w = v.WidthMm ? *v.WidthMm : (outer - inner) / 10000.0;
        if (v.DiameterMm || v.WidthMm) {
            // Reverses the calculation in FillRingPage: diameter 2.0 and width 0.4 give radii of
            // 12000 and 8000.
            o->Size1 = float(rnd((d + w) / 2 * 10000));
            o->Size2 = float(rnd((d - w) / 2 * 10000));
        }
        if (v.StartDeg)
            o->Spokes = rnd(*v.StartDeg * 1000);
        if (v.StopDeg)
            o->Width = rnd(*v.StopDeg * 1000);
        if (v.Filled)
            o->Fill = *v.Filled ? 1 : 0;
        if (v.KeepOut)
            o->KeepOut = *v.KeepOut ? 1 : 0;
        if (!OnCopper(*o))
            o->KeepOut = 0;
        InvalidateObjekt(*o);
    }
}

// --- Board ---

QString BoardAreaText(double x, double y, bool mil)
{
    // x and y are in millimetres: 100 by 80 gives 80 cm², or 12.4 in² with `mil` set.
    const double area = mil ? x / 25.4 * (y / 25.4) : x / 10 * (y / 10);
    const QLocale locale;
    return pf::FloatToStrF(rnd(area * 1000) / 1000.0, pf::FloatFormat::General, 4, 0, &locale) +
           (mil ? QStringLiteral(" in²") : QStringLiteral(" cm²"));
}

// Looks at the whole list, selected or not, and stops at the first element on layer 5 or 6.
bool HasInnerLayerElements(const TObjektList& list)
{
    return std::any_of(list.begin(), list.end(), [](TObjekt* o) { return o->Layer == 5 || o->Layer == 6; });
}

}  // namespace plq
