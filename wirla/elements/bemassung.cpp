// TBemassung: linear, radius, diameter and angle dimensions, laid out anew
// before each draw, hit test and bounds query; TDimensionText.
#include "wirla/elements/bemassung.h"

#include "platform/cp1252.h"
#include "platform/format.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "wirla/elements/svg_export.h"

#include <QFont>
#include <QLocale>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wirla {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = 180 / kPi;
// A drawn text taller than this many pixels is drawn at this height: no
// page shows more, and the canvas would spend its time on one glyph.
constexpr int kMaxTextPixels = 5000;

// World y grows downwards while angles count counter-clockwise, which is why direction vectors in
// this unit are (cos, -sin). The sum is formed in double and narrowed to float once.
TFloatPoint add(TFloatPoint p, double x, double y) { return {float(p.X + x), float(p.Y + y)}; }
TFloatPoint along(TFloatPoint p, double k, double ux, double uy) { return add(p, k * ux, k * uy); }

// Texts are measured at a fixed 100 pixels and scaled afterwards, so the layout does not change
// with zoom or output device. In FontStyle bit 1 is bold and bit 2 italic.
QFont measuringFont(const TDimensionText& t)
{
    QFont f(FreeFontFamily(t.FontName));
    f.setPixelSize(100);
    f.setBold(t.FontStyle & 1);
    f.setItalic(t.FontStyle & 2);
    return f;
}

// Rounds to whole world units and goes through the canvas mapping, as the hit regions need; Draw
// converts with WorldToDevicePoint instead.
std::vector<QPoint> toDevice(const pf::Canvas& canvas, std::initializer_list<TFloatPoint> pts)
{
    std::vector<QPoint> out;
    for (TFloatPoint p : pts)
        out.push_back(canvas.lpToDp(FloatPointToPoint(p)));
    return out;
}

void arrowPolygon(pf::Canvas& canvas, const std::array<TFloatPoint, 3>& head)
{
    const std::vector<QPoint> pts{WorldToDevicePoint(head[0]), WorldToDevicePoint(head[1]),
                                  WorldToDevicePoint(head[2])};
    canvas.polygon(pts);
}
}  // namespace

// ---------------------------------------------------------------- texts

TDimensionText::TDimensionText() { Kind = kText; }

void TDimensionText::SetText(const QString& s)
{
    // With a handler attached, filling DisplayText is the handler's job; without one the text is
    // shown as it stands.
    Text = s;
    if (OnTextChanged)
        OnTextChanged(this);
    else
        DisplayText = Text;
}

QSizeF TDimensionText::MeasureText() const
{
    const QFontMetricsF m(measuringFont(*this));
    // An empty text is measured as one space and both sides are at least 1, so the box never
    // collapses. A width of 250 at 100 pixels gives 75 for FontHeight 30.
    const QString s = DisplayText.isEmpty() ? QStringLiteral(" ") : DisplayText;
    const double k = FontHeight / 100.0;
    return {std::max(1.0, m.horizontalAdvance(s) * k), std::max(1.0, m.height() * k)};
}

void TDimensionText::SetBox(TFloatPoint p, double w, double h)
{
    // Corner order is fixed: start, along the text, opposite, across. Draw and WriteSVG read the
    // direction from corners 3 to 2. Negative w and h are allowed and turn the box by half a turn
    // about p.
    Corners = {p, add(p, w, 0), add(p, w, h), add(p, 0, h)};
}

void TDimensionText::MapPoints(const TPointMap& f)
{
    for (TFloatPoint& c : Corners)
        c = f(c);
}

pf::Region TDimensionText::AnchorRegion(pf::Canvas& canvas) { return SquareAt(canvas, Corners[0], 2); }

pf::Region TDimensionText::GetRegion(pf::Canvas& canvas, bool /*wide*/)
{
    const std::vector<QPoint> pts = toDevice(canvas, {Corners[0], Corners[1], Corners[2], Corners[3]});
    return AnchorRegion(canvas).united(pf::Region::polygon(pts, canvas.polyFillMode()));
}

void TDimensionText::Draw(pf::Canvas& canvas)
{
    if (!Visible || DisplayText.trimmed().isEmpty())
        return;
    DeviceMapping(canvas);
    pf::Font font;
    font.name = FreeFontFamily(FontName);
    const double height = FontHeight * G.ZoomY;
    // Stays at least 1 pixel high however far the view is zoomed out.
    font.height = std::clamp(ClampCoord(height), 1, kMaxTextPixels);
    font.weight = FontStyle & 1 ? 700 : 400;
    font.italic = FontStyle & 2;
    font.underline = FontStyle & 4;
    font.strikeOut = FontStyle & 8;
    font.color = Selected ? G.SelectionColor : FontColor;
    const double angle = DirectionAngle(Corners[3], Corners[2]) * kDeg;
    // Escapement counts tenths of a degree: 90 degrees give 900, and a full turn wraps to 0. An
    // angle that is not finite falls back to horizontal.
    font.escapement = std::isfinite(angle) ? int(std::nearbyint(angle * 10)) % 3600 : 0;
    canvas.setFont(font);
    canvas.setTextAlign(0);
    canvas.brush().style = pf::BrushStyle::Clear;
    const QPoint p = WorldToDevicePoint(Corners[0]);
    canvas.textOut(p.x(), p.y(), DisplayText);
    canvas.brush().style = pf::BrushStyle::Solid;
    RestoreMapping();
}

