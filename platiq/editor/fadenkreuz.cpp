/*
 * Draws the editor's crosshair with its guides, measuring aids and coordinate box over the board,
 * and takes it away again by copying the view snapshot back. Draw works as a toggle on Shown: the
 * first call paints and remembers the point, the next restores the view. MoveTo, Hide and
 * SetHighlight are built on that toggle, so Shown must match what is on the view. Painting goes
 * either through an anti-aliased frame, its own or one already active, or straight onto the view
 * with plain pens. The text rows are built in one place and end up in the box or in the labels of
 * a separate panel.
 */
#include "platiq/editor/fadenkreuz.h"

#include "platiq/editor/agg_frame.h"
#include "platiq/model/agg_layer.h"
#include "platform/canvas.h"
#include "platform/format.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/surface.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace plq {

namespace {

constexpr double Pi = std::numbers::pi;
// TColor keeps red in the lowest byte and blue in the highest, so 0xFFFF00 is cyan.
constexpr TColor Red = 0x0000FF;
constexpr TColor ZeroPointCircle = 0xFFFF00;
// The widest value the box is made for.
const QString WidestRow = QStringLiteral("Dist: 999,999 mm");

pf::TColor Pf(TColor c) { return static_cast<pf::TColor>(c); }

QPoint ScreenPoint(TFPoint p)
{
    return {num::rndClamp(WorldToScreenX(p.x)), num::rndClamp(WorldToScreenY(p.y))};
}

void Line(pf::Canvas& c, int x1, int y1, int x2, int y2)
{
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
}

pf::Pen OnePixelPen(TColor colour, pf::PenStyle style = pf::PenStyle::Solid)
{
    pf::Pen pen;
    pen.color = Pf(colour);
    pen.width = 0;
    pen.style = style;
    pen.mode = pf::PenMode::Copy;
    return pen;
}

// Red guide lines one pixel beside the crosshair lines, stopping 20 px short
// of the cursor on every side.
void HighlightLines(pf::Canvas& c, int x, int y, int w, int h)
{
    c.setPen(OnePixelPen(Red));
    for (const int d : {-1, 1}) {
        Line(c, 0, y + d, x - 20, y + d);
        Line(c, w, y + d, x + 20, y + d);
        Line(c, x + d, 0, x + d, y - 20);
        Line(c, x + d, h, x + d, y + 20);
    }
}

// A whole-picture copy to the view's top left corner; a plain row copy, as
// it runs on every mouse move.
void CopyToView(pf::Surface& view, const QImage& picture)
{
    QPainter p(&view.image());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, picture);
    p.end();
    view.markDirty(picture.rect());
}

// The default locale supplies the decimal separator.
QString Degrees(double v, pf::FloatFormat format, int precision, int digits)
{
    const QLocale locale;
    return pf::FloatToStrF(v, format, precision, digits, &locale) + QStringLiteral("°");
}

}  // namespace

// LastPoint is not reset: it is read only while Shown is set, and Draw sets the two together.
void TFadenkreuz::Init()
{
    Shown = 0;
    Highlight = 0;
    Mode = ModeNormal;
    Measuring = 0;
    ShowTick = 0;
    ArcValues = 0;
    TextBox = 1;
    Diagonal = 0;
    TextBig = 0;
    Transparent = 1;
    TextBlack = 1;
}

void TFadenkreuz::Done() { Shown = 0; }

// A snapshot is taken only when there is none, and from the view as it stands. Draw calls this
// with Shown at 0, so that no crosshair gets into the picture.
void TFadenkreuz::EnsureViewSnapshot(const pf::Surface& view)
{
    if (!G.ViewSnapshot)
        SnapshotBoardView(view.image());
}

void TFadenkreuz::RestoreView(pf::Surface& view)
{
    if (G.ViewSnapshot)
        CopyToView(view, *G.ViewSnapshot);
    Shown = 0;
}

// When the crosshair is showing, `p` is ignored and the call only erases. A caller that wants it
// at a new place uses MoveTo.
void TFadenkreuz::Draw(pf::Surface& view, TFPoint p)
{
    if (Shown) {
        RestoreView(view);
        return;
    }
    EnsureViewSnapshot(view);
    if (G.Antialias)
        DrawAntialiased(view, p);
    else
        DrawPlain(view, p);
    Shown = 1;
    LastPoint = p;
}

