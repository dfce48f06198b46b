// The board view: painting it, the grid and the rulers, zoom, scrolling, the
// zoom history, the board thumbnail and the zero point.
#include "platiq/editor/form1.h"
#include "platiq/editor/makro_panel.h"
#include "platiq/editor/view_tools.h"
#include "platiq/model/panel_services.h"

#include "platform/canvas.h"
#include "platform/format.h"
#include "platform/numeric.h"
#include "platform/surface.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/editor/rulers.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "shared/scroll_box_ex.h"

#include <QAction>
#include <QCursor>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plq {

namespace {

// Turns the state in G (zoom, zero point, grid, board size) into what the board view shows, and
// turns user input back into that state. Zoom changes run through SetZoom, which stores G.Zoom,
// resizes the scroll range, scrolls and only then paints, because each step reads the one before.
// Methods here use three kinds of coordinates: view pixels, paint box pixels (view pixels plus the
// scroll position) and board units, whose y is negative below the top edge. Overlays such as the
// crosshair lie in the painted pixels, so they are erased before the picture under them moves. The
// thumbnail, rulers and macro preview are refreshed by the methods that change what they show.
int R(double v) { return num::rndClamp(v); }

// Drops the top byte and keeps the 24 colour bits, so 0x02112233 becomes 0x112233.
pf::TColor Pf(TColor c) { return static_cast<pf::TColor>(c & 0xFFFFFF); }

// Fixed-point with as many decimals as six significant digits leave,
// trailing zeros and a trailing separator removed.
QString SixDigits(double x)
{
    const QLocale locale;
    const double whole = std::trunc(std::abs(x));
    // A whole part of 0 counts as one digit, because log10(0) is minus infinity and cannot be
    // converted to int. 123.4 has three digits and so gets three decimals: "123.400", trimmed
    // below to "123.4".
    const int digits = whole < 1 ? 1 : static_cast<int>(std::floor(std::log10(whole))) + 1;
    const int decimals = std::max(0, 6 - digits);
    QString text = pf::FloatToStrF(x, pf::FloatFormat::Fixed, 18, decimals, &locale);
    const QString separator = locale.decimalPoint();
    // Zeros are trimmed only behind a separator. Without this test 100000, which gets no decimals,
    // would shrink to "1".
    if (text.contains(separator)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(separator.size());
    }
    return text;
}

}  // namespace

// --- Painting ---

QSize TForm1::BoardViewSize() const
{
    // What is left of the board right of and below the scroll position, limited to the client
    // area. A paint box 1000 pixels wide, scrolled by 700 in a client area of 500, leaves 300
    // pixels to paint; the rest is background.
    const QPoint scroll = ScrollPosition();
    return QSize(std::clamp(paintBoxSize_.width() - scroll.x(), 0, ScrollBoxEx1->ClientWidth()),
                 std::clamp(paintBoxSize_.height() - scroll.y(), 0, ScrollBoxEx1->ClientHeight()));
}

void TForm1::PaintBox1Paint(pf::Surface& pixels)
{
    // The repaint takes the crosshair and the sprite with it.
    Fadenkreuz.Shown = 0;
    HoverSprite.Shown = false;
    if (Project.Platinen.empty()) {
        pixels.fill(Pf(G.Colors[0]));
        return;
    }
    const QSize part = BoardViewSize();
    // Beside and below the board.
    if (part != pixels.size())
        pixels.fill(Pf(G.MarkColor));
    if (!part.isEmpty()) {
        // DrawViewGrid reads this copy, possibly from several painting threads, so it has to be
        // complete before PaintBoard starts.
        gridView_ = GridView{QSize(ScrollBoxEx1->ClientWidth(), ScrollBoxEx1->ClientHeight()), G.BoardScrollPos};
        if (part == pixels.size()) {
            pf::Canvas canvas(pixels);
            PaintBoard(canvas, part, &pixels.image());
            if (!G.RealAnsichtOn)
                Panels().Drc.DrawErrorMarkers(pixels.image());
        } else {
            // A board smaller than the view: painted on its own, so that
            // nothing spills beside it, then put in place.
            QImage board(part, pf::Surface::format);
            pf::Canvas canvas(board);
            PaintBoard(canvas, part, &board);
            if (!G.RealAnsichtOn)
                Panels().Drc.DrawErrorMarkers(board);
            QPainter p(&pixels.image());
            // Source mode replaces the background pixels, alpha included, instead of blending the
            // board with the fill below it.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, board);
        }
    }
    // Parts of the picture were written straight into image(), so the whole surface is marked as
    // changed.
    pixels.markAllDirty();
    FreeViewSnapshot();
}