TFloatRect TDimensionText::GetBounds(pf::Canvas* /*canvas*/)
{
    return PointsBounds(std::vector<TFloatPoint>(Corners.begin(), Corners.end()));
}

TIntRect TDimensionText::DeviceRect(pf::Canvas& canvas)
{
    return BoundsToDevice(canvas, GetBounds(&canvas), HitTolerance(canvas, true));
}

void TDimensionText::SaveToStream(pf::BinaryWriter& w)
{
    WriteBase(w);
    for (TFloatPoint c : Corners)
        WritePoint(w, c);
    WriteCountedString(w, Text, 255);
    WriteCountedString(w, FontName, 255);
    w.u8(FontStyle);
    w.i32(FontColor);
    w.i32(FontHeight);
    w.i32(Alignment);
    w.u8(IsLinkTarget);
    WriteCountedString(w, LinkTarget, 255);
    WriteCountedString(w, ExternalLink, 255);
    // The expanded text is stored only when Text holds both angle brackets. LoadFromStream repeats
    // this very test; if the two differ, everything read afterwards is shifted.
    if (Text.contains(u'<') && Text.contains(u'>'))
        WriteCountedString(w, DisplayText, 255);
}

void TDimensionText::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    if (G.FileVersion >= 60) {
        for (TFloatPoint& c : Corners)
            c = ReadPoint(r);
        SetText(ReadCountedString(r, 255));
        FontName = ReadCountedString(r, 255);
        FontStyle = r.u8();
        FontColor = r.i32();
        FontHeight = r.i32();
        // Version 70 stores the alignment as a 32-bit value. Earlier files have a single byte,
        // where non-zero means 2.
        if (G.FileVersion >= 70)
            Alignment = r.i32();
        else
            Alignment = r.u8() ? 2 : 0;
        IsLinkTarget = r.u8();
        LinkTarget = ReadCountedString(r, 255);
        if (G.FileVersion >= 70)
            ExternalLink = ReadCountedString(r, 255);
        // Must follow SetText, which has just filled DisplayText from the raw text; the stored
        // expansion replaces it.
        if (G.FileVersion >= 62 && Text.contains(u'<') && Text.contains(u'>'))
            DisplayText = ReadCountedString(r, 255);
    } else {
        // Members of a braced list are evaluated left to right, so x is read before y. As an
        // ordinary call's arguments the order would be open.
        const TFloatPoint anchor{float(std::nearbyint(r.f32())), float(std::nearbyint(r.f32()))};
        SetText(ReadCountedString(r, 255));
        (void)r.i32();  // orientation: the dimension places its texts itself
        // The font name sits in a fixed field of 20 bytes after its length byte. With length 7, 7
        // bytes are read and 13 skipped; a larger length is cut to 20, so the reader ends at the
        // same place.
        const int n = std::min<int>(r.u8(), 20);
        FontName = r.cp1252(n);
        r.skip(20 - n);
        FontStyle = r.u8();
        FontColor = r.i32();
        FontHeight = r.i32();
        if (G.FileVersion >= 50)
            Alignment = r.u8() ? 2 : 0;
        IsLinkTarget = 0;
        LinkTarget.clear();
        // Old files hold only the start point, so the box is measured here, once font name, style
        // and height are known.
        const QSizeF size = MeasureText();
        SetBox(anchor, size.width(), size.height());
    }
    if (FontHeight == 0)
        FontHeight = 1;
}

void TDimensionText::WriteSVG(TSVG& svg)
{
    if (!Visible || DisplayText.trimmed().isEmpty())
        return;
    // Base line start: the descent above the bottom-left corner, turned
    // back by the reading angle because the writer rotates about the origin.
    const double alpha = DirectionAngle(Corners[3], Corners[2]);
    const QFontMetricsF m(measuringFont(*this));
    const double d = m.descent() * FontHeight / 100.0;
    // With a level text the base line starts at the bottom-left corner raised by d: a descent of
    // 20 at 100 pixels and FontHeight 30 give 6 units. The next line applies the turn that the
    // writer's rotation by -alpha cancels.
    const double bx = Corners[3].X - std::sin(alpha) * d, by = Corners[3].Y - std::cos(alpha) * d;
    const double x = bx * std::cos(alpha) - by * std::sin(alpha), y = bx * std::sin(alpha) + by * std::cos(alpha);
    const double width = PointDistance(Corners[0], Corners[1]);
    // The ratio of box width to measured width stretches the text to fill its box: 90 over 60
    // gives 1.5. Without a measured width the factor is 1.
    const double measured = MeasureText().width();
    svg.Divisor = 100;
    svg.Text(SvgValue(x, 100), SvgValue(y, 100), DisplayText, FreeFontFamily(FontName),
             ClampCoord(std::fabs(double(FontHeight)) * 0.75 / 1.08), FontStyle & 1, FontStyle & 2, FontColor, -alpha * kDeg,
             measured > 0 ? width / measured : 1, 1);
    svg.Divisor = 1;
}

// ---------------------------------------------------------------- dimension