void TFadenkreuz::MoveTo(pf::Surface& view, TFPoint p)
{
    if (Shown) {
        // An anti-aliased crosshair of its own frame is drawn over a copy of
        // the snapshot that covers all of it: putting the snapshot back
        // first would only be overwritten.
        const bool overwritten = G.Antialias && !AggLayer().AggFrameActive && G.ViewSnapshot &&
                                 AggFrameSize().width() >= G.ViewSnapshot->width() &&
                                 AggFrameSize().height() >= G.ViewSnapshot->height();
        // Clearing the flag is enough to make the Draw below paint instead of erase. The size test
        // matters: a frame 800 wide over a snapshot 1000 wide would leave the old lines standing
        // in the last 200 columns.
        if (overwritten)
            Shown = 0;
        else
            Draw(view, LastPoint);
    }
    Draw(view, p);
}

void TFadenkreuz::Hide(pf::Surface& view)
{
    if (Shown)
        Draw(view, LastPoint);
}

void TFadenkreuz::SetHighlight(pf::Surface& view, bool on)
{
    if (bool(Highlight) == on)
        return;
    // Erase, change, redraw: the toggle runs twice, so the crosshair ends up at the same point
    // with the new look.
    if (Shown) {
        Draw(view, LastPoint);
        Highlight = on;
        Draw(view, LastPoint);
    } else {
        Highlight = on;
    }
}

// Measures to the nearer side of the horizontal through the start point, so the shown angle stays
// within 0 to 90 degrees for `n` from 0 to 2 Pi. 30 degrees gives an arc from 0 over 30; 150 gives
// one from 150 over 30; 200 gives one from 180 over 20; 330 gives one from 330 over 30. The sweep
// is never negative in that range.
TFadenkreuz::TMeasureArc TFadenkreuz::MeasureArc(double n)
{
    if (n >= 3 * Pi / 2)
        return {n, 2 * Pi - n, (2 * Pi - n) * 180 / Pi};
    const double reference = n <= Pi / 2 ? 0 : Pi;
    const double from = std::min(n, reference);
    const double to = std::max(n, reference);
    return {from, to - from, std::abs(n - reference) * 180 / Pi};
}

// Must agree with the row positions in DrawTextBox. With a line height of 12 the box is 30 high
// for two rows, 76 for five and 90 with the angle row, each leaving 4 below the last line.
int TFadenkreuz::BoxHeight() const
{
    int h = Measuring ? 5 * LineHeight + 16 : 2 * LineHeight + 6;
    if (Mode == ModeMeasure)
        h += LineHeight + 2;
    return h;
}

// The order is fixed: two position rows first, then those for measuring. DrawTextBox spaces the
// rows by their number and ShowExtraCoordinates skips the first two, so a row inserted in between
// would shift both.
std::vector<TFadenkreuz::TBoxRow> TFadenkreuz::BoxRows(TFPoint p) const
{
    std::vector<TBoxRow> rows = {
        {QStringLiteral("X:"), FormatLength(-1, double(p.x) - G.Nullpunkt.x), RowPosition},
        {QStringLiteral("Y:"), FormatLength(-1, double(p.y) - G.Nullpunkt.y), RowPosition},
    };
    if (!Measuring)
        return rows;
    // Arc values take the place of the distances to the start point and leave out the angle row.
    if (ArcValues) {
        rows.push_back({QStringLiteral("Start:"), Degrees(ArcStart, pf::FloatFormat::Fixed, 15, 2), RowRelative});
        rows.push_back({QStringLiteral("Stop:"), Degrees(ArcStop, pf::FloatFormat::Fixed, 15, 2), RowRelative});
        rows.push_back({QStringLiteral("DM:"), FormatLength(-1, ArcDiameter), RowDistance});
        return rows;
    }
    rows.push_back({QStringLiteral("dX:"), FormatLength(-1, double(p.x) - StartPoint.x), RowRelative});
    rows.push_back({QStringLiteral("dY:"), FormatLength(-1, double(p.y) - StartPoint.y), RowRelative});
    rows.push_back({QStringLiteral("Dist:"), FormatLength(-1, FPointDistance(StartPoint, p)), RowDistance});
    if (Mode == ModeMeasure) {
        const double shown = MeasureArc(VectorAngle(StartPoint, p)).ShownDegrees;
        rows.push_back({pf::Tr3(G.Language, "Winkel:", "Angle:", "Angle:"),
                        Degrees(shown, pf::FloatFormat::General, 3, 0), RowDistance});
    }
    return rows;
}

