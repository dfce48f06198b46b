#include "platiq/model/connectivity.h"

#include "platform/canvas.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/objekt_paint.h"
#include "platiq/model/outline.h"
#include "platiq/model/spoke_paint.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace plq {

namespace {

constexpr int CopperLayers[] = {1, 3, 5, 6};
// Pixels along the longer board side of a layer bitmap.
constexpr int BitmapSide = 5000;

bool IsPadKind(const TObjekt& o) { return o.Kind == KindPad || o.Kind == KindSmdPad; }
bool IsThermalPad(const TObjekt& o) { return IsPadKind(o) && o.Thermal; }

// Elements that carry no copper of their own for the search.
bool NeverConducts(const TObjekt& o) { return o.KeepOut || IsMaskOnlyZone(o) || IsBareHole(o); }

TRect RectOnLayer(const TObjekt& o, int layer)
{
    pf::ScopedValue active(G.ActiveLayer, uint8_t(layer));
    return ObjektRect(o);
}

// The rectangle the element reaches on any copper layer it lies on; empty
// when it lies on none.
TRect CopperRect(const TObjekt& o)
{
    TRect r;
    bool any = false;
    for (int layer : CopperLayers) {
        if (!ObjektOnLayer(o, layer))
            continue;
        const TRect l = RectOnLayer(o, layer);
        if (!any) {
            r = l;
            any = true;
        } else {
            r.Left = std::min(r.Left, l.Left);
            r.Top = std::min(r.Top, l.Top);
            r.Right = std::max(r.Right, l.Right);
            r.Bottom = std::max(r.Bottom, l.Bottom);
        }
    }
    return r;
}

// Only elements without clearance, and pads with thermal spokes, touch the
// ground plane.
bool TouchesGroundPlane(const TObjekt& o) { return (o.Clearance == 0 || IsThermalPad(o)) && !NeverConducts(o); }

// Keep-out elements show as outlines while selected, and a selected keep-out
// track or ring is not cut out at all; the plane must not depend on that.
class ScopedUnselectedKeepOuts {
public:
    ScopedUnselectedKeepOuts(const TObjektList& list, int layer)
    {
        for (TObjekt* o : list) {
            if (!o->KeepOut || !ObjektOnLayer(*o, layer))
                continue;
            Unselect(o);
            for (TObjekt* s : o->Strokes)
                Unselect(s);
        }
    }
    ~ScopedUnselectedKeepOuts()
    {
        for (TObjekt* o : saved_)
            o->Selected = 1;
    }
    ScopedUnselectedKeepOuts(const ScopedUnselectedKeepOuts&) = delete;
    ScopedUnselectedKeepOuts& operator=(const ScopedUnselectedKeepOuts&) = delete;

private:
    void Unselect(TObjekt* o)
    {
        if (!o->Selected)
            return;
        saved_.push_back(o);
        o->Selected = 0;
    }
    std::vector<TObjekt*> saved_;
};

}  // namespace

// --- Layer bitmap ---

TLayerBitmap::TLayerBitmap(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), wordsPerRow_((width_ + 63) / 64)
{
    const size_t words = size_t(wordsPerRow_) * size_t(height_);
    pixels_.assign(words, 0);
    filled_.assign(words, 0);
    // MonoLSB holds pixel x in bit x % 8 of byte x / 8: on our little-endian
    // targets, bit x % 64 of word x / 64.
    static_assert(std::endian::native == std::endian::little);
    image_ = QImage(reinterpret_cast<uchar*>(pixels_.data()), width_, height_, wordsPerRow_ * 8,
                    QImage::Format_MonoLSB);
    image_.setColorTable({0xFF000000u, 0xFFFFFFFFu});
}

bool TLayerBitmap::White(int x, int y) const
{
    if (!Inside(x, y))
        return false;
    return (pixels_[Word(x, y)] & Bit(x)) != 0;
}