TBemassung::TBemassung()
{
    Kind = kBemassung;
    // Each dimension starts from the current global style and carries its own copy from then on,
    // which LoadFromStream overwrites with the stored values.
    DimStyle = G.DimensionStyle;
    auto font = [this](TDimensionText& t, int32_t height) {
        t.FontName = DimStyle.FontName;
        t.FontHeight = height;
        t.FontColor = DimStyle.TextColor;
        t.FontStyle = uint8_t((DimStyle.FontBold ? 1 : 0) | (DimStyle.FontItalic ? 2 : 0));
    };
    font(ValueText, DimStyle.FontHeight);
    // Tolerances are set at half the value's height; nearbyint rounds ties to even by default, so
    // 25 gives 12.
    const int32_t half = int32_t(std::nearbyint(DimStyle.FontHeight / 2.0));
    font(UpperTolerance, half);
    font(LowerTolerance, half);
    ValueText.SetText(QString());
    UpperTolerance.SetText(QString());
    LowerTolerance.SetText(QString());
}

// Counter-clockwise angle in degrees from the leg through P1 to the leg through P2. Swapping the
// points therefore gives the rest of the full circle. Directions of 350 and 20 degrees differ by
// -330, which becomes 30.
double TBemassung::Angle() const
{
    double a = (DirectionAngle(Vertex, P2) - DirectionAngle(Vertex, P1)) * kDeg;
    if (a < 0)
        a += 360;
    return a;
}

// Returns the number to show and, as a side effect, keeps its first 20 characters in
// MeasuredValue. With AutoValue off the typed text is used as it is.
QString TBemassung::ValueString()
{
    QString s;
    if (AutoValue) {
        // Decimals 0 would divide by zero at every draw: it counts as 1.
        const double decimals = DimStyle.Decimals == 0 ? 1 : DimStyle.Decimals;
        double v;
        if (DimKind == kDimAngle) {
            v = std::nearbyint(decimals * Angle());
        } else {
            const double scale = OnGetScale ? OnGetScale() : 1.0;
            // Decimals is a factor, not a count of digits, and world units are 0.1 mm. A distance
            // of 1234 units at scale 1 with Decimals 10 gives 1234, shown as 123.4; with Decimals
            // 1 it gives 123.
            v = std::nearbyint(decimals / 10 * PointDistance(P1, P2) * scale);
        }
        // As the system writes numbers: its decimal separator.
        const QLocale system;
        s = pf::FloatToStr(v / decimals, &system);
        if (DimStyle.DecimalPoint) {
            const qsizetype comma = s.indexOf(u',');
            if (comma >= 0)
                s[comma] = u'.';
        }
    } else {
        s = ManualValue;
    }
    MeasuredValue = s.left(20);
    return s;
}

// Must run before Layout, which measures this text to decide whether it fits between the arrows.
// The diameter sign goes in front of the prefix.
void TBemassung::UpdateValueText()
{
    QString shown = Prefix + ValueString();
    if (Diameter)
        shown.prepend(QChar(0xD8));
    ValueText.SetText(shown + Suffix);
}

