// TGruppe: every operation goes to the children (its stream members are in
// element_stream.cpp); the contacts of a list.
#include "wirla/elements/gruppe.h"

#include "platform/numeric.h"

#include <algorithm>

namespace wirla {

// Treats a list of elements as one by handing each operation down to the children, which may be
// groups themselves, so calls recurse through the nesting. Transforms and setters visit all
// children, hit and snap tests stop at the first success, and rectangles and regions are united. A
// group has no geometry of its own, so its bounds and anchor are worked out from the children at
// each call. Collecting contacts follows the same nesting and keeps list order.
std::vector<TElement*> CollectKontakte(const TElementList& list)
{
    std::vector<TElement*> out;
    for (const auto& e : list) {
        if (e->Kind == kKontakt)
            out.push_back(e.get());
        else if (e->Kind == kGruppe) {
            const auto sub = CollectKontakte(static_cast<const TGruppe&>(*e).Children);
            out.insert(out.end(), sub.begin(), sub.end());
        }
    }
    return out;
}

// ---------------------------------------------------------------- TGruppe

TGruppe::TGruppe() { Kind = kGruppe; }

bool TGruppe::HitTest(pf::Canvas& canvas, int x, int y)
{
    return std::any_of(Children.begin(), Children.end(), [&](const auto& c) { return c->HitTest(canvas, x, y); });
}

pf::Region TGruppe::GetRegion(pf::Canvas& canvas, bool wide)
{
    pf::Region r;
    for (const auto& c : Children)
        r = r.united(c->GetRegion(canvas, wide));
    return r;
}

void TGruppe::Draw(pf::Canvas& canvas)
{
    // A hidden group draws none of its children, whatever their own flags say.
    if (!Visible)
        return;
    for (const auto& c : Children)
        c->Draw(canvas);
}

void TGruppe::MoveBy(TFloatPoint d)
{
    for (const auto& c : Children)
        c->MoveBy(d);
}

TFloatRect TGruppe::GetBounds(pf::Canvas* canvas)
{
    if (Children.empty())
        return {};
    // The first child seeds the union; starting from a zero rectangle would stretch the result to
    // the page origin, turning 100..200 into 0..200.
    TFloatRect r = Children[0]->GetBounds(canvas);
    for (size_t i = 1; i < Children.size(); ++i) {
        const TFloatRect b = Children[i]->GetBounds(canvas);
        r = BoundsUnion(r, b);
    }
    return r;
}

TIntRect TGruppe::DeviceRect(pf::Canvas& canvas)
{
    if (Children.empty())
        return {};
    // Seeded from the first child for the same reason as in GetBounds.
    TIntRect r = Children[0]->DeviceRect(canvas);
    for (size_t i = 1; i < Children.size(); ++i) {
        const TIntRect b = Children[i]->DeviceRect(canvas);
        r = BoundsUnion(r, b);
    }
    return r;
}

void TGruppe::ScaleAbout(TFloatPoint centre, double fx, double fy)
{
    for (const auto& c : Children)
        c->ScaleAbout(centre, fx, fy);
}

void TGruppe::ShearAbout(TFloatPoint centre, double kx, double ky)
{
    for (const auto& c : Children)
        c->ShearAbout(centre, kx, ky);
}

void TGruppe::RotateAbout(TFloatPoint centre, double radians)
{
    for (const auto& c : Children)
        c->RotateAbout(centre, radians);
}

void TGruppe::MirrorH(TFloatPoint centre)
{
    for (const auto& c : Children)
        c->MirrorH(centre);
}

void TGruppe::MirrorV(TFloatPoint centre)
{
    for (const auto& c : Children)
        c->MirrorV(centre);
}

void TGruppe::SetColor(TColor color)
{
    for (const auto& c : Children)
        c->SetColor(color);
}

void TGruppe::GetConnectionPoints(std::vector<TFloatPoint*>& list)
{
    for (const auto& c : Children)
        c->GetConnectionPoints(list);
}

void TGruppe::WriteSVG(TSVG& svg)
{
    for (const auto& c : Children)
        c->WriteSVG(svg);
}

void TGruppe::SetSelected(bool value)
{
    // The group keeps the flag as well, because code such as DetachSelectedParents tests the
    // top-level element alone.
    Selected = value;
    for (const auto& c : Children)
        c->SetSelected(value);
}

void TGruppe::SetFormSheet(bool value)
{
    FormSheet = value;
    for (const auto& c : Children)
        c->SetFormSheet(value);
}

bool TGruppe::SnapPoint(TFloatPoint& p)
{
    // The first child that snaps wins; later ones are not asked, even if they lie nearer.
    return std::any_of(Children.begin(), Children.end(), [&](const auto& c) { return c->SnapPoint(p); });
}

TFloatPoint TGruppe::GetAnchor()
{
    bool any = false;
    TFloatPoint best;
    for (const auto& c : Children) {
        // Contacts never supply the anchor; an empty group, or one holding nothing else, returns
        // (0, 0).
        if (c->Kind == kKontakt)
            continue;
        const TFloatPoint a = c->GetAnchor();
        if (!any) {
            best = a;
            any = true;
            continue;
        }
        const QPoint ra = FloatPointToPoint(a), rb = FloatPointToPoint(best);
        // A child replaces the best so far if it is higher and not further right, in rounded
        // coordinates: after (10, 10), (10, 5) wins but (5, 10) and (12, 5) do not.
        if (ra.x() <= rb.x() && ra.y() < rb.y())
            best = a;
    }
    return best;
}

TElement* TGruppe::ElementAt(pf::Canvas& canvas, int x, int y)
{
    for (const auto& c : Children) {
        if (c->Kind == kGruppe) {
            // A nested group without a hit does not end the search; the next child is tried.
            if (TElement* e = static_cast<TGruppe&>(*c).ElementAt(canvas, x, y))
                return e;
        } else if (c->HitTest(canvas, x, y)) {
            return c.get();
        }
    }
    return nullptr;
}

}  // namespace wirla