void TFadenkreuz::DrawAntialiased(pf::Surface& view, TFPoint p)
{
    // During a drag preview a frame is already active. The crosshair then goes into it, over the
    // elements, and the frame's owner ends it.
    const bool ownFrame = !AggLayer().AggFrameActive;
    if (ownFrame) {
        AggBeginFrame(AggFrameSize());
        // The snapshot is the background of an own frame, which is why MoveTo can skip restoring
        // the view first.
        if (G.ViewSnapshot) {
            QPainter painter(&AggLayer().AggBitmap);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, *G.ViewSnapshot);
        }
    }
    pf::Agg2D& agg = AggLayer().Painter;
    const QPoint at = ScreenPoint(p);
    const int x = at.x(), y = at.y();
    const int w = AggLayer().AggBitmap.width(), h = AggLayer().AggBitmap.height();
    const bool dark = IsDarkBackground();
    const TColor contrast = dark ? 0xFFFFFF : 0x000000;
    const pf::AggColor c = AggRgba(contrast, 255);

    // Both lines run at 45 degrees through the cursor, from top to bottom edge. For x 300, y 200
    // and h 600 they go from (100, 0) to (700, 600) and from (500, 0) to (-100, 600).
    if (Diagonal) {
        agg.noFill();
        agg.lineWidth(dark ? 0.4 : 0.2);
        agg.lineColor(c);
        agg.line(x - y, 0, x + (h - y), h);
        agg.line(x + y, 0, x - (h - y), h);
    }

    // Overwrites StartPoint, and has to do so before its screen position is worked out below.
    if (Mode == ModeZeroPoint)
        StartPoint = PointToFPoint(G.Nullpunkt);
    const QPoint start = ScreenPoint(StartPoint);
    const int sx = start.x(), sy = start.y();

    if (ShowTick || Mode == ModeZeroPoint) {
        // A guide line from the start point that fades towards the cursor.
        const TColor guide = dark ? AggDarken(contrast, 0.2) : AggDarken(InvertColor(contrast), 0.4);
        // The distance in pixels, kept at 1 or more so that the gradient has a radius even with
        // the cursor on the start point.
        const double radius = std::max(FPointDistance(StartPoint, p) * G.Zoom, 1.0);
        agg.noFill();
        agg.lineWidth(2);
        agg.lineRadialGradient(sx, sy, radius, AggRgba(guide, 255), AggRgba(guide, 0));
        const double dx = x - sx, dy = y - sy;
        const double length = std::hypot(dx, dy);
        // A tick across the guide line, 10 pixels to each side. For dx 30 and dy 40 the length is
        // 50 and the offset (-8, 6), at right angles to the line. A zero length would divide by
        // zero.
        if (ShowTick && length > 0) {
            const double tx = -dy / length * 10, ty = dx / length * 10;
            agg.line(sx - tx, sy - ty, sx + tx, sy + ty);
        }
        agg.lineWidth(1.5);
        agg.line(sx, sy, x, y);
    }

    // The wider ring in the opposite shade goes first, so that a rim of it stays visible on both
    // sides of the narrower one.
    if (Mode == ModeZeroPoint) {
        agg.noFill();
        agg.lineWidth(4);
        agg.lineColor(AggRgba(InvertColor(contrast), 255));
        agg.ellipse(x, y, 6, 6);
        agg.lineWidth(2);
        agg.lineColor(c);
        agg.ellipse(x, y, 6, 6);
    }

    // Canvas and Agg painter share one bitmap, so whatever is drawn later lies on top, whichever
    // of the two draws it.
    pf::Canvas canvas(AggLayer().AggBitmap);
    if (Mode == ModeMeasure) {
        agg.noLine();
        agg.fillColor(AggRgba(contrast, dark ? 70 : 60));
        agg.rectangle(sx, sy, x, y);
        canvas.setPen(OnePixelPen(contrast, pf::PenStyle::Dot));
        Line(canvas, x, sy, sx, sy);
        Line(canvas, sx, y, sx, sy);
        canvas.setPen(OnePixelPen(contrast));
        Line(canvas, sx - 20, sy, sx + 21, sy);
        Line(canvas, sx, sy - 20, sx, sy + 21);
        agg.noFill();
        agg.lineColor(c);
        agg.lineWidth(1.6);
        agg.line(sx, sy, x, y);
        // Uses the same angle as the row in BoxRows, so the arc and the number shown agree.
        const TMeasureArc arc = MeasureArc(VectorAngle(StartPoint, p));
        agg.arc(sx, sy, 20, 20, arc.Start, arc.Sweep);
    }

    canvas.setPen(OnePixelPen(contrast));
    Line(canvas, 0, y, w, y);
    Line(canvas, x, 0, x, h);
    if (Highlight)
        HighlightLines(canvas, x, y, w, h);

    // Measure mode shows the box even when TextBox is off. Otherwise, the measured values go to
    // the panel's labels.
    if (TextBox || Mode == ModeMeasure)
        DrawTextBox(x, y, w, h, p);
    else if (Measuring)
        ShowExtraCoordinates(p);

    // The finished bitmap is copied to the view while the frame is still open.
    if (ownFrame) {
        CopyToView(view, AggLayer().AggBitmap);
        AggEndFrame();
    }
}

