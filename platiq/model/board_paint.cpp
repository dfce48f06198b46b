/*
 * Paints the board's elements, ground planes, rubber bands and marks, in a plain and an
 * anti-aliased way, and as a photo-like view of one side. PaintBoard chooses the way from the
 * state in G. The plain way calls separate routines in order on the canvas; the anti-aliased way
 * fills a bitmap in horizontal bands, on several threads if the picture is high enough, and
 * PaintBand runs all passes for each band. ListPaint carries the element list, the painted area
 * and the cached results through the passes. Later passes paint over earlier ones, so their order
 * decides what is seen.
 */
#include "platiq/model/board_paint.h"

#include "platform/parallel.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/model/agg_layer.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/objekt_paint.h"
#include "platiq/model/spoke_paint.h"

#include <QPainter>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace plq {

// Each hook is tested before it is called and may stay empty. In the anti-aliased view the hooks
// run once per band, and with several threads they run at the same time on different canvases, so
// they must not change shared state.
TBoardPaintHooks BoardPaintHooks;
// Zero or less means as many threads as pf::CoreThreads() reports; PlanBands lowers the number for
// small pictures.
int BoardPaintThreads = 0;

namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Black = 0x000000;
constexpr TColor Magenta = 0xFF00FF;

int R(double v) { return num::rndClamp(v); }

// Views other than the board view paint the whole list.
bool PaintsWholeList() { return G.ViewMode == 1 || G.ViewMode == 2 || G.ViewMode == 3; }

// The layers of the photo view's side: its copper and silkscreen, and those
// of the far side.
struct PhotoLayers {
    // The far silkscreen stands before the near one, and PhotoSide fills the members by position:
    // from the top that is copper 1, far copper 3, far silkscreen 4, silkscreen 2.
    int Copper, FarCopper, FarSilk, Silk;
};

PhotoLayers PhotoSide()
{
    return PhotoView.TopViewed ? PhotoLayers{1, 3, 4, 2} : PhotoLayers{3, 1, 2, 4};
}

// Mirrors every element of the list for the bottom photo view while `on`,
// and back at the end of the scope.
class PhotoMirror {
public:
    // Relies on a second mirroring undoing the first. MirrorForPhotoView reads G.Antialias, so
    // that setting must not change while this object lives.
    PhotoMirror(TObjektList& list, bool on) : list_(list), on_(on) { Flip(); }
    ~PhotoMirror() { Flip(); }
    PhotoMirror(const PhotoMirror&) = delete;
    PhotoMirror& operator=(const PhotoMirror&) = delete;

private:
    void Flip()
    {
        if (on_)
            for (TObjekt* o : list_)
                MirrorForPhotoView(*o);
    }
    TObjektList& list_;
    bool on_;
};

// --- Rubber bands ---

struct TRatsLine {
    TFPoint A, B;
    TColor Colour;
};

// Two pads that list each other give two entries, one from each end.
std::vector<TRatsLine> RatsNestLines(const TObjektList& list)
{
    std::vector<TRatsLine> lines;
    if (G.RealAnsichtOn)
        return lines;
    for (const TObjekt* o : list) {
        if ((o->Kind != KindPad && o->Kind != KindSmdPad) || !o->Drawn || o->Links.empty())
            continue;
        TFPoint a;
        if (!ObjektCentre(*o, a))
            continue;
        for (const TObjekt* l : o->Links) {
            TFPoint b;
            if (!l || !l->Drawn || !ObjektCentre(*l, b))
                continue;
            TColor colour = G.PreviewPainting ? G.SelectionColor : G.Colors[8];
            // Decided last, so magenta wins over the preview and layer colours, and only when both
            // ends are selected.
            if ((G.ToolMode == 9 || G.ToolMode == 11) && o->Selected && l->Selected)
                colour = Magenta;
            lines.push_back({a, b, colour});
        }
    }
    return lines;
}

// A one-pixel solid pen in `colour` for the scope; the caller's pen after.
class ThinPen {
public:
    // pen() gives access to the canvas's own pen, so the copy in saved_ has to be made before the
    // changes below.
    ThinPen(pf::Canvas& canvas, TColor colour) : canvas_(canvas), saved_(canvas.pen())
    {
        pf::Pen& pen = canvas.pen();
        pen.style = pf::PenStyle::Solid;
        pen.width = 0;
        pen.color = pf::TColor(colour);
    }
    ~ThinPen() { canvas_.setPen(saved_); }
    ThinPen(const ThinPen&) = delete;
    ThinPen& operator=(const ThinPen&) = delete;

private:
    pf::Canvas& canvas_;
    pf::Pen saved_;
};

void DrawRatsLine(pf::Canvas& canvas, const TRatsLine& l)
{
    if (G.Antialias) {
        // The ends are passed in board units with true; ZeroPointMark converts its points with
        // AggScreen first and passes false.
        AggDrawLine(l.A, l.B, l.Colour, true, 1.5);
        return;
    }
    ThinPen pen(canvas, l.Colour);
    canvas.moveTo(R(l.A.x), R(l.A.y));
    canvas.lineTo(R(l.B.x), R(l.B.y));
}

// --- One paint of a list ---

class ListPaint {
public:
    ListPaint(pf::Canvas& canvas, TObjektList& list, const TRect& clip) : cv_(canvas), list_(list), clip_(clip)
    {
        store_.reserve(size_t(list.Count()));
        for (TObjekt* obj : list) {
            // PaintTag caches the clip test in the element itself: -1 not tested yet, 0 outside, 1
            // inside. An old value from another paint would hide or show the wrong elements, hence
            // the reset here and in the destructor.
            obj->PaintTag = -1;
            store_.push_back(obj);
        }
    }
    // A band painter of a paint that `owner` prepared: the same elements and
    // the same marks, on its own canvas; it leaves the elements' tags alone.
    ListPaint(pf::Canvas& canvas, const ListPaint& owner)
        : cv_(canvas), list_(owner.list_), clip_(owner.clip_), all_(&owner.store_), ownsTags_(false),
          selectedCount_(owner.selectedCount_), marks_(owner.marks_), ratsNest_(owner.ratsNest_)
    {
    }
    ~ListPaint()
    {
        if (ownsTags_)
            for (TObjekt* obj : store_)
                obj->PaintTag = -1;
    }
    ListPaint(const ListPaint&) = delete;
    ListPaint& operator=(const ListPaint&) = delete;