bool TLayerBitmap::Filled(int x, int y) const
{
    if (!Inside(x, y))
        return false;
    return (filled_[Word(x, y)] & Bit(x)) != 0;
}

int TLayerBitmap::RunStart(int x, int y) const
{
    // Walk left over whole words of white.
    size_t w = Word(x, y);
    const size_t first = Word(0, y);
    // Bits at and below x of the current word.
    uint64_t bits = ~pixels_[w] & (Bit(x) | (Bit(x) - 1));
    while (bits == 0) {
        if (w == first)
            return 0;
        --w;
        bits = ~pixels_[w];
    }
    // The highest black bit ends the run; the run starts just above it.
    const int black = int(w - first) * 64 + 63 - std::countl_zero(bits);
    return black + 1;
}

int TLayerBitmap::RunEnd(int x, int y) const
{
    size_t w = Word(x, y);
    const size_t last = Word(width_ - 1, y);
    uint64_t bits = ~pixels_[w] & ~(Bit(x) - 1);
    while (bits == 0) {
        if (w == last)
            return width_ - 1;
        ++w;
        bits = ~pixels_[w];
    }
    const int black = int(w - Word(0, y)) * 64 + std::countr_zero(bits);
    return std::min(black, width_) - 1;
}

int TLayerBitmap::NextWhite(int x, int last, int y) const
{
    if (x > last)
        return -1;
    size_t w = Word(x, y);
    const size_t end = Word(last, y);
    uint64_t bits = pixels_[w] & ~(Bit(x) - 1);
    while (bits == 0) {
        if (w == end)
            return -1;
        ++w;
        bits = pixels_[w];
    }
    const int found = int(w - Word(0, y)) * 64 + std::countr_zero(bits);
    return found <= last ? found : -1;
}

void TLayerBitmap::FillSpan(int x0, int x1, int y)
{
    for (int x = x0; x <= x1;) {
        const size_t w = Word(x, y);
        const int wordEnd = std::min(x1, (x | 63));
        const int n = wordEnd - x + 1;
        const uint64_t mask = (n == 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1)) << (x & 63);
        pixels_[w] &= ~mask;
        filled_[w] |= mask;
        x = wordEnd + 1;
    }
}

int64_t TLayerBitmap::FloodFill(int x, int y)
{
    if (!White(x, y))
        return 0;
    int64_t count = 0;
    struct Seed {
        int x, y;
    };
    std::vector<Seed> work{{x, y}};
    while (!work.empty()) {
        const Seed s = work.back();
        work.pop_back();
        if (!White(s.x, s.y))
            continue;
        const int x0 = RunStart(s.x, s.y);
        const int x1 = RunEnd(s.x, s.y);
        FillSpan(x0, x1, s.y);
        count += x1 - x0 + 1;
        // One seed for every white run that touches the span above or below.
        for (int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= height_)
                continue;
            for (int nx = NextWhite(x0, x1, ny); nx >= 0;) {
                work.push_back({nx, ny});
                const int end = RunEnd(nx, ny);
                nx = NextWhite(end + 1, x1, ny);
            }
        }
    }
    return count;
}

// --- Rendering ---