void TForm1::DrawViewGrid(pf::Canvas& canvas) const
{
    // Painting threads call this at once, each with its band: it only reads.
    if (G.ViewMode == 0)
        DrawGrid(canvas, G.Nullpunkt, gridView_.Client, gridView_.Scroll, gridStyle_);
    // The macro preview: the grid through the macro's grip point.
    else if (G.ViewMode == 1 && MakroPanel)
        DrawGrid(canvas, TPoint{0, 0}, MakroPanel->PB_Makro->size(), G.ViewOrigin, gridStyle_);
}

void TForm1::InvalidateBoardView() { PaintBox1->invalidate(); }

void TForm1::UpdateBoardView() { PaintBox1->flush(); }

void TForm1::RepaintBoard()
{
    // PaintBox1Paint itself resets only the flags of the crosshair and the sprite. The view tools
    // have to take back their drawings before the pixels below them are replaced.
    EraseOverlays();
    PaintBox1->repaintNow();
}

void TForm1::EraseOverlays()
{
    // The view tools exist only after BuildViewTools, and repaints may come earlier.
    if (viewTools_)
        viewTools_->EraseDrawings();
    pf::Surface& view = PaintBox1->pixels();
    if (Fadenkreuz.Shown)
        Fadenkreuz.Hide(view);
    if (HoverSprite.Shown)
        HoverSprite.Hide(view);
    // The erasing above works on the pixel buffer; presenting once at the end shows all of it in
    // one go.
    PaintBox1->present();
}

// --- Rulers ---

void TForm1::RepaintRuler(bool horizontal) { (horizontal ? HScalePaintBox : VScalePaintbox)->repaintNow(); }

void TForm1::RepaintRulers()
{
    RepaintRuler(true);
    RepaintRuler(false);
}

void TForm1::PaintRuler(pf::Surface& pixels, bool horizontal)
{
    pixels.fill(pf::fromQRgb(palette().color(QPalette::Window).rgb()));
    const QWidget* ruler = horizontal ? static_cast<QWidget*>(HScalePaintBox) : VScalePaintbox;
    // Where the view's first pixel lies on the ruler, and the zero point in the view.
    const QPoint offset = PaintBox1->mapTo(Panel4, QPoint(0, 0)) - ruler->mapTo(Panel4, QPoint(0, 0));
    // The zero point is mapped with the current zoom and scroll position, so the rulers must be
    // repainted whenever either of them or G.Nullpunkt changes.
    const TPoint zero = LogicalToDevice(SetBoardViewMapping(), G.Nullpunkt);
    // The vertical ruler ends with the view: beside the horizontal scroll bar
    // below it there is nothing to measure.
    QSize size = pixels.size();
    // With the view starting 20 pixels below the ruler's top and 400 pixels high, the ruler ends
    // at 420, or earlier if it is shorter itself.
    if (!horizontal)
        size.setHeight(std::clamp(offset.y() + PaintBox1->height(), 0, size.height()));
    TRulerPlace place;
    place.Horizontal = horizontal;
    place.Length = horizontal ? size.width() : size.height();
    place.ViewOffset = horizontal ? offset.x() : offset.y();
    place.ZeroPixel = horizontal ? zero.x : zero.y;
    pf::Canvas canvas(pixels);
    if (horizontal)
        PaintHorizontalRuler(canvas, size, place);
    else
        PaintVerticalRuler(canvas, size, place);
}

void TForm1::SB_EinheitClick()
{
    G.UnitMil = G.UnitMil ? 0 : 1;
    ApplyUnit();
}