    // Works out now what the passes would otherwise find or set on first
    // use, so that they only read what several threads share.
    void Prepare()
    {
        // Must run before the band painters are constructed, because their constructor copies
        // these results.
        SelectedCount();
        Marks();
        Lines();
        // Brings the strokes of every text up to date while one thread is at work; done on first
        // use, it would write to elements that other threads are reading.
        for (TObjekt* obj : *all_)
            if (obj->Kind == KindText)
                SyncTextStrokes(*obj);
    }

    // The element's bounds meet the painted area (cached for the paint).
    bool InClip(TObjekt& obj)
    {
        // The elements of a band were chosen when the buckets were filled. Returning early also
        // avoids writing PaintTag, which the threads share.
        if (band_ || PaintsWholeList())
            return true;
        if (obj.PaintTag < 0)
            obj.PaintTag = Meets(ObjektRect(obj));
        return obj.PaintTag == 1;
    }
    // The same with the bounds at hand.
    bool InClip(TObjekt& obj, const TRect& bounds)
    {
        if (PaintsWholeList())
            return true;
        // Overwrites the tag instead of reading it; PaintObjekteAgg uses this form while it fills
        // the buckets, before the first band is set.
        obj.PaintTag = Meets(bounds);
        return obj.PaintTag == 1;
    }

    bool Meets(const TRect& r) const
    {
        // Touching edges count as meeting, so a rectangle without height, such as that of a level
        // rubber band, is still found. Both rectangles need Left <= Right and Top <= Bottom.
        return r.Left <= clip_.Right && r.Right >= clip_.Left && r.Top <= clip_.Bottom && r.Bottom >= clip_.Top;
    }

    // Restricts the passes to a band of the picture: the elements that meet
    // it (in list order) and its rows.
    void SetBand(const std::vector<TObjekt*>* items, const TRect& clip, int top, int bottom)
    {
        // Only the pointer is kept, so the vector must outlive the passes. The new clip matters
        // even though InClip no longer looks at it: centre marks and rubber bands are in no bucket
        // and are tested against it.
        band_ = items;
        clip_ = clip;
        bandTop_ = top;
        bandBottom_ = bottom;
    }
    const std::vector<TObjekt*>& Items() const { return band_ ? *band_ : *all_; }
    int BandTop() const { return bandTop_; }
    int BandBottom() const { return bandBottom_; }

    template <class Pred>
    void Each(Pred&& pred)
    {
        // The predicate comes first because it is cheap, while InClip may have to measure the
        // element.
        for (TObjekt* obj : Items())
            if (pred(*obj) && InClip(*obj))
                PaintObjekt(*obj, cv_);
    }

    void LayerPass(int layer)
    {
        if (G.ViewMode != 1 && !LayerVisible(layer))
            return;
        // Whatever is excluded here has a pass of its own: selected elements, vias, mask-only
        // zones and, in the mask tool, elements with a mask opening. A new exclusion needs such a
        // pass too, or the element disappears.
        Each([layer](const TObjekt& o) {
            return o.Layer == layer && !o.Selected && !IsViaPad(o) && !IsMaskOnlyZone(o) &&
                   !(G.MaskMode && HasMaskOpening(o));
        });
    }
    void MaskOnlyZonePass()
    {
        Each([](const TObjekt& o) { return IsMaskOnlyZone(o) && ObjektVisible(o); });
    }
    void ViaPass()
    {
        Each([](const TObjekt& o) {
            return IsViaPad(o) && ObjektVisible(o) && !o.Selected && !(G.MaskMode && HasMaskOpening(o));
        });
    }
    void SelectedPass()
    {
        // Asks for neither layer nor visibility, so a selected element on a hidden layer is
        // painted as well.
        Each([](const TObjekt& o) { return bool(o.Selected); });
    }
    void MaskOpeningPass()
    {
        // Selected elements are not left out, so one with a mask opening is painted again over its
        // selected look.
        Each([](const TObjekt& o) { return (HasMaskOpening(o) || IsMaskOnlyZone(o)) && ObjektVisible(o); });
    }

    // Copper layers in paint order, vias and mask-only zones (the
    // anti-aliased view paints the vias first), then the other layers.
    void LayerPasses(bool viasFirst)
    {
        const auto order = LayerPaintOrder();
        for (uint8_t l : order)
            if (IsCopperLayer(l))
                LayerPass(l);
        if (viasFirst)
            ViaPass();
        MaskOnlyZonePass();
        if (!viasFirst)
            ViaPass();
        for (uint8_t l : order)
            if (!IsCopperLayer(l))
                LayerPass(l);
    }

    // Clearances and thermal spokes of one layer's ground plane.
    void GroundPlaneCutouts(int layer, bool photo)
    {
        const auto onLayer = [&](const TObjekt& o) {
            return photo ? ObjektOnLayer(o, layer) : ObjektShownOnLayer(o, layer);
        };
        // All clearances come before all spokes. In a single loop the clearance of a later element
        // could wipe out the spokes already drawn for its neighbour.
        for (TObjekt* obj : Items())
            if (onLayer(*obj) && !(G.Antialias && IsMaskOnlyZone(*obj)) && InClip(*obj))
                PaintObjektClearance(*obj, cv_);
        for (TObjekt* obj : Items()) {
            if (!obj->Thermal || !onLayer(*obj) || !InClip(*obj))
                continue;
            if (obj->Kind == KindPad)
                PaintPadThermals(*obj, cv_, layer);
            else if (obj->Kind == KindSmdPad)
                PaintSmdThermals(*obj, cv_);
        }
    }

    void DrillHoles();
    void Handles();
    void CentreMarks();

    // Mask openings in the mask tool, drill holes, handles, centre marks.
    void AfterSelection()
    {
        if (G.MaskMode)
            MaskOpeningPass();
        // Holes follow the selected and mask passes, which would otherwise paint over them.
        DrillHoles();
        Handles();
        if (G.ViewMode == 0 && !G.SuppressCentreMarks)
            CentreMarks();
    }

    // Rubber bands (of the whole list, worked out once), drawn where they
    // meet the painted area.
    void RatsNest();

    pf::Canvas& cv_;
    TObjektList& list_;

private:
    int SelectedCount();
    const std::vector<TFPoint>& Marks();
    const std::vector<TRatsLine>& Lines();