// Derives text sizes, arrow tips, line ends and extension lines from the stored points, Offset and
// style. Call UpdateValueText before it and PlaceTexts after it: the text boxes are not placed
// here, and PlaceTexts relies on the widths, flags and tips set here.
void TBemassung::Layout()
{
    const QSizeF v = ValueText.MeasureText();
    ValueWidth = v.width();
    ValueHeight = v.height();
    auto measure = [](TDimensionText& t, double& w, double& h) {
        // An empty tolerance must take no room; MeasureText would report the width of a space.
        if (t.Text.isEmpty()) {
            w = h = 0;
        } else {
            const QSizeF s = t.MeasureText();
            w = s.width();
            h = s.height();
        }
    };
    measure(UpperTolerance, UpperWidth, UpperHeight);
    measure(LowerTolerance, LowerWidth, LowerHeight);
    // The wider tolerance decides, plus half the greater height as the gap to the value. Widths 30
    // and 24 with height 20 reserve 30 + 10 = 40.
    double t = std::max(UpperWidth, LowerWidth);
    if (t > 0)
        t += std::max(UpperHeight, LowerHeight) / 2;
    ToleranceWidth = t;
    const double w = ValueWidth, L = DimStyle.ArrowLength;
    const double alpha = DirectionAngle(P1, P2);
    // (ux, uy) points from P1 to P2 and (nx, ny) is square to it, pointing down the page for a
    // line running left to right. A positive Offset, applied with a minus sign, thus puts the
    // dimension line above such a pair of points.
    const double ux = std::cos(alpha), uy = -std::sin(alpha);
    const double nx = std::sin(alpha), ny = std::cos(alpha);
    const double length = PointDistance(P1, P2);

    if (DimKind == kDimAngle) {
        const double l1 = DirectionAngle(Vertex, P1), l2 = DirectionAngle(Vertex, P2);
        // Under 180 degrees the arrows move outside when the straight distance between the points
        // is below three arrow lengths, e.g. below 90 for length 30.
        ArrowsOutside = Angle() < 180 && length < 3 * L;
        // The arc runs 20 units inside the leg ends, towards the vertex. Draw, GetRegion and
        // WriteSVG subtract the same 20 from the radius, so these values must change together.
        ArrowTip1 = along(P1, -20, std::cos(l1), -std::sin(l1));
        ArrowTip2 = along(P2, -20, std::cos(l2), -std::sin(l2));
        ExtEnd1 = P1;
        ExtEnd2 = P2;
        LineStart = ArrowTip1;
        LineEnd = ArrowTip2;
        if (ArrowsOutside) {
            const double r = PointDistance(ArrowTip1, Vertex);
            // With arrows outside the arc is lengthened by 1.5 arrow lengths at both ends, but by
            // no more than r / 1.5. For r = 60 and L = 50, 75 is cut to 40, so an end turns by at
            // most 2/3 radian.
            double k = 1.5 * L;
            if (r / 1.5 < k)
                k = r / 1.5;
            // Below a radius of 1 the division k / r would give huge angles, so the ends are drawn
            // out straight instead.
            if (r < 1) {
                LineStart = along(LineStart, -k, ux, uy);
                LineEnd = along(LineEnd, k, ux, uy);
            } else {
                LineStart = add(Vertex, r * std::cos(l1 - k / r), -r * std::sin(l1 - k / r));
                LineEnd = add(Vertex, r * std::cos(l2 + k / r), -r * std::sin(l2 + k / r));
            }
        }
        return;
    }
    // During the preview the dimension line follows HandlePoint, so Offset is derived from it
    // before the tips are computed.
    if (G.DimensionPreview && DimKind == kDimLinear)
        recomputeOffset();
    if (DimKind != kDimRadius) {
        // Arrows leave the gap before the text does. With w + t = 100 and L = 30 the arrows go
        // outside below 160 and the text below 110; in between, only the arrows are outside. A
        // radius keeps the flags it has.
        ArrowsOutside = length < w + t + 2 * L;
        TextOutside = length < w + t + 10;
    }
    ArrowTip1 = along(P1, -Offset, nx, ny);
    ArrowTip2 = along(P2, -Offset, nx, ny);
    // Extension lines run 20 units past the dimension line, on the side away from the measured
    // points: Offset 100 gives 120, and -100 gives -120.
    const double e = Offset < 0 ? Offset - 20 : Offset + 20;
    ExtEnd1 = along(P1, -e, nx, ny);
    ExtEnd2 = along(P2, -e, nx, ny);
    LineStart = ArrowTip1;
    LineEnd = ArrowTip2;
    if (ArrowsOutside) {
        // Both ends grow by two arrow lengths; the start gets extra room for an outside text. With
        // w + t = 100 and L = 30, x is 74 and the start moves by 134: 100 for the text, 30 for the
        // arrow head and 4 to spare.
        const double k = 2 * L, x = TextOutside ? w + t - L + 4 : 0;
        LineStart = along(LineStart, -(k + x), ux, uy);
        LineEnd = along(LineEnd, k, ux, uy);
    }
}

void TBemassung::recomputeOffset()
{
    const double alpha = DirectionAngle(P1, P2);
    // Signed distance of HandlePoint from the line through P1 and P2, with the sign Layout
    // expects. On a level line at y = 500 with the handle at y = 400, Offset is 100 and Layout
    // puts the line at y = 400.
    Offset = std::cos(alpha) * (double(P1.Y) - HandlePoint.Y) + std::sin(alpha) * (double(P1.X) - HandlePoint.X);
}