void TFadenkreuz::DrawTextBox(int x, int y, int w, int h, TFPoint p)
{
    pf::Agg2D& agg = AggLayer().Painter;
    // The font is set before the widest row is measured, and LineHeight before BoxHeight is asked,
    // since each result depends on the one before. The width does not depend on the current
    // values, so the box keeps its size while the cursor moves.
    agg.font(QStringLiteral("Tahoma"), TextBig ? 12 : 11);
    LineHeight = TextBig ? 14 : 12;
    BoxTextWidth = num::rndClamp(agg.textWidth(WidestRow)) + 4;
    const int boxH = BoxHeight();

    int left = x + 20;
    int top = y + 20;
    // A track or zone drawn towards the upper left: keep the box off the new segment.
    if ((G.ToolMode == 1 || G.ToolMode == 5) && G.Drawing && p.x < StartPoint.x && p.y > StartPoint.y)
        left = x - BoxTextWidth - 20;
    // The box normally sits 20 pixels right of and below the cursor. The tests run in this order
    // so that a box pushed off the left edge returns to the right, and one crossing the right or
    // bottom edge flips over. With w 800, x 700 and a width of 110, left goes from 720 to 570.
    if (left < 1)
        left = x + 20;
    if (top < 1)
        top = y + 20;
    if (left + BoxTextWidth > w)
        left = x - BoxTextWidth - 20;
    if (top + boxH > h)
        top = y - boxH - 20;
    BoxLeft = left;
    BoxTop = top;

    TColor labelColour, relativeColour, distanceColour;
    // Relative values are yellow on the dark box and blue on the light one; distances are pale
    // blue and red.
    if (TextBlack) {
        agg.noLine();
        agg.fillColor(AggRgba(0x000000, Transparent ? 180 : 255));
        agg.rectangle(left, top - 2, left + BoxTextWidth + 4, top + boxH);
        labelColour = 0xFFFFFF;
        relativeColour = 0x00FFFF;
        distanceColour = 0xFFDCBE;
    } else {
        agg.lineWidth(1);
        agg.lineColor(AggRgba(0x000000, 255));
        agg.fillColor(AggRgba(0xE1FFFF, Transparent ? 240 : 255));
        // The half-pixel offsets put the one-pixel outline on pixel centres, which keeps it sharp
        // under anti-aliasing.
        agg.rectangle(left + 0.5, top - 1.5, left + BoxTextWidth + 3.5, top + boxH - 0.5);
        labelColour = 0x000000;
        relativeColour = 0xFF0000;
        distanceColour = 0x0000FF;
    }

    const std::vector<TBoxRow> rows = BoxRows(p);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int n = int(i) + 1;
        // Sets the position, relative and distance rows apart by 2 extra pixels. With a line
        // height of 12 the rows start at 0, 14, 30, 44, 60 and 74.
        const int e = n <= 2 ? 0 : n <= 4 ? 2 : 4;
        const int textTop = top + (n - 1) * (LineHeight + 2) + e;
        const TColor colour = rows[i].Kind == RowPosition   ? labelColour
                              : rows[i].Kind == RowRelative ? relativeColour
                                                            : distanceColour;
        agg.noLine();
        agg.fillColor(AggRgba(colour, 255));
        agg.textAlignment(pf::Agg2D::TextAlignH::Left, pf::Agg2D::TextAlignV::Top);
        agg.text(left + 4, textTop, rows[i].Label);
        agg.textAlignment(pf::Agg2D::TextAlignH::Right, pf::Agg2D::TextAlignV::Top);
        agg.text(left + BoxTextWidth, textTop, rows[i].Value);
    }
}

