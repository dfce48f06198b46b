// TBibo: the library panel's page of symbols laid out in a grid of cells,
// painted and hit-tested without a widget.
#include "wirla/library/bibo.h"

#include "platform/binary_io.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/numbering.h"
#include "wirla/elements/relink.h"
#include "wirla/elements/state.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace wirla {

// Lays library symbols out in columns, scales each to its cell, draws it, and tells which cell
// lies under a point. The element list owns the symbols and their child parts; Symbols and Marked
// hold bare pointers into it, so code that changes the list must renew them, as RebuildSymbolList
// does. A layout pass, painting or only measuring, moves the symbols to their cells and fills
// CellBottoms, which SymbolAt, CellRect and CellHeight read, so one must run before them.
// Selecting marks a symbol with its children, and that group is what gets written or deleted.
bool IsSymbol(const TElement& e) { return e.Kind == kBauteil && !static_cast<const TBauteil&>(e).Parent; }

QString SymbolCaption(const TElement& e)
{
    return e.Kind == kBauteil ? static_cast<const TBauteil&>(e).LibraryCaption : QString();
}

namespace {

TBauteil* AsComponent(TElement* e) { return e && e->Kind == kBauteil ? static_cast<TBauteil*>(e) : nullptr; }

// A symbol with the child parts that travel with it.
std::vector<TElement*> Family(TElement* s)
{
    std::vector<TElement*> out{s};
    if (TBauteil* c = AsComponent(s))
        out.insert(out.end(), c->Children.begin(), c->Children.end());
    return out;
}

}  // namespace

void LinkComponents(TElementList& list, size_t firstNew)
{
    std::vector<TBauteil*> all, loaded;
    for (size_t i = 0; i < list.size(); ++i)
        if (TBauteil* c = AsComponent(list[i].get())) {
            all.push_back(c);
            if (i >= firstNew)
                loaded.push_back(c);
        }
    RelinkParents<TBauteil>(all, loaded, [] { return int32_t(QRandomGenerator::global()->bounded(0x7FFFFFF8)); });
    // The reader's list would otherwise keep pointers to elements that
    // another owner may free.
    G.LoadedComponents.clear();
}

TBibo::TBibo()
{
    IsLibraryPanel = 1;
    Page().Zoom = 1.0f;
}

void TBibo::DragSourceMoved()
{
    if (EraseDropMarker)
        EraseDropMarker();
}

bool TBibo::IsMarked(const TElement* e) const { return std::find(Marked.begin(), Marked.end(), e) != Marked.end(); }

namespace {

// The switch is global, so it is set for this one call and then put back; fitting and placing a
// symbol thus work from the same bounds.
TFloatRect BoundsOf(TElement& e, pf::Canvas* canvas)
{
    pf::ScopedValue withPen(G.BoundsWithPen, uint8_t(1));
    return e.GetBounds(canvas);
}

}  // namespace

double TBibo::FitScale(TElement& symbol, int a, int b) const
{
    const int m = CellMargin();
    const TFloatRect r = BoundsOf(symbol, paintCanvas_);
    // At least 1, so a symbol without width or height cannot cause a division by zero.
    const double w = std::max(1.0, double(r.Right) - r.Left);
    const double h = std::max(1.0, double(r.Bottom) - r.Top);
    // The tighter side decides: with a 63 pixel cell, margin 6 and a symbol of 100 by 50, the
    // ratios are 0.51 and 1.02, so the scale is 0.51. A 10 by 10 symbol would give 5.1 and is held
    // at 2.
    double s = std::min((a - 2.0 * m) / w, (b - 2.0 * m) / h);
    s = std::min(s, 2.0);
    s = num::rndf(s * 1000) / 1000;
    // Callers divide by the scale, so it must stay above zero even where rounding or a height
    // smaller than the two margins leaves zero or less.
    return std::max(s, 0.01);
}

