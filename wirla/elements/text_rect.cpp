// TTextRect: a frame of several text lines laid out inside it; TKontakt, the
// contact.
#include "wirla/elements/text_rect.h"

#include "platform/numeric.h"

#include <cmath>
#include <numbers>

namespace wirla {

namespace {
constexpr double kPi = std::numbers::pi;
// Limit handed to WriteCountedString for each stored line. BuildLines has a separate cut of 255
// characters for display, so the two limits must be thought of separately.
constexpr int kMaxLineBytes = 250;
}  // namespace

// Fills Lines but creates no line objects: LineTexts stays empty until BuildLines and LayoutLines
// run. A frame drawn with its corners still at zero gets both from the size check in Draw.
TTextRect::TTextRect()
{
    const TFontDefaults& d = G.TextRectDefaultFont;
    Font.name = d.Name;
    Font.height = d.Height;
    Font.color = d.Color;
    Font.weight = d.Bold ? 700 : 400;
    Font.italic = d.Italic;
    Lines << (G.Language == 2 ? QStringLiteral("Texte...") : QStringLiteral("Text..."));
    Alignment = 0;
    Kind = kTextRect;
}

// Sets an upright frame in the corner order 0 top-left, 1 top-right, 2 bottom-right, 3
// bottom-left. The lines stay where they were until LayoutLines runs.
void TTextRect::SetRect(const TFloatRect& r)
{
    Corners = {TFloatPoint{r.Left, r.Top}, TFloatPoint{r.Right, r.Top}, TFloatPoint{r.Right, r.Bottom},
               TFloatPoint{r.Left, r.Bottom}};
}

// Replaces every line object, so pointers into the old LineTexts die here. The new lines all sit
// at the origin, and LayoutLines has to follow to place them in the frame.
void TTextRect::BuildLines()
{
    LineTexts.clear();
    for (const QString& line : Lines) {
        auto t = std::make_unique<TText>();
        t->IsFrameLine = true;
        t->OnTextChanged = OnTextChanged;
        t->OnRestoreMapping = OnRestoreMapping;
        t->Font = Font;
        t->SetText(line.left(255));
        t->SetPosition({0, 0});
        LineTexts.push_back(std::move(t));
    }
}

// Places the lines from the frame's direction and slant, keeping each line's width and taking the
// height from Font.height. Scaling the frame therefore changes the room for the text, not its
// size.
void TTextRect::LayoutLines()
{
    const double g = DirectionAngle(Corners[3], Corners[2]);
    const double h = DirectionAngle(Corners[3], Corners[0]) - g - kPi / 2;
    const double l = Font.height;
    // u is the unit step along the base line. v steps to the next line: the perpendicular plus
    // tan(h) times u, so slant shifts lines sideways but keeps their spacing at l. With g = h = 0,
    // u is (1, 0) and v is (0, 1); with g at 90 degrees, u is (0, -1) and v is (1, 0), so text
    // runs upwards and lines advance to the right.
    const double ux = std::cos(g), uy = -std::sin(g);
    const double vx = std::sin(g) + std::tan(h) * std::cos(g), vy = std::cos(g) - std::tan(h) * std::sin(g);
    const double frameWidth = PointDistance(Corners[0], Corners[1]);
    auto at = [](TFloatPoint p, double dx, double dy) { return TFloatPoint{float(p.X + dx), float(p.Y + dy)}; };
    for (size_t i = 0; i < LineTexts.size(); ++i) {
        TText& t = *LineTexts[i];
        std::array<TFloatPoint, 4>& c = t.Corners;
        // The width must be read before the corners are overwritten below, as the line's own box
        // is its only source here.
        const double e = PointDistance(c[0], c[1]);
        // 1 is right and 2 is centre here, the reverse of TText::Alignment. Right-aligned lines
        // hang from the right edge of the line above.
        if (Alignment == 1) {
            c[1] = i == 0 ? Corners[1] : LineTexts[i - 1]->Corners[2];
            c[0] = at(c[1], -e * ux, -e * uy);
        } else if (Alignment == 2) {
            // A 120 wide line in a 200 wide frame starts 40 in. A line wider than the frame gives
            // a negative offset and sticks out equally on both sides. Widths differ, so each line
            // is placed from the frame, not from its predecessor.
            const double o = (frameWidth - e) / 2;
            c[0] = at(Corners[0], o * ux + double(i) * l * vx, o * uy + double(i) * l * vy);
            c[1] = at(c[0], e * ux, e * uy);
        } else {
            c[0] = i == 0 ? Corners[0] : LineTexts[i - 1]->Corners[3];
            c[1] = at(c[0], e * ux, e * uy);
        }
        c[2] = at(c[1], l * vx, l * vy);
        c[3] = at(c[0], l * vx, l * vy);
        // 0.1 radian is about 5.7 degrees. RotateAbout marks the lines itself, which also covers a
        // turn back to upright.
        if (std::fabs(g) > 0.1 || std::fabs(h) > 0.1)
            t.OutlineDirty = true;
    }
}

bool TTextRect::HasPlaceholders() const
{
    return std::any_of(LineTexts.begin(), LineTexts.end(), [](const auto& t) { return t->HasPlaceholders(); });
}

bool TTextRect::HasTextLines() const
{
    return std::any_of(LineTexts.begin(), LineTexts.end(), [](const auto& t) { return !t->Text.isEmpty(); });
}

pf::Region TTextRect::AnchorRegion(pf::Canvas& canvas) { return SquareAt(canvas, Corners[0], 2); }

// With text present only the non-empty lines can be hit, so a click between or beside them misses.
// A frame without text is hit over its whole area, otherwise it could not be picked.
bool TTextRect::HitTest(pf::Canvas& canvas, int x, int y)
{
    if (HasTextLines())
        return std::any_of(LineTexts.begin(), LineTexts.end(),
                           [&](const auto& t) { return !t->Text.isEmpty() && t->HitTest(canvas, x, y); });
    return GetRegion(canvas, false).contains(x, y);
}

pf::Region TTextRect::GetRegion(pf::Canvas& canvas, bool wide)
{
    pf::Region r;
    if (HasTextLines()) {
        for (const auto& t : LineTexts)
            if (!t->Text.isEmpty())
                r = r.united(t->GetRegion(canvas, wide));
        return r;
    }
    std::vector<QPoint> d;
    for (TFloatPoint p : Corners)
        d.push_back(canvas.lpToDp(FloatPointToPoint(p)));
    return AnchorRegion(canvas).united(pf::Region::polygon(d, pf::FillMode::Winding));
}

void TTextRect::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    // A side under 5 units or a zero font height would leave nothing to see, so drawing itself
    // changes the element: corner 0 stays and the frame becomes an upright square of 100 units.
    if (PointDistance(Corners[0], Corners[1]) < 5 || PointDistance(Corners[0], Corners[3]) < 5 || Font.height == 0) {
        const TFloatPoint c0 = Corners[0];
        Corners = {c0, TFloatPoint{c0.X + 100, c0.Y}, TFloatPoint{c0.X + 100, c0.Y + 100}, TFloatPoint{c0.X, c0.Y + 100}};
        if (Font.height == 0)
            Font.height = 1;
        BuildLines();
        LayoutLines();
        for (const auto& t : LineTexts)
            t->OutlineDirty = true;
    }
    const pf::Font savedFont = canvas.font();
    const pf::Pen savedPen = canvas.pen();
    const pf::Brush savedBrush = canvas.brush();
    canvas.setFont(Font);
    canvas.brush().style = pf::BrushStyle::Clear;
    if (Selected)
        canvas.font().color = G.SelectionColor;
    DeviceMapping(canvas);
    std::vector<QPoint> d;
    for (TFloatPoint p : Corners)
        d.push_back(WorldToDevicePoint(p));
    // The dotted outline shows on screen for a selected or empty frame. In NotXor mode it is drawn
    // regardless of selection, printing or export.
    if ((!G.PrintMode && !G.ExportMode && (Selected || Lines.isEmpty())) || canvas.rop2() == pf::PenMode::NotXor) {
        canvas.pen().width = 0;
        canvas.pen().style = pf::PenStyle::Dot;
        canvas.pen().color = canvas.font().color;
        std::vector<QPoint> loop = d;
        loop.push_back(d[0]);
        canvas.polyline(loop);
    }
    const std::optional<pf::Region> savedClip = canvas.clipRegion();
    pf::Region clip = pf::Region::polygon(d, pf::FillMode::Winding);
    // Only printing keeps the caller's clip in force inside the frame; otherwise the frame polygon
    // replaces it until the saved clip is put back.
    if (G.PrintMode && savedClip)
        clip = clip.intersected(*savedClip);
    canvas.selectClipRegion(clip);
    const TColor color = canvas.font().color;
    for (const auto& t : LineTexts) {
        // Overwrites the line's colour, possibly with the selection colour. The frame's own
        // Font.color stays the lasting value, which is why WriteSVG copies it to the lines again.
        t->Font.color = color;
        t->Draw(canvas);
        // Set again after each line so that the next one does not depend on the mapping the last
        // Draw left behind.
        DeviceMapping(canvas);
    }
    canvas.selectClipRegion(savedClip);
    canvas.setFont(savedFont);
    canvas.setPen(savedPen);
    canvas.setBrush(savedBrush);
    RestoreMapping();
}