std::unique_ptr<TLayerBitmap> RenderLayerBitmap(int layer)
{
    ScopedPaintFlag aa(G.Antialias, 0);
    const int32_t width = std::max<int32_t>(G.PlatineWidth, 1);
    const int32_t height = std::max<int32_t>(G.PlatineHeight, 1);
    const double s = double(std::max(width, height)) / BitmapSide;
    auto bitmap = std::make_unique<TLayerBitmap>(num::rnd(width / s), num::rnd(height / s));
    const uchar* const pixels = bitmap->Image().constBits();

    {
        pf::Canvas canvas(bitmap->Image());
        canvas.setMapMode(pf::MapMode::Isotropic);
        canvas.setWindowExt(width, -height);
        canvas.setViewportExt(bitmap->Width(), bitmap->Height());
        canvas.setWindowOrg(0, 0);
        canvas.setViewportOrg(0, 0);
        bitmap->SetBoardMapping(canvas.mapping());

        ScopedPaintFlag rendering(G.RenderingConnectivity, 1);
        ScopedUnselectedKeepOuts keepOuts(G.Objekte, layer);
        canvas.brush().color = pf::clWhite;
        canvas.brush().style = pf::BrushStyle::Solid;
        canvas.fillRect(0, 0, width + 1, -height - 1);

        const auto onLayer = [&](const TObjekt& o) { return ObjektOnLayer(o, layer) && !IsMaskOnlyZone(o); };
        for (TObjekt* o : G.Objekte) {
            if (!onLayer(*o))
                continue;
            if (o->KeepOut)
                PaintObjekt(*o, canvas);
            PaintObjektClearance(*o, canvas);
        }
        for (TObjekt* o : G.Objekte) {
            if (!onLayer(*o) || !o->Thermal)
                continue;
            if (o->Kind == KindPad)
                PaintPadThermals(*o, canvas, layer);
            else if (o->Kind == KindSmdPad)
                PaintSmdThermals(*o, canvas);
        }
        for (TObjekt* o : G.Objekte)
            if (onLayer(*o) && !o->KeepOut)
                PaintObjekt(*o, canvas);
    }
    // The flood fill reads the pixels where the painters wrote them.
    if (bitmap->Image().constBits() != pixels)
        throw std::logic_error("layer bitmap detached from its pixels");
    return bitmap;
}

bool LayerBitmapAnchor(const TLayerBitmap& bitmap, const TObjekt& obj, QPoint& pixel)
{
    TPoint p;
    if (!ObjektSeedPoint(obj, p))
        return false;
    pixel = bitmap.BoardMapping().toDevice(QPoint(p.x, p.y));
    return true;
}

bool GroundPlaneConnects(TLayerBitmap& bitmap, const TObjekt& a, const TObjekt& b)
{
    QPoint pa, pb;
    if (!LayerBitmapAnchor(bitmap, a, pa) || !LayerBitmapAnchor(bitmap, b, pb))
        return false;
    bitmap.FloodFill(pa.x(), pa.y());
    // Filled, not merely black: a black pixel under b's anchor may be a
    // clearance that b itself does not cover.
    return bitmap.Filled(pb.x(), pb.y());
}

// --- Outline overlap ---

namespace {

// Pads with thermal relief get an outline built for the layer at hand; the
// others keep theirs in the cache.
class LayerOutline {
public:
    explicit LayerOutline(TObjekt& o)
    {
        if (IsThermalPad(o)) {
            o.OutlineCache.reset();
            own_ = ObjektOutline(o, 1);
            poly_ = &own_;
        } else {
            poly_ = &CachedObjektOutline(o);
        }
    }
    const pf::TPolygon32& Get() const { return *poly_; }

private:
    pf::TPolygon32 own_;
    const pf::TPolygon32* poly_ = nullptr;
};

}  // namespace

bool OutlinesOverlapOnLayer(TObjekt& a, TObjekt& b, int layer)
{
    pf::ScopedValue active(G.ActiveLayer, uint8_t(layer));
    if (!RectsOverlap(ObjektRect(a), ObjektRect(b)))
        return false;
    const LayerOutline oa(a);
    const LayerOutline ob(b);
    return PolygonsOverlap(oa.Get(), ob.Get());
}

// --- The search ---