// Brings every display of a length in line with G.UnitMil. The stored values stay as they are;
// only their presentation changes.
void TForm1::ApplyUnit()
{
    SB_Einheit->setText(G.UnitMil ? QStringLiteral("mil") : QStringLiteral("mm"));
    for (TPlqSpinEdit* e : ToolSpinEdits)
        e->SetMIL(G.UnitMil);
    SE_FreistanzOffset->SetMIL(G.UnitMil);
    // The grid items are recognised by being checkable and carrying a tag above 10, which
    // GridItemCaption decodes.
    for (QAction* a : actions_)
        if (a->data().toInt() > 10 && a->isCheckable())
            a->setText(GridItemCaption(a->data().toInt()));
    // The value is unchanged; the call writes the grid button's caption again in the new unit.
    SetGrid(G.Raster);
    RepaintRulers();
    Panels().Drc.UpdateUnits();
    Panels().Selector.BuildTree();
    Panels().Properties.UpdateUnits();
    Panels().AutoRouter.UpdateUnits();
    Panels().AutoRouter.ShowRouteGrid();
}

// --- Grid ---

double TForm1::GridTagValue(int32_t tag)
{
    // The tag packs a grid width into eight digits: the unit (1 mm, 2 µm, 3 mil), six value digits
    // and the place of the separator. The result is in millimetres, and a tag outside this range
    // gives 0. Example: 30250004 has unit 3, digits 025000 and separator 4, so 25000 / 10^3 = 25
    // mil, which is 0.635 mm.
    if (tag < 10000000 || tag > 39999999)
        return 0;
    const int unit = tag / 10000000;
    const int digits = (tag / 10) % 1000000;
    const int separator = tag % 10;
    double value = digits;
    // The separator goes before the n-th of the six digits.
    if (separator > 0)
        value /= std::pow(10.0, 7 - separator);
    if (unit == 2)
        value /= 1000;
    else if (unit == 3)
        value *= 25.4 / 1000;
    return value;
}

QString TForm1::FormatGridValue(bool mil, double value)
{
    // The value comes in ten-thousandths of a millimetre, so 6350 becomes 0.635 mm. Rounding first
    // removes the noise of earlier floating-point steps, which would otherwise show up as extra
    // decimals below.
    const double v = num::rndf(value * 1e10) / 1e10 / 1e4;
    if (mil)
        return SixDigits(num::rndf(v * 39.370078 * 1e5) / 1e5) + QStringLiteral(" mil");
    // Fine grids read better in micrometres.
    const QString shortest = pf::FloatToStr(v);
    const int dot = shortest.indexOf(u'.');
    const bool manyDecimals =
        shortest.contains(u'E') || (dot >= 0 && shortest.size() - dot - 1 > 4);
    // More than four decimals below 1 mm switch the unit: 0.00635 mm is shown as 6.35 µm, while
    // 0.635 mm stays as it is. The exponent test catches very small values, whose text may have
    // few digits after the point.
    if (manyDecimals && v < 1)
        return SixDigits(v * 1000) + QStringLiteral(" µm");
    return SixDigits(v) + QStringLiteral(" mm");
}

QString TForm1::GridItemCaption(int32_t tag) const
{
    // GridTagValue yields millimetres, FormatGridValue expects ten-thousandths of them. With mil
    // active, a 0.635 mm item reads "25 mil (0.635 mm)".
    const double x = GridTagValue(tag) * 10000;
    const bool mil = G.UnitMil != 0;
    return FormatGridValue(mil, x) + QStringLiteral(" (") + FormatGridValue(!mil, x) + u')';
}

void TForm1::SetGrid(double value)
{
    // G.Raster is kept in ten-thousandths of a millimetre whatever the display unit, so switching
    // units loses no precision.
    G.Raster = value;
    SB_Raster->setText(pf::padLeft(FormatGridValue(G.UnitMil, value), G.UnitMil ? 11 : 9));
    SB_Raster->repaint();
    // The routing grid may follow the board grid.
    Panels().AutoRouter.ShowRouteGrid();
    RepaintBoard();
    RepaintMakroPreview();
}

void TForm1::SetGridMark(int32_t mark)
{
    // The board and the macro preview draw their grids with the same gridStyle_, so a change of
    // style has to repaint both.
    gridStyle_.GridMark = mark;
    RepaintBoard();
    RepaintMakroPreview();
}