// A shift changes no width or angle, so the lines move along without a new layout.
void TTextRect::MoveBy(TFloatPoint delta)
{
    for (TFloatPoint& p : Corners)
        p = {p.X + delta.X, p.Y + delta.Y};
    for (const auto& t : LineTexts)
        t->MoveBy(delta);
}

// The frame corners suffice even when lines are longer, because Draw clips the lines to the frame.
TFloatRect TTextRect::GetBounds(pf::Canvas*) { return PointsBounds({Corners.begin(), Corners.end()}); }

TIntRect TTextRect::DeviceRect(pf::Canvas& canvas)
{
    return BoundsToDevice(canvas, GetBounds(&canvas), HitTolerance(canvas, true));
}

void TTextRect::MapCorners(const std::function<TFloatPoint(TFloatPoint)>& f)
{
    for (TFloatPoint& p : Corners)
        p = f(p);
}

void TTextRect::ScaleAbout(TFloatPoint centre, double fx, double fy)
{
    MapCorners([&](TFloatPoint p) { return ScalePoint(p, centre, fx, fy); });
    LayoutLines();
}

void TTextRect::ShearAbout(TFloatPoint centre, double kx, double ky)
{
    MapCorners([&](TFloatPoint p) { return ShearPoint(p, centre, kx, ky); });
    LayoutLines();
}

