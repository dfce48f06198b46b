/*
 * Paints board elements, either as themselves or as the grown shape that cuts them out of the
 * ground plane. An entry point derives a colour from the global modes, stores it in the canvas's
 * pen and brush and branches on Kind; most per-kind painters read it back from the pen, so it must
 * be set before they run. Shapes then take one of two routes chosen by G.Antialias: board
 * coordinates on the canvas, or view-pixel paths on the agg layer. Painters also depend on the
 * element's Printing and Selected flags, and they leave pen and brush changed for whatever is
 * painted next.
 */
#include "platiq/model/objekt_paint.h"

#include "platform/numeric.h"
#include "platiq/model/agg_layer.h"
#include "platiq/model/geometry.h"
#include "platiq/model/outline.h"
#include "platiq/model/thermal.h"

#include <QPoint>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <type_traits>
#include <vector>

namespace plq {

// Consulted by ObjektColour only while both G.RealAnsichtOn and G.Antialias are on; in the other
// modes its values have no effect there.
TPhotoView PhotoView;

namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Black = 0x000000;
constexpr double RadToDeg = 180.0 / std::numbers::pi;

// Board coordinates become whole logical units; values far outside any
// board only need to stay far outside.
int R(double v) { return num::rndClamp(v); }
QPoint IP(TFPoint p) { return QPoint(R(p.x), R(p.y)); }
QPoint IP(double x, double y) { return QPoint(R(x), R(y)); }

// One view pixel in board units.
double Px() { return 1.0 / G.Zoom; }

// The pen is how a colour reaches the per-kind painters: they take no colour argument, so a caller
// that forgets to set the pen paints in the previous element's colour.
TColor PenColour(const pf::Canvas& c) { return TColor(uint32_t(c.pen().color)); }

// Changes colours alone. Style, width and mode keep whatever the last painter left, so callers set
// those themselves where they matter.
void SetPenBrush(pf::Canvas& c, TColor colour)
{
    c.pen().color = pf::TColor(colour);
    c.brush().color = pf::TColor(colour);
}

// View pixels of a board point.
TFPoint S(TFPoint p) { return AggScreen(p); }

template <class Points>
void GdiPolygon(pf::Canvas& c, const Points& pts)
{
    std::vector<QPoint> v;
    v.reserve(pts.size());
    for (const TFPoint& p : pts)
        v.push_back(IP(p));
    c.polygon(v);
}

// Lines from point to point with the current pen.
void GdiPolyline(pf::Canvas& c, const std::vector<TFPoint>& pts)
{
    // Needs at least one point, since the first is read unconditionally; both callers have already
    // returned when there are fewer than two.
    c.moveTo(R(pts[0].x), R(pts[0].y));
    for (size_t i = 1; i < pts.size(); ++i)
        c.lineTo(R(pts[i].x), R(pts[i].y));
}

void GdiLine(pf::Canvas& c, QPoint a, QPoint b)
{
    c.moveTo(a.x(), a.y());
    c.lineTo(b.x(), b.y());
}

// Ellipse around a board point with radius r, as the box (x - r, y + r) to (x + r, y - r).
void GdiCircle(pf::Canvas& c, TFPoint p, double r)
{
    c.ellipse(R(p.x - r), R(p.y + r), R(p.x + r), R(p.y - r));
}

// Painting leaves the elements as they are; flags are written only when they
// change, so that the bands of one picture may be painted at the same time.
template <class T>
void SetIfDifferent(T& field, std::type_identity_t<T> value)
{
    // The value's type is not deduced but taken from the field, so a plain 0 can be passed for a
    // uint8_t flag without a cast.
    if (field != value)
        field = value;
}

// Sets a field for a scope, touching it only when the value differs.
template <class T>
class ScopedField {
public:
    // The old value and the comparison are captured in the initialiser list, before the body
    // overwrites the field. With a stroke's Printing at 0 and the text's at 1, the field reads 1
    // inside the scope and 0 afterwards; if both are equal, neither end writes.
    ScopedField(T& field, T value) : field_(field), saved_(field), changed_(field != value)
    {
        if (changed_)
            field_ = value;
    }
    ~ScopedField()
    {
        if (changed_)
            field_ = saved_;
    }
    // A copy would put the old value back when it died, while the original guard's scope was still
    // running.
    ScopedField(const ScopedField&) = delete;
    ScopedField& operator=(const ScopedField&) = delete;

private:
    T& field_;
    T saved_;
    bool changed_;
};

// A keep-out element shows only while it is selected or a preview is being painted. Pads and SMD
// pads are not tested against this; rings, zones, tracks and vector texts are.
bool IsKeepOutHidden(const TObjekt& obj) { return obj.KeepOut && !obj.Selected && !G.PreviewPainting; }

// The flag matters to through-hole pads alone, where it allows a via to get its hole colour from
// another layer. Kinds without a case paint nothing.
void PaintNormal(TObjekt& obj, pf::Canvas& canvas, bool viaColourRule)
{
    switch (obj.Kind) {
    case KindPad: PaintPad(obj, canvas, viaColourRule && obj.Via); break;
    case KindTrueTypeText: PaintTrueTypeText(obj, canvas); break;
    case KindZone: PaintZone(obj, canvas); break;
    case KindRing: PaintRing(obj, canvas); break;
    case KindTrack: PaintTrack(obj, canvas); break;
    case KindText: PaintVectorText(obj, canvas); break;
    case KindSmdPad: PaintSmdPad(obj, canvas); break;
    default: break;
    }
}

void PaintClearanceByKind(TObjekt& obj, pf::Canvas& canvas)
{
    switch (obj.Kind) {
    case KindPad: PaintPadClearance(obj, canvas); break;
    case KindTrueTypeText: PaintTrueTypeTextClearance(obj, canvas); break;
    case KindZone: PaintZoneClearance(obj, canvas); break;
    case KindRing: PaintRingClearance(obj, canvas); break;
    case KindTrack: PaintTrackClearance(obj, canvas); break;
    case KindText: PaintVectorTextClearance(obj, canvas); break;
    case KindSmdPad: PaintSmdClearance(obj, canvas); break;
    default: break;
    }
}

// The colour that cuts an element out of the ground plane, starting from `base`.
TColor ClearanceColour(const TObjekt& obj, TColor base)
{
    // Single-colour printing wins over everything; otherwise an element flagged Printing is cut
    // out in white, the paper's colour, and the base is used in the remaining case.
    TColor c = base;
    if (G.PrintOneColor)
        c = G.PrintColor;
    else if (obj.Printing)
        c = White;
    return c;
}

// The bare board's colour as the element's clearance shows it.
TColor BoardClearanceColour(const TObjekt& obj)
{
    // The photo board colour applies to the photo view without antialiasing; with antialiasing the
    // photo view starts from Colors[0] like the normal view.
    return ClearanceColour(obj, G.RealAnsichtOn && !G.Antialias ? G.PhotoBoardColor : G.Colors[0]);
}

void PaintClearanceIn(TObjekt& obj, pf::Canvas& canvas, TColor colour)
{
    SetPenBrush(canvas, colour);
    canvas.brush().style = pf::BrushStyle::Solid;
    PaintClearanceByKind(obj, canvas);
}

}  // namespace