// Returns the bottom of the cell's content in pixels. Placing changes the symbol's own coordinates
// for good, in a measuring pass too; a repeated pass puts it in the same place because the shift
// is worked out from the current bounds.
int TBibo::PaintSymbolCell(pf::Canvas& canvas, TElement& s, int top, int c)
{
    pf::ScopedValue preview(G.LibraryPreview, uint8_t(1));
    TBauteil* component = AsComponent(&s);
    bool noLabel = false;
    // The references fall back to a local flag when there is no component or its ParentId is not
    // above zero, so the scoped values below work in either case and then change no label setting.
    bool& showDesignator = component && component->ParentId > 0 ? component->ShowDesignator : noLabel;
    bool& showValue = component && component->ParentId > 0 ? component->ShowValue : noLabel;
    pf::ScopedValue hideDesignator(showDesignator, false), hideValue(showValue, false);
    const int W = CellWidth(), m = CellMargin();
    const double z = FitScale(s, W, W);
    Page().Zoom = float(z);
    TFloatRect b = BoundsOf(s, &canvas);
    // In world units: the free pixel width divided by the scale, less the symbol's width, halved
    // to centre it. In the 63 pixel cell at 0.51, a symbol 100 wide leaves 51 / 0.51 - 100 = 0.
    const double ox = ((W - 2.0 * m) / z - (double(b.Right) - b.Left)) / 2;
    double oy = Columns > 1 ? ((W - 2.0 * m) / z - (double(b.Bottom) - b.Top)) / 2 : 0;
    // With hints, LayoutSymbols does not add the margin to top, so it is added here.
    if (NamesAsHints)
        oy += m / z;
    s.MoveBy({float(m / z - b.Left + ox + W * c / z), float(top / z - b.Top + oy)});
    b = BoundsOf(s, &canvas);

    const QString caption = SymbolCaption(s);
    const bool drawCaption = !caption.isEmpty() && !NamesAsHints;
    pf::Font font;
    if (drawCaption) {
        font.name = QStringLiteral("ARIAL");
        font.color = 0xFF0000;
        font.height = -std::min(24, num::rndClamp(W / 6.0));
        canvas.setMapMode(pf::MapMode::Text);
        canvas.setFont(font);
        while (canvas.textWidth(caption) > 0.94 * W && std::abs(font.height) > 4) {
            font.height = -(std::abs(font.height) - 1);
            canvas.setFont(font);
        }
    }
    int R;
    // Cells are square with several columns; in a single column the height follows the picture,
    // plus room for a caption.
    if (Columns > 1) {
        R = top + W;
    } else {
        R = num::rndClamp(double(b.Bottom) * z);
        if (drawCaption)
            R += std::abs(pf::Font().height) + m;
    }
    if (Measuring)
        return R;
    const QRect clip = canvas.clipBox();
    const int y0 = num::rndClamp(double(b.Top) * z), y1 = num::rndClamp(double(b.Bottom) * z);
    const int lo = clip.top() - W, hi = clip.bottom() + W;
    // The clip area gets one cell width of slack above and below. The third case catches a symbol
    // that spans it with both ends outside.
    const bool overlaps = (y0 >= lo && y0 <= hi) || (y1 >= lo && y1 <= hi) || (y0 <= lo && y1 >= hi);
    if (!overlaps)
        return R;
    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
    pf::Pen pen;
    pen.style = pf::PenStyle::Clear;
    pen.width = 0;
    canvas.setPen(pen);
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = IsMarked(&s) ? G.LibraryMarkColor : G.LibraryColor;
    const int Rb = (!NamesAsHints || Columns == 1) ? R + m : R;
    int t = 0;
    const int index = int(std::find(Symbols.begin(), Symbols.end(), &s) - Symbols.begin());
    if (index < Columns)
        t = 1;
    // Cancels the "top - m" of the rectangle below, since top then holds no margin: the first row
    // starts at top, later rows at top + 1, clear of the separating line.
    if (NamesAsHints)
        t -= m;
    canvas.rectangle(W * c + (c > 0 ? 1 : 0), top - m + 1 - t, W * (c + 1) + 1, Rb + 1);
    if (component && !component->Children.empty()) {
        const QPoint tri[3] = {{W * (c + 1) - 16, Rb}, {W * (c + 1), Rb}, {W * (c + 1), Rb - 16}};
        canvas.brush().color = IsMarked(&s) ? G.HoverColor : G.LibraryColor;
        canvas.polygon(tri);
        pf::Pen black;
        black.width = 0;
        canvas.setPen(black);
        canvas.moveTo(W * (c + 1) - 16, Rb);
        canvas.lineTo(W * (c + 1), Rb - 16);
    }
    // Heights of 3 and less come only from narrow cells (W / 6), as the shrinking stops at 4; such
    // captions are left out.
    if (drawCaption && std::abs(font.height) > 3) {
        canvas.setFont(font);
        canvas.brush().style = pf::BrushStyle::Clear;
        const QSize ext = canvas.textExtent(caption);
        canvas.textOut(W * c + W / 2 - ext.width() / 2, R - ext.height() + m / 2, caption);
    }
    SetMapping(canvas);
    pf::ScopedValue zx(G.ZoomX, z), zy(G.ZoomY, z);
    s.Draw(canvas);
    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
    return R;
}