    TRect clip_;
    std::vector<TObjekt*> store_;
    // Points into this object itself, which is one reason why copying is deleted. In a band
    // painter it points to the owner's store_, so the owner has to live longer.
    const std::vector<TObjekt*>* all_ = &store_;
    bool ownsTags_ = true;
    const std::vector<TObjekt*>* band_ = nullptr;
    int bandTop_ = 0;
    int bandBottom_ = 0;
    // -1 means not counted yet. In the same way, an empty optional below means not worked out,
    // whereas an empty vector in it means there is nothing to draw.
    int selectedCount_ = -1;
    std::optional<std::vector<TFPoint>> marks_;
    std::optional<std::vector<TRatsLine>> ratsNest_;
};

void ListPaint::DrillHoles()
{
    TColor brush = G.Colors[0];
    if (G.DrillHoleColor == 1)
        brush = White;
    else if (G.DrillHoleColor == 2)
        brush = Black;
    const double z = G.Zoom;
    // The size of one pixel in board units, used to inset the plain circle so that its outline
    // stays inside the hole.
    const double px = 1 / z;
    pf::Pen& pen = cv_.pen();
    pen.width = 0;
    pen.style = pf::PenStyle::Solid;
    cv_.brush().color = pf::TColor(brush);
    cv_.brush().style = pf::BrushStyle::Solid;
    for (TObjekt* p : Items()) {
        TObjekt& o = *p;
        // Size2 serves as the hole's radius, and a pad without one is skipped. View mode 1 ignores
        // layer visibility, as LayerPass does.
        if (o.Kind != KindPad || !o.Drawn || !(ObjektVisible(o) || G.ViewMode == 1) || !(o.Size2 > 0) ||
            !InClip(o))
            continue;
        const bool bare = IsBareHole(o);
        TColor penColour = brush;
        if (bare)
            penColour = G.MarkColor;
        if (o.Selected)
            penColour = G.SelectionColor;
        const double r = o.Size2;
        const double x = o.Pos.x, y = o.Pos.y;
        if (G.Antialias) {
            const double c = z * r;
            if (G.RealAnsichtOn) {
                // At least half a pixel, so that holes do not vanish in a small photo view.
                AggDrawDisc(o.Pos, false, Black, Black, std::max(c, 0.5));
            } else if (bare) {
                const TColor cross = o.Selected ? G.SelectionColor : LayerColor(o.Layer);
                AggDrawViaHole(o.Pos, penColour, brush, cross, c);
            } else {
                // Keeps the disc one pixel short of Size1, so a ring of the pad stays visible: at
                // 0.001 pixels per unit, Size2 = 3000 and Size1 = 3500 give min(3, 2.5) = 2.5.
                AggDrawDisc(o.Pos, false, brush, brush, std::min(c, o.Size1 * z - 1));
            }
        } else {
            pen.color = pf::TColor(penColour);
            cv_.ellipse(R(x - r + px), R(y + r - px), R(x + r - px), R(y - r + px));
            if (bare && !G.RealAnsichtOn) {
                pen.color = pf::TColor(o.Selected ? Magenta : LayerColor(o.Layer));
                // Keeps the cross inside the circle. With r = 5000 and px = 100, m is 4900 / 1.6 -
                // 200 = 2862.5, so the tips lie about 4048 from the centre, within the drawn
                // radius of 4900.
                const double m = (r - px) / 1.6 - 2 * px;
                cv_.moveTo(R(x - m), R(y + m));
                cv_.lineTo(R(x + m), R(y - m));
                cv_.moveTo(R(x + m - px), R(y + m));
                cv_.lineTo(R(x - m - px), R(y - m));
            }
        }
    }
}

int ListPaint::SelectedCount()
{
    // Counts over the whole list, not the band. Otherwise a band that meets just one of several
    // selected elements would show handles for it.
    if (selectedCount_ < 0)
        selectedCount_ = int(std::count_if(all_->begin(), all_->end(), [](const TObjekt* o) { return o->Selected; }));
    return selectedCount_;
}

// Only components whose identifier label asks for pick and place have a
// mark; finding them first spares measuring every component.
const std::vector<TFPoint>& ListPaint::Marks()
{
    if (marks_)
        return *marks_;
    marks_.emplace();
    // Compares addresses: only the board's own list has marks, not another list painted through
    // the same routines.
    if (&list_ != &G.Objekte || G.RealAnsichtOn)
        return *marks_;
    std::vector<int32_t> ids;
    for (const TObjekt* o : *all_)
        if (IsComponentIdText(*o) && o->ComponentId > 0 && o->PlaceSet)
            ids.push_back(o->ComponentId);
    // A component with several such labels is measured and marked once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int32_t id : ids) {
        const TFPoint c = ComponentCentre(id);
        const TPoint rc = FPointToPoint(c);
        // A centre that rounds to (0, 0) is taken as no centre and gets no mark.
        if (G.CentreUsesPickPlace && (rc.x != 0 || rc.y != 0))
            marks_->push_back(c);
    }
    return *marks_;
}

const std::vector<TRatsLine>& ListPaint::Lines()
{
    if (!ratsNest_)
        ratsNest_ = RatsNestLines(list_);
    return *ratsNest_;
}

void ListPaint::Handles()
{
    if (G.ToolMode == 11 || G.ViewMode == 1 || SelectedCount() != 1)
        return;
    for (TObjekt* o : Items())
        if (o->Selected && (o->Kind == KindZone || o->Kind == KindRing || o->Kind == KindTrack) &&
            ObjektVisible(*o) && InClip(*o))
            PaintObjektHandles(*o, cv_);
}

void ListPaint::CentreMarks()
{
    for (const TFPoint& c : Marks()) {
        const TPoint rc = FPointToPoint(c);
        // The box matches the arms of 5000 units that DrawCentreMark draws. A mark that crosses a
        // band's edge is drawn in both bands, each showing its own rows.
        if (Meets(TRect{rc.x - 5000, rc.y - 5000, rc.x + 5000, rc.y + 5000}))
            DrawCentreMark(cv_, c);
    }
}

void ListPaint::RatsNest()
{
    for (const TRatsLine& l : Lines()) {
        // Rounded outwards so that the whole line lies in the box; rounding to nearest could drop
        // a line that just grazes a band.
        TRect r{R(std::floor(std::min(l.A.x, l.B.x))), R(std::floor(std::min(l.A.y, l.B.y))),
                R(std::ceil(std::max(l.A.x, l.B.x))), R(std::ceil(std::max(l.A.y, l.B.y)))};
        if (Meets(r))
            DrawRatsLine(cv_, l);
    }
}

