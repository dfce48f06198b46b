// The special shapes (polygon, star, table, sine curve) from the dialog's
// choices, and the special-shape tool.
#include "wirla/page/special_shapes.h"

#include "wirla/page/editor.h"
#include "wirla/page/page_tools.h"

#include "platform/numeric.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wirla {

// Builds the special shapes in two stages: a factory makes an element with the right number of
// zeroed points or children, and a layout step later places them in the dragged rectangle. Both
// stages read the same options and clamp them to the same limits, so their counts agree; the
// layout first tests that the element still fits the options. Registration hooks both into the
// page tools' tables. The box setter also records the last element and rectangle, from which the
// rubber band is drawn along with the preview.
TSpecialShapeOptions& SpecialShapeOptions()
{
    static TSpecialShapeOptions options;
    return options;
}

QString ColumnLetters(int column)
{
    auto letter = [](int n) { return QChar(char16_t(u'A' + n - 1)); };
    if (column < 1)
        return {};
    if (column <= 26)
        return letter(column);
    // Z has no remainder of its own, so multiples of 26 borrow one from the first letter: 52 gives
    // 2 and 0, hence "AZ", while 53 gives "BA". Two letters reach as far as 702, "ZZ".
    const int first = column / 26, rest = column % 26;
    if (rest == 0)
        return QString(letter(first - 1)) + u'Z';
    return QString(letter(first)) + letter(rest);
}

namespace {

constexpr double kDeg = std::numbers::pi / 180;

std::unique_ptr<TElement> outline(bool area, size_t points)
{
    std::unique_ptr<TPointElement> e;
    if (area)
        e = std::make_unique<TPolygon>();
    else
        e = std::make_unique<TPolyline>();
    e->ApplyDefaults();
    // A polyline needs one more point than a polygon, to return to its start.
    e->Points.assign(area ? points : points + 1, TFloatPoint{});
    return e;
}

std::unique_ptr<TPolyline> line(size_t points)
{
    auto l = std::make_unique<TPolyline>();
    l->ApplyDefaults();
    l->Points.assign(points, TFloatPoint{});
    return l;
}

TFloatPoint at(double x, double y) { return {float(x), float(y)}; }

void closeOutline(std::vector<TFloatPoint>& p, size_t n)
{
    // Only the polyline form has the extra point; p[0] must already be placed.
    if (p.size() > n)
        p[n] = p[0];
}

}  // namespace

std::unique_ptr<TElement> NewSpecialShape(const TSpecialShapeOptions& o)
{
    // The clamps here are repeated in fitsOptions and LayoutShape; a limit changed in one place
    // must change in all of them.
    switch (o.Page) {
    case 0: return outline(o.PolygonAsArea, size_t(std::clamp(o.Corners, 3, 100)));
    case 1: return outline(o.StarAsArea, 2 * size_t(std::clamp(o.StarPoints, 3, 100)));
    case 2: {
        auto g = std::make_unique<TGruppe>();
        const int c = std::clamp(o.Columns, 1, 50), r = std::clamp(o.Rows, 1, 50);
        if (o.TableFrame)
            g->Children.push_back(line(5));
        // c - 1 vertical and r - 1 horizontal dividers, in one run: 4 for a table of 3 by 3.
        for (int j = 1; j < c + r - 1; ++j)
            g->Children.push_back(line(2));
        // Texts come after all lines and run down each column, A1, A2 and so on; the layout takes
        // the children in this same order.
        if (o.TableTexts)
            for (int u = 1; u <= c; ++u)
                for (int v = 1; v <= r; ++v) {
                    auto t = std::make_unique<TText>();
                    t->SetText(ColumnLetters(u) + QString::number(v));
                    g->Children.push_back(std::move(t));
                }
        return g;
    }
    default: {
        auto b = std::make_unique<TBezier>();
        b->ApplyDefaults();
        // Six points for each period plus the shared start: 7 for one period, 13 for two.
        b->Points.assign(6 * size_t(std::clamp(o.SinePeriods, 1, 20)) + 1, TFloatPoint{});
        return b;
    }
    }
}

