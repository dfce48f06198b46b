// TBauteil: a placed component with its body, identifier and value labels,
// and the numbering and parent/child data it carries.
#include "wirla/elements/bauteil.h"

#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "wirla/elements/text_rect.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numbers>

namespace wirla {

namespace {
// Limit that SaveToStream hands to WriteCountedString for the library caption, the designator
// prefix and the parts list text.
constexpr int kMaxStringBytes = 250;

// Sets just these five font fields and leaves the rest of t.Font as it was. Bold becomes weight
// 700, otherwise 400.
void applyLabelFont(TText& t, const TFontDefaults& d)
{
    t.Font.name = d.Name;
    t.Font.height = d.Height;
    t.Font.color = d.Color;
    t.Font.weight = d.Bold ? 700 : 400;
    t.Font.italic = d.Italic;
}
}  // namespace

TBauteil::TBauteil()
{
    Kind = kBauteil;
    // Body and both labels must exist before SetNumber and SetParent run below: SetParent walks
    // the body's contacts and both labels, and SetNumber writes to the designator label once
    // AutoNumbering is on.
    Body = std::make_unique<TGruppe>();
    DesignatorLabel = std::make_unique<TText>();
    ValueLabel = std::make_unique<TText>();
    DesignatorLabel->IsDesignatorLabel = true;
    ValueLabel->IsValueLabel = true;
    applyLabelFont(*DesignatorLabel, G.IdentDefaultFont);
    applyLabelFont(*ValueLabel, G.ValueDefaultFont);
    DesignatorLabel->SetText(QString());
    ValueLabel->SetText(QString());
    DesignatorLabel->SetPosition({0, 0});
    ValueLabel->SetPosition({0, 0});
    SetNumber(0);
    SetParent(nullptr);
    NewId();
}

TBauteil::~TBauteil()
{
    // Parent and Children are plain pointers without ownership, so a dying component has to take
    // itself out of its parent's list and clear the link in its children, or they would point at
    // freed memory.
    if (Parent) {
        auto& c = Parent->Children;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    // SetParent changes only the child, not this Children vector, so the loop can run over it
    // directly. A child that has meanwhile been given another parent keeps that one.
    for (TBauteil* child : Children)
        if (child->Parent == this)
            child->SetParent(nullptr);
    // LoadFromStream registers each component here by plain pointer; one deleted before the list
    // is emptied must not stay in it.
    auto& loaded = G.LoadedComponents;
    loaded.erase(std::remove(loaded.begin(), loaded.end(), this), loaded.end());
}

// bounded() excludes its upper limit, so ids run from 0 to 0x7FFFFFF7 and fit a non-negative
// int32_t.
void TBauteil::NewId() { Id = int32_t(QRandomGenerator::global()->bounded(0x7FFFFFF8)); }

// Stores the number in any case but rewrites the label only with AutoNumbering: prefix "R" and n =
// 7 give "R7". Font, alignment and height are passed back unchanged, so only the text differs.
void TBauteil::SetNumber(int32_t n)
{
    Number = n;
    if (AutoNumbering) {
        TText& l = *DesignatorLabel;
        l.SetTextAndFont(DesignatorPrefix + QString::number(n), l.Font, l.Alignment, l.RoundedHeight());
    }
}

// Sets this side of the link only: p->Children is not touched, so whoever links components must
// keep that list in step. Labels and contacts learn the new parent through ParentComponent and are
// refitted once all of them have it.
void TBauteil::SetParent(TBauteil* p)
{
    Parent = p;
    std::vector<TText*> texts{DesignatorLabel.get(), ValueLabel.get()};
    for (TElement* k : CollectKontakte(Body->Children))
        texts.push_back(static_cast<TText*>(k));
    for (TText* t : texts)
        t->ParentComponent = p;
    // Copies the id the parent has now, so the parent needs its final Id first. Unlinking with
    // nullptr leaves the old ParentId in place.
    if (p)
        ParentId = p->Id;
    for (TText* t : texts)
        t->Refit();
}

// A family counts as marked when its parent or one of the parent's children is highlighted, so a
// child also reacts to its siblings. IsParent is tested first; a component with neither role gives
// false even if it is highlighted itself.
bool TBauteil::FamilyHighlighted() const
{
    auto anyChild = [](const TBauteil& b) {
        return std::any_of(b.Children.begin(), b.Children.end(), [](const TBauteil* c) { return c->Highlighted; });
    };
    if (IsParent)
        return Highlighted || anyChild(*this);
    if (Parent)
        return Parent->Highlighted || anyChild(*Parent);
    return false;
}

// Looks at the body's direct children only; a component inside a nested group is not found.
bool TBauteil::ContainsComponent() const
{
    return std::any_of(Body->Children.begin(), Body->Children.end(), [](const auto& e) { return e->Kind == kBauteil; });
}

// Finds the child that owns t, comparing pointers and not texts: t may be either label or one of
// the child's contacts. The result is an index into parent.Children, or -1.
int TBauteil::ChildIndexOf(const TBauteil& parent, const TText* t)
{
    for (size_t i = 0; i < parent.Children.size(); ++i) {
        const TBauteil& c = *parent.Children[i];
        if (c.DesignatorLabel.get() == t || c.ValueLabel.get() == t)
            return int(i);
        for (TElement* k : CollectKontakte(c.Body->Children))
            if (k == t)
                return int(i);
    }
    return -1;
}

std::vector<TText*> TBauteil::ShownLabels() const
{
    std::vector<TText*> out;
    if (ShowDesignator)
        out.push_back(DesignatorLabel.get());
    if (ShowValue)
        out.push_back(ValueLabel.get());
    return out;
}

bool TBauteil::HitTest(pf::Canvas& canvas, int x, int y)
{
    return Body->HitTest(canvas, x, y) || DesignatorLabel->HitTest(canvas, x, y) || ValueLabel->HitTest(canvas, x, y);
}

pf::Region TBauteil::GetRegion(pf::Canvas& canvas, bool wide)
{
    pf::Region r = Body->GetRegion(canvas, wide);
    for (TText* t : ShownLabels())
        r = r.united(t->GetRegion(canvas, wide));
    return r;
}

void TBauteil::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    Body->Draw(canvas);
    for (TText* t : ShownLabels())
        t->Draw(canvas);
    // The tint goes on last because it is combined with the pixels already drawn, and only on the
    // element canvas, so drawing to another canvas stays untinted.
    if (G.ParentChildColouring && &canvas == G.ElementCanvas)
        DrawFamilyTint(canvas);
}

void TBauteil::DrawFamilyTint(pf::Canvas& canvas)
{
    // NOT-XOR drawing is erased by drawing it a second time. The tint is painted in Mask mode,
    // which a second pass would not undo, so it is left out there.
    if (canvas.rop2() == pf::PenMode::NotXor || (!Parent && !IsParent))
        return;
    for (TText* t : ShownLabels())
        t->Refit();
    const pf::ScopedValue withPen(G.BoundsWithPen, uint8_t(1));
    const TIntRect b = FloatRectToRect(GetBounds(&canvas));
    const pf::Pen pen = canvas.pen();
    const pf::Brush brush = canvas.brush();
    canvas.pen().style = pf::PenStyle::Clear;
    canvas.pen().mode = pf::PenMode::Mask;
    canvas.brush().style = pf::BrushStyle::Solid;
    const bool marked = FamilyHighlighted();
    canvas.brush().color = IsParent ? (marked ? G.ParentTintMarked : G.ParentTint)
                                    : (marked ? G.ChildTintMarked : G.ChildTint);
    canvas.rectangle(b.Left - 5, b.Top - 5, b.Right + 5, b.Bottom + 5);
    // The saved pen and brush bring back colour and width; mode and styles are then set to fixed
    // values, whatever they were before.
    canvas.setPen(pen);
    canvas.setBrush(brush);
    canvas.pen().mode = pf::PenMode::Copy;
    canvas.pen().style = pf::PenStyle::Solid;
    canvas.brush().style = pf::BrushStyle::Clear;
}

// OriginOffset is relative to the body's anchor, which moves along, so it needs no change here.
void TBauteil::MoveBy(TFloatPoint delta)
{
    Body->MoveBy(delta);
    DesignatorLabel->MoveBy(delta);
    ValueLabel->MoveBy(delta);
}

// Hidden and empty labels do not count. With an empty body the first label's box replaces r
// instead of being united with it, so the empty body's rectangle cannot stretch the result.
TFloatRect TBauteil::GetBounds(pf::Canvas* canvas)
{
    TFloatRect r = Body->GetBounds(canvas);
    const bool empty = Body->Children.empty();
    bool any = !empty;
    for (TText* t : ShownLabels()) {
        if (t->DisplayText.isEmpty())
            continue;
        const TFloatRect b = t->GetBounds(canvas);
        r = any ? BoundsUnion(r, b) : b;
        any = true;
    }
    return r;
}

TIntRect TBauteil::DeviceRect(pf::Canvas& canvas)
{
    TIntRect r = Body->DeviceRect(canvas);
    bool any = !Body->Children.empty();
    for (TText* t : ShownLabels()) {
        if (t->DisplayText.isEmpty())
            continue;
        const TIntRect b = t->DeviceRect(canvas);
        r = any ? BoundsUnion(r, b) : b;
        any = true;
    }
    return r;
}

// Keeps the reference point (anchor plus OriginOffset) fixed to the drawing. It must be mapped
// before the body changes, since the anchor moves with it. Scaling by 2 about (0,0) with anchor
// (100,100) and offset (10,0): the point (110,100) goes to (220,200), the anchor to (200,200), and
// the new offset is (20,0).
void TBauteil::Transform(const std::function<void(TElement&)>& op, const std::function<TFloatPoint(TFloatPoint)>& point)
{
    const TFloatPoint a = GetAnchor();
    const TFloatPoint ref = point({a.X + OriginOffset.X, a.Y + OriginOffset.Y});
    op(*Body);
    op(*DesignatorLabel);
    op(*ValueLabel);
    const TFloatPoint n = GetAnchor();
    OriginOffset = {ref.X - n.X, ref.Y - n.Y};
}

void TBauteil::ScaleAbout(TFloatPoint c, double fx, double fy)
{
    Transform([&](TElement& e) { e.ScaleAbout(c, fx, fy); }, [&](TFloatPoint p) { return ScalePoint(p, c, fx, fy); });
}

void TBauteil::ShearAbout(TFloatPoint c, double kx, double ky)
{
    Transform([&](TElement& e) { e.ShearAbout(c, kx, ky); }, [&](TFloatPoint p) { return ShearPoint(p, c, kx, ky); });
}

void TBauteil::RotateAbout(TFloatPoint c, double radians)
{
    // The elements take radians, RotatePoint takes degrees; both must describe the same turn or
    // the reference point drifts off the body.
    const double deg = radians * 180 / std::numbers::pi;
    Transform([&](TElement& e) { e.RotateAbout(c, radians); }, [&](TFloatPoint p) { return RotatePoint(p, c, deg); });
}

void TBauteil::MirrorH(TFloatPoint c)
{
    Transform([&](TElement& e) { e.MirrorH(c); }, [&](TFloatPoint p) { return MirrorPointH(p, c); });
}

void TBauteil::MirrorV(TFloatPoint c)
{
    Transform([&](TElement& e) { e.MirrorV(c); }, [&](TFloatPoint p) { return MirrorPointV(p, c); });
}

void TBauteil::SetSelected(bool value)
{
    Selected = value;
    Body->SetSelected(value);
    DesignatorLabel->SetSelected(value);
    ValueLabel->SetSelected(value);
}

void TBauteil::SetFormSheet(bool value)
{
    FormSheet = value;
    Body->SetFormSheet(value);
    DesignatorLabel->SetFormSheet(value);
    ValueLabel->SetFormSheet(value);
}

void TBauteil::SetColor(TColor color)
{
    TElement::SetColor(color);
    Body->SetColor(color);
    DesignatorLabel->SetColor(color);
    ValueLabel->SetColor(color);
}

TFloatPoint TBauteil::GetAnchor() { return Body->GetAnchor(); }

bool TBauteil::SnapPoint(TFloatPoint& p)
{
    const pf::ScopedValue endsOnly(G.SnapEndsOnly, uint8_t(1));
    return Body->SnapPoint(p);
}

// Offers only those body points that SnapPoint accepts. The test runs on a copy because SnapPoint
// may move its argument; the list receives pointers to the body's own points.
void TBauteil::GetConnectionPoints(std::vector<TFloatPoint*>& list)
{
    std::vector<TFloatPoint*> all;
    Body->GetConnectionPoints(all);
    for (TFloatPoint* p : all) {
        TFloatPoint q = *p;
        if (SnapPoint(q))
            list.push_back(p);
    }
}

void TBauteil::WriteSVG(TSVG& svg)
{
    Body->WriteSVG(svg);
    for (TText* t : ShownLabels())
        t->WriteSVG(svg);
}

// The order of these writes is the file format and must match LoadFromStream. Parent and Children
// are not stored as such; the link survives only as Id and ParentId.
void TBauteil::SaveToStream(pf::BinaryWriter& w)
{
    Body->SaveToStream(w);
    DesignatorLabel->SaveToStream(w);
    ValueLabel->SaveToStream(w);
    w.u8(AutoNumbering);
    w.u8(AskOnDrop);
    w.u8(ShowValue);
    w.u8(ShowDesignator);
    WriteCountedString(w, LibraryCaption, kMaxStringBytes);
    WriteCountedString(w, DesignatorPrefix, kMaxStringBytes);
    w.i32(Number);
    WritePoint(w, OriginOffset);
    w.i32(SymbolGrid);
    w.u8(InPartsList);
    WriteCountedString(w, PartsListText, kMaxStringBytes);
    w.u8(IsParent);
    w.i32(Id);
    w.i32(ParentId);
}

void TBauteil::LoadFromStream(pf::BinaryReader& r)
{
    // The parts need the callbacks before they load, because reading a text can already call them.
    for (TElement* e : {static_cast<TElement*>(Body.get()), static_cast<TElement*>(DesignatorLabel.get()),
                        static_cast<TElement*>(ValueLabel.get())}) {
        e->OnRestoreMapping = OnRestoreMapping;
        e->OnTextChanged = OnTextChanged;
        e->OnGetScale = OnGetScale;
    }
    Body->LoadFromStream(r);
    DesignatorLabel->LoadFromStream(r);
    ValueLabel->LoadFromStream(r);
    AutoNumbering = r.u8();
    AskOnDrop = r.u8();
    ShowValue = r.u8();
    ShowDesignator = r.u8();
    LibraryCaption = ReadCountedString(r);
    DesignatorPrefix = ReadCountedString(r);
    Number = r.i32();
    OriginOffset = ReadPoint(r);
    const int v = G.FileVersion;
    // Before version 60 the offset counted from the anchor of an upper-left child, not from the
    // body's anchor. With a = (50,40), b = (30,40) and a stored offset of (5,0), it becomes 5 - 20
    // = -15, which names the same point, x = 35.
    if (v < 60) {
        OriginOffset = {float(num::rndClamp(OriginOffset.X)), float(num::rndClamp(OriginOffset.Y))};
        const TFloatPoint a = GetAnchor();
        TFloatPoint b;
        bool any = false;
        for (const auto& e : Body->Children) {
            const TFloatPoint p = e->GetAnchor();
            // A later child takes over only if it is strictly higher and not further right, so
            // after (30,40) a child at (20,50) does not.
            if (!any || (p.X <= b.X && p.Y < b.Y))
                b = p;
            any = true;
        }
        OriginOffset.X -= float(num::rndClamp(double(a.X) - b.X));
        OriginOffset.Y -= float(num::rndClamp(double(a.Y) - b.Y));
    }
    SymbolGrid = r.i32();
    InPartsList = r.u8();
    if (v >= 50)
        PartsListText = ReadCountedString(r);
    // Files before version 70 carry no ids, so a fresh one is drawn first; newer files overwrite
    // it below.
    NewId();
    if (v >= 70) {
        IsParent = r.u8();
        Id = r.i32();
        ParentId = r.i32();
    }
    // Runs after prefix and AutoNumbering are read, as it rebuilds the label from them. The form
    // sheet flag is then taken from the loaded label and spread to the whole component.
    SetNumber(Number);
    SetFormSheet(DesignatorLabel->FormSheet);
    G.LoadedComponents.push_back(this);
}

}  // namespace wirla