void TTextRect::RotateAbout(TFloatPoint centre, double radians)
{
    // With Shift held the corners stay put, and only the layout and outlines are refreshed.
    if (!G.ShiftHeld) {
        const double deg = radians * 180 / kPi;
        MapCorners([&](TFloatPoint p) { return RotatePoint(p, centre, deg); });
    }
    LayoutLines();
    for (const auto& t : LineTexts)
        t->OutlineDirty = true;
}

void TTextRect::MirrorH(TFloatPoint centre)
{
    MapCorners([&](TFloatPoint p) { return MirrorPointH(p, centre); });
    // Renaming the corners after the reflection keeps corner 0 at the start of the reading
    // direction, so the frame changes place but its text stays readable.
    std::swap(Corners[0], Corners[1]);
    std::swap(Corners[2], Corners[3]);
    LayoutLines();
}

void TTextRect::MirrorV(TFloatPoint centre)
{
    MapCorners([&](TFloatPoint p) { return MirrorPointV(p, centre); });
    std::swap(Corners[0], Corners[3]);
    std::swap(Corners[1], Corners[2]);
    LayoutLines();
}

void TTextRect::SetColor(TColor color)
{
    TElement::SetColor(color);
    Font.color = color;
}

void TTextRect::WriteSVG(TSVG& svg)
{
    for (const auto& t : LineTexts) {
        t->Font.color = Font.color;
        t->WriteSVG(svg);
    }
}

// The field order must match the branch for version 60 and later in LoadFromStream.
void TTextRect::SaveToStream(pf::BinaryWriter& w)
{
    WriteBase(w);
    for (TFloatPoint p : Corners)
        WritePoint(w, p);
    w.u8(Alignment);
    WriteCountedString(w, Font.name);
    w.u8(FontStyleBits(Font));
    w.i32(Font.color);
    w.i32(Font.height);
    w.i32(int32_t(Lines.size()));
    for (const QString& line : Lines)
        WriteCountedString(w, line, kMaxLineBytes);
}