std::vector<TBauteil*> TBibo::MarkedChildren()
{
    std::vector<TBauteil*> out;
    for (const auto& e : Elements())
        if (TBauteil* c = AsComponent(e.get()); c && c->Parent && IsMarked(c))
            out.push_back(c);
    return out;
}

int TBibo::PaintChildPopup(pf::Canvas& canvas, int width, int h)
{
    const std::vector<TBauteil*> kids = MarkedChildren();
    if (kids.empty() || h <= 0)
        return 0;
    pf::ScopedValue current(paintCanvas_, &canvas);
    pf::ScopedValue preview(G.LibraryPreview, uint8_t(1));
    // Child parts show their bodies only: the labels would repeat the parent's.
    std::vector<std::pair<bool, bool>> labels;
    for (TBauteil* c : kids) {
        labels.emplace_back(c->ShowDesignator, c->ShowValue);
        c->ShowDesignator = c->ShowValue = false;
    }
    // FitScale never goes above 2, so the start value gives way to the first child. The smallest
    // scale then serves them all and keeps their relative sizes true.
    double z = 100;
    for (TBauteil* c : kids)
        z = std::min(z, FitScale(*c, h, h));

    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = G.HoverColor;
    canvas.fillRect(0, 0, width, h);
    pf::Pen pen;
    pen.width = 0;
    canvas.setPen(pen);
    canvas.moveTo(0, 0);
    canvas.lineTo(width - 1, 0);
    canvas.lineTo(width - 1, h - 1);
    canvas.lineTo(-1, h - 1);
    pen.style = pf::PenStyle::Dot;
    canvas.setPen(pen);
    canvas.moveTo(0, 0);
    canvas.lineTo(0, h - 1);

    Page().Zoom = float(z);
    pf::ScopedValue zx(G.ZoomX, z), zy(G.ZoomY, z);
    double lastRight = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        TBauteil& c = *kids[i];
        if (i > 0) {
            // Ten world units past the last child is about the middle of the 20 unit gap that
            // ArrangeChildren leaves.
            const int x = num::rndClamp((lastRight + 10) * z);
            canvas.setMapMode(pf::MapMode::Text);
            canvas.setWindowOrg(0, 0);
            canvas.setViewportOrg(0, 0);
            canvas.setPen(pen);
            canvas.moveTo(x, 2);
            canvas.lineTo(x, h - 2);
        }
        const TFloatRect b = BoundsOf(c, &canvas);
        // The children shift right by the same 6 pixels and keep the spacing from ArrangeChildren;
        // each is centred in height on its own. The shift is taken back after drawing.
        const TFloatPoint d{float(6 / z), float((h / z - (double(b.Bottom) - b.Top)) / 2 - b.Top)};
        c.MoveBy(d);
        SetMapping(canvas);
        c.Draw(canvas);
        lastRight = BoundsOf(c, &canvas).Right;
        c.MoveBy({-d.X, -d.Y});
    }
    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
    for (size_t i = 0; i < kids.size(); ++i)
        std::tie(kids[i]->ShowDesignator, kids[i]->ShowValue) = labels[i];
    return num::rndClamp(lastRight * z + 12);
}