// --- Entry points ---

void PaintObjekt(TObjekt& obj, pf::Canvas& canvas)
{
    if (!obj.Drawn)
        return;
    // SetObjektPen may switch the mode for transparent layers, and the autoroute marker switches
    // it to Copy. Without the restore, the next thing drawn on this canvas would be combined with
    // the background in the wrong way. Colour and style are not put back.
    const pf::PenMode mode = canvas.pen().mode;
    SetObjektPen(obj, canvas);
    // Cleared before painting because the painters branch on it: a leftover 1 would suppress via
    // colours and autoroute markers and change the smallest hatch pitch.
    SetIfDifferent(obj.Printing, 0);
    PaintNormal(obj, canvas, true);
    canvas.pen().mode = mode;
}

void PaintObjektInPenColour(TObjekt& obj, pf::Canvas& canvas)
{
    if (!obj.Drawn)
        return;
    // The caller chooses the pen colour, and the brush has to follow so that fills match outlines.
    // Selection and layer colours are ignored here, and the pen's mode is left as the caller set
    // it.
    canvas.brush().color = canvas.pen().color;
    canvas.brush().style = pf::BrushStyle::Solid;
    SetIfDifferent(obj.Printing, 0);
    PaintNormal(obj, canvas, true);
}

void PaintObjektClearance(TObjekt& obj, pf::Canvas& canvas)
{
    if (!obj.Drawn)
        return;
    // The two overrides come after the board colour, so they also beat single-colour printing; a
    // preview takes precedence over the connectivity picture. Black there contrasts with the white
    // that SetObjektPen gives to elements in the same picture.
    TColor c = BoardClearanceColour(obj);
    if (G.PreviewPainting)
        c = 0x464646;
    else if (G.RenderingConnectivity)
        c = Black;
    PaintClearanceIn(obj, canvas, c);
}

void PaintObjektClearanceWide(TObjekt& obj, pf::Canvas& canvas)
{
    if (!obj.Drawn)
        return;
    TColor c = ClearanceColour(obj, LayerPaintColour());
    if (G.RenderingConnectivity)
        c = Black;
    // The guard has a name so that it lives until the function returns; an unnamed temporary would
    // be gone before the clearance is painted.
    ScopedGrowth grown(obj, 5000);
    PaintClearanceIn(obj, canvas, c);
}

void PaintObjektInColour(TObjekt& obj, pf::Canvas& canvas, TColor colour)
{
    // Unlike the other entry points this one does not test Drawn, so the caller decides whether a
    // hidden element is painted.
    SetPenBrush(canvas, colour);
    canvas.brush().style = pf::BrushStyle::Solid;
    const uint8_t selected = obj.Selected;
    // With Selected off, the ring marker and the selection look vanish from the output. It also
    // means a selected keep-out track counts as hidden in PaintTrack and paints nothing unless a
    // preview is being painted. These are plain writes to the element, so it must not be painted
    // on another thread meanwhile.
    obj.Selected = 0;
    obj.Printing = 1;
    // Runs when the function is left in any way, also by an exception. Selected gets its earlier
    // value back, whereas Printing always ends at 0, whatever it was before.
    struct Restore {
        TObjekt& o;
        uint8_t sel;
        ~Restore()
        {
            o.Selected = sel;
            o.Printing = 0;
        }
    } restore{obj, selected};
    PaintNormal(obj, canvas, false);
}

// --- Colours ---

TColor ObjektColour(const TObjekt& obj)
{
    // Layers 1 to 7 have their own colour and any other layer number falls back to Colors[0]. The
    // tests below overwrite one another, so their order is the ranking: layer, via, mask mode,
    // then the antialiased photo view.
    TColor c = obj.Layer >= 1 && obj.Layer <= 7 ? G.Colors[obj.Layer] : G.Colors[0];
    const bool via = IsViaPad(obj);
    const bool maskOpening = HasMaskOpening(obj) || IsMaskOnlyZone(obj);
    if (via && !G.RealAnsichtOn)
        c = G.Colors[9];
    if (G.MaskMode && maskOpening)
        c = G.Colors[7];
    if (G.RealAnsichtOn && G.Antialias) {
        if (via)
            c = PhotoView.MaskColor;
        if (maskOpening) {
            // An opening shows the finish when its side faces the viewer: layer 1 seen from the
            // top, layer 3 seen from below. A via with an opening shows it from both sides. For
            // example, a layer 3 pad with TopViewed set gets DarkColor.
            const bool viewed =
                (obj.Layer == 1 && PhotoView.TopViewed) || (obj.Layer == 3 && !PhotoView.TopViewed) || via;
            c = viewed ? PhotoView.FinishColor : PhotoView.DarkColor;
        }
    }
    return c;
}

void SetObjektPen(const TObjekt& obj, pf::Canvas& canvas)
{
    TColor c;
    if (G.RenderingConnectivity) {
        c = White;
    } else {
        c = obj.Selected ? G.SelectionColor : ObjektColour(obj);
        // As in GDI, Merge ORs the pen into the picture and Mask ANDs it. A pen of 0x0000FF
        // therefore keeps its colour over black with Merge and over white with Mask, while
        // overlapping layers mix. The mode stays set on the pen, so the caller has to restore it.
        if (G.TransparentLayers && !G.PreviewPainting && !G.RealAnsichtOn)
            canvas.pen().mode = IsDarkBackground() ? pf::PenMode::Merge : pf::PenMode::Mask;
    }
    // Placed last so that the black export overrides selection, layer and connectivity colours
    // alike.
    if (G.ViewMode == 2 && G.BlackBitmapExport)
        c = Black;
    SetPenBrush(canvas, c);
    canvas.brush().style = pf::BrushStyle::Solid;
}