void TForm1::SetDotGrid(bool on)
{
    gridStyle_.DotGrid = on;
    RepaintBoard();
    RepaintMakroPreview();
}

void TForm1::SetGridVisible(bool on)
{
    gridStyle_.Visible = on;
    Action(QStringLiteral("Rastersichtbar1"))->setChecked(on);
    RepaintBoard();
    RepaintMakroPreview();
}

void TForm1::RepaintMakroPreview()
{
    // The preview shows the grid too.
    if (MakroPanel && MakroPanel->isVisible())
        MakroPanel->RepaintPreview();
}

// --- Zoom and scroll ---

QPoint TForm1::ScrollPosition() const { return ScrollBoxEx1->Position(); }

void TForm1::SetScrollPosition(QPoint pos)
{
    ScrollBoxEx1->SetHorzPosition(pos.x());
    ScrollBoxEx1->SetVertPosition(pos.y());
    // Takes over what the scroll box reports rather than pos, so that painting agrees with it even
    // if it did not accept the requested position.
    G.BoardScrollPos = {ScrollBoxEx1->HorzPosition(), ScrollBoxEx1->VertPosition()};
}

void TForm1::SetPaintBoxBounds()
{
    // One pixel more than the scaled board, so that its far edge still fits in: 1000000 units at
    // zoom 0.001 give 1001 pixels. The minimum of 1 keeps the size valid for an empty board.
    paintBoxSize_ = QSize(std::max(1, R(G.PlatineWidth * G.Zoom + 1)), std::max(1, R(G.PlatineHeight * G.Zoom + 1)));
    ScrollBoxEx1->SetRange(paintBoxSize_);
    // A new range can shift the scroll position, so it is read back here too.
    G.BoardScrollPos = {ScrollBoxEx1->HorzPosition(), ScrollBoxEx1->VertPosition()};
}

QPoint TForm1::ViewCentre() const
{
    const QPoint s = ScrollPosition();
    // Returns board units with y counted downwards, the form SetZoom and CentreView expect.
    // Scrolled by 300 in a client area of 800 at zoom 0.002, x is (300 + 400) / 0.002 = 350000.
    return QPoint(R((s.x() + ScrollBoxEx1->ClientWidth() / 2) / G.Zoom),
                  R((s.y() + ScrollBoxEx1->ClientHeight() / 2) / G.Zoom));
}

void TForm1::SetZoom(int32_t vx, int32_t vy, double value)
{
    // NaN or infinity would pass through the limits below or spoil the pixel sizes computed from
    // the zoom.
    if (!std::isfinite(value))
        return;
    // A vx of -1 means "keep the current centre", and vy is then ignored. The centre must be read
    // here, while G.Zoom still holds the old value.
    if (vx == -1) {
        const QPoint c = ViewCentre();
        vx = c.x();
        vy = c.y();
    }
    // Zoom is kept to five decimals, so 0.00123456 is stored as 0.00123. The limits apply after
    // rounding, which could otherwise turn a tiny zoom into 0, a divisor in many places.
    double z = num::rndf(value * 100000) / 100000;
    if (z < 0.0001)
        z = 0.0001;
    if (z > MaxZoom())
        z = MaxZoom();
    G.Zoom = z;
    // The range must fit the new zoom before CentreView scrolls, or the target would be measured
    // against the old board size.
    SetPaintBoxBounds();
    CentreView(vx, vy);
    ScrollBoxEx1->SetIncrements(ScrollBoxEx1->ClientWidth() / 16, ScrollBoxEx1->ClientHeight() / 16);
    InvalidateBoardView();
    UpdateBoardView();
    RepaintRulers();
    Fadenkreuz.Shown = 0;
}

void TForm1::CentreView(int32_t vx, int32_t vy)
{
    const double z = G.Zoom;
    // Takes half the view, in board units, off the target and scales the rest to pixels. At zoom
    // 0.01 with 800 pixels of width, half the view is 40000 units; centring 100000 scrolls to
    // (100000 - 40000) * 0.01 = 600.
    SetScrollPosition(QPoint(R(z * (vx - R((ScrollBoxEx1->ClientWidth() / 2) / z))),
                             R(z * (vy - R((ScrollBoxEx1->ClientHeight() / 2) / z)))));
    UpdateZoomRect();
}