// The visible part of the view in board units (the inverse of WorldToScreen).
TRect ViewClip(QSize view)
{
    const double x0 = WorldToScreenX(0), y0 = WorldToScreenY(0);
    // Board y runs upwards, so the lowest pixel row gives the smallest y. With a zoom of 0.01, y0
    // = 0 and a height of 600, the view covers y from -60000 to 0.
    TRect r{R(std::floor(-x0 / G.Zoom)), R(std::floor(-(view.height() - y0) / G.Zoom)),
            R(std::ceil((view.width() - x0) / G.Zoom)), R(std::ceil(y0 / G.Zoom))};
    NormalizeRect(r);
    return r;
}

TRect CanvasClip(const pf::Canvas& canvas)
{
    const QRect c = canvas.clipBox();
    // Adds the width to the left edge because QRect::right() is one less than that. The board
    // mapping turns y round, so the box can come out upside down and is normalised.
    TRect r{c.left(), c.top(), c.left() + c.width(), c.top() + c.height()};
    NormalizeRect(r);
    return r;
}

void ZeroPointMark(pf::Canvas& canvas)
{
    if (G.RealAnsichtOn)
        return;
    const TFPoint p = PointToFPoint(G.Nullpunkt);
    if (G.Antialias) {
        // From here on the mark is measured in pixels, so it keeps its size at every zoom; the
        // pixel centre keeps its one-pixel lines sharp.
        const TFPoint c = PixelCentre(AggScreen(p));
        const auto cross = [&](double e, TColor colour, double width) {
            AggDrawLine(MakeFPoint(c.x - e, c.y), MakeFPoint(c.x + e, c.y), colour, false, width);
            AggDrawLine(MakeFPoint(c.x, c.y - e), MakeFPoint(c.x, c.y + e), colour, false, width);
        };
        // The wider, slightly longer cross in the background colour goes first and leaves a rim of
        // one pixel around the mark, which keeps it visible on copper.
        cross(16, G.Colors[0], 3);
        cross(15, G.MarkColor, 1);
        pf::AggPath circle;
        circle.ellipse(c.x, c.y, 2, 2);
        AggStrokePath(circle, G.MarkColor, 3);
        AggFillPath(circle, G.Colors[0]);
        return;
    }
    const double z = G.Zoom;
    const int e = R(15 / z);
    const int px = R(1 / z);
    const int x = G.Nullpunkt.x, y = G.Nullpunkt.y;
    pf::Pen& pen = canvas.pen();
    const pf::Pen saved = pen;
    pen.style = pf::PenStyle::Solid;
    pen.mode = pf::PenMode::Copy;
    const auto cross = [&](TColor colour, int width) {
        pen.color = pf::TColor(colour);
        pen.width = width;
        canvas.moveTo(x - e, y);
        canvas.lineTo(x + e + px, y);
        canvas.moveTo(x, y + e);
        canvas.lineTo(x, y - e - px);
    };
    cross(G.Colors[0], R(3 / z));
    cross(G.MarkColor, 0);
    canvas.setPen(saved);
}

// Photo view: the picture the anti-aliased path shows of one side.
void PhotoPasses(ListPaint& lp, void (*groundPlane)(ListPaint&, int, bool))
{
    const PhotoLayers side = PhotoSide();
    // Called without merging: the plane fills the whole band, so it has to be the first thing
    // painted.
    groundPlane(lp, side.Copper, false);
    lp.LayerPass(side.Copper);
    if (PhotoView.XRay) {
        AggSelectBlender(TAggBlender::Minus);
        {
            // Lives in a block of its own so that it ends while the Minus blender is still
            // selected, before Copy returns for the near side.
            const AggArea area(LayerColor(side.FarSilk));
            lp.LayerPass(side.FarCopper);
            lp.LayerPass(5);
            lp.LayerPass(6);
            if (PhotoView.WithSilk)
                lp.LayerPass(side.FarSilk);
        }
        AggSelectBlender(TAggBlender::Copy);
    }
    lp.ViaPass();
    lp.Each([a = side.Copper](const TObjekt& o) {
        return (HasMaskOpening(o) || IsMaskOnlyZone(o)) && ObjektShownOnLayer(o, a);
    });
    if (PhotoView.WithSilk)
        lp.LayerPass(side.Silk);
    lp.LayerPass(7);
}

// Rows top..bottom - 1 of the picture, as an image of their own on its pixels.
QImage Rows(QImage& bm, int top, int bottom)
{
    top = std::max(0, top);
    bottom = std::min(bm.height(), bottom);
    if (top >= bottom)
        return QImage();
    // Wraps the pixels of `bm` without copying, so filling the result changes `bm`, and `bm` must
    // outlive it. Empty ranges return a null image above, which FillRows tests for.
    return QImage(bm.scanLine(top), bm.width(), bottom - top, bm.bytesPerLine(), bm.format());
}

void FillRows(QImage& bm, int top, int bottom, TColor colour)
{
    QImage rows = Rows(bm, top, bottom);
    if (!rows.isNull())
        rows.fill(pf::toQRgb(pf::TColor(colour & 0xFFFFFF)));
}

// Where `row` holds the background colour (whatever its alpha byte), the
// pixel of `under` instead.
void ShowThroughBackground(QRgb* row, const QRgb* under, int width, QRgb bg)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    const __m128i background = _mm_set1_epi32(int(bg | 0xFF000000u));
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        // Setting the alpha byte in both operands limits the comparison to the colour.
        const __m128i hit = _mm_cmpeq_epi32(_mm_or_si128(p, opaque), background);
        if (_mm_movemask_epi8(hit) == 0)
            continue;
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + x));
        // Picks per pixel without branching: where hit is all ones the pixel of `under` is taken,
        // elsewhere the old one stays.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                         _mm_or_si128(_mm_and_si128(hit, u), _mm_andnot_si128(hit, p)));
    }
#endif
    // Takes the pixels left over from the groups of four, such as the last 2 of 10, or the entire
    // row without SSE2.
    for (; x < width; ++x)
        if ((row[x] | 0xFF000000u) == (bg | 0xFF000000u))
            row[x] = under[x];
}