// The elements that step into the direct copper test, by the rectangle they
// reach on their copper layers, in a grid of cells; an element spanning many
// cells is kept aside and tried for every query.
class TConnectivitySearch::RectIndex {
public:
    explicit RectIndex(const TObjektList& list)
    {
        for (int i = 0; i < list.Count(); ++i) {
            const TObjekt& o = *list[i];
            if (NeverConducts(o) || IsHiddenComponentText(o))
                continue;
            const TRect r = CopperRect(o);
            if (!IsEmptyRect(r))
                all_.push_back({i, r, list[i]});
        }
        if (all_.empty())
            return;
        int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
        for (const Entry& e : all_) {
            x0 = std::min<int64_t>(x0, e.rect.Left);
            y0 = std::min<int64_t>(y0, e.rect.Top);
            x1 = std::max<int64_t>(x1, e.rect.Right);
            y1 = std::max<int64_t>(y1, e.rect.Bottom);
        }
        const int side = std::clamp(int(std::ceil(std::sqrt(double(all_.size())))), 1, 1024);
        x0_ = x0;
        y0_ = y0;
        cell_ = std::max<int64_t>(1, (std::max(x1 - x0, y1 - y0) + side) / side);
        nx_ = int((x1 - x0) / cell_) + 1;
        ny_ = int((y1 - y0) / cell_) + 1;

        std::vector<int> counts(size_t(nx_) * size_t(ny_) + 1, 0);
        const auto forCells = [&](const Cells& c, auto&& f) {
            for (int cy = c.y0; cy <= c.y1; ++cy)
                for (int cx = c.x0; cx <= c.x1; ++cx)
                    f(size_t(cy) * size_t(nx_) + size_t(cx));
        };
        for (size_t p = 0; p < all_.size(); ++p) {
            const Cells c = CellsOf(all_[p].rect);
            if (c.Count() > MaxEntryCells) {
                big_.push_back(int(p));
                continue;
            }
            forCells(c, [&](size_t k) { ++counts[k + 1]; });
        }
        for (size_t k = 1; k < counts.size(); ++k)
            counts[k] += counts[k - 1];
        start_ = counts;
        items_.resize(size_t(counts.back()));
        for (size_t p = 0; p < all_.size(); ++p) {
            const Cells c = CellsOf(all_[p].rect);
            if (c.Count() <= MaxEntryCells)
                forCells(c, [&](size_t k) { items_[size_t(counts[k]++)] = int(p); });
        }
    }

    // The first element at or after list index `from` that is not selected
    // and whose rectangle meets r; -1 when there is none.
    int Next(const TRect& r, int from) const
    {
        if (all_.empty() || IsEmptyRect(r))
            return -1;
        const int first = int(std::lower_bound(all_.begin(), all_.end(), from,
                                               [](const Entry& e, int i) { return e.index < i; }) -
                              all_.begin());
        const int n = int(all_.size());
        int best = n;
        const auto scan = [&](const int* begin, const int* end) {
            for (const int* p = std::lower_bound(begin, end, first); p != end && *p < best; ++p)
                if (Fits(all_[size_t(*p)], r)) {
                    best = *p;
                    return;
                }
        };
        const Cells c = CellsOf(r);
        if (c.x0 > c.x1 || c.y0 > c.y1)
            return -1;
        if (c.Count() > MaxQueryCells) {
            for (int p = first; p < n; ++p)
                if (Fits(all_[size_t(p)], r))
                    return all_[size_t(p)].index;
            return -1;
        }
        scan(big_.data(), big_.data() + big_.size());
        for (int cy = c.y0; cy <= c.y1; ++cy)
            for (int cx = c.x0; cx <= c.x1; ++cx) {
                const size_t k = size_t(cy) * size_t(nx_) + size_t(cx);
                scan(items_.data() + start_[k], items_.data() + start_[k + 1]);
            }
        return best < n ? all_[size_t(best)].index : -1;
    }

private:
    struct Entry {
        int index;
        TRect rect;
        const TObjekt* obj;
    };
    struct Cells {
        int x0, y0, x1, y1;
        int64_t Count() const { return int64_t(x1 - x0 + 1) * (y1 - y0 + 1); }
    };
    static constexpr int64_t MaxEntryCells = 64;
    static constexpr int64_t MaxQueryCells = 256;

