// The zoom, measure, test, connection, autoroute and solder-mask tools in
// the main window: their buttons, their pointer events and what they draw.
#include "platiq/editor/form1_view_tools.h"

#include "platiq/editor/board_cursors.h"

#include "platform/canvas.h"
#include "platform/numeric.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/form1_tools.h"
#include "platiq/editor/tool_snap.h"
#include "platiq/model/connectivity.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"
#include "shared/scroll_box_ex.h"

#include <QAction>
#include <QApplication>
#include <QCursor>

namespace plq {

namespace {

// Links the window to the view tools in both directions. ViewToolMouse packs a pointer event into
// a TViewEvent and hands it to TViewTools, which acts on the window through TFormViewToolHost.
// BuildViewTools has to run first; until then pointer events are ignored here. The table serves
// both the button commands and IsViewToolMode, so a new row gives a tool its button and its
// pointer events together.
constexpr struct {
    const char* Name;
    uint8_t Mode;
} ViewToolButtons[] = {
    {"SB_Zoom", ModeZoom},       {"SB_Test", ModeTest},      {"SB_Connect", ModeConnect},
    {"SB_AutoRoute", ModeAutoRoute}, {"SB_Messen", ModeMeasure}, {"SB_Loetstopp", ModeSolderMask},
};

bool IsViewToolMode(uint8_t mode)
{
    for (const auto& b : ViewToolButtons)
        if (b.Mode == mode)
            return true;
    return false;
}

TPoint ToPoint(QPoint p) { return {p.x(), p.y()}; }

// Board point to view pixel, using the current zoom and scroll position; the result is outdated
// once either changes.
QPoint Device(TFPoint p)
{
    const TPoint d = LogicalToDevice(SetBoardViewMapping(), FPointToPoint(p));
    return {d.x, d.y};
}

// Conducting copper: what the connectivity search starts from.
bool IsConductor(const TObjekt& o)
{
    return IsCopperLayer(o.Layer) && !o.KeepOut && !IsBareHole(o) && !IsMaskOnlyZone(o);
}

}  // namespace

// --- The host ---

void TFormViewToolHost::SaveUndoStep() { f_.SaveUndoStep(); }

void TFormViewToolHost::SelectStandardTool() { f_.SelectStandardTool(); }

void TFormViewToolHost::EraseOverlays() { f_.EraseOverlays(); }

void TFormViewToolHost::UpdateView() { f_.UpdateBoardView(); }

void TFormViewToolHost::UpdateCommandStates() { f_.UpdateCommandStates(); }

void TFormViewToolHost::Invalidate(const TObjekt& obj) { InvalidateObjekt(obj); }

int TFormViewToolHost::FindObjektAt(TPoint pixel, bool copperOnly)
{
    return f_.FindObjektAt(QPoint(pixel.x, pixel.y), copperOnly, false);
}

void TFormViewToolHost::SelectConnectedAt(TPoint pixel, bool shift) { f_.SelectConnectedAt({pixel.x, pixel.y}, shift); }

void TFormViewToolHost::RestartBlink() { f_.BlinkPhase = 1; }

void TFormViewToolHost::SetCursor(int kind)
{
    // Cutting a rubber band (scissors), or joining pads.
    f_.PaintBox1->setCursor(BoardCursor(kind == CursorCut ? CursorTrennen : CursorConnectPads));
}

QSize TFormViewToolHost::ClientSize() const
{
    return {f_.ScrollBoxEx1->ClientWidth(), f_.ScrollBoxEx1->ClientHeight()};
}

void TFormViewToolHost::PushZoom() { f_.PushZoom(); }

void TFormViewToolHost::SetZoom(int32_t x, int32_t y, double zoom) { f_.SetZoom(x, y, zoom); }

void TFormViewToolHost::ToggleFrame(TFPoint a, TFPoint b)
{
    const QPoint p = Device(a), q = Device(b);
    pf::Canvas canvas(f_.PaintBox1->pixels());
    // The corners are sorted because a frame can be dragged in any direction: pixels (300, 200)
    // and (100, 250) give 100, 200, 301, 251.
    canvas.drawFocusRect(std::min(p.x(), q.x()), std::min(p.y(), q.y()), std::max(p.x(), q.x()) + 1,
                         std::max(p.y(), q.y()) + 1);
    f_.PaintBox1->present();
}

void TFormViewToolHost::ToggleConnectLine(TFPoint from, TFPoint to)
{
    const QPoint p = Device(from), q = Device(to);
    pf::Canvas canvas(f_.PaintBox1->pixels());
    pf::Pen pen;
    pen.width = 0;
    pen.style = pf::PenStyle::Dot;
    // NotXor drawing undoes itself: the same line drawn a second time restores the pixels. To
    // remove a line, call this with the same end points while zoom, scroll position and picture
    // are unchanged.
    pen.mode = pf::PenMode::NotXor;
    pen.color = 0xFF0000;
    canvas.setPen(pen);
    pf::Brush none;
    none.style = pf::BrushStyle::Clear;
    canvas.setBrush(none);
    canvas.moveTo(p.x(), p.y());
    canvas.lineTo(q.x(), q.y());
    f_.PaintBox1->present();
}

TFPoint TFormViewToolHost::SnapPoint(TFPoint p, bool ctrl, bool& snapped)
{
    TSnapContext ctx;
    ctx.Mods.Ctrl = ctrl;
    // The plq:: prefix is needed, because inside this method the plain name finds the member, not
    // the free function. p is a local copy, so the caller gets the point only as the return value.
    snapped = plq::SnapPoint(p, G.Objekte, ctx);
    return p;
}

void TFormViewToolHost::ShowCrosshair(TFPoint p, bool snapped)
{
    // Cleared first, so that DrawCrosshair meets a crosshair that counts as not drawn.
    f_.Fadenkreuz.Shown = 0;
    f_.ToolHost().DrawCrosshair(p, snapped);
}

void TFormViewToolHost::StartMeasuring(TFPoint start)
{
    // Only sets state and draws nothing. StopMeasuring is the counterpart that returns the
    // crosshair to normal.
    f_.Fadenkreuz.Mode = TFadenkreuz::ModeMeasure;
    f_.Fadenkreuz.StartPoint = start;
    f_.Fadenkreuz.Measuring = 1;
}

void TFormViewToolHost::StopMeasuring()
{
    f_.Fadenkreuz.Mode = TFadenkreuz::ModeNormal;
    f_.Fadenkreuz.Measuring = 0;
    // A visible crosshair still has its measuring look in the pixels, so it is redrawn at its last
    // point after the mode has changed.
    if (f_.Fadenkreuz.Shown) {
        f_.Fadenkreuz.MoveTo(f_.PaintBox1->pixels(), f_.Fadenkreuz.LastPoint);
        f_.PaintBox1->present();
    }
}

void TFormViewToolHost::ClipCursor(bool on) { f_.ClipCursorToView(on); }

void TFormViewToolHost::RouteSelectedConnection()
{
    // The hook is optional; with none set, the request does nothing.
    if (f_.OnRouteConnection)
        f_.OnRouteConnection();
}

void TFormViewToolHost::ResolveAutoroute()
{
    if (f_.OnResolveAutoroute)
        f_.OnResolveAutoroute();
}

// --- The window ---

void TForm1::BuildViewTools()
{
    // The host comes first because the tools are built on a reference to it, so it must exist as
    // long as they do.
    viewToolHost_ = std::make_unique<TFormViewToolHost>(*this);
    viewTools_ = std::make_unique<TViewTools>(*viewToolHost_);
    for (const auto& b : ViewToolButtons)
        SetCommand(QString::fromLatin1(b.Name), [this, mode = b.Mode] { SetToolMode(mode); });
}

// Phase 0 is a press, 1 a move, and every other value a release. pixel is a paint box pixel,
// scroll position included, as DeviceToBoard takes it off again.
void TForm1::ViewToolMouse(int phase, QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // Read once, so the whole event goes to one tool even if handling it switches the mode.
    const uint8_t mode = G.ToolMode;
    if (!viewTools_ || !IsViewToolMode(mode))
        return;
    TViewEvent e;
    // Buttons other than left and right, and moves without a button, arrive as None.
    e.Button = button == Qt::LeftButton ? TViewButton::Left
               : button == Qt::RightButton ? TViewButton::Right
                                           : TViewButton::None;
    e.Shift = mods & Qt::ShiftModifier;
    e.Ctrl = mods & Qt::ControlModifier;
    e.Pixel = ToPoint(pixel);
    e.Board = DeviceToBoard(pixel, false);
    if (phase == 0)
        viewTools_->MouseDown(mode, e);
    else if (phase == 1)
        viewTools_->MouseMove(mode, e);
    else
        viewTools_->MouseUp(mode, e);
    // The flag is shared with the tools in tools_, so it is cleared only when neither set is
    // drawing. tools_ must exist by the time events arrive.
    G.Drawing = viewTools_->Drawing() || tools_->Drawing() ? 1 : 0;
}

void TForm1::SelectConnectedAt(QPoint pixel, bool shift)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without Shift the old selection goes even if nothing is hit below, so a click on an empty
    // spot deselects everything. Each object is invalidated as it changes, which limits the
    // repaint to those affected.
    if (!shift)
        for (TObjekt* o : G.Objekte)
            if (o->Selected) {
                o->Selected = 0;
                InvalidateObjekt(*o);
            }
    const int i = FindObjektAt(pixel, true, false);
    // A negative index means no hit. Copper that does not conduct, such as a keep-out area, is
    // found but starts no search.
    if (i >= 0 && IsConductor(*G.Objekte[i]))
        FindConnected(i);
    // Override cursors are stacked in Qt, so each set needs exactly one restore; an early return
    // added above would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    UpdateBoardView();
}

}  // namespace plq