int TBibo::LayoutSymbols(pf::Canvas& canvas)
{
    pf::ScopedValue current(paintCanvas_, &canvas);
    // Elements restore this panel's mapping on the canvas being painted.
    TElementCallbacks cb = Callbacks();
    // The callback stays wired to the elements after the pass, when paintCanvas_ may be null
    // again, hence the test.
    cb.OnRestoreMapping = [this] {
        if (paintCanvas_)
            SetMapping(*paintCanvas_);
    };
    WireElements(Elements(), cb);
    CellBottoms.clear();
    const int W = CellWidth(), m = CellMargin();
    int R = 0;
    pf::Pen line;
    line.width = 0;
    for (size_t i = 0; i < Symbols.size(); ++i) {
        const int c = int(i % size_t(Columns));
        // The cell starts where the one above it ended, Columns entries back. With three columns
        // of 63 pixels, margin 6 and captions, the first row runs from 6 to 69 and stores 75; with
        // hints it stores 63.
        int top = i >= size_t(Columns) ? CellBottoms[i - Columns] : 0;
        if (!NamesAsHints)
            top += m;
        R = PaintSymbolCell(canvas, *Symbols[i], top, c);
        if (!NamesAsHints || Columns == 1)
            R += m;
        if (!Measuring) {
            canvas.setPen(line);
            canvas.moveTo(W * c, R);
            canvas.lineTo(W * (c + 1), R);
        }
        CellBottoms.push_back(R);
        if (!NamesAsHints)
            R += m;
    }
    if (!Measuring) {
        canvas.setPen(line);
        for (int c = 1; c < Columns; ++c) {
            canvas.moveTo(W * c, 0);
            canvas.lineTo(W * c, std::max(PanelHeight, R + m));
        }
    }
    // AdjustHeight adds margins back to reach the last stored bottom: in the one-row example, 81 -
    // 12 + 6 = 75 with captions and 63 - 12 + 6 + 6 = 63 with hints.
    return Symbols.empty() ? -2 * m : R - 2 * m;
}

void TBibo::Paint(pf::Canvas& canvas)
{
    canvas.setMapMode(pf::MapMode::Text);
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = G.LibraryColor;
    canvas.fillRect(0, 0, PanelWidth, PanelHeight);
    const double zx = G.ZoomX, zy = G.ZoomY;
    LayoutSymbols(canvas);
    G.ZoomX = zx;
    G.ZoomY = zy;
}

int TBibo::AdjustHeight(pf::Canvas& canvas)
{
    // A measuring pass draws nothing but does refill CellBottoms, so hit tests match the new
    // height.
    pf::ScopedValue measuring(Measuring, true);
    int h = LayoutSymbols(canvas) + CellMargin();
    if (NamesAsHints)
        h += CellMargin();
    PanelHeight = std::max(h, ScrollClientHeight);
    return PanelHeight;
}

int TBibo::SymbolAt(int x, int y) const
{
    if (x < 0 || Columns < 1)
        return -1;
    const int W = CellWidth();
    if (W <= 0)
        return -1;
    // Integer division leaves a strip at the right: 190 / 3 = 63, so x = 189 would be column 3 and
    // is counted to column 2.
    const int k = std::min(Columns - 1, x / W);
    int prev = 0;
    for (size_t i = size_t(k); i < CellBottoms.size(); i += size_t(Columns)) {
        // A point on a shared border goes to the upper cell, which is tested first.
        if (prev <= y && y <= CellBottoms[i])
            return int(i);
        prev = CellBottoms[i];
    }
    return -1;
}

int TBibo::CellHeight(int index) const
{
    if (index < 0 || index >= int(CellBottoms.size()))
        return 0;
    return index >= Columns ? CellBottoms[index] - CellBottoms[index - Columns] : CellBottoms[index];
}

QRect TBibo::CellRect(int index) const
{
    if (index < 0 || index >= int(CellBottoms.size()))
        return {};
    const int W = CellWidth(), c = index % Columns;
    const int top = index >= Columns ? CellBottoms[index - Columns] : 0;
    return QRect(QPoint(W * c, top), QPoint(W * (c + 1) - 1, CellBottoms[index]));
}

void TBibo::SelectSymbol(int index)
{
    if (index < 0 || index >= int(Symbols.size()))
        return;
    for (int i = 0; i < int(Symbols.size()); ++i) {
        const bool marked = IsMarked(Symbols[i]);
        // A symbol already marked is left alone, so its children are not marked twice or lined up
        // again.
        if (i == index && !marked) {
            for (TElement* e : Family(Symbols[i]))
                Marked.push_back(e);
            MarkedIndex = i;
            ArrangeChildren(*Symbols[i]);
        } else if (i != index && marked) {
            for (TElement* e : Family(Symbols[i]))
                std::erase(Marked, e);
        }
    }
    for (const auto& e : Elements())
        if (TBauteil* c = AsComponent(e.get()))
            c->SelectedInLibrary = IsMarked(c);
}