// Places the value and tolerance boxes along the dimension line. Needs a fresh Layout: it works on
// the measured widths, TextOutside, LineStart and the arrow tips.
void TBemassung::PlaceTexts()
{
    const double alpha = DirectionAngle(P1, P2);
    const double ux = std::cos(alpha), uy = -std::sin(alpha);
    const double nx = std::sin(alpha), ny = std::cos(alpha);
    const double d = -alpha;
    double w = ValueWidth, h = ValueHeight, t = ToleranceWidth, s = 2;
    double L = DimStyle.ArrowLength;
    // From 90 to 270 degrees, both included, the text would stand on its head. Negative sizes turn
    // its box by half a turn, and the gap s changes sign with them.
    const bool leftwards = alpha >= kPi / 2 && alpha <= 3 * kPi / 2;
    if (leftwards) {
        w = -w;
        h = -h;
        t = -t;
        s = -2;
    }
    TFloatPoint q;
    if (TextOutside) {
        const double f = leftwards ? -(w + t) : 0;
        q = add(LineStart, -f * ux - (s + h) * nx, -f * uy - (s + h) * ny);
    } else {
        const TFloatPoint m = MidPoint(ArrowTip1, ArrowTip2);
        if (DimKind == kDimAngle) {
            q = m;
            const double dm = PointDistance(Vertex, m);
            if (dm > 0.1) {
                // Moves the midpoint of the chord out to the leg radius minus 14, which is 6 units
                // beyond the arc. With leg length 300 and the midpoint 200 from the vertex, k is
                // 286 / 200 = 1.43. Above 180 degrees the chord lies on the other side of the
                // vertex, hence the negative factor.
                double k = (PointDistance(Vertex, P1) - 14) / dm;
                if (Angle() > 180)
                    k = -k;
                const TFloatPoint m2 = add(Vertex, (double(m.X) - Vertex.X) * k, (double(m.Y) - Vertex.Y) * k);
                // Keeps the text on the far side of the arc as seen from the vertex. A turned box
                // grows back towards the vertex, so its start is pushed out by its height as well.
                const double e = h > 0 ? s : -h - s;
                q = add(m2, -(w + t) / 2 * ux + e * nx, -(w + t) / 2 * uy + e * ny);
            }
        } else {
            // A radius has a single arrow, at P2, so the text is centred on the rest of the line.
            // With w + t = 100 and L = 30 it begins 65 before the midpoint and ends 35 after it.
            const double back = DimKind == kDimRadius ? (w + t + L) / 2 : (w + t) / 2;
            q = add(m, -back * ux - (s + h) * nx, -back * uy - (s + h) * ny);
        }
    }
    const pf::ScopedValue rotateAlways(G.RotateTextsAlways, uint8_t(1));
    const double deg = d * kDeg;
    // The box is first laid level at q and then turned about q, so its start corner stays where it
    // was computed.
    ValueText.SetBox(q, w, h);
    ValueText.MapPoints([&](TFloatPoint p) { return RotatePoint(p, q, deg); });
    auto placeTolerance = [&](TDimensionText& text, double tw, double th, TFloatPoint corner, bool upper) {
        if (text.Text.isEmpty())
            return;
        if (leftwards) {
            tw = -tw;
            th = -th;
        }
        const double g = th / 2;
        // The upper tolerance hangs from the value's top edge, the lower one stands on its bottom
        // edge, both a tenth of their height inside. For th = 20 the upper starts 2 below the top;
        // the lower starts 22 above the bottom and ends 2 above it.
        const double across = upper ? th / 10 : -1.1 * th;
        const TFloatPoint start = add(corner, g * ux + across * nx, g * uy + across * ny);
        text.SetBox(start, tw, th);
        text.MapPoints([&](TFloatPoint p) { return RotatePoint(p, start, deg); });
    };
    placeTolerance(UpperTolerance, UpperWidth, UpperHeight, ValueText.Corners[1], true);
    placeTolerance(LowerTolerance, LowerWidth, LowerHeight, ValueText.Corners[2], false);
}

// Returns each head as its tip followed by the two rear corners. phi is the direction from the tip
// to the rear, in page coordinates with y downwards, hence the negated angles. ArrowAngle is the
// full opening in degrees, so half of it goes to either side.
std::vector<std::array<TFloatPoint, 3>> TBemassung::ArrowHeads() const
{
    const double L = DimStyle.ArrowLength;
    const double a = DimStyle.ArrowAngle / 2.0 * kPi / 180;
    auto head = [&](TFloatPoint q, double phi) {
        return std::array<TFloatPoint, 3>{q, add(q, L * std::cos(phi + a), L * std::sin(phi + a)),
                                          add(q, L * std::cos(phi - a), L * std::sin(phi - a))};
    };
    std::vector<std::array<TFloatPoint, 3>> out;
    if (DimKind == kDimAngle) {
        const double r = PointDistance(P1, Vertex);
        // With a radius this small there is no usable tangent and L / r would grow without limit,
        // so no heads are drawn.
        if (r <= 1)
            return out;
        // Turns the head slightly off the tangent so that it follows the curve: L = 30 and r = 300
        // give half of 5.7 degrees, about 2.9.
        const double c = std::atan(L / r) / 2;
        if (ArrowsOutside) {
            out.push_back(head(ArrowTip1, -DirectionAngle(P1, Vertex) - kPi / 2 + c));
            out.push_back(head(ArrowTip2, kPi / 2 - DirectionAngle(P2, Vertex) - c));
        } else {
            out.push_back(head(ArrowTip1, -DirectionAngle(Vertex, P1) - kPi / 2 - c));
            out.push_back(head(ArrowTip2, kPi / 2 - DirectionAngle(Vertex, P2) + c));
        }
        return out;
    }
    const double forward = -DirectionAngle(P1, P2), backward = -DirectionAngle(P2, P1);
    // Inside, the head's body lies towards the other point; outside, it lies beyond the tip and
    // the arrow points inwards. A radius has just the head at P2.
    out.push_back(head(ArrowTip2, ArrowsOutside ? forward : backward));
    if (DimKind != kDimRadius)
        out.push_back(head(ArrowTip1, ArrowsOutside ? backward : forward));
    return out;
}