void TForm1::ResizeBoardView()
{
    // For a change of board size at the same zoom: the scroll range comes first, since painting
    // depends on it.
    SetPaintBoxBounds();
    RepaintBoard();
    RepaintRulers();
    UpdateBoardThumbnail();
}

TFPoint TForm1::DeviceToBoard(QPoint paintBoxPixel, bool snap) const
{
    // Expects a paint box pixel. Callers that hold a view pixel add ScrollPosition() first,
    // because it is subtracted again here to suit the view mapping.
    const QPoint device = paintBoxPixel - ScrollPosition();
    const QPoint logical = CanvasMapping(SetBoardViewMapping()).toLogical(device);
    const TFPoint p = MakeFPoint(logical.x(), logical.y());
    return snap ? SnapToGrid(p) : p;
}

namespace {

// The view point (x, -y) at the centre of a board rectangle, mirrored when
// the photo view shows the bottom side.
QPoint ViewCentreOf(const TRect& r)
{
    // The sums are formed in 64 bits, as two int32 edges can overflow. The absolute value turns
    // the negative board y into the downward y of the view: -20000 and -40000 give 30000.
    int64_t cx = std::llabs(int64_t(r.Left) + r.Right) / 2;
    const int64_t cy = std::llabs(int64_t(r.Top) + r.Bottom) / 2;
    if (G.RealAnsichtOn && G.RealAnsichtUnten)
        cx = G.PlatineWidth - cx;
    return QPoint(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
}

// The pointer back onto a board point after the view changed under it.
void PlacePointer(QWidget* view, TFPoint p, int scalePercent)
{
    // The mapping is fetched again because zoom and scroll position have changed since p was
    // determined.
    const TPoint d = LogicalToDevice(SetBoardViewMapping(), FPointToPoint(p));
    const QPoint global = view->mapToGlobal(QPoint(d.x, d.y));
    // The global position is scaled by the given percentage: at 150, x 400 becomes 600.
    QCursor::setPos(R(global.x() * scalePercent / 100.0), R(global.y() * scalePercent / 100.0));
}

}  // namespace

bool TForm1::StartZoomAtCursor(QPoint viewPos, TFPoint& board)
{
    const QPoint p = viewPos + ScrollPosition();
    // Zooming at the pointer needs a point that lies both on the board's paint box and in the
    // visible view. On false, board is left unset and must not be used.
    if (!QRect(QPoint(0, 0), paintBoxSize_).contains(p) || !PaintBox1->rect().contains(viewPos))
        return false;
    EraseOverlays();
    // The point is taken without snapping and before the zoom changes, so the pointer can return
    // to exactly this spot.
    board = DeviceToBoard(p, false);
    return true;
}

void TForm1::ZoomOutAtCursor(double factor, QPoint viewPos)
{
    TFPoint board;
    // Stops just above SetZoom's lower limit of 0.0001, where a further step would change next to
    // nothing but still move the pointer.
    if (G.Zoom <= 0.000105 || !StartZoomAtCursor(viewPos, board))
        return;
    // Zooming out keeps the centre of the view, unlike zooming in, which centres the point under
    // the pointer. In both cases the pointer then follows its board point.
    SetZoom(-1, -1, G.Zoom / factor);
    PlacePointer(PaintBox1, board, DesktopScalePercent);
}

void TForm1::ZoomInAtCursor(double factor, QPoint viewPos)
{
    TFPoint board;
    if (G.Zoom >= MaxZoom() || !StartZoomAtCursor(viewPos, board))
        return;
    // The last pixel of the paint box can map slightly past the board's edge. Board y runs from
    // -PlatineHeight to 0.
    board.x = std::clamp<float>(board.x, 0, static_cast<float>(G.PlatineWidth));
    board.y = std::clamp<float>(board.y, static_cast<float>(-G.PlatineHeight), 0);
    double x = board.x;
    if (G.RealAnsichtOn && G.RealAnsichtUnten && !G.Antialias)
        x = G.PlatineWidth - x;
    SetZoom(R(x), R(-board.y), G.Zoom * factor);
    PlacePointer(PaintBox1, board, DesktopScalePercent);
}

bool TForm1::HandleWheel(QPoint viewPos, int angleDelta)
{
    // True tells the caller that the wheel event is used up. During panning it is swallowed
    // without zooming.
    if (G.Panning)
        return true;
    if (!PaintBox1->rect().contains(viewPos))
        return false;
    // Touchpads send fractions of a step: one zoom step per full wheel step.
    wheelRest_ += angleDelta;
    // Small deltas add up with their sign: three of 40 make one step, while 80 followed by -80
    // cancel out.
    if (std::abs(wheelRest_) < 120)
        return true;
    const bool down = wheelRest_ < 0;
    // The whole sum is dropped, not just 120 of it, so one large delta still makes a single step.
    wheelRest_ = 0;
    // Steps that arrive while the last one is still being painted are dropped.
    if (wheelClockValid_ && wheelClock_.nsecsElapsed() < 50000)
        return true;
    if (down)
        ZoomOutAtCursor(1.3, viewPos);
    else
        ZoomInAtCursor(1.3, viewPos);
    wheelClock_.start();
    wheelClockValid_ = true;
    return true;
}

void TForm1::ZoomToBoard()
{
    if (G.PlatineWidth <= 0 || G.PlatineHeight <= 0)
        return;
    // The smaller ratio lets both sides fit. In a box of 810 by 610 pixels, a board of 1000000 by
    // 500000 units gives 0.0008 and 0.0012, so 0.0008 is used.
    const double zoom = std::min(double(ScrollBoxEx1->width() - 10) / G.PlatineWidth,
                                 double(ScrollBoxEx1->height() - 10) / G.PlatineHeight);
    SetZoom(-1, -1, zoom);
    UpdateBoardView();
}

void TForm1::ZoomToAllObjekte()
{
    const TRect r = AllObjektsBounds();
    const int64_t a = std::llabs(int64_t(r.Right) - r.Left);
    const int64_t b = std::llabs(int64_t(r.Bottom) - r.Top);
    // Extents this small, including those of an empty board with no bounds, would give an extreme
    // zoom or a division by zero; the view then stays as it is.
    if (a < 50 || b < 50)
        return;
    const double zoom = std::min(std::abs((ScrollBoxEx1->ClientWidth() - 20) / double(a)),
                                 std::abs((ScrollBoxEx1->ClientHeight() - 20) / double(b)));
    const QPoint c = ViewCentreOf(r);
    SetZoom(c.x(), c.y(), zoom);
}

void TForm1::ZoomToSelection(int32_t percent)
{
    const TRect all = AllObjektsBounds();
    const TRect s = SelectionBounds();
    int64_t e = std::llabs(int64_t(s.Right) - s.Left);
    int64_t f = std::llabs(int64_t(s.Bottom) - s.Top);
    if (e < 10 || f < 10)
        return;
    // Enlarges the extent so that the selection fills only that share of the view: at 80 percent,
    // 10000 units count as 12500. Zero or less leaves the extent unchanged.
    if (percent > 0) {
        e = e * 100 / percent;
        f = f * 100 / percent;
    }
    // The margin never makes the extent larger than that of all objects together.
    e = std::min(e, static_cast<int64_t>(std::llabs(int64_t(all.Right) - all.Left)));
    f = std::min(f, static_cast<int64_t>(std::llabs(int64_t(all.Bottom) - all.Top)));
    if (e <= 0 || f <= 0)
        return;
    const double w = ScrollBoxEx1->width() - 20;
    const double h = ScrollBoxEx1->height() - 20;
    const double zoom = h / f > w / e ? w / e : h / f;
    const QPoint c = ViewCentreOf(s);
    SetZoom(c.x(), c.y(), zoom);
}

void TForm1::PushZoom()
{
    // Stores scroll position and zoom with the current board, so each board has its own history.
    // Must be called before the view changes, as the commands below do.
    if (TBoard* board = CurrentBoard()) {
        const QPoint s = ScrollPosition();
        board->ZoomHistory.push_back({s.x(), s.y(), G.Zoom});
    }
    UpdateCommandStates();
}

void TForm1::PopZoom()
{
    TBoard* board = CurrentBoard();
    if (!board || board->ZoomHistory.empty())
        return;
    const TZoomHistoryEntry last = board->ZoomHistory.back();
    {
        // One paint with the final zoom and position.
        TBusyGuard busy;
        // Zoom comes first, since it sets the scroll range and centres the view; the stored
        // position then replaces that centre.
        SetZoom(-1, -1, last.Zoom);
        SetScrollPosition(QPoint(last.ScrollX, last.ScrollY));
    }
    RepaintBoard();
    board->ZoomHistory.pop_back();
    RepaintRulers();
    UpdateZoomRect();
    UpdateCommandStates();
}

void TForm1::Zoomalles1Click()
{
    PushZoom();
    ZoomToBoard();
}

void TForm1::ZoomalleObjekte1Click()
{
    PushZoom();
    ZoomToAllObjekte();
}

void TForm1::ZoomaufMarkierung1Click()
{
    PushZoom();
    ZoomToSelection(80);
}

void TForm1::Zoomvorher2Click() { PopZoom(); }

void TForm1::ScrollBoxEx1Scroll(bool horz)
{
    RepaintRuler(horz);
    UpdateZoomRect();
}

void TForm1::ScrollBoxEx1Resize()
{
    RepaintRulers();
    UpdateZoomRect();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    UpdateBoardThumbnail();
}

// Scrolls one increment when the pointer is within 8 pixels of a view edge and the board goes on
// beyond it. x and y are paint box pixels: with a scroll position of 200 and a client width of
// 800, the right-hand zone starts above 992. Returns whether anything moved.
bool TForm1::AutoScroll(int32_t x, int32_t y)
{
    const QPoint s = ScrollPosition();
    const int w = ScrollBoxEx1->ClientWidth();
    const int ht = ScrollBoxEx1->ClientHeight();
    const int ih = ScrollBoxEx1->HorzIncrement();
    const int iv = ScrollBoxEx1->VertIncrement();
    bool scrolled = false;
    auto horizontal = [&](int to, int shift) {
        // Overlays go first, because scrolling moves the picture under them. PanStart shifts
        // along, as it is counted in paint box pixels too.
        EraseOverlays();
        ScrollBoxEx1->SetHorzPosition(to);
        RepaintRuler(true);
        UpdateBoardView();
        PanStart.setX(PanStart.x() + shift);
        scrolled = true;
    };
    auto vertical = [&](int to, int shift) {
        EraseOverlays();
        ScrollBoxEx1->SetVertPosition(to);
        RepaintRuler(false);
        UpdateBoardView();
        PanStart.setY(PanStart.y() + shift);
        scrolled = true;
    };
    if (x > w + s.x() - 8 && R((w + s.x()) / G.Zoom) < G.PlatineWidth)
        horizontal(s.x() + ih, ih);
    if (x < s.x() + 8 && s.x() > 0)
        horizontal(s.x() - ih, -ih);
    if (y > ht + s.y() - 8 && R((ht + s.y()) / G.Zoom) < G.PlatineHeight)
        vertical(s.y() + iv, iv);
    if (y < s.y() + 8 && s.y() > 0)
        vertical(s.y() - iv, -iv);
    UpdateZoomRect();
    return scrolled;
}

// --- Board thumbnail ---

namespace {

// Board units per thumbnail pixel, chosen so that the longer side takes 80 pixels: 160000 units
// give 2000.
double ThumbScale() { return std::max(G.PlatineWidth, G.PlatineHeight) / 80.0; }

}  // namespace

void TForm1::UpdateBoardThumbnail()
{
    const double s = ThumbScale();
    // Written as a negation so that NaN is caught along with 0.
    if (!(s > 0))
        return;
    const int width = std::max(1, R(G.PlatineWidth / s));
    const int height = std::max(1, R(G.PlatineHeight / s));
    const int left = (SH_Platine->parentWidget()->width() - width) / 2;
    SH_Platine->setGeometry(left, 3, width, height);
    BV_Platine->setGeometry(left - 1, 2, width + 2, height + 2);
    UpdateZoomRect();
}

void TForm1::UpdateZoomRect()
{
    if (G.Zoom == 0)
        return;
    const double s = ThumbScale();
    if (!(s > 0))
        return;
    const QPoint p = ScrollPosition();
    // Scroll pixels divided by the zoom are board units, and divided by s thumbnail pixels: 500 /
    // 0.01 / 2000 = 25. The size is at least 1, so the frame stays visible at high zoom.
    SH_Zoom->setGeometry(R(p.x() / G.Zoom / s), R(p.y() / G.Zoom / s),
                         std::max(1, R(ScrollBoxEx1->ClientWidth() / G.Zoom / s)),
                         std::max(1, R(ScrollBoxEx1->ClientHeight() / G.Zoom / s)));
    SH_Zoom->repaint();
}

void TForm1::ShowBoardThumbnail(bool visible)
{
    SH_Platine->parentWidget()->setVisible(visible);
    settings_.PlatinenZoom = visible;
}

void TForm1::SH_ZoomMouseDown(QMouseEvent* event) { thumbDragStart_ = event->position().toPoint(); }

void TForm1::SH_ZoomMouseMove(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->position().toPoint();
    // The inner max keeps the upper limit from falling below 0 when the frame is larger than the
    // thumbnail, which std::clamp does not allow.
    const int left = std::clamp(SH_Zoom->x() + pos.x() - thumbDragStart_.x(), 0,
                                std::max(0, SH_Platine->width() - SH_Zoom->width()));
    const int top = std::clamp(SH_Zoom->y() + pos.y() - thumbDragStart_.y(), 0,
                               std::max(0, SH_Platine->height() - SH_Zoom->height()));
    // Without a real move thumbMoved_ stays false, so the release still counts as a click.
    if (left == SH_Zoom->x() && top == SH_Zoom->y())
        return;
    SH_Zoom->move(left, top);
    const double s = ThumbScale();
    // The reverse of UpdateZoomRect: 25 thumbnail pixels * 2000 * 0.01 = 500 pixels of scroll.
    SetScrollPosition(QPoint(R(G.Zoom * left * s), R(G.Zoom * top * s)));
    RepaintRulers();
    SH_Zoom->repaint();
    thumbMoved_ = true;
}

void TForm1::SH_ZoomMouseUp(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A left click without a drag zooms in; after a drag the release only clears the flag for
        // the next press.
        if (!thumbMoved_) {
            PushZoom();
            SetZoom(-1, -1, G.Zoom * 1.4);
        }
        thumbMoved_ = false;
    } else if (event->button() == Qt::RightButton) {
        PushZoom();
        SetZoom(-1, -1, G.Zoom / 1.4);
    }
}