// --- Through-hole pads ---

void PaintPad(TObjekt& obj, pf::Canvas& canvas, bool useViaColour)
{
    const TColor c = PenColour(canvas);
    // For the mask print the pad grows by its offset and the hole gets the pad's own colour, so
    // the opening is one closed area.
    if (G.PrintPainting) {
        PaintPadShape(obj, canvas, c, c, G.MaskOffsetPads, false);
        return;
    }
    TColor hole = White;
    if (useViaColour && !G.RealAnsichtOn) {
        // A via's hole takes the colour of the paired copper layer: 1 with 3 and 2 with 4, so a
        // via on layer 1 gets Colors[3]. Single-colour printing below replaces this choice.
        switch (obj.Layer) {
        case 1: hole = G.Colors[3]; break;
        case 2: hole = G.Colors[4]; break;
        case 3: hole = G.Colors[1]; break;
        case 4: hole = G.Colors[2]; break;
        default: hole = Black; break;
        }
    }
    if (G.PrintOneColor)
        hole = G.PrintColor;
    PaintPadShape(obj, canvas, c, hole, 0, false);
}

void PaintPadClearance(TObjekt& obj, pf::Canvas& canvas)
{
    // Zero means the pad is not cut out at all. Tracks and rings have no such test and are cut at
    // their own size when their clearance is 0.
    if (obj.Clearance == 0)
        return;
    const TColor c = PenColour(canvas);
    PaintPadShape(obj, canvas, c, c, obj.Clearance, true);
}

void PaintPadShape(TObjekt& obj, pf::Canvas& canvas, TColor colour, TColor holeColour, int32_t extra,
                   bool clearanceMode)
{
    // Size1 is a radius or half width, not a full size, so extra is added once here and doubled
    // where a line width is needed. Size1 of 8000 with extra 2000 gives r = 10000 and an oblong
    // drawn 20000 wide.
    const double r = double(extra) + obj.Size1;
    // Replaces the colour the caller passed, but not for a selected or printing via or for a
    // clearance, which keep the selection, print or cut-out colour.
    const bool viaColouring = !clearanceMode && obj.Via && !G.RealAnsichtOn && !obj.Printing && !obj.Selected &&
                              IsCopperLayer(obj.Layer) && (!G.MaskMode || !HasMaskOpening(obj));
    if (viaColouring && !G.RenderingConnectivity && !G.PreviewPainting)
        colour = G.Colors[9];
    // The connectivity picture cuts clearances in black whatever the
    // background colour is.
    const bool bareHoleClearance = extra > 0 && (colour == G.Colors[0] || (obj.Printing && colour == White) ||
                                                 (G.RealAnsichtOn && colour == G.PhotoBoardColor) ||
                                                 (G.RenderingConnectivity && clearanceMode));
    pf::Pen& pen = canvas.pen();
    pen.style = pf::PenStyle::Solid;
    pen.width = 0;
    SetPenBrush(canvas, colour);
    const bool aa = G.Antialias;

    // A bare hole has no copper to paint, so its shape is drawn only as a cut-out, recognised by a
    // growth above 0 in one of the background colours. Any other bare hole gets a symbol in the
    // preview and nothing elsewhere.
    if (!IsBareHole(obj) || bareHoleClearance) {
        switch (obj.Form) {
        case PadRound:
            if (aa) {
                const TFPoint s = S(obj.Pos);
                pf::AggPath path;
                path.ellipse(s.x, s.y, AggLength(r), AggLength(r));
                AggFillPath(path, colour);
            } else {
                if (G.PreviewPainting)
                    pen.style = pf::PenStyle::Clear;
                GdiCircle(canvas, obj.Pos, r);
                pen.style = pf::PenStyle::Solid;
            }
            break;
        case PadOblongX:
        case PadOblongY:
            // The two stored points are the centres of the rounded ends; a thick line with round
            // caps between them makes the whole shape. With fewer points nothing is drawn.
            if (obj.Points.size() >= 2) {
                if (aa) {
                    const std::array<TFPoint, 2> ends = {obj.Points[0], obj.Points[1]};
                    AggStrokePath(AggBoardPath(ends, false), colour, AggLength(2 * r));
                } else {
                    pen.style = pf::PenStyle::InsideFrame;
                    pen.width = R(2 * r);
                    pen.cap = pf::PenCap::Round;
                    GdiLine(canvas, IP(obj.Points[0]), IP(obj.Points[1]));
                }
            }
            pen.width = 0;
            break;
        case PadOctagon:
        case PadSquare:
        case PadOctagonX:
        case PadRectX:
        case PadOctagonY:
        case PadRectY: {
            std::vector<TFPoint> pts;
            const bool octagon = IsOctagonShape(obj.Form);
            const size_t need = octagon ? 3 : 2;
            // Without growth the stored corners are already right. A negative extra lands here
            // too, so it shrinks round and oblong pads but leaves these shapes at their stored
            // size.
            if (extra < 1) {
                pts = obj.Points;
            } else if (obj.Points.size() >= need) {
                // The grown outline is rebuilt unrotated, so the pad's angle is recovered from one
                // edge of the stored corners: the second edge for octagons, the first for
                // rectangles. That is why octagons need three points and rectangles two; with
                // fewer, the list stays empty and nothing is painted.
                const double a = octagon ? VectorAngle(obj.Points[1], obj.Points[2]) * RadToDeg
                                         : VectorAngle(obj.Points[0], obj.Points[1]) * RadToDeg;
                {
                    // It records the extra in the program-wide state, which
                    // the outlines of oblong pads read: put back at once, and
                    // bands painted at the same time take turns.
                    static std::mutex shapeMutex;
                    // Declared before the restoring guard on purpose: destruction runs backwards,
                    // so the global value is put back while the lock is still held.
                    const std::lock_guard lock(shapeMutex);
                    const pf::ScopedRestore<int32_t> keep(G.PadShapeExtra);
                    pts = PadShapePoints(obj.Pos, extra, obj.Size1, obj.Form);
                }
                RotatePointList(pts, obj.Pos, -a);
            }
            if (pts.size() >= 2) {
                if (aa) {
                    AggFillPath(AggBoardPath(pts, true), colour);
                } else {
                    pen.style = pf::PenStyle::Clear;
                    GdiPolygon(canvas, pts);
                    pen.style = pf::PenStyle::Solid;
                }
            }
            break;
        }
        default:
            break;
        }
        canvas.brush().style = pf::BrushStyle::Solid;
        if (G.PreviewPainting && !aa) {
            // Painted once more so that the preview's XOR cuts the hole out.
            const double d = obj.Size2;
            const double px = Px();
            pen.style = pf::PenStyle::Clear;
            // The box is pulled in by one view pixel at its left and upper edges only. With Zoom
            // 0.01 a pixel is 100 units, so a hole of radius 4000 around x = 0 spans -3900 to
            // 4000.
            canvas.ellipse(R(obj.Pos.x - d + px), R(obj.Pos.y + d - px), R(obj.Pos.x + d), R(obj.Pos.y - d));
            pen.style = pf::PenStyle::Solid;
        }
        // Nothing more is drawn here with the hole colour; it is left in pen and brush for whoever
        // uses the canvas after a printed pad.
        if (obj.Printing)
            SetPenBrush(canvas, holeColour);
    } else if (G.PreviewPainting) {
        if (aa) {
            // Kept one pixel inside the hole's radius. The canvas route below instead draws the
            // circle at full radius with a clear brush, plus two crossing diagonals.
            const double rr = AggLength(obj.Size2) - 1;
            AggDrawViaHole(obj.Pos, colour, colour, colour, rr);
        } else {
            canvas.brush().color = pf::TColor(holeColour);
            canvas.brush().style = pf::BrushStyle::Clear;
            GdiCircle(canvas, obj.Pos, obj.Size2);
            const double s = obj.Size1 / 2;
            const double x = obj.Pos.x, y = obj.Pos.y;
            GdiLine(canvas, IP(x - s, y + s), IP(x + s, y - s));
            GdiLine(canvas, IP(x + s, y + s), IP(x - s, y - s));
            canvas.brush().style = pf::BrushStyle::Solid;
        }
    }
    pen.style = pf::PenStyle::InsideFrame;
}