void TBemassung::Draw(pf::Canvas& canvas)
{
    if (!Visible || !G.ShowDimensions)
        return;
    // The canvas's present mode is carried into the pen, so a preview in NOT-XOR can be erased by
    // drawing it again.
    const pf::PenMode mode = canvas.rop2();
    pf::Pen pen;
    pen.mode = mode;
    pen.color = Selected ? G.SelectionColor : pf::clBlack;
    UpdateValueText();
    Layout();
    DeviceMapping(canvas);
    pen.width = std::max(1, num::rndClamp((G.ZoomX + G.ZoomY) / 2));
    auto colour = [&](TColor c) {
        pen.color = Selected ? G.SelectionColor : c;
        canvas.setPen(pen);
    };
    auto line = [&](TFloatPoint a, TFloatPoint b) {
        const QPoint p = WorldToDevicePoint(a), q = WorldToDevicePoint(b);
        canvas.moveTo(p.x(), p.y());
        canvas.lineTo(q.x(), q.y());
    };
    colour(DimStyle.HelperLineColor);
    if (DimKind == kDimLinear) {
        line(ExtEnd1, P1);
        line(ExtEnd2, P2);
    } else if (DimKind == kDimAngle) {
        const std::vector<QPoint> legs{WorldToDevicePoint(P1), WorldToDevicePoint(Vertex), WorldToDevicePoint(P2)};
        canvas.polyline(legs);
    }
    colour(DimStyle.DimLineColor);
    if (DimKind == kDimAngle) {
        const double r = PointDistance(P1, Vertex) - 20;
        const TFloatPoint c = WorldToDevice(Vertex);
        const double rx = r * G.ZoomX, ry = r * G.ZoomY;
        // The arc runs counter-clockwise from LineStart to LineEnd, the same sense in which
        // Angle() measures. Exchanging the two would draw the rest of the circle.
        const QPoint s = WorldToDevicePoint(LineStart), e = WorldToDevicePoint(LineEnd);
        canvas.setArcDirection(pf::ArcDirection::CounterClockwise);
        canvas.arc(ClampCoord(c.X - rx), ClampCoord(c.Y - ry), ClampCoord(c.X + rx), ClampCoord(c.Y + ry), s.x(),
                   s.y(), e.x(), e.y());
    } else {
        line(LineStart, LineEnd);
    }
    pf::Brush brush;
    // pen.color still holds what the last colour() call chose, so the heads are filled like the
    // dimension line, or in the selection colour.
    brush.color = pen.color;
    canvas.setBrush(brush);
    for (const auto& head : ArrowHeads())
        arrowPolygon(canvas, head);
    // The mapping is restored before the texts because each of them sets and restores it in its
    // own Draw.
    RestoreMapping();
    canvas.pen().color = pf::clBlack;
    PlaceTexts();
    ValueText.Selected = Selected;
    ValueText.Draw(canvas);
    for (TDimensionText* t : {&UpperTolerance, &LowerTolerance})
        if (!t->Text.isEmpty()) {
            t->Selected = Selected;
            t->Draw(canvas);
        }
}

bool TBemassung::HitTest(pf::Canvas& canvas, int x, int y)
{
    return G.ShowDimensions && GetRegion(canvas, false).contains(x, y);
}

pf::Region TBemassung::AnchorRegion(pf::Canvas& canvas) { return SquareAt(canvas, P1, 2); }

// Lays everything out again first, as points or style may have changed since the last draw. The
// result joins the anchor, the lines or arc with its legs, and the text boxes.
pf::Region TBemassung::GetRegion(pf::Canvas& canvas, bool wide)
{
    UpdateValueText();
    Layout();
    PlaceTexts();
    const int b = AddClamped(HitTolerance(canvas, wide), num::rndClamp(Style.PenWidth / 2.0));
    auto band = [&](TFloatPoint a, TFloatPoint c) {
        // Widens the line by a slanted quad whose corners must lie across it. For a line falling
        // to the right they are offset by (-b, b) and (b, -b); with the other sign they would lie
        // along the line and the quad would lose its width. The squares added below cover the
        // ends.
        const double e = ((a.X < c.X) != (a.Y < c.Y)) ? b : -b;
        const std::vector<QPoint> quad =
            toDevice(canvas, {add(c, -b, -e), add(c, b, e), add(a, b, e), add(a, -b, -e)});
        pf::Region r = pf::Region::polygon(quad, pf::FillMode::Winding);
        for (TFloatPoint p : {a, c}) {
            const std::vector<QPoint> sq = toDevice(canvas, {add(p, -b, -b), add(p, b, -b), add(p, b, b), add(p, -b, b)});
            r = r.united(pf::Region::polygon(sq, pf::FillMode::Winding));
        }
        return r;
    };
    pf::Region r = AnchorRegion(canvas);
    if (DimKind == kDimAngle) {
        const double rad = PointDistance(P1, Vertex) - 20;
        // The path is traced along the middle of the arc, so the tolerance is counted twice to
        // reach equally far to both sides.
        r = r.united(WidenedPathRegion(canvas, AddClamped(Style.PenWidth, 2 * HitTolerance(canvas, wide)), [&] {
            const QPoint s = FloatPointToPoint(LineStart), e = FloatPointToPoint(LineEnd);
            canvas.setArcDirection(pf::ArcDirection::CounterClockwise);
            canvas.arc(ClampCoord(Vertex.X - rad), ClampCoord(Vertex.Y - rad), ClampCoord(Vertex.X + rad),
                       ClampCoord(Vertex.Y + rad), s.x(), s.y(), e.x(), e.y());
        }));
        r = r.united(band(P1, Vertex)).united(band(P2, Vertex));
    } else {
        r = r.united(band(LineStart, LineEnd));
        if (DimKind == kDimLinear)
            r = r.united(band(ExtEnd1, P1)).united(band(ExtEnd2, P2));
    }
    r = r.united(ValueText.GetRegion(canvas, wide));
    for (TDimensionText* t : {&UpperTolerance, &LowerTolerance})
        if (!t->Text.isEmpty())
            r = r.united(t->GetRegion(canvas, wide));
    return r;
}