// --- Zero point ---

void TForm1::SetZeroPoint(TPoint p)
{
    // Setting the same point again must not add an empty undo step.
    if (p == G.Nullpunkt)
        return;
    // The undo step has to record the old zero point, so it is saved before the change.
    SaveUndoStep();
    G.Nullpunkt = p;
    RepaintRulers();
    RepaintBoard();
    UpdateCommandStates();
}

void TForm1::Nullpunktsetzen1Click(bool ctrlHeld)
{
    // Screen -> view -> paint box -> board.
    const TFPoint board = DeviceToBoard(PaintBox1->mapFromGlobal(NewZeroPoint) + ScrollPosition(), false);
    double x = board.x;
    double y = board.y;
    if (!ctrlHeld && G.Raster > 0) {
        // The inner rounding picks the nearest grid line, the outer one a whole board unit for
        // grids with a fraction. With a grid of 6350, 20000 becomes 3 * 6350 = 19050. Ctrl leaves
        // the point off the grid.
        x = num::rndf(num::rndf(x / G.Raster) * G.Raster);
        y = num::rndf(num::rndf(y / G.Raster) * G.Raster);
    }
    SetZeroPoint(TPoint{R(x), R(y)});
}

void TForm1::RcksetzenObenLinks1Click() { SetZeroPoint(TPoint{0, 0}); }

// Board y is negative below the top edge, so the bottom left corner is at -PlatineHeight.
void TForm1::SetzenachUntenLinks1Click() { SetZeroPoint(TPoint{0, -G.PlatineHeight}); }

}  // namespace plq