// --- SMD pads ---

namespace {

// The pad's rectangle with both sides lengthened by 2 x grow (never below 0).
std::array<TFPoint, 4> SmdRect(const TObjekt& obj, double grow)
{
    // Side lengths are measured between corners, so the result holds for rotated pads as well. A
    // 10000 x 6000 pad grown by 1500 becomes 13000 x 9000; with -4000 it becomes 2000 x 0, since
    // the shorter side would otherwise be -2000.
    const auto& p = obj.Points;
    const double a = FPointDistance(p[0], p[1]) + 2 * grow;
    const double b = FPointDistance(p[1], p[2]) + 2 * grow;
    return RotatedRectCorners(p, std::max(a, 0.0), std::max(b, 0.0));
}

void FillCorners(pf::Canvas& canvas, const std::array<TFPoint, 4>& c, TColor colour)
{
    // The colour argument counts for the antialiased route alone; on the canvas the polygon uses
    // the pen and brush the caller has prepared.
    if (G.Antialias)
        AggFillPath(AggBoardPath(c, true), colour);
    else
        GdiPolygon(canvas, c);
}

}  // namespace

void PaintSmdPad(TObjekt& obj, pf::Canvas& canvas)
{
    // All four corners are indexed below, so an incomplete pad is skipped.
    if (obj.Points.size() < 4)
        return;
    const TColor c = PenColour(canvas);
    canvas.pen().style = pf::PenStyle::Clear;
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = pf::TColor(c);
    if (G.PrintPainting)
        FillCorners(canvas, SmdRect(obj, G.MaskOffsetSMD), c);
    else
        FillCorners(canvas, {obj.Points[0], obj.Points[1], obj.Points[2], obj.Points[3]}, c);
    canvas.pen().style = pf::PenStyle::InsideFrame;
}

void PaintSmdClearance(TObjekt& obj, pf::Canvas& canvas)
{
    if (obj.Clearance == 0 || obj.Points.size() < 4)
        return;
    const TColor c = PenColour(canvas);
    // The cut-out is outlined with a thin solid pen, whereas the pad itself is filled without an
    // outline.
    canvas.pen().style = pf::PenStyle::Solid;
    canvas.pen().width = 0;
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = pf::TColor(c);
    FillCorners(canvas, SmdRect(obj, obj.Clearance), c);
    canvas.pen().style = pf::PenStyle::InsideFrame;
}

// --- Rings and arcs ---