void TFadenkreuz::ShowExtraCoordinates(TFPoint p)
{
    const std::vector<TBoxRow> rows = BoxRows(p);
    QLabel* const values[] = {Extra.L_XDX, Extra.L_XDY, Extra.L_XDistance};
    QLabel* const captions[] = {Extra.L_uDX, Extra.L_uDY, Extra.L_uDistance};
    // Rows 0 and 1 are the position, so label i takes row i + 2. A missing label is skipped, and
    // repaint() shows each text at once instead of waiting for the event loop.
    for (size_t i = 0; i < 3 && i + 2 < rows.size(); ++i) {
        if (values[i]) {
            values[i]->setText(rows[i + 2].Value);
            values[i]->repaint();
        }
        if (captions[i]) {
            captions[i]->setText(rows[i + 2].Label);
            captions[i]->repaint();
        }
    }
    if (Extra.P_ExtraKoordinaten && Extra.P_ExtraKoordinaten->isHidden())
        Extra.P_ExtraKoordinaten->show();
}

// Paints directly on the view, with no text box and no start-point guide. RestoreView is what
// removes it again.
void TFadenkreuz::DrawPlain(pf::Surface& view, TFPoint p)
{
    pf::Canvas c(view);
    const int w = view.width(), h = view.height();
    const int x = num::rndClamp(p.x * G.Zoom) - G.BoardScrollPos.x;
    // Board y grows upwards and screen y downwards, hence the minus: y -10 at zoom 20, scrolled by
    // 50, lands on 200 - 50 = 150.
    const int y = num::rndClamp(-p.y * G.Zoom) - G.BoardScrollPos.y;
    pf::Brush none;
    // With a clear brush the zero-point circle stays open and the board shows through it.
    none.style = pf::BrushStyle::Clear;
    c.setBrush(none);

    if (Mode == ModeZeroPoint) {
        c.setPen(OnePixelPen(ZeroPointCircle));
        c.ellipse(x - 6, y - 6, x + 7, y + 7);
    }
    if (Mode == ModeMeasure) {
        const int sx = num::rndClamp(StartPoint.x * G.Zoom) - G.BoardScrollPos.x;
        const int sy = num::rndClamp(-StartPoint.y * G.Zoom) - G.BoardScrollPos.y;
        c.setPen(OnePixelPen(G.MarkColor, pf::PenStyle::Dot));
        Line(c, sx, sy, x, sy);
        Line(c, sx, sy, sx, y);
        c.setPen(OnePixelPen(G.MarkColor));
        Line(c, sx, sy, x, y);
        Line(c, sx - 16, sy, sx + 17, sy);
        Line(c, sx, sy - 16, sx, sy + 17);
    }
    // Drawn after the measuring lines, so the solid crosshair covers the dotted ones where they
    // meet.
    c.setPen(OnePixelPen(G.MarkColor));
    Line(c, 0, y, w, y);
    Line(c, x, 0, x, h);
    if (Mode == ModeNormal) {
        // Without anti-aliasing the diagonals are always there, dotted.
        c.setPen(OnePixelPen(G.MarkColor, pf::PenStyle::Dot));
        Line(c, x - y, 0, x + (h - y), h);
        Line(c, x + y, 0, x - (h - y), h);
    }
    if (Highlight)
        HighlightLines(c, x, y, w, h);
}

}  // namespace plq