namespace {

// Whether the element is what the choices make: the layout touches nothing
// else (another element reaching it, choices changed since it was made).
bool fitsOptions(const TElement& e, const TSpecialShapeOptions& o)
{
    // Outlines and curves are tested by kind alone, not by point count, so the layout has to check
    // its indices against the real size.
    switch (o.Page) {
    case 0: return e.Kind == (o.PolygonAsArea ? kPolygon : kPolyline);
    case 1: return e.Kind == (o.StarAsArea ? kPolygon : kPolyline);
    case 2: break;
    default: return e.Kind == kBezier;
    }
    if (e.Kind != kGruppe)
        return false;
    const auto& children = static_cast<const TGruppe&>(e).Children;
    const size_t c = size_t(std::clamp(o.Columns, 1, 50)), r = size_t(std::clamp(o.Rows, 1, 50));
    // A framed table of 3 by 3 with texts needs 5 lines and 9 texts, 14 children.
    const size_t lines = (o.TableFrame ? 1 : 0) + c + r - 2, texts = o.TableTexts ? c * r : 0;
    if (children.size() != lines + texts)
        return false;
    // Lines first, then texts: the unchecked casts in LayoutShape depend on this order.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->Kind != (i < lines ? kPolyline : kText))
            return false;
    return true;
}

}  // namespace