// One layer's ground plane over the rows of the current band: the plane's
// colour with the layer's clearances cut out and its thermal spokes.
void AggGroundPlaneStep(ListPaint& lp, int layer, bool merge)
{
    if (!AutoMasseOn(layer) || !LayerVisible(layer))
        return;
    QImage& bm = AggLayer().AggBitmap;
    const int top = lp.BandTop(), bottom = std::min(lp.BandBottom(), bm.height());
    const int width = bm.width();
    // The picture under the plane, kept from paint to paint.
    thread_local std::vector<QRgb> kept;
    if (merge && top < bottom) {
        // Each thread has its own buffer, which keeps its memory between calls. The copies of
        // width * 4 bytes count on 32-bit pixels.
        kept.resize(size_t(width) * size_t(bottom - top));
        for (int y = top; y < bottom; ++y)
            std::memcpy(kept.data() + size_t(y - top) * size_t(width), bm.constScanLine(y), size_t(width) * 4);
    }
    TColor colour = AggLayerColor(layer);
    if (G.RealAnsichtOn)
        colour = layer == PhotoSide().Copper ? PhotoView.MaskColor : PhotoView.DarkColor;
    LayerPaintColour() = colour;
    FillRows(bm, top, bottom, colour);
    // The fill has just covered the rows, so the template comes after it. PaintBand draws the
    // template itself only when the active layer has no plane.
    if (G.ViewMode == 0 && layer == G.ActiveLayer && BoardPaintHooks.PaintTemplate)
        BoardPaintHooks.PaintTemplate(lp.cv_);
    lp.GroundPlaneCutouts(layer, G.RealAnsichtOn);
    if (!merge)
        return;
    // The background colour is transparent: earlier planes show through.
    const QRgb bg = pf::toQRgb(pf::TColor(G.Colors[0] & 0xFFFFFF));
    // Cut-outs were painted in the background colour; replacing exactly those pixels with the
    // saved picture lets the planes below appear in them, while the rest of this plane covers
    // them.
    for (int y = top; y < bottom; ++y)
        ShowThroughBackground(reinterpret_cast<QRgb*>(bm.scanLine(y)), kept.data() + size_t(y - top) * size_t(width),
                              width, bg);
}

// Everything the anti-aliased view shows, in its order, over one band.
void PaintBand(ListPaint& lp)
{
    const bool photo = G.RealAnsichtOn;
    pf::Canvas& cv = lp.cv_;
    if (!photo && (G.ViewMode == 0 || G.ViewMode == 2)) {
        const auto order = LayerPaintOrder();
        if (G.AllGroundPlanes) {
            bool merge = false;
            // True as soon as one plane is visible; each step then saves and restores the rows
            // beneath it.
            for (int l = 1; l <= 7; ++l)
                merge = merge || (AutoMasseOn(l) && LayerVisible(l));
            for (uint8_t l : order)
                AggGroundPlaneStep(lp, l, merge);
        } else {
            AggGroundPlaneStep(lp, G.ActiveLayer, false);
        }
    }
    if (G.ViewMode == 0 && !AutoMasseOn(G.ActiveLayer) && BoardPaintHooks.PaintTemplate)
        BoardPaintHooks.PaintTemplate(cv);
    if (!photo && BoardPaintHooks.DrawGrid)
        BoardPaintHooks.DrawGrid(cv);

    const bool blended = G.TransparentLayers && !photo;
    // Blending is confined to the layer passes. Copy is selected again before the selected
    // elements, so they cover what is below, and the next band starts with the same blender.
    if (blended)
        AggSelectBlender(TAggBlender::Normal);
    if (photo)
        PhotoPasses(lp, &AggGroundPlaneStep);
    else
        lp.LayerPasses(true);
    if (blended)
        AggSelectBlender(TAggBlender::Copy);

    lp.SelectedPass();
    // A connectivity picture ends here: holes, handles, marks and rubber bands would only disturb
    // the copper shapes.
    if (G.RenderingConnectivity)
        return;
    lp.AfterSelection();
    lp.RatsNest();
    if (G.ViewMode == 0) {
        if (BoardPaintHooks.DrawMillingPaths)
            BoardPaintHooks.DrawMillingPaths(cv);
        ZeroPointMark(cv);
    }
}

// Pixels beyond an element's bounds that its painting may reach: handles of
// at least 3 pixels, anti-aliased edges.
constexpr double BandMargin = 5;

// How many threads paint a picture of `height` rows, and in how many bands.
// Each band runs all passes in order over the elements that meet it, so the
// picture is the one a single pass makes; an element that crosses bands is
// drawn once per band, so bands are no smaller than needed.
struct BandPlan {
    int threads = 1;
    int bands = 1;
};

BandPlan PlanBands(int height)
{
    int threads = BoardPaintThreads;
    if (threads <= 0)
        threads = pf::CoreThreads();
    // At least 64 rows per thread: 600 rows allow 9, so 8 cores give 8 threads and 24 bands, while
    // 200 rows give 3 threads and 9 bands. Below 128 rows a single thread paints everything as one
    // band.
    threads = std::clamp(threads, 1, std::max(1, height / 64));
    // A few bands per thread even out the work of crowded and empty rows.
    return {threads, threads == 1 ? 1 : threads * 3};
}

// A thread's own painter on the render bitmap's pixels, clipped to the rows
// of the band it paints.
struct BandPainter {
    // Declared before the canvas, which draws on its bitmap: members are destroyed in reverse, so
    // the canvas goes first.
    TAggLayer layer;
    std::unique_ptr<pf::Canvas> canvas;

    BandPainter(QImage& bm, const TAggLayer& frame, const pf::Canvas& model)
    {
        // Shares the pixels without owning them.
        layer.AggBitmap = QImage(bm.bits(), bm.width(), bm.height(), bm.bytesPerLine(), bm.format());
        layer.Painter.attach(layer.AggBitmap);
        layer.NormalIsPlus = frame.NormalIsPlus;
        layer.AggFrameActive = 1;
        layer.OwnGroundColour = true;
        // Each thread has its own ground colour, because planes change it while they paint and a
        // shared one would be overwritten by other bands.
        layer.GroundColour = G.LayerPaintColor;
        canvas = std::make_unique<pf::Canvas>(layer.AggBitmap);
        // Repeats the mapping, pen and brush of the model canvas. The threads can read the model
        // together, since none of them paints on it.
        canvas->setMapMode(model.mapMode());
        const pf::Mapping& m = model.mapping();
        canvas->setWindowExt(m.windowExt().x(), m.windowExt().y());
        canvas->setViewportExt(m.viewportExt().x(), m.viewportExt().y());
        canvas->setWindowOrg(m.windowOrg().x(), m.windowOrg().y());
        canvas->setViewportOrg(m.viewportOrg().x(), m.viewportOrg().y());
        canvas->setPen(model.pen());
        canvas->setBrush(model.brush());
    }
};