void TBibo::ArrangeChildren(TElement& symbol)
{
    TBauteil* c = AsComponent(&symbol);
    if (!c)
        return;
    pf::ScopedValue withPen(G.BoundsWithPen, uint8_t(1));
    float x = 0;
    for (TBauteil* child : c->Children) {
        // Measures the body alone, so labels do not widen the row. Bodies 30 and 40 wide start at
        // 0 and 50, and a third would start at 110.
        const TFloatRect b = child->Body->GetBounds(nullptr);
        child->MoveBy({x - b.Left, 0 - b.Top});
        x += (b.Right - b.Left) + 20;
    }
}

TElement* TBibo::SelectedSymbol() const
{
    for (auto it = Symbols.rbegin(); it != Symbols.rend(); ++it)
        if (IsMarked(*it))
            return *it;
    return nullptr;
}

void TBibo::RebuildSymbolList()
{
    Symbols.clear();
    TElementList& list = Elements();
    // Goes first, so that the cast below holds for every element left.
    std::erase_if(list, [](const std::unique_ptr<TElement>& e) { return e->Kind != kBauteil; });
    for (auto& e : list) {
        TBauteil* c = static_cast<TBauteil*>(e.get());
        c->SetNumber(0);
        c->SetFormSheet(false);
        if (!c->Parent)
            Symbols.push_back(c);
    }
    // Compares addresses only, as a marked element may be freed already.
    std::erase_if(Marked, [&list](const TElement* e) {
        return std::none_of(list.begin(), list.end(), [e](const auto& p) { return p.get() == e; });
    });
    if (MarkedIndex >= int(Symbols.size()))
        MarkedIndex = -1;
}

void TBibo::ClearSymbols()
{
    Marked.clear();
    Symbols.clear();
    CellBottoms.clear();
    // Both ends of every link go: the elements are freed in list order, and
    // a parent freed after its child parts must not reach back to them.
    for (TBauteil* c : wirla::CollectComponents(Elements())) {
        c->SetParent(nullptr);
        c->Children.clear();
    }
    Elements().clear();
    MarkedIndex = -1;
}

QByteArray TBibo::WriteMarked() const
{
    int32_t n = 0;
    for (const auto& e : Page().Elements)
        n += IsMarked(e.get());
    if (n == 0)
        return {};
    pf::BinaryWriter w;
    // The stream starts with the count less one: a symbol with two children writes 2, then the
    // kind and data of each of the three.
    w.i32(n - 1);
    for (const auto& e : Page().Elements) {
        if (!IsMarked(e.get()))
            continue;
        w.u8(e->Kind);
        e->SaveToStream(w);
    }
    return w.data();
}

bool TBibo::MoveSymbol(int from, int to)
{
    if (from < 0 || to < 0 || from >= int(Symbols.size()) || to >= int(Symbols.size()) || from == to)
        return false;
    TElementList& list = Elements();
    auto pos = [&](const TElement* e) {
        return std::find_if(list.begin(), list.end(), [e](const auto& p) { return p.get() == e; }) - list.begin();
    };
    // Positions in the element list, since child parts can stand between symbols there. Inserting
    // at the old target position after the erase lands behind the target when moving down and
    // before it when moving up: A B C with 0 to 2 gives B C A, with 2 to 0 gives C A B.
    const auto a = pos(Symbols[from]), b = pos(Symbols[to]);
    auto moved = std::move(list[a]);
    list.erase(list.begin() + a);
    list.insert(list.begin() + b, std::move(moved));
    RebuildSymbolList();
    MarkedIndex = to;
    return true;
}

void TBibo::AppendStream(const QByteArray& stream)
{
    pf::ScopedValue scope(G.LibraryScope, uint8_t(1));
    pf::BinaryReader r(stream);
    const size_t before = Elements().size();
    G.LoadedComponents.clear();
    ReadElements(r);
    LinkComponents(Elements(), before);
    RebuildSymbolList();
}

void TBibo::DeleteMarked()
{
    // The family goes as a whole; no survivor may keep a link to it.
    for (const auto& e : Elements())
        if (TBauteil* c = AsComponent(e.get()); c && IsMarked(c)) {
            if (c->Parent)
                std::erase(c->Parent->Children, c);
            c->SetParent(nullptr);
        }
    // IsMarked is asked here, so Marked may be cleared only afterwards; Symbols holds dead
    // pointers until the rebuild below.
    std::erase_if(Elements(), [this](const std::unique_ptr<TElement>& e) { return IsMarked(e.get()); });
    Marked.clear();
    MarkedIndex = -1;
    RebuildSymbolList();
}

}  // namespace wirla