TFloatRect TBemassung::GetBounds(pf::Canvas* /*canvas*/)
{
    UpdateValueText();
    Layout();
    PlaceTexts();
    std::vector<TFloatPoint> pts{P1, P2, ExtEnd1, ExtEnd2, LineStart, LineEnd};
    if (DimKind == kDimAngle) {
        pts.push_back(Vertex);
        // Where the arc passes right, top, left or bottom it reaches that far.
        const double r = PointDistance(P1, Vertex);
        const double from = DirectionAngle(Vertex, LineStart), to = DirectionAngle(Vertex, LineEnd);
        // Adding 4 pi keeps the argument of fmod positive. For an arc from 350 to 80 degrees the
        // span is 90. Direction 0 lies 10 degrees after the start and is included; direction 90
        // lies 100 after it and is not.
        const double span = std::fmod(to - from + 4 * kPi, 2 * kPi);
        for (int i = 0; i < 4; ++i) {
            const double dir = i * kPi / 2;
            if (std::fmod(dir - from + 4 * kPi, 2 * kPi) <= span)
                pts.push_back(add(Vertex, r * std::cos(dir), -r * std::sin(dir)));
        }
    }
    for (TFloatPoint c : ValueText.Corners)
        pts.push_back(c);
    return PointsBounds(pts);
}

TIntRect TBemassung::DeviceRect(pf::Canvas& canvas)
{
    if (!G.ShowDimensions)
        return {};
    return BoundsToDevice(canvas, GetBounds(&canvas), HitTolerance(canvas, true));
}

// Hands out pointers to the members themselves, so whoever drags a node changes the dimension
// directly. Layout has to run first because the handle is put in the middle of the present
// dimension line.
void TBemassung::GetNodes(std::vector<TFloatPoint*>& list)
{
    UpdateValueText();
    Layout();
    list.push_back(&P1);
    list.push_back(&P2);
    if (DimKind == kDimLinear) {
        HandlePoint = MidPoint(ArrowTip1, ArrowTip2);
        list.push_back(&HandlePoint);
    } else if (DimKind == kDimAngle) {
        list.push_back(&Vertex);
    }
}

void TBemassung::mapPoints(const std::function<TFloatPoint(TFloatPoint)>& f)
{
    P1 = f(P1);
    P2 = f(P2);
    HandlePoint = f(HandlePoint);
    Vertex = f(Vertex);
}

// Scaling or shearing can make both points coincide, which would leave the line without a
// direction, so P2 is moved by (1, 1). It can also make the legs unequal, while the arc needs one
// radius.
void TBemassung::separatePoints()
{
    if (P1 == P2)
        P2 = add(P2, 1, 1);
    if (DimKind == kDimAngle)
        MatchLegLength(0);
}

void TBemassung::MoveBy(TFloatPoint d)
{
    mapPoints([d](TFloatPoint p) { return add(p, d.X, d.Y); });
    ValueText.MoveBy(d);
    UpdateValueText();
    Layout();
}

void TBemassung::ScaleAbout(TFloatPoint c, double fx, double fy)
{
    mapPoints([&](TFloatPoint p) { return ScalePoint(p, c, fx, fy); });
    separatePoints();
}

void TBemassung::ShearAbout(TFloatPoint c, double kx, double ky)
{
    mapPoints([&](TFloatPoint p) { return ShearPoint(p, c, kx, ky); });
    separatePoints();
}

void TBemassung::RotateAbout(TFloatPoint c, double radians)
{
    const double deg = radians * kDeg;
    mapPoints([&](TFloatPoint p) { return RotatePoint(p, c, deg); });
    // A turn keeps distances, so the points cannot fall together; the legs are matched again only
    // against rounding.
    if (DimKind == kDimAngle)
        MatchLegLength(0);
}

void TBemassung::mirror(const std::function<TFloatPoint(TFloatPoint)>& f)
{
    // The points swap so that the value text stays on its side of the line.
    const TFloatPoint a = P1;
    // For angles the swap also keeps the value. Legs at 0 and 30 degrees mirrored left to right
    // lie at 180 and 150. Unswapped, Angle() would give 330; swapped, it runs from 150 to 180 and
    // stays 30.
    P1 = f(P2);
    P2 = f(a);
    Vertex = f(Vertex);
    HandlePoint = f(HandlePoint);
    if (DimKind == kDimLinear)
        recomputeOffset();
    if (DimKind == kDimAngle)
        MatchLegLength(0);
}

void TBemassung::MirrorH(TFloatPoint c)
{
    mirror([c](TFloatPoint p) { return MirrorPointH(p, c); });
}

void TBemassung::MirrorV(TFloatPoint c)
{
    mirror([c](TFloatPoint p) { return MirrorPointV(p, c); });
}

// Brings both legs to one length, keeping their directions. With 0 or 2, P2 takes over P1's
// length, otherwise P1 takes over P2's. For 300 and 200, k is 1.5. Nothing happens unless both
// legs exceed 10 units, which keeps the divisor away from zero.
void TBemassung::MatchLegLength(int which)
{
    const double l1 = PointDistance(Vertex, P1), l2 = PointDistance(Vertex, P2);
    if (!(l1 > 10 && l2 > 10))
        return;
    if (which == 0 || which == 2) {
        const double k = l1 / l2;
        P2 = add(Vertex, (double(P2.X) - Vertex.X) * k, (double(P2.Y) - Vertex.Y) * k);
    } else {
        const double k = l2 / l1;
        P1 = add(Vertex, (double(P1.X) - Vertex.X) * k, (double(P1.Y) - Vertex.Y) * k);
    }
}