void PaintRingShape(TObjekt& obj, pf::Canvas& canvas, TColor colour, bool marker, int32_t extra)
{
    // Size1 and Size2 are the outer and inner radius, and the ring is drawn as one thick line
    // along the middle radius. With 10000 and 6000 the line runs at 8000 and is 4000 wide; an
    // extra of 500 adds to both edges and makes it 5000.
    const double m = obj.Size1 - (double(obj.Size1) - obj.Size2) / 2;
    // For rings, Spokes and Width hold the start and end angle in thousandths of a degree, not a
    // count or a line width.
    const double s = obj.Spokes / 1000.0;
    const double e = obj.Width / 1000.0;
    const double width = 2.0 * extra + obj.Size1 - obj.Size2;
    const double x = obj.Pos.x, y = obj.Pos.y;
    const TFPoint sp = PointOnCircle(obj, m, s);
    const TFPoint ep = PointOnCircle(obj, m, e);
    pf::Pen& pen = canvas.pen();
    pen.style = pf::PenStyle::Solid;
    canvas.brush().style = pf::BrushStyle::Solid;
    if (G.Antialias) {
        const TFPoint c = S(obj.Pos);
        const bool mirrored = G.RealAnsichtOn && G.RealAnsichtUnten;
        double span = mirrored ? std::fmod(s - e, 360.0) : std::fmod(e - s, 360.0);
        // Brings the sweep into the range above 0 up to 360. Start 350 and end 10 give -340 and
        // hence 20 degrees; equal angles give 0 and hence a full circle.
        if (span <= 0)
            span += 360;
        // Board angles run counter-clockwise; on the screen (y down) that is
        // a negative sweep.
        const double sweep = (mirrored ? span : -span) / RadToDeg;
        pf::AggPath path;
        // Opened at the start point: libagg's arc leaves out its first point
        // when the sweep is a tiny fraction of a degree.
        const double r = AggLength(m), a0 = -s / RadToDeg;
        path.moveTo(c.x + r * std::cos(a0), c.y + r * std::sin(a0));
        path.arc(c.x, c.y, r, r, a0, sweep);
        // A filled arc is closed by its chord, which is then stroked at the ring's width too, and
        // the enclosed area is filled. The canvas route gets the same shape from chord().
        if (obj.Fill)
            path.close();
        AggStrokePath(path, colour, AggLength(width));
        if (obj.Fill)
            AggFillPath(path, colour);
    } else {
        pen.width = R(width);
        pen.color = pf::TColor(colour);
        const QPoint a = IP(sp), b = IP(ep);
        if (obj.Fill) {
            canvas.brush().color = pf::TColor(colour);
            canvas.chord(R(x - m), R(y + m), R(x + m), R(y - m), a.x(), a.y(), b.x(), b.y());
        } else {
            canvas.arc(R(x - m), R(y + m), R(x + m), R(y - m), a.x(), a.y(), b.x(), b.y());
        }
    }
    if (marker) {
        const double d = obj.Size2 / 5;
        if (G.Antialias) {
            pf::AggPath path;
            const auto seg = [&path](TFPoint a, TFPoint b) {
                const TFPoint sa = S(a), sb = S(b);
                path.moveTo(sa.x, sa.y);
                path.lineTo(sb.x, sb.y);
            };
            seg(MakeFPoint(x - d, y), MakeFPoint(x + d, y));
            seg(MakeFPoint(x, y - d), MakeFPoint(x, y + d));
            seg(sp, obj.Pos);
            seg(obj.Pos, ep);
            AggStrokePath(path, G.MarkColor, 1.5);
        } else {
            pen.width = 0;
            pen.color = pf::TColor(G.MarkColor);
            const double px = Px();
            // Each line reaches one pixel further, where LineTo stops short.
            const auto seg = [&](TFPoint a, TFPoint b) {
                // The extension follows the line's direction: from x = 0 to 1000 at Zoom 0.01 the
                // end moves to 1100. Coincident points have no direction, so they get no extension
                // and no division by zero.
                const double len = FPointDistance(a, b);
                const double fx = len > 0 ? (double(b.x) - a.x) / len * px : 0;
                const double fy = len > 0 ? (double(b.y) - a.y) / len * px : 0;
                GdiLine(canvas, IP(a), IP(b.x + fx, b.y + fy));
            };
            seg(MakeFPoint(x - d, y), MakeFPoint(x + d, y));
            seg(MakeFPoint(x, y - d), MakeFPoint(x, y + d));
            seg(sp, obj.Pos);
            seg(obj.Pos, ep);
        }
    }
    pen.style = pf::PenStyle::InsideFrame;
}

void PaintRing(TObjekt& obj, pf::Canvas& canvas)
{
    if (IsKeepOutHidden(obj))
        return;
    const int32_t extra = G.PrintPainting ? G.MaskOffsetOther : 0;
    // The centre cross and radius lines appear only on a selected ring that stands alone, outside
    // groups and components.
    const bool marker = obj.Selected && !G.RenderingConnectivity && !G.MaskMode && obj.Groups.empty() &&
                        obj.ComponentId == 0 && G.ToolMode != 8;
    PaintRingShape(obj, canvas, PenColour(canvas), marker, extra);
}

void PaintRingClearance(TObjekt& obj, pf::Canvas& canvas)
{
    // A selected keep-out ring is not cut out, so its own painting stays visible. An unselected
    // one cuts exactly its own area, without clearance.
    if (obj.KeepOut && obj.Selected)
        return;
    PaintRingShape(obj, canvas, PenColour(canvas), false, obj.KeepOut ? 0 : obj.Clearance);
}

// --- Zones ---

namespace {

void StrokeSegments(const std::vector<TPoint>& segs, TColor colour, double width)
{
    // Points come in pairs, 0-1, 2-3 and so on, each pair a separate line; an odd last point is
    // ignored. The width is in view pixels, unlike the board units of the canvas variant, which
    // uses the pen's width.
    if (segs.size() < 2)
        return;
    pf::AggPath path;
    for (size_t i = 0; i + 1 < segs.size(); i += 2) {
        const TFPoint a = S(PointToFPoint(segs[i])), b = S(PointToFPoint(segs[i + 1]));
        path.moveTo(a.x, a.y);
        path.lineTo(b.x, b.y);
    }
    AggStrokePath(path, colour, width);
}

void GdiSegments(pf::Canvas& canvas, const std::vector<TPoint>& segs)
{
    for (size_t i = 0; i + 1 < segs.size(); i += 2) {
        canvas.moveTo(segs[i].x, segs[i].y);
        canvas.lineTo(segs[i + 1].x, segs[i + 1].y);
    }
}

// Ten view pixels expressed in board units, but at least 1000 units. Zoom 0.005 gives 2000; Zoom
// 0.02 would give 500 and is raised to 1000.
int32_t MaskHatchPitch() { return std::max(1000, R(10 / G.Zoom)); }

}  // namespace