void LayoutShape(TElement& e, const TSpecialShapeOptions& o, const TFloatRect& rect)
{
    if (!fitsOptions(e, o))
        return;
    const double x1 = rect.Left, y1 = rect.Top, x2 = rect.Right, y2 = rect.Bottom;
    switch (o.Page) {
    case 0: {
        auto& p = static_cast<TPointElement&>(e).Points;
        const size_t n = size_t(std::clamp(o.Corners, 3, 100));
        // The width alone sets the circle; y2 is not used. Dragged leftwards, r is negative and
        // the circle lies above y1 instead of below it.
        const double r = (x2 - x1) / 2, cx = x1 + r, cy = y1 + r;
        for (size_t i = 0; i < n && i < p.size(); ++i) {
            // The -90 puts the first corner at the middle of the y1 edge when the offset is 0;
            // five corners follow at 72 degrees each.
            const double a = (o.AngleOffset + 360.0 / double(n) * double(i) - 90) * kDeg;
            p[i] = at(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        closeOutline(p, n);
        break;
    }
    case 1: {
        auto& p = static_cast<TPointElement&>(e).Points;
        const int z = std::clamp(o.StarPoints, 3, 100);
        const size_t n = 2 * size_t(z);
        // StarDepth shortens the inner radius: 50 halves it, 0 makes it equal to the outer one.
        const double r = (x2 - x1) / 2, ri = (100 - o.StarDepth) * r / 100, cx = x1 + r, cy = y1 + r;
        for (size_t i = 0; i < n && i < p.size(); ++i) {
            // Inner points have even indices and tips odd ones, half a tip's spacing apart. Index
            // 0 is the inner point opposite the y1 edge; with 5 tips and no offset, index 5 is a
            // tip at 270 degrees, on that edge.
            const double a = (o.StarAngleOffset + 180.0 / z * double(i) + 90) * kDeg;
            const double rr = i % 2 ? r : ri;
            p[i] = at(cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        closeOutline(p, n);
        break;
    }
    case 2: {
        auto& children = static_cast<TGruppe&>(e).Children;
        // The cells' texts expand placeholders through the page, as the group does.
        for (const auto& child : children) {
            child->OnTextChanged = e.OnTextChanged;
            child->OnRestoreMapping = e.OnRestoreMapping;
            child->OnGetScale = e.OnGetScale;
        }
        const int c = std::clamp(o.Columns, 1, 50), r = std::clamp(o.Rows, 1, 50);
        size_t k = 0;
        // Every call moves k on by one child, so the blocks below must stay in the order
        // NewSpecialShape filled the group: frame, verticals, horizontals, texts.
        auto points = [&]() -> std::vector<TFloatPoint>& { return static_cast<TPointElement&>(*children[k++]).Points; };
        if (o.TableFrame && k < children.size())
            points() = {at(x1, y1), at(x2, y1), at(x2, y2), at(x1, y2), at(x1, y1)};
        for (int j = 1; j < c && k < children.size(); ++j) {
            const double x = x1 + (x2 - x1) / c * j;
            points() = {at(x, y1), at(x, y2)};
        }
        for (int j = 1; j < r && k < children.size(); ++j) {
            const double y = y1 + (y2 - y1) / r * j;
            points() = {at(x1, y), at(x2, y)};
        }
        // Absolute sizes, together with the smaller corner coordinates below, keep A1 in the same
        // corner whichever way the box was dragged.
        const double h = std::abs((y2 - y1) / r), w = std::abs((x2 - x1) / c), q = o.TextHeight / 100.0;
        // The narrower cell side limits the text: a cell 60 wide and 100 high at 80 percent gives
        // 48. Tiny cells stop at 5.
        const int height = std::max(5, num::rndClamp(std::min(h, w) * q));
        for (int u = 0; u < c; ++u)
            for (int v = 0; v < r && k < children.size(); ++v) {
                auto& t = static_cast<TText&>(*children[k++]);
                t.SetTextAndFont(t.Text, t.Font, t.Alignment, height);
                // Indented by a tenth of the cell width; a cell 100 high at 80 percent leaves 10
                // above the text.
                t.SetPosition(at(std::min(x1, x2) + u * w + 0.1 * w, std::min(y1, y2) + v * h + h * (1 - q) / 2));
            }
        break;
    }
    default: {
        auto& p = static_cast<TPointElement&>(e).Points;
        // Without this, size() - 1 would wrap round to a huge count.
        if (p.empty())
            break;
        // The periods come from the points present, not from the options, so the curve fills the
        // width even if the choice has changed.
        const size_t k = (p.size() - 1) / 6;
        // f is a quarter period. For one period across 400 it is 100, and the points lie at 0, 75,
        // 125, 200, 275, 325 and 400.
        const double f = (x2 - x1) / (4.0 * double(std::max<size_t>(k, 1))), yc = (y1 + y2) / 2;
        p[0] = at(x1, yc);
        for (size_t i = 1; i < p.size(); ++i) {
            const double b = 4.0 * double(i / 6) * f;
            switch (i % 6) {
            case 1: p[i] = at(x1 + b + 0.75 * f, y1); break;
            case 2: p[i] = at(x1 + b + 1.25 * f, y1); break;
            case 3: p[i] = at(x1 + b + 2 * f, yc); break;
            case 4: p[i] = at(x1 + b + 2.75 * f, y2); break;
            case 5: p[i] = at(x1 + b + 3.25 * f, y2); break;
            default: p[i] = at(x1 + b, yc); break;
            }
        }
        break;
    }
    }
}

// ---- the page's side

namespace {

// The box the shape being dragged took last: the rubber band's rectangle.
struct TShapeBox {
    // Only compared with the page's last element, never dereferenced; it owns nothing.
    const TElement* Element = nullptr;
    TFloatRect Rect{};
};
TShapeBox& shapeBox()
{
    static TShapeBox box;
    return box;
}

}  // namespace

void FollowShapePreview(TPageTools& tools, pf::Canvas* canvas)
{
    TEditor& ed = tools.Editor();
    TRubberBand& band = tools.RubberBand;
    const bool shown = tools.DrawPreviewShown();
    // Acts only when the preview and the band disagree, since drawing twice would erase the band.
    if (ed.Tool != ToolSpecialShape || bool(band.Drawn) == shown)
        return;
    if (shown) {
        // The recorded box counts only if it belongs to the newest element. When hiding, the
        // band's old rectangle is kept, as erasing needs the same one.
        const TShapeBox& box = shapeBox();
        if (ed.Elements().empty() || ed.Elements().back().get() != box.Element)
            return;
        band.Rect = box.Rect;
        // The regular polygon shows the circle it is inscribed in.
        band.EllipseMode = SpecialShapeOptions().Page == 0;
    }
    // NOT-XOR: the second draw at the same rectangle takes it away.
    if (canvas)
        band.Draw(*canvas, tools.Map());
    // Updated even without a canvas, so the next call compares against the preview's current
    // state.
    band.Drawn = shown;
    band.Active = shown;
}

void RegisterSpecialShapeTool()
{
    // The options are read at each call, so a change in the dialog applies to the next shape.
    ToolFactories()[ToolSpecialShape] = [] { return NewSpecialShape(SpecialShapeOptions()); };
    // The tool drags its shape like a rectangle: each kind it makes is laid
    // out in the dragged box, which the rubber band shows.
    for (uint8_t kind : {kPolyline, kPolygon, kGruppe, kBezier})
        BoxSetters()[kind] = [](TElement& e, const TFloatRect& r) {
            // Recorded before the layout, for FollowShapePreview to pick up.
            shapeBox() = {&e, r};
            LayoutShape(e, SpecialShapeOptions(), r);
        };
    PreviewToggled = FollowShapePreview;
}

void TEditor::CreateSpecialShape()
{
    TElementList made;
    made.push_back(NewSpecialShape(SpecialShapeOptions()));
    // WireElements takes a list, so the shape is wired in one of its own before the page's list
    // takes ownership. Its points stay at zero until LayoutSpecialShape runs.
    WireElements(made, Callbacks());
    TElement& e = *made.front();
    if (EditingFormSheet)
        e.SetFormSheet(true);
    Elements().push_back(std::move(made.front()));
}

void TEditor::LayoutSpecialShape(TElement& e, const TFloatRect& r)
{
    // Invalidated on both sides of the layout, once for the old place and once for the new.
    e.Invalidate();
    LayoutShape(e, SpecialShapeOptions(), r);
    e.Invalidate();
}

}  // namespace wirla