void TTextRect::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    if (G.FileVersion >= 60) {
        for (TFloatPoint& p : Corners)
            p = ReadPoint(r);
        Alignment = r.u8();
        Font.name = ReadCountedString(r);
    } else {
        TFloatRect rect;
        rect.Left = float(num::rndClamp(r.f32()));
        rect.Top = float(num::rndClamp(r.f32()));
        rect.Right = float(num::rndClamp(r.f32()));
        rect.Bottom = float(num::rndClamp(r.f32()));
        SetRect(rect);
        const int32_t q = r.i32();
        // Each quarter turn renames the corners without moving the box. After one turn the base
        // line runs from the old bottom-right to the old top-right, so text reads upwards. A
        // negative count turns nothing, and counts above 3 act as 3.
        for (int i = 0; i < std::min(q, 3); ++i)
            Corners = {Corners[3], Corners[0], Corners[1], Corners[2]};
        Alignment = r.u8();
        Font.name = ReadShortString(r, 20);
    }
    if (!IsTrueTypeFont(Font.name))
        Font.name = QStringLiteral("Arial");
    const uint8_t style = r.u8();
    const TColor color = r.i32();
    const int32_t height = r.i32();
    // Remembered before the count is read, so the error points at the count itself. The check
    // multiplies in 64 bits, as a large damaged count times 5 would overflow 32.
    const qint64 at = r.pos();
    const int32_t n = r.i32();
    // Each line takes at least its count and length byte.
    if (n < 0 || qint64(n) * 5 > r.remaining())
        throw pf::FormatError(QStringLiteral("damaged file: %1 lines in a text frame").arg(n), at, r.fileName());
    Lines.clear();
    for (int32_t i = 0; i < n; ++i)
        Lines << ReadCountedString(r);
    SetFontStyleBits(Font, style);
    Font.color = color;
    Font.height = height;
    BuildLines();
    LayoutLines();
}

// ---------------------------------------------------------------- TKontakt

TKontakt::TKontakt()
{
    Kind = kKontakt;
    Framed = false;
    Font.height = 18;
    SetPosition({0, 0});  // the box takes the contact's height
}

void TKontakt::Draw(pf::Canvas& canvas)
{
    TText::Draw(canvas);
    if (!Framed || !Visible)
        return;
    const pf::Pen pen = canvas.pen();
    const pf::Brush brush = canvas.brush();
    canvas.pen() = pf::Pen();
    canvas.pen().width = 0;
    canvas.pen().color = Selected ? G.SelectionColor : Font.color;
    canvas.brush().style = pf::BrushStyle::Clear;
    // Page units, unlike the device points in TTextRect::Draw; the first corner is repeated to
    // close the outline.
    const QPoint pts[5] = {FloatPointToPoint(Corners[0]), FloatPointToPoint(Corners[1]), FloatPointToPoint(Corners[2]),
                           FloatPointToPoint(Corners[3]), FloatPointToPoint(Corners[0])};
    canvas.polyline(pts);
    canvas.setPen(pen);
    canvas.setBrush(brush);
}

void TKontakt::SaveToStream(pf::BinaryWriter& w)
{
    if (G.ShowContactNames) {
        // Text holds the contact name at this point, so the real text is swapped in for the record
        // and the name put back afterwards. Each swap passes the rounded height to keep the text
        // size.
        SetTextAndFont(SavedText, Font, Alignment, RoundedHeight());
        TText::SaveToStream(w);
        SetTextAndFont(ContactName, Font, Alignment, RoundedHeight());
    } else {
        TText::SaveToStream(w);
    }
    WriteCountedString(w, ContactName);
}

void TKontakt::LoadFromStream(pf::BinaryReader& r)
{
    TText::LoadFromStream(r);
    ContactName = ReadCountedString(r);
    // Must come before the swap below, which would otherwise lose the real text.
    SavedText = Text;
    if (G.ShowContactNames)
        SetTextAndFont(ContactName, Font, Alignment, RoundedHeight());
}

}  // namespace wirla