namespace {

// `keepOut` stands for the zone's flag: a hatched zone's clearance is painted
// as a keep-out area's.
void ZoneShape(const TObjekt& obj, pf::Canvas& canvas, TColor colour, bool clearanceMode, int32_t extra, bool keepOut)
{
    const TColor f = G.RenderingConnectivity ? Black : BoardClearanceColour(obj);

    const auto& pts = obj.Points;
    if (pts.size() < 2)
        return;
    pf::Pen& pen = canvas.pen();
    pf::Brush& brush = canvas.brush();
    // The outline is stroked along its middle, so extra is doubled to push the zone's outer edge
    // out by that amount.
    const double w = 2.0 * extra + obj.Width;
    pen.width = R(w);
    pen.style = pf::PenStyle::InsideFrame;
    const bool aa = G.Antialias;
    const bool maskOnly = IsMaskOnlyZone(obj);
    const bool hatched = obj.Thermal;

    // An open zone has no inside, and a selected keep-out is shown as a bare outline so that what
    // lies beneath stays visible. Its clearance pass still takes the filling branch.
    if (!obj.Closed || (obj.Selected && keepOut && !clearanceMode)) {
        if (aa) {
            // Nudged so that a zone of coincident points still makes a stroke.
            pf::AggPath nudged;
            const TFPoint s0 = S(pts[0]);
            nudged.moveTo(s0.x - 0.001, s0.y);
            for (size_t i = 1; i < pts.size(); ++i) {
                const TFPoint s = S(pts[i]);
                nudged.lineTo(s.x, s.y);
            }
            if (obj.Closed)
                nudged.close();
            AggStrokePath(nudged, colour, AggLength(w));
        } else {
            GdiPolyline(canvas, pts);
            if (obj.Closed)
                canvas.lineTo(R(pts[0].x), R(pts[0].y));
        }
    } else {
        if (!aa) {
            if (maskOnly) {
                pen.width = 1;
                if (!G.PrintPainting) {
                    pen.color = pf::TColor(obj.Selected ? G.SelectionColor : 0x7F7F7F);
                    // The hatch has to come before SetPenBrush below, which replaces its grey or
                    // selection colour with the zone's colour for the outline.
                    GdiSegments(canvas, MaskZoneHatchLines(obj, MaskHatchPitch()));
                }
                SetPenBrush(canvas, colour);
                brush.style = G.PrintPainting ? pf::BrushStyle::Solid : pf::BrushStyle::Clear;
                GdiPolygon(canvas, pts);
            } else {
                brush.color = pf::TColor(hatched || keepOut ? f : colour);
                // A hatched zone keeps its inside open here, as its lines are added further down.
                // Keep-out wins over hatching and is filled with the background colour.
                brush.style = hatched && !keepOut ? pf::BrushStyle::Clear : pf::BrushStyle::Solid;
                // With alternate filling, an area that the outline encloses twice stays unfilled.
                canvas.setPolyFillMode(pf::FillMode::Alternate);
                GdiPolygon(canvas, pts);
            }
            brush.style = pf::BrushStyle::Solid;
        } else {
            const pf::AggPath outline = AggBoardPath(pts, true);
            if (maskOnly) {
                TColor hatch = obj.Selected ? G.SelectionColor : 0x7F7F7F;
                if (G.RealAnsichtOn || G.MaskMode)
                    hatch = colour;
                StrokeSegments(MaskZoneHatchLines(obj, MaskHatchPitch()), hatch, 1);
                AggStrokePath(outline, colour, 1.5);
            } else if (hatched || keepOut) {
                // A hatched zone that is not a keep-out gets just its border here; filling it
                // would cover the gaps between the lines.
                if (keepOut)
                    AggFillPath(outline, f);
                AggStrokePath(outline, keepOut ? f : colour, AggLength(w));
            } else {
                AggStrokePath(outline, colour, AggLength(w));
                AggFillPath(outline, colour);
            }
        }
        // Hatch lines belong to the zone's own copper, so clearance and keep-out passes leave them
        // out, as does drawing with a NotXor pen.
        if (hatched && !keepOut && !maskOnly && !clearanceMode && pen.mode != pf::PenMode::NotXor) {
            // The automatic pitch is twice the border width, and lines half a pitch wide leave
            // equally wide gaps. A border of 1500 asks for 3000, is raised to the minimum of 5000
            // and gets lines of 2500. The pen's width must be read here, before it is overwritten
            // below.
            int32_t pitch = obj.AutoHatch ? 2 * pen.width : obj.Param;
            pitch = std::max(pitch, obj.Printing ? R(G.PrintFactor * 5000) : 5000);
            pen.style = pf::PenStyle::Solid;
            pen.width = pitch / 2;
            pen.color = pf::TColor(colour);
            const std::vector<TPoint> segs = ZoneHatchLines(obj, pitch);
            if (aa)
                StrokeSegments(segs, colour, AggLength(pitch * 0.5));
            else
                GdiSegments(canvas, segs);
        }
    }
    brush.style = pf::BrushStyle::Solid;
    brush.color = pf::TColor(Black);
}

}  // namespace

void PaintZoneShape(TObjekt& obj, pf::Canvas& canvas, TColor colour, bool clearanceMode, int32_t extra)
{
    ZoneShape(obj, canvas, colour, clearanceMode, extra, obj.KeepOut);
}

void PaintZone(TObjekt& obj, pf::Canvas& canvas)
{
    if (IsKeepOutHidden(obj) || obj.Points.size() < 2)
        return;
    int32_t extra = 0;
    // Mask-only zones are printed at their own size; the others grow by the offset.
    if (G.PrintPainting && !IsMaskOnlyZone(obj))
        extra = G.MaskOffsetOther;
    PaintZoneShape(obj, canvas, PenColour(canvas), false, extra);
}

void PaintZoneClearance(TObjekt& obj, pf::Canvas& canvas)
{
    const int32_t extra = obj.KeepOut ? 0 : obj.Clearance;
    // A hatched zone cuts its whole area out of the ground plane.
    const bool asKeepOut = obj.Thermal && !IsMaskOnlyZone(obj);
    // Passing the flag instead of setting obj.KeepOut leaves the element unchanged. Without it a
    // hatched zone would have only its border cut, and the ground plane would fill the gaps
    // between its lines. Its clearance still applies, because extra was chosen from the real flag.
    ZoneShape(obj, canvas, PenColour(canvas), true, extra, obj.KeepOut || asKeepOut);
}

// --- Tracks ---