void PaintObjekteAgg(pf::Canvas& canvas, TObjektList& list, QSize viewSize, QImage* target)
{
    // A target of exactly the view's size is drawn on directly, which spares the copy at the end;
    // any other size leaves the target unused.
    const bool direct = target && target->size() == viewSize;
    if (direct)
        AggBeginFrameOn(*target);
    else
        AggBeginFrame(viewSize);
    struct EndFrame {
        ~EndFrame() { AggEndFrame(); }
    } endFrame;
    // Mirrors the shared elements before their bounds are measured and before any thread starts,
    // and turns them back after all have joined.
    const PhotoMirror mirror(list, G.RealAnsichtOn && G.RealAnsichtUnten);

    // Drawing goes into the render bitmap; a canvas on it serves the grid,
    // the template and the hooks.
    QImage& bm = AggLayer().AggBitmap;
    pf::Canvas bmCanvas(bm);
    ApplyBoardViewMapping(bmCanvas);
    // The bitmap's origin is where WorldToScreen puts pixel (0, 0).
    const TPoint origin = G.ViewMode == 0 ? G.BoardScrollPos : G.ViewMode == 2 ? TPoint{} : G.ViewOrigin;
    bmCanvas.setViewportOrg(-origin.x, -origin.y);
    bmCanvas.setPen(canvas.pen());
    bmCanvas.setBrush(canvas.brush());
    const TRect view = ViewClip(viewSize);
    // Outside the board view the clip takes in everything, since those views paint the whole list.
    ListPaint lp(bmCanvas, list, G.ViewMode == 0 ? view : TRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});

    // Each element goes to the bands its bounds meet.
    const int width = bm.width(), height = bm.height();
    const BandPlan plan = PlanBands(height);
    // Rounding the rows up can save a band: 1000 rows in 45 planned bands give 23 rows each, so 44
    // bands suffice and the last has 11. The lower limit of 1 keeps an empty picture from dividing
    // by zero.
    const int rows = std::max(1, (height + plan.bands - 1) / plan.bands);
    const int bands = std::max(1, (height + rows - 1) / rows);
    std::vector<std::vector<TObjekt*>> buckets(static_cast<size_t>(bands));
    const double y0 = WorldToScreenY(0);
    for (TObjekt* o : list) {
        const TRect r = ObjektRect(*o);
        if (!lp.InClip(*o, r))
            continue;
        // The larger y is higher on the screen, so Bottom gives the first row.
        const double top = WorldToScreenY(r.Bottom) - BandMargin;
        const double bottom = WorldToScreenY(r.Top) + BandMargin;
        if (bottom < 0 || top >= height)
            continue;
        // With 42 rows per band, an element on rows 90..122 reaches from 85 to 127 with the margin
        // and goes to bands 2 and 3, although its bounds end before row 126. The outer loop
        // follows the list, so each bucket keeps the list order and overlaps look the same in
        // every band.
        const int b0 = std::clamp(int(std::floor(top / rows)), 0, bands - 1);
        const int b1 = std::clamp(int(std::floor(bottom / rows)), 0, bands - 1);
        for (int b = b0; b <= b1; ++b)
            buckets[size_t(b)].push_back(o);
    }
    const auto paintBand = [&](ListPaint& painter, pf::Canvas& cv, int b) {
        const int top = b * rows, bottom = std::min(height, top + rows);
        // Both the painter and the canvas are clipped, because the passes draw through either one.
        // An element in several bands therefore leaves pixels only in the rows of the band being
        // painted.
        AggLayer().Painter.clipBox(0, top, width, bottom);
        cv.selectClipRegion(pf::Region::rect(0, top, width, bottom));
        // The band in board units, a little larger for the lines that only
        // graze it.
        const double margin = BandMargin / G.Zoom;
        const TRect clip{view.Left, R(std::floor(-(bottom - y0) / G.Zoom - margin)), view.Right,
                         R(std::ceil(-(top - y0) / G.Zoom + margin))};
        painter.SetBand(&buckets[size_t(b)], clip, top, bottom);
        PaintBand(painter);
    };
    pf::Agg2D& painter = AggLayer().Painter;
    if (plan.threads == 1) {
        for (int b = 0; b < bands; ++b)
            paintBand(lp, bmCanvas, b);
    } else {
        lp.Prepare();
        // Hands out each band once to whichever thread is free. Bands have separate rows, so the
        // order in which they finish does not show in the picture.
        std::atomic<int> next{0};
        TColor lastGround = G.LayerPaintColor;
        std::mutex lastMutex;
        const TThreadGeometry geometry;
        const auto work = [&] {
            const TThreadGeometry::Applied same(geometry);
            // Built before SetThreadAggLayer, so that AggLayer() here still means the frame's
            // layer and not the thread's own.
            BandPainter band(bm, AggLayer(), bmCanvas);
            SetThreadAggLayer(&band.layer);
            ListPaint own(*band.canvas, lp);
            for (int b = next++; b < bands; b = next++) {
                paintBand(own, *band.canvas, b);
                // In a single pass the bottom band would be painted last, so its colour is the one
                // to hand back, whenever it is actually finished.
                if (b == bands - 1) {
                    const std::lock_guard lock(lastMutex);
                    lastGround = band.layer.GroundColour;
                }
            }
            // The layer lies on this function's stack, so the thread must let go of it before
            // returning; for the calling thread this also makes AggLayer() the frame's layer
            // again.
            SetThreadAggLayer(nullptr);
        };
        std::vector<std::thread> helpers;
        for (int t = 1; t < plan.threads; ++t)
            helpers.emplace_back(work);
        // The calling thread paints too, which is why one helper fewer is started.
        work();
        for (std::thread& t : helpers)
            t.join();
        // As a single pass would leave it: the last plane painted.
        G.LayerPaintColor = lastGround;
    }
    // Opens the clip again, which would otherwise stay on the last band painted.
    painter.clipBox(0, 0, width, height);
    bmCanvas.selectClipRegion(std::nullopt);

    if (direct)
        return;
    // Blits take logical coordinates: device pixels for the copy, then the
    // board mapping again.
    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
    canvas.bitBlt(0, 0, width, height, bm, 0, 0);
    ApplyBoardViewMapping(canvas);
}