void TBemassung::SetSelected(bool value)
{
    // While dimensions are hidden the call has no effect, for selecting and deselecting alike.
    if (!G.ShowDimensions)
        return;
    TElement::SetSelected(value);
    ValueText.SetSelected(value);
    UpperTolerance.SetSelected(value);
    LowerTolerance.SetSelected(value);
}

// The order is the file format that LoadFromStream reads back. The style's font name, height, text
// colour, bold and italic are not written on their own; they travel in ValueText.
void TBemassung::SaveToStream(pf::BinaryWriter& w)
{
    WriteBase(w);
    ValueText.SaveToStream(w);
    UpperTolerance.SaveToStream(w);
    LowerTolerance.SaveToStream(w);
    w.u8(DimKind);
    WritePoint(w, P1);
    WritePoint(w, P2);
    WritePoint(w, Vertex);
    WritePoint(w, HandlePoint);
    w.f64(Offset);
    w.u8(Diameter);
    w.u8(AutoValue);
    WriteCountedString(w, ManualValue, 20);
    WriteCountedString(w, Suffix, 20);
    WriteCountedString(w, Prefix, 20);
    w.i32(DimStyle.ArrowAngle);
    w.i32(DimStyle.ArrowLength);
    w.i32(DimStyle.HelperLineColor);
    w.i32(DimStyle.DimLineColor);
    w.u8(DimStyle.DecimalPoint);
    w.i32(DimStyle.Decimals);
}

void TBemassung::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    // The page's text handler expects the outline text element: these texts
    // show what they hold.
    for (TDimensionText* t : {&ValueText, &UpperTolerance, &LowerTolerance}) {
        t->OnRestoreMapping = OnRestoreMapping;
        t->LoadFromStream(r);
    }
    DimKind = r.u8();
    P1 = ReadPoint(r);
    P2 = ReadPoint(r);
    Vertex = ReadPoint(r);
    HandlePoint = ReadPoint(r);
    Offset = r.f64();
    Diameter = r.u8();
    AutoValue = r.u8();
    ManualValue = ReadCountedString(r, 20);
    Suffix = ReadCountedString(r, 20);
    Prefix = ReadCountedString(r, 20);
    DimStyle.ArrowAngle = r.i32();
    DimStyle.ArrowLength = r.i32();
    DimStyle.HelperLineColor = r.i32();
    DimStyle.DimLineColor = r.i32();
    DimStyle.DecimalPoint = r.u8();
    DimStyle.Decimals = r.i32();
    // The font part of the style is recovered from the value text, so ValueText must have been
    // loaded by now.
    DimStyle.FontName = ValueText.FontName;
    DimStyle.FontHeight = ValueText.FontHeight;
    DimStyle.TextColor = ValueText.FontColor;
    DimStyle.FontBold = ValueText.FontStyle & 1;
    DimStyle.FontItalic = (ValueText.FontStyle & 2) != 0;
}

void TBemassung::WriteSVG(TSVG& svg)
{
    if (!Visible || !G.ShowDimensions)
        return;
    UpdateValueText();
    Layout();
    auto pt = [](TFloatPoint p) { return SvgPoint(p.X, p.Y, 100); };
    // Points are scaled by 100 in pt and the writer divides by the same 100, which keeps fractions
    // of a unit. The two numbers belong together.
    svg.Divisor = 100;
    if (DimKind == kDimLinear) {
        svg.Line(pt(ExtEnd1), pt(P1), DimStyle.HelperLineColor, 1);
        svg.Line(pt(ExtEnd2), pt(P2), DimStyle.HelperLineColor, 1);
    } else if (DimKind == kDimAngle) {
        svg.Line(pt(P1), pt(Vertex), DimStyle.HelperLineColor, 1);
        svg.Line(pt(Vertex), pt(P2), DimStyle.HelperLineColor, 1);
    }
    if (DimKind == kDimAngle) {
        svg.BeginPath(1, 0, DimStyle.DimLineColor, DimStyle.DimLineColor, false, true);
        svg.MoveTo(pt(LineStart));
        const int r = SvgValue(PointDistance(P1, Vertex) - 20, 100);
        // The last argument selects the longer of the two possible arcs, needed once the angle
        // exceeds 180 degrees.
        svg.ArcTo(pt(LineEnd), r, r, Angle() > 180);
        svg.EndPath();
    } else {
        svg.Line(pt(LineStart), pt(LineEnd), DimStyle.DimLineColor, 1);
    }
    for (const auto& head : ArrowHeads()) {
        svg.PointBuffer = {pt(head[0]), pt(head[1]), pt(head[2])};
        svg.Polygon(3, 1, 0, DimStyle.DimLineColor, DimStyle.DimLineColor, true, true);
    }
    // Reset before the texts are written, since each one sets its own divisor and puts it back to
    // 1.
    svg.Divisor = 1;
    PlaceTexts();
    ValueText.WriteSVG(svg);
    for (TDimensionText* t : {&UpperTolerance, &LowerTolerance})
        if (!t->Text.isEmpty())
            t->WriteSVG(svg);
}

}  // namespace wirla