void PaintTrackShape(TObjekt& obj, pf::Canvas& canvas, TColor colour, bool autorouteMarker, int32_t extra)
{
    const auto& pts = obj.Points;
    if (pts.size() < 2)
        return;
    // A track whose points all coincide has no direction, and a line without length may leave no
    // mark. Both routes below therefore add a tiny step so that a dot appears.
    const bool dot = std::all_of(pts.begin() + 1, pts.end(), [&](const TFPoint& p) { return p == pts[0]; });
    const double w = 2.0 * extra + obj.Width;
    const bool flatStart = TrackEndIsFlat(obj, true);
    const bool flatEnd = TrackEndIsFlat(obj, false);
    const size_t n = pts.size();
    pf::Pen& pen = canvas.pen();

    if (G.Antialias) {
        pf::AggPath path = AggBoardPath(pts, false);
        if (dot) {
            const TFPoint s = S(pts[0]);
            path.lineTo(s.x, s.y + 0.0001);
        }
        const auto stroke = [&] {
            AggStrokePath(path, colour, AggLength(w));
            if (flatStart)
                AggFillPath(AggBoardPath(TrackEndCapCorners(obj, pts[0], w, VectorAngle(pts[1], pts[0])), true),
                            colour);
            if (flatEnd)
                AggFillPath(
                    AggBoardPath(TrackEndCapCorners(obj, pts[n - 1], w, VectorAngle(pts[n - 2], pts[n - 1])), true),
                    colour);
        };
        if (flatStart || flatEnd) {
            // The guard lives to the end of this block, so the stroke and its cap polygons both
            // fall within its scope.
            AggArea area(colour);
            stroke();
        } else {
            stroke();
        }
    } else {
        pen.color = pf::TColor(colour);
        pen.width = R(w);
        pen.style = pf::PenStyle::InsideFrame;
        pen.cap = pf::PenCap::Round;
        GdiPolyline(canvas, pts);
        if (dot && !obj.Printing)
            canvas.lineTo(R(pts[0].x) + R(Px()), R(pts[0].y));
        if (flatStart || flatEnd) {
            canvas.pen().style = pf::PenStyle::Clear;
            canvas.brush().color = pf::TColor(colour);
            canvas.brush().style = pf::BrushStyle::Solid;
            if (flatStart)
                GdiPolygon(canvas, TrackEndCapCorners(obj, pts[0], w, VectorAngle(pts[1], pts[0])));
            if (flatEnd)
                GdiPolygon(canvas, TrackEndCapCorners(obj, pts[n - 1], w, VectorAngle(pts[n - 2], pts[n - 1])));
            canvas.pen().style = pf::PenStyle::InsideFrame;
        }
    }

    // The marker is a thinner line along the track's middle and is left out unless the track is
    // wider than two view pixels. At Zoom 0.005 a width of 300 is 1.5 pixels and gets none, while
    // 800 is 4 pixels and does.
    if (autorouteMarker && G.ToolMode == 11 && obj.Width * G.Zoom > 2) {
        if (pf::isSystemColor(pen.color))
            pen.color = pf::clBlack;
        const TColor marker = G.Colors[8];
        if (G.Antialias) {
            AggStrokePath(AggBoardPath(pts, false), marker, std::max(1.0, AggLength(obj.Width / 4.0)));
        } else {
            pen.color = pf::TColor(marker);
            pen.width = std::max(1, R(obj.Width / 3.0));
            GdiPolyline(canvas, pts);
        }
        pen.style = pf::PenStyle::Solid;
        // Left this way on return; among the entry points, PaintObjekt is the one that restores
        // the earlier mode.
        pen.mode = pf::PenMode::Copy;
    }
}

void PaintTrack(TObjekt& obj, pf::Canvas& canvas)
{
    if (IsKeepOutHidden(obj))
        return;
    const int32_t extra = G.PrintPainting ? G.MaskOffsetOther : 0;
    const bool marker =
        obj.Autorouted && !obj.Printing && !G.RealAnsichtOn && !G.RenderingConnectivity && !G.PreviewPainting;
    PaintTrackShape(obj, canvas, PenColour(canvas), marker, extra);
}

void PaintTrackClearance(TObjekt& obj, pf::Canvas& canvas)
{
    if (obj.KeepOut && obj.Selected)
        return;
    PaintTrackShape(obj, canvas, PenColour(canvas), false, obj.KeepOut ? 0 : obj.Clearance);
}

// --- Vector texts ---

void PaintVectorText(TObjekt& obj, pf::Canvas& canvas)
{
    if (IsHiddenComponentText(obj) || IsKeepOutHidden(obj))
        return;
    // The strokes are ordinary tracks owned by the text's appearance, so they take its flags
    // before PaintTrack reads them. KeepOut and Selected stay on the stroke afterwards, while
    // Printing is returned to its old value after each one.
    for (TObjekt* stroke : obj.Strokes) {
        SetIfDifferent(stroke->KeepOut, obj.KeepOut);
        SetIfDifferent(stroke->Selected, obj.Selected);
        ScopedField<uint8_t> printing(stroke->Printing, obj.Printing);
        PaintTrack(*stroke, canvas);
    }
}

void SyncTextStrokes(TObjekt& text)
{
    // Copying the flags ahead of time means PaintVectorText finds them equal and writes nothing,
    // which matters when several bands paint the same text at once.
    for (TObjekt* stroke : text.Strokes) {
        SetIfDifferent(stroke->KeepOut, text.KeepOut);
        SetIfDifferent(stroke->Selected, text.Selected);
    }
}

void PaintVectorTextClearance(TObjekt& obj, pf::Canvas& canvas)
{
    if (IsHiddenComponentText(obj))
        return;
    // The strokes are cut out by the text's clearance; their own stored one
    // is left as the file holds it.
    const int32_t clearance = obj.KeepOut ? 0 : obj.Clearance;
    for (TObjekt* stroke : obj.Strokes) {
        ScopedField<uint8_t> printing(stroke->Printing, obj.Printing);
        // PaintTrackClearance would apply the stroke's own clearance, so its selected keep-out
        // test is repeated here and the shape is painted directly. The flags tested are the
        // stroke's, as last copied from the text.
        if (!(stroke->KeepOut && stroke->Selected))
            PaintTrackShape(*stroke, canvas, PenColour(canvas), false, clearance);
    }
}

// --- Old TrueType texts ---

void PaintTrueTypeText(TObjekt& obj, pf::Canvas& canvas)
{
    canvas.setTextAlign(pf::TextAlign::Left | pf::TextAlign::Top);
    pf::Font& font = canvas.font();
    font.name = QStringLiteral("ARIAL");
    font.weight = 700;
    font.color = canvas.pen().color;
    font.height = obj.Width;
    // Font escapement counts tenths of a degree, so for this kind Spokes holds whole degrees: 90
    // becomes 900. It is reset after the output, or later texts on this canvas would be slanted
    // too.
    font.escapement = obj.Spokes * 10;
    canvas.brush().style = pf::BrushStyle::Clear;
    canvas.textOut(R(obj.Pos.x), R(obj.Pos.y), obj.Text);
    font.escapement = 0;
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = pf::clBlack;
}

void PaintTrueTypeTextClearance(TObjekt& obj, pf::Canvas& canvas)
{
    if (obj.Clearance == 0)
        return;
    // For this kind Size1 and Size2 are the coordinates of the opposite corner, not sizes, and the
    // corners may come in either order.
    TRect r{R(obj.Pos.x), R(obj.Pos.y), R(obj.Size1), R(obj.Size2)};
    NormalizeRect(r);
    // The clearance is added in 64 bits because the corners may already sit at the 32-bit limits.
    // A left edge of -2147483000 less 2000 is held at INT32_MIN instead of wrapping to the far
    // side.
    const int64_t c = obj.Clearance;
    const auto clampI = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    canvas.fillRect(clampI(r.Left - c), clampI(r.Top - c), clampI(r.Right + c), clampI(r.Bottom + c));
}

// --- Handles and angle guides ---