void PaintObjekteGdi(pf::Canvas& canvas, TObjektList& list)
{
    ListPaint lp(canvas, list, CanvasClip(canvas));
    // Draws no rubber bands or milling paths, unlike PaintBand; PaintBoard adds them afterwards.
    lp.LayerPasses(false);
    lp.SelectedPass();
    if (G.RenderingConnectivity)
        return;
    lp.AfterSelection();
    ZeroPointMark(canvas);
}

void PhotoGroundPlaneGdi(ListPaint& lp)
{
    const int layer = PhotoSide().Copper;
    if (!AutoMasseOn(layer))
        return;
    const PhotoMirror mirror(lp.list_, G.RealAnsichtUnten);
    lp.GroundPlaneCutouts(layer, true);
}

}  // namespace

// --- Public routines ---

void ApplyBoardViewMapping(pf::Canvas& canvas)
{
    const TViewMapping m = SetBoardViewMapping();
    // The mode comes first, then the window extent, then the viewport extent, as an isotropic
    // mapping expects.
    canvas.setMapMode(pf::MapMode::Isotropic);
    canvas.setWindowExt(m.WindowExt.x, m.WindowExt.y);
    canvas.setViewportExt(m.ViewportExt.x, m.ViewportExt.y);
    canvas.setWindowOrg(m.WindowOrg.x, m.WindowOrg.y);
    canvas.setViewportOrg(m.ViewportOrg.x, m.ViewportOrg.y);
}

std::array<uint8_t, 7> LayerPaintOrder()
{
    // What comes later lies on top. The active layer comes after the other copper layers: 1 for
    // layers 1 and 2, 5 or 6 for themselves, otherwise 3. Layer 7 is last in every case.
    switch (G.ActiveLayer) {
    case 1:
    case 2: return {5, 6, 3, 1, 4, 2, 7};
    case 5: return {1, 3, 6, 5, 2, 4, 7};
    case 6: return {1, 3, 5, 6, 2, 4, 7};
    default: return {5, 6, 1, 3, 2, 4, 7};
    }
}

// Layers count from 1 and the array from 0. Numbers outside 1..7 give 0, so callers need no range
// test.
uint8_t AutoMasseOn(int layer) { return layer >= 1 && layer <= 7 ? G.AutoMasse[size_t(layer - 1)] : 0; }

void PaintBoardBackground(pf::Canvas& canvas, bool boardView)
{
    // Extends the fill by two pixels in the board view, so that rounding leaves no gap at the
    // right and bottom edges.
    const int a = boardView ? R(2 / G.Zoom) : 1;
    TColor colour = G.Colors[0];
    if (G.RealAnsichtOn) {
        const bool top = PhotoView.TopViewed;
        // Reads the photo colours in G, which PaintBoard copies from PhotoView beforehand; a
        // direct caller has to set them first.
        colour = (top && AutoMasseOn(1)) || (!top && AutoMasseOn(3)) ? G.PhotoMaskColor : G.PhotoBoardColor;
        G.LayerPaintColor = colour;
    } else if (AutoMasseOn(G.ActiveLayer)) {
        colour = G.RenderingConnectivity ? White : AggLayerColor(G.ActiveLayer);
        G.LayerPaintColor = colour;
    }
    canvas.brush().color = pf::TColor(colour);
    canvas.brush().style = pf::BrushStyle::Solid;
    // The board lies below the x axis, from y = 0 down to -PlatineHeight, hence the negative
    // height.
    canvas.fillRect(0, 0, G.PlatineWidth + a, -G.PlatineHeight - a);
}

void PaintGroundPlane(pf::Canvas& canvas, TObjektList& list)
{
    ListPaint lp(canvas, list, CanvasClip(canvas));
    if (G.RealAnsichtOn) {
        PhotoGroundPlaneGdi(lp);
        return;
    }
    // Paints only the cut-outs and spokes; the plane's own colour has to be there already, from
    // PaintBoardBackground.
    if (AutoMasseOn(G.ActiveLayer))
        lp.GroundPlaneCutouts(G.ActiveLayer, false);
}

void PaintPhotoView(pf::Canvas& canvas, TObjektList& list)
{
    // The steps below recolour the layer table so that PaintObjekt draws all layers in one colour
    // at a time; this puts the caller's colours back on leaving.
    pf::ScopedRestore<TColorTable> colours(G.Colors);
    ListPaint lp(canvas, list, CanvasClip(canvas));
    const PhotoLayers side = PhotoSide();
    const int a = side.Copper, b = side.FarCopper, c = side.FarSilk, d = side.Silk;
    const bool mirror = G.RealAnsichtUnten;
    const auto setLayers = [](TColor colour) {
        for (int l = 1; l <= 6; ++l)
            G.Colors[size_t(l)] = colour;
    };
    const auto paint = [&](auto&& pred) {
        for (TObjekt* o : list) {
            // Tested before the element is mirrored, so the cached result belongs to its normal
            // state. Mirroring around each single call leaves the list unchanged between elements.
            if (!pred(*o) || !lp.InClip(*o))
                continue;
            if (mirror)
                MirrorForPhotoView(*o);
            PaintObjekt(*o, canvas);
            if (mirror)
                MirrorForPhotoView(*o);
        }
    };
    setLayers(G.PhotoBoardShade);
    canvas.pen().mode = pf::PenMode::Copy;
    if (PhotoView.XRay)
        paint([&](const TObjekt& o) {
            return !o.KeepOut && (o.Layer == b || o.Layer == 5 || o.Layer == 6 || (PhotoView.WithSilk && o.Layer == c));
        });
    setLayers(G.PhotoMaskColor);
    // Copper under the solder mask comes first in the mask colour, then copper with an opening in
    // the finish colour, so that bare pads lie on top of covered tracks.
    paint([&](const TObjekt& o) { return ObjektOnLayer(o, a) && !o.SolderMask && !o.KeepOut; });
    setLayers(PhotoView.FinishColor);
    paint([&](const TObjekt& o) { return ObjektOnLayer(o, a) && o.SolderMask && !o.KeepOut; });
    if (PhotoView.WithSilk) {
        G.Colors[2] = G.Colors[4] = G.PhotoSilkColor;
        paint([&](const TObjekt& o) { return o.Layer == d; });
    }
    G.Colors[7] = Black;
    paint([](const TObjekt& o) { return o.Layer == 7; });
    pf::Pen& pen = canvas.pen();
    pen.style = pf::PenStyle::Solid;
    pen.width = 0;
    pen.color = pf::clBlack;
    canvas.brush().color = pf::clWhite;
    canvas.brush().style = pf::BrushStyle::Solid;
    // Holes are last because they go through everything painted so far.
    for (TObjekt* o : list) {
        if (o->Kind != KindPad || !IsCopperLayer(o->Layer) || !lp.InClip(*o))
            continue;
        if (mirror)
            MirrorForPhotoView(*o);
        const double r = o->Size2;
        canvas.ellipse(R(o->Pos.x - r), R(o->Pos.y + r), R(o->Pos.x + r), R(o->Pos.y - r));
        if (mirror)
            MirrorForPhotoView(*o);
    }
}

