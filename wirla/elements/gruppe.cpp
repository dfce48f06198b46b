#include "wirla/elements/gruppe.h"

#include "platform/numeric.h"
#include "wirla/elements/bemassung.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/kreis.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/elements/text_rect.h"

#include <algorithm>

namespace wirla {

namespace {
// Nesting deeper than this is taken for a damaged file (each level costs a
// stack frame; real documents nest a few levels).
constexpr int kMaxNesting = 200;
thread_local int g_nesting = 0;

struct NestingGuard {
    NestingGuard(const pf::BinaryReader& r)
    {
        if (++g_nesting > kMaxNesting) {
            --g_nesting;
            throw pf::FormatError(QStringLiteral("damaged file: groups nested too deeply"), r.pos(), r.fileName());
        }
    }
    ~NestingGuard() { --g_nesting; }
};

bool isEmptyKind(const TElement& e)
{
    switch (e.Kind) {
    case kKreis: return static_cast<const TKreis&>(e).Points.empty();
    case kPolyline:
    case kPolygon:
    case kBezier: return static_cast<const TPointElement&>(e).Points.empty();
    default: return false;
    }
}

void readEntries(pf::BinaryReader& r, TElementList& list, const TElementCallbacks& callbacks,
                 const std::function<void(TElement&)>& afterChild);
}  // namespace

std::unique_ptr<TElement> NewElement(uint8_t code)
{
    switch (code & 0x7F) {
    case kLinie: return std::make_unique<TLinie>();
    case kKreis: return std::make_unique<TKreis>();
    case kRechteck: return std::make_unique<TRechteck>();
    case kPolyline: return std::make_unique<TPolyline>();
    case kPolygon: return std::make_unique<TPolygon>();
    case kGruppe: return std::make_unique<TGruppe>();
    case kLPunkt: return std::make_unique<TLPunkt>();
    case kBezier: return std::make_unique<TBezier>();
    case kPixelBitmap: return std::make_unique<TPixelBitmap>();
    case kBemassung: return std::make_unique<TBemassung>();
    case kText: return std::make_unique<TText>();
    case kTextRect: return std::make_unique<TTextRect>();
    case kKontakt: return std::make_unique<TKontakt>();
    case kBauteil: return std::make_unique<TBauteil>();
    default: return nullptr;
    }
}

void ReadElements(pf::BinaryReader& r, TElementList& list, const TElementCallbacks& callbacks,
                  const std::function<void(TElement&)>& afterChild)
{
    const NestingGuard nesting(r);
    // A damaged stream adds nothing: what was appended is taken back.
    const size_t before = list.size();
    try {
        readEntries(r, list, callbacks, afterChild);
    } catch (...) {
        list.erase(list.begin() + std::ptrdiff_t(before), list.end());
        throw;
    }
}

namespace {
void readEntries(pf::BinaryReader& r, TElementList& list, const TElementCallbacks& callbacks,
                 const std::function<void(TElement&)>& afterChild)
{
    // Each entry takes at least its kind byte and a four-byte record.
    const qint64 n = ReadCount(r, 5);
    for (qint64 i = 0; i < n; ++i) {
        const qint64 at = r.pos();
        const uint8_t code = r.u8();
        std::unique_ptr<TElement> e = NewElement(code);
        if (!e) {
            const int kind = code & 0x7F;
            const bool known = kind <= kBemassung && kind != 13;
            throw pf::FormatError(known ? QStringLiteral("element kind %1 is not supported here").arg(kind)
                                        : QStringLiteral("damaged file: unknown element kind %1").arg(kind),
                                  at, r.fileName());
        }
        callbacks.Wire(*e);
        e->LoadFromStream(r);
        if (e->Kind == kLinie) {
            std::unique_ptr<TPolyline> p = LineToPolyline(static_cast<const TLinie&>(*e));
            p->OnGetScale = nullptr;
            e = std::move(p);
        }
        TElement& ref = *e;
        if (isEmptyKind(ref)) {
            if (afterChild)
                afterChild(ref);
            continue;
        }
        list.push_back(std::move(e));
        if (afterChild)
            afterChild(ref);
    }
}
}  // namespace

void WriteElements(pf::BinaryWriter& w, const TElementList& list)
{
    w.i32(int32_t(list.size()) - 1);
    for (const auto& e : list) {
        w.u8(e->Kind);
        e->SaveToStream(w);
    }
}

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
    return std::any_of(Children.begin(), Children.end(), [&](const auto& c) { return c->SnapPoint(p); });
}

TFloatPoint TGruppe::GetAnchor()
{
    bool any = false;
    TFloatPoint best;
    for (const auto& c : Children) {
        if (c->Kind == kKontakt)
            continue;
        const TFloatPoint a = c->GetAnchor();
        if (!any) {
            best = a;
            any = true;
            continue;
        }
        const QPoint ra = FloatPointToPoint(a), rb = FloatPointToPoint(best);
        if (ra.x() <= rb.x() && ra.y() < rb.y())
            best = a;
    }
    return best;
}

TElement* TGruppe::ElementAt(pf::Canvas& canvas, int x, int y)
{
    for (const auto& c : Children) {
        if (c->Kind == kGruppe) {
            if (TElement* e = static_cast<TGruppe&>(*c).ElementAt(canvas, x, y))
                return e;
        } else if (c->HitTest(canvas, x, y)) {
            return c.get();
        }
    }
    return nullptr;
}

void TGruppe::SaveToStream(pf::BinaryWriter& w) { WriteElements(w, Children); }

void TGruppe::LoadFromStream(pf::BinaryReader& r)
{
    ReadElements(r, Children, {OnRestoreMapping, OnTextChanged, OnGetScale},
                 [this](TElement& child) { SetFormSheet(child.FormSheet); });
}

}  // namespace wirla