namespace {

bool HandlesHidden(const TObjekt& obj)
{
    return !obj.Drawn || G.RenderingConnectivity || G.MaskMode || G.ToolMode == 8;
}

// The handle's pixel square meets the render bitmap.
bool HandleVisible(double x, double y, double r)
{
    const QImage& bm = AggLayer().AggBitmap;
    return x + r >= 0 && y + r >= 0 && x - r < bm.width() && y - r < bm.height();
}

void AggHandle(TFPoint p, bool midpoint, bool highlight, double r)
{
    const TFPoint s = S(p);
    if (HandleVisible(s.x, s.y, r))
        AggDrawHandle(s.x, s.y, midpoint, highlight, r);
}

bool HandleHighlighted(int index)
{
    // Highlighting is limited to preview painting: the one node being dragged, or every handle
    // while the whole element is dragged.
    return G.PreviewPainting && ((G.NodeDrag && G.NodeIndex == index) || G.Dragging);
}

}  // namespace

void PaintObjektHandles(const TObjekt& obj, pf::Canvas& canvas)
{
    if (HandlesHidden(obj))
        return;
    pf::Pen& pen = canvas.pen();
    pf::Brush& brush = canvas.brush();
    pen.color = pf::clWhite;
    pen.width = 0;
    pen.style = pf::PenStyle::Solid;
    brush.color = pf::clBlue;
    brush.style = pf::BrushStyle::Solid;
    const bool aa = G.Antialias;
    const double px = Px();

    if (obj.Kind == KindTrack || obj.Kind == KindZone) {
        const int n = int(obj.Points.size());
        // A zone has one more segment than a track with the same points, the one that closes it.
        // The n >= 2 test below keeps a one-point zone from getting a midpoint on itself.
        const int segments = obj.Kind == KindTrack ? n - 1 : n;
        // Midpoint handles have 0.7 of the vertex radius: Width 2100 gives 700 and 1000. Their
        // minimum is one view pixel against three for vertices, and they are drawn first so that
        // vertices lie on top.
        const double rm = std::max(double(R(obj.Width / 2.1 * 0.7)), px);
        pen.color = pf::clBlue;
        brush.style = pf::BrushStyle::Clear;
        for (int i = 0; i < segments && n >= 2; ++i) {
            const TFPoint m = SegmentMidpoint(obj, i);
            if (aa)
                AggHandle(m, true, false, AggLength(rm));
            else
                GdiCircle(canvas, m, rm);
        }
        const double rv = std::max(obj.Width / 2.1, 3 * px);
        pen.color = pf::clWhite;
        brush.style = pf::BrushStyle::Solid;
        for (int i = 0; i < n; ++i) {
            if (aa)
                AggHandle(obj.Points[size_t(i)], false, HandleHighlighted(i), AggLength(rv));
            else
                GdiCircle(canvas, obj.Points[size_t(i)], rv);
        }
    } else if (obj.Kind == KindRing) {
        const double r = std::max((double(obj.Size1) - obj.Size2) / 2, 3 * px);
        // Index 0 is the start and 1 the end of the arc; G.NodeIndex is compared with these
        // numbers for the highlight.
        const TFPoint ends[2] = {RingPointAt(obj, obj.Spokes / 1000.0), RingPointAt(obj, obj.Width / 1000.0)};
        for (int i = 0; i < 2; ++i) {
            if (aa)
                AggHandle(ends[i], false, HandleHighlighted(i), AggLength(r));
            else
                GdiCircle(canvas, ends[i], r);
        }
    }
    pen.color = pf::clBlack;
    brush.color = pf::clBlack;
    brush.style = pf::BrushStyle::Solid;
    pen.style = pf::PenStyle::Solid;
}

void PaintNodeAngleGuides(const TObjekt& obj)
{
    if (HandlesHidden(obj) || !G.Antialias || (obj.Kind != KindTrack && obj.Kind != KindZone))
        return;
    const int v = G.NodeIndex;
    const int n = int(obj.Points.size());
    if (v < 0 || v > 9999 || v >= n)
        return;
    const bool zone = obj.Kind == KindZone;
    // Zones wrap round at both ends. For a track, -1 or n stays as it is and is skipped in the
    // loop, so an end vertex has one guide.
    int prev = v - 1;
    int next = v + 1;
    if (zone) {
        if (prev < 0)
            prev = n - 1;
        if (next >= n)
            next = 0;
    }
    // Colours keep red in the lowest byte, so 0x0000FF is red.
    constexpr TColor Green = 0x00FF00;
    constexpr TColor Red = 0x0000FF;
    const double q = 0.6 * obj.Width;
    const TFPoint pv = obj.Points[size_t(v)];
    bool anyGreen = false;
    bool anySegment = false;
    for (int far : {prev, next}) {
        // The last test catches a zone with a single vertex, where wrapping leads back to the
        // vertex itself.
        if (far < 0 || far >= n || far == v)
            continue;
        const TFPoint pa = obj.Points[size_t(far)];
        const double angle = VectorAngle(pa, pv) * RadToDeg;
        // Five times 45 is 225, so this accepts multiples of 45 degrees within about 0.1 degree.
        // 90.08 gives 450.4, rounds to 450 and is green; 90.2 gives 451 and is red.
        const bool straight = num::rndClamp(angle * 5) % 225 == 0;
        const TColor colour = straight ? Green : Red;
        anyGreen = anyGreen || straight;
        anySegment = true;
        const double len = FPointDistance(pa, pv);
        if (len > 0) {
            // The unit normal scaled by q places a line on each side of the segment. As q is 0.6
            // of the width and the track reaches 0.5, they run just outside its edges.
            const double nx = -(double(pv.y) - pa.y) / len * q;
            const double ny = (double(pv.x) - pa.x) / len * q;
            for (double side : {1.0, -1.0})
                AggDrawLine(MakeFPoint(pa.x + side * nx, pa.y + side * ny),
                            MakeFPoint(pv.x + side * nx, pv.y + side * ny), colour, true, 2);
        }
        pf::AggPath circle;
        const TFPoint s = S(pa);
        circle.ellipse(s.x, s.y, AggLength(q), AggLength(q));
        AggStrokePath(circle, colour, 2);
    }
    // The vertex's own circle turns green as soon as one of its segments is straight, and is drawn
    // last, after both neighbours.
    if (anySegment) {
        pf::AggPath circle;
        const TFPoint s = S(pv);
        circle.ellipse(s.x, s.y, AggLength(q), AggLength(q));
        AggStrokePath(circle, anyGreen ? Green : Red, 2);
    }
}

}  // namespace plq