    static bool Fits(const Entry& e, const TRect& r) { return !e.obj->Selected && RectsOverlap(e.rect, r); }

    // The cells a rectangle covers, clipped to the grid (x0 > x1 when it
    // misses the grid).
    Cells CellsOf(const TRect& r) const
    {
        const auto cell = [&](int64_t v, int64_t origin, int count) {
            return int(std::clamp<int64_t>((v - origin) / cell_ - (v < origin ? 1 : 0), -1, count));
        };
        Cells c{cell(r.Left, x0_, nx_), cell(r.Top, y0_, ny_), cell(r.Right, x0_, nx_), cell(r.Bottom, y0_, ny_)};
        c.x0 = std::max(c.x0, 0);
        c.y0 = std::max(c.y0, 0);
        c.x1 = std::min(c.x1, nx_ - 1);
        c.y1 = std::min(c.y1, ny_ - 1);
        return c;
    }

    std::vector<Entry> all_;  // in list order
    std::vector<int> big_;    // positions in all_
    std::vector<int> start_;  // per cell, its first item
    std::vector<int> items_;  // positions in all_, cell by cell, ascending
    int64_t x0_ = 0, y0_ = 0, cell_ = 1;
    int nx_ = 0, ny_ = 0;
};

// One element being searched from: where it has got to in its three steps.
struct TConnectivitySearch::Frame {
    enum Stage : uint8_t { Links, Direct, Plane, Done };
    int index = 0;
    Stage stage = Links;
    int pos = 0;        // next link, list index or plane candidate
    int layerSlot = 0;  // plane: which of the copper layers
    TRect reach;        // direct: the element's rectangle on its copper layers
};

TConnectivitySearch::TConnectivitySearch() : list_(G.Objekte) {}

TConnectivitySearch::~TConnectivitySearch() = default;

bool TConnectivitySearch::LayerBitmapValid(int layer) const
{
    return layer >= 1 && layer <= 7 && bitmaps_[size_t(layer - 1)] != nullptr;
}

const TLayerBitmap* TConnectivitySearch::LayerBitmap(int layer) const
{
    return LayerBitmapValid(layer) ? bitmaps_[size_t(layer - 1)].get() : nullptr;
}

TLayerBitmap& TConnectivitySearch::Bitmap(int layer)
{
    auto& b = bitmaps_[size_t(layer - 1)];
    if (!b)
        b = RenderLayerBitmap(layer);
    return *b;
}

void TConnectivitySearch::MarkConnected(int index)
{
    if (index < 0 || index >= list_.Count())
        return;
    // A search that failed half-way leaves no stale frames behind.
    struct ClearStack {
        std::vector<Frame>& s;
        ~ClearStack() { s.clear(); }
    } clear{stack_};
    if (!index_)
        index_ = std::make_unique<RectIndex>(list_);
    Enter(index);
    while (!stack_.empty()) {
        Frame& f = stack_.back();
        switch (f.stage) {
        case Frame::Links: StepLinks(f); break;
        case Frame::Direct: StepDirect(f); break;
        case Frame::Plane: ConnectViaGroundPlane(f); break;
        case Frame::Done: stack_.pop_back(); break;
        }
    }
}

void TConnectivitySearch::Enter(int index)
{
    list_[index]->Selected = 1;
    if (entered_)
        entered_->push_back(index);
    Frame f;
    f.index = index;
    stack_.push_back(f);
}

int TConnectivitySearch::IndexOf(const TObjekt* obj)
{
    if (positions_.empty())
        for (int i = 0; i < list_.Count(); ++i)
            positions_.emplace(list_[i], i);
    const auto it = positions_.find(obj);
    return it == positions_.end() ? -1 : it->second;
}