void DrawRatsNest(pf::Canvas& canvas, const TObjektList& list)
{
    // Works the lines out anew and draws them all without a clip test, unlike ListPaint::RatsNest.
    for (const TRatsLine& l : RatsNestLines(list))
        DrawRatsLine(canvas, l);
}

void DrawCentreMark(pf::Canvas& canvas, TFPoint p)
{
    if (G.Antialias) {
        const TFPoint c = PixelCentre(AggScreen(p));
        // The arms are as long as in the plain view, 5000 units, but rounded to whole pixels: 50
        // at a zoom of 0.01.
        const double e = R(G.Zoom * 5000);
        AggDrawLine(MakeFPoint(c.x - e, c.y), MakeFPoint(c.x + e, c.y), G.MarkColor, false, 1);
        AggDrawLine(MakeFPoint(c.x, c.y - e), MakeFPoint(c.x, c.y + e), G.MarkColor, false, 1);
        return;
    }
    ThinPen pen(canvas, G.MarkColor);
    const int px = R(1 / G.Zoom);
    const int x = R(p.x), y = R(p.y);
    canvas.moveTo(x - 5000, y);
    canvas.lineTo(x + 5000 + px, y);
    canvas.moveTo(x, y - 5000);
    canvas.lineTo(x, y + 5000 + px);
}

void MirrorForPhotoView(TObjekt& obj)
{
    // Only the anti-aliased view moves the geometry, about the board's vertical centre line; the
    // plain view gets just the exchange for rings. Both steps undo themselves when repeated, which
    // PhotoMirror and PaintPhotoView depend on.
    if (G.Antialias)
        MirrorObjektH(obj, MakeFPoint(G.PlatineWidth / 2.0, 0));
    if (obj.Kind == KindRing)
        std::swap(obj.Spokes, obj.Width);
}

void PaintObjekte(pf::Canvas& canvas, TObjektList& list, QSize viewSize, QImage* target)
{
    // The plain way draws on the canvas alone and uses neither the size nor the target.
    if (G.Antialias)
        PaintObjekteAgg(canvas, list, viewSize, target);
    else
        PaintObjekteGdi(canvas, list);
}

void PaintBoard(pf::Canvas& canvas, QSize viewSize, QImage* target)
{
    ApplyBoardViewMapping(canvas);
    if (G.RealAnsichtOn && G.Antialias) {
        // Background, plane and elements all come from PaintBand here, so nothing is painted
        // beforehand.
        PaintObjekte(canvas, G.Objekte, viewSize, target);
    } else if (G.RealAnsichtOn) {
        G.PhotoBoardColor = PhotoView.BoardColor;
        G.PhotoMaskColor = PhotoView.MaskColor;
        G.PhotoSilkColor = PhotoView.SilkColor;
        const TColor b = PhotoView.BoardColor;
        // Darkens one colour channel by 20 without going below zero and puts it back in its place:
        // 80 becomes 60, and 16 becomes 0.
        const auto down = [](TColor c, int shift) { return TColor(std::max(0, int((c >> shift) & 0xFF) - 20)) << shift; };
        G.PhotoBoardShade = down(b, 0) | down(b, 8) | down(b, 16);
        PaintBoardBackground(canvas, true);
        PaintGroundPlane(canvas, G.Objekte);
        PaintPhotoView(canvas, G.Objekte);
    } else if (!G.Antialias) {
        PaintBoardBackground(canvas, true);
        if (BoardPaintHooks.PaintTemplate)
            BoardPaintHooks.PaintTemplate(canvas);
        // Follows the template so that clearances are cut out of it as well, and precedes the
        // grid, which stays visible in them.
        PaintGroundPlane(canvas, G.Objekte);
        if (BoardPaintHooks.DrawGrid)
            BoardPaintHooks.DrawGrid(canvas);
        PaintObjekte(canvas, G.Objekte, viewSize, target);
        DrawRatsNest(canvas, G.Objekte);
        if (BoardPaintHooks.DrawMillingPaths)
            BoardPaintHooks.DrawMillingPaths(canvas);
    } else {
        PaintObjekte(canvas, G.Objekte, viewSize, target);
    }
}

QImage RenderBoardImage(double pixelsPerMm, QSize size)
{
    // Zoom, view mode and scroll position return to their old values on every way out. At 20
    // pixels per mm the zoom is 0.002, and a board 1000000 units wide gives 2000 pixels.
    pf::ScopedValue<double> zoom(G.Zoom, pixelsPerMm / 10000.0);
    pf::ScopedValue<uint8_t> viewMode(G.ViewMode, 0);
    pf::ScopedValue<TPoint> scroll(G.BoardScrollPos, TPoint{});
    // Without a valid size the picture takes in the whole board, rounded up and at least one pixel
    // each way.
    const int w = size.isValid() ? size.width() : std::max(1, R(std::ceil(G.PlatineWidth * G.Zoom)));
    const int h = size.isValid() ? size.height() : std::max(1, R(std::ceil(G.PlatineHeight * G.Zoom)));
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return image;  // more memory than there is
    // The plain view fills only the board's rectangle, so a larger picture needs its background
    // from here.
    image.fill(pf::toQRgb(pf::TColor(G.Colors[0] & 0xFFFFFF)));
    pf::Canvas canvas(image);
    // The image is also passed as the target; its size matches by definition, so the anti-aliased
    // view draws straight into it.
    PaintBoard(canvas, image.size(), &image);
    return image;
}

}  // namespace plq