// Each step returns true when it entered an element (the frame reference is
// then stale), false when it moved on to its next stage.
bool TConnectivitySearch::StepLinks(Frame& f)
{
    TObjekt& e = *list_[f.index];
    if (G.TestToolActive && G.TestRatsNest && IsPadKind(e)) {
        while (f.pos < int(e.Links.size())) {
            TObjekt* link = e.Links[size_t(f.pos++)];
            if (!link || link->Selected)
                continue;
            const int i = IndexOf(link);
            if (i < 0)
                continue;
            Enter(i);
            return true;
        }
    }
    if (G.ToolMode != 11)
        InvalidateObjektAt(f.index, list_);
    f.stage = Frame::Direct;
    f.pos = 0;
    f.reach = CopperRect(e);
    return false;
}

bool TConnectivitySearch::StepDirect(Frame& f)
{
    TObjekt& e = *list_[f.index];
    for (;;) {
        const int q = index_->Next(f.reach, f.pos);
        if (q < 0)
            break;
        f.pos = q + 1;
        TObjekt& other = *list_[q];
        // The index holds conducting elements only and skips selected ones.
        if (!ShareCopperLayer(other, e))
            continue;
        if (G.DrcConnectivity && !other.Connected.empty())
            continue;
        for (int layer : CopperLayers) {
            if (ObjektOnLayer(e, layer) && ObjektOnLayer(other, layer) && OutlinesOverlapOnLayer(e, other, layer)) {
                Enter(q);
                return true;
            }
        }
    }
    f.stage = TouchesGroundPlane(e) ? Frame::Plane : Frame::Done;
    f.pos = 0;
    f.layerSlot = 0;
    return false;
}

bool TConnectivitySearch::ConnectViaGroundPlane(Frame& f)
{
    TObjekt& e = *list_[f.index];
    for (; f.layerSlot < int(std::size(CopperLayers)); ++f.layerSlot, f.pos = 0) {
        const int layer = CopperLayers[f.layerSlot];
        if (!ObjektOnLayer(e, layer) || !G.AutoMasse[size_t(layer - 1)])
            continue;
        PlaneCandidates& c = Candidates(layer);
        for (;;) {
            const int p = NextUnselected(c, f.pos);
            if (p >= int(c.items.size()))
                break;
            f.pos = p + 1;
            const int q = c.items[size_t(p)];
            if (GroundPlaneConnects(Bitmap(layer), e, *list_[q])) {
                Enter(q);
                return true;
            }
        }
    }
    f.stage = Frame::Done;
    return false;
}

TConnectivitySearch::PlaneCandidates& TConnectivitySearch::Candidates(int layer)
{
    PlaneCandidates& c = candidates_[size_t(layer - 1)];
    if (c.built)
        return c;
    c.built = true;
    for (int i = 0; i < list_.Count(); ++i) {
        const TObjekt& o = *list_[i];
        // A hidden component label is never entered, through the plane neither.
        if (TouchesGroundPlane(o) && !IsHiddenComponentText(o) && ObjektOnLayer(o, layer))
            c.items.push_back(i);
    }
    c.next.resize(c.items.size());
    for (size_t k = 0; k < c.next.size(); ++k)
        c.next[k] = int(k);
    return c;
}

int TConnectivitySearch::NextUnselected(PlaneCandidates& c, int pos)
{
    // next[k] == k: not known to be selected; otherwise it points past a run
    // of selected candidates. The selection only grows during a search.
    const int n = int(c.items.size());
    int r = pos;
    while (r < n) {
        if (c.next[size_t(r)] != r)
            r = c.next[size_t(r)];
        else if (list_[c.items[size_t(r)]]->Selected) {
            c.next[size_t(r)] = r + 1;
            ++r;
        } else
            break;
    }
    for (int k = pos; k < r && k < n;) {
        const int nx = c.next[size_t(k)];
        c.next[size_t(k)] = r;
        k = nx;
    }
    return r;
}

void FindConnected(int index)
{
    TConnectivitySearch search;
    search.MarkConnected(index);
}

}  // namespace plq
