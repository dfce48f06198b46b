// The frame of the page view: the two rulers with their corner and origin
// button, the status bar with its labels and buttons, and the window-wide
// filter that gives keys, wheel, ruler drags and label clicks to the main
// window before the controls see them.
#include "wirla/window/form1.h"

#include "wirla/page/page_tools.h"
#include "wirla/window/command_enabling.h"
#include "wirla/window/form1_captions.h"
#include "wirla/window/rulers.h"
#include "wirla/window/tool_glyphs.h"

#include "platform/canvas.h"
#include "platform/format.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "shared/scroll_box_ex.h"
#include "shared/wert_eingabe_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <array>
#include <utility>

namespace wirla {

namespace {

// Thickness in pixels of both rulers and of the corner square. The marker strokes from 2 to 20 and
// the origin button, which covers 3 to 20, are laid out to fit inside these 22 pixels, so a new
// value means adjusting those numbers too.
constexpr int kRuler = 22;

// The ruler markers and the dragged magnetic line: drawn twice, gone again.
pf::Pen markerPen()
{
    pf::Pen p;
    p.color = pf::clBlue;
    p.mode = pf::PenMode::NotXor;
    return p;
}

// The window's keys and wheel come here first; so do the rulers' drags,
// the origin button and the status labels.
class TSurfaceFilter : public QObject {
public:
    // The form is the QObject parent, so it deletes the filter and f_ stays valid for the filter's
    // working life.
    explicit TSurfaceFilter(TForm1& form) : QObject(&form), f_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True for a widget that belongs to this window, and only while this window is active or the
    // application has no active window. With a dialog in front, its keys and wheel are therefore
    // left alone. A watched object that is no widget gives false, which is why callers may cast to
    // QWidget after this test.
    bool ours(QObject* watched) const
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != &f_)
            return false;
        QWidget* active = QApplication::activeWindow();
        return active == &f_ || !active;
    }
    bool rulerDrag(QWidget* ruler, QEvent* event);
    bool originButton(QEvent* event);
    bool label(QLabel* l, QEvent* event);
    // A toggle: the first call draws the line and the next one at the same position removes it.
    void drawLinePreview();

    TForm1& f_;
    // The magnetic line dragged from a ruler: horizontal from the top ruler.
    bool lineDrag_ = false;
    bool lineHorizontal_ = true;
    // Tells whether the line is in the pixels right now. It must be taken out with the old
    // previewPos_ and lineHorizontal_ before either of them changes, or the second stroke misses
    // the first and leaves both on the page.
    bool previewShown_ = false;
    // World coordinate of the line, not pixels: Y for a horizontal line, X for a vertical one.
    float previewPos_ = 0;
};

// Returning true ends the event here; false lets the control have it as usual. The filter sits on
// the application as well as on single widgets, so objects of other windows turn up too and each
// branch first checks whom the event is meant for.
bool TSurfaceFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == &f_ && t == pf::ui::THelpTopicEvent::EventType) {
        f_.ShowHelpTopic(static_cast<pf::ui::THelpTopicEvent*>(event)->Topic);
        return true;
    }
    if (t == QEvent::ShortcutOverride || t == QEvent::KeyPress || t == QEvent::KeyRelease) {
        // Text fields keep their keys (cursor, delete, space).
        if (!ours(watched) || qobject_cast<QLineEdit*>(watched) || qobject_cast<QAbstractSpinBox*>(watched) ||
            qobject_cast<QTextEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched))
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        // Qt sends ShortcutOverride before it searches the menu short-cuts, and accepting it makes
        // the same key arrive as a normal KeyPress. The key state st is a scratch object: only
        // whether the answer differs from PassOn matters here, the action itself is carried out on
        // the later key press.
        if (t == QEvent::ShortcutOverride) {
            // Keys the window uses itself go to it as key presses, ahead of menu short-cuts.
            TKeyState st;
            const bool used = ke->key() == Qt::Key_Space ||
                              ShortCutAction(ke->key(), ke->modifiers() & Qt::ShiftModifier,
                                             ke->modifiers() & Qt::ControlModifier, ke->modifiers() & Qt::AltModifier,
                                             ke->modifiers() & Qt::KeypadModifier, st) != TKeyAction::PassOn;
            if (used)
                event->accept();
            return used;
        }
        if (t == QEvent::KeyRelease)
            return f_.FormKeyUp(ke->key(), ke->isAutoRepeat());
        // FormKeyDown has the first say. FormShortCut is asked only for a key it declined, and its
        // answer decides whether the focused control still gets the key.
        if (f_.FormKeyDown(ke->key(), ke->isAutoRepeat()))
            return true;
        return f_.FormShortCut(ke->key(), ke->modifiers());
    }
    // Notes the modifier keys held during a click on a direct child of the tool bar. There is no
    // return here on purpose: the event runs on through the tests below and must still reach the
    // button.
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease) && ours(watched) &&
        static_cast<QWidget*>(watched)->parentWidget() == static_cast<QWidget*>(f_.ToolBar1))
        f_.ClickModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    if (t == QEvent::Wheel && ours(watched)) {
        auto* we = static_cast<QWheelEvent*>(event);
        auto* w = static_cast<QWidget*>(watched);
        // Over the page view the wheel is consumed even when its vertical part is 0, so the scroll
        // box does not act on the same turn as well. Elsewhere in the window the control keeps its
        // wheel.
        if (w == f_.PaintBox1 || f_.ScrollBox_Editor->isAncestorOf(w) || w == f_.ScrollBox_Editor) {
            const int dy = we->angleDelta().y();
            if (dy != 0)
                f_.FormMouseWheel(dy > 0, we->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    if (watched == f_.PB_Horz || watched == f_.PB_Vert)
        return rulerDrag(static_cast<QWidget*>(watched), event);
    if (watched == f_.SB_Nullpunkt)
        return originButton(event);
    // Labels of the whole application pass here; label() returns false for those it does not know.
    if (auto* l = qobject_cast<QLabel*>(watched))
        return label(l, event);
    return false;
}

// Requires that a page is open; without one it returns before the flag flips, so flag and pixels
// stay in step.
void TSurfaceFilter::drawLinePreview()
{
    TEditor* page = f_.CurrentPage;
    if (!page)
        return;
    pf::Canvas c(f_.PaintBox1->pixels());
    c.pen() = markerPen();
    const QSize s = f_.PaintBox1->size();
    // World to view pixels: position times zoom plus the page origin. With zoom 2, Origin (10, 20)
    // and position 100 this gives (210, 220), of which a horizontal line uses y = 220 and a
    // vertical one x = 210.
    const QPoint d = page->Origin + QPoint(num::rndClamp(previewPos_ * page->Zoom()), num::rndClamp(previewPos_ * page->Zoom()));
    if (lineHorizontal_) {
        c.moveTo(0, d.y());
        c.lineTo(s.width(), d.y());
    } else {
        c.moveTo(d.x(), 0);
        c.lineTo(d.x(), s.height());
    }
    f_.PaintBox1->present();
    previewShown_ = !previewShown_;
}

// Press starts the drag, move shows a preview, release adds the line to the page. Qt keeps sending
// the moves to the ruler where the button went down, so the cursor has to be mapped from global
// coordinates into PaintBox1 each time.
bool TSurfaceFilter::rulerDrag(QWidget* ruler, QEvent* event)
{
    TEditor* page = f_.CurrentPage;
    const QEvent::Type type = event->type();
    // Checked before the cast below, since other event types are not QMouseEvent objects.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() != Qt::LeftButton || !page)
            return false;
        lineDrag_ = true;
        // The top ruler gives horizontal lines and the left one vertical lines; the choice holds
        // until the next press.
        lineHorizontal_ = ruler == f_.PB_Horz;
        ruler->setCursor(lineHorizontal_ ? Qt::SplitVCursor : Qt::SplitHCursor);
        return true;
    case QEvent::MouseMove: {
        if (!lineDrag_ || !page)
            return false;
        const QPoint local = f_.PaintBox1->mapFromGlobal(me->globalPosition().toPoint());
        // The old line goes first, ahead of the tests that may return, so it also disappears when
        // the cursor leaves the page view.
        if (previewShown_)
            drawLinePreview();
        if (!f_.PaintBox1->rect().contains(local) || G.MagneticLinesHidden || page->Tools().MagneticLinesFixed)
            return true;
        const TFloatPoint w = SnapToGrid(page->PixelToWorld(local - page->Origin), page->Page(), false);
        // Safe to overwrite only now that the old line has been removed.
        previewPos_ = lineHorizontal_ ? w.Y : w.X;
        drawLinePreview();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!lineDrag_ || me->button() != Qt::LeftButton)
            return false;
        // Drag state, cursor and preview are put back before the early returns below, so a release
        // that adds no line still ends the drag completely.
        lineDrag_ = false;
        ruler->unsetCursor();
        if (previewShown_)
            drawLinePreview();
        if (!page)
            return true;
        // A release outside the page view drops the line without a message.
        const QPoint local = f_.PaintBox1->mapFromGlobal(me->globalPosition().toPoint());
        if (!f_.PaintBox1->rect().contains(local))
            return true;
        if (G.MagneticLinesHidden || page->Tools().MagneticLinesFixed) {
            pf::ui::showMessage(&f_, QStringLiteral("Wirla"),
                                pf::Tr3(f_.Language,
                                        "Es können zur Zeit keine Magnetlinien hinzugefügt werden.\nDie Magnetlinien "
                                        "sind momentan fixiert oder ausgeblendet.",
                                        "You cannot add magnetic lines at the moment.\nThe magnetic lines are either "
                                        "fixed or hidden.",
                                        "Vous ne pouvez pas ajouter de lignes magnétiques pour le moment.\nLes lignes "
                                        "magnétiques sont soit fixées ou soit cachées."));
            return true;
        }
        // Worked out afresh from the release point and not taken from previewPos_, because the
        // last move may have been elsewhere.
        const TFloatPoint w = SnapToGrid(page->PixelToWorld(local - page->Origin), page->Page(), false);
        page->DeselectAll();
        // The undo step is taken before the line is added, so that going back leads to the page
        // without it.
        page->PushUndo();
        TPageTools& tools = page->Tools();
        auto& lines = lineHorizontal_ ? page->Page().Lines.Horizontal : page->Page().Lines.Vertical;
        auto& marks = lineHorizontal_ ? tools.HorizontalMarked : tools.VerticalMarked;
        lines.push_back(lineHorizontal_ ? w.Y : w.X);
        // The marks run parallel to the lines: mark i belongs to line i, so both must have the
        // same length. With 3 lines present, push_back makes 4, resize brings the marks to 4 and
        // index 3, the new line, becomes marked.
        marks.resize(lines.size());
        marks.back() = 1;
        f_.PaintBox1->invalidate();
        f_.UpdateEditCommands(page);
        return true;
    }
    default: return false;
    }
}

// Drags the page's zero point with a crosshair as feedback. The two lambdas use page without a
// test, so they may be called only after page has been found non-null.
bool TSurfaceFilter::originButton(QEvent* event)
{
    TEditor* page = f_.CurrentPage;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const QLocale locale;
    auto showOrigin = [&] {
        // The stored value is ten times the one shown: ZeroPointX 1235 appears as 123.5, with the
        // decimal sign of the user's locale.
        f_.L_DX->setText(QStringLiteral("dX: ") +
                         pf::FloatToStrF(page->Page().ZeroPointX / 10, pf::FloatFormat::Fixed, 15, 1, &locale));
        f_.L_DY->setText(QStringLiteral("dY: ") +
                         pf::FloatToStrF(page->Page().ZeroPointY / 10, pf::FloatFormat::Fixed, 15, 1, &locale));
    };
    auto crosshair = [&] {
        pf::Canvas c(f_.PaintBox1->pixels());
        TPageTools& t = page->Tools();
        // Another toggle: drawing again at the same Position removes the crosshair, and Shown
        // records which of the two states the pixels are in.
        t.Crosshair.Draw(c, t.Map());
        t.Crosshair.Shown = !t.Crosshair.Shown;
        f_.PaintBox1->present();
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (me->button() != Qt::LeftButton || !page)
            return false;
        // Qt stacks override cursors, so this call must be matched by exactly one
        // restoreOverrideCursor, which the release branch makes.
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
        f_.OriginDragging = true;
        f_.OriginFirstMovePending = true;
        // A page picture still due is painted first; otherwise it would come later and cover what
        // is drawn into the pixels here.
        if (f_.PaintBox1->pending())
            f_.PaintBox1->flush();
        pf::Canvas c(f_.PaintBox1->pixels());
        // The canvas is a local object lent for the one EraseOverlays call. It is taken back
        // before it goes out of scope, or the tools would keep a dangling pointer.
        page->Tools().SetCanvas(&c);
        page->Tools().EraseOverlays();
        page->Tools().SetCanvas(nullptr);
        // Shown has to be 0 and Position set before crosshair() runs, because that call draws at
        // Position and flips the flag to 1.
        page->Tools().Crosshair.Shown = 0;
        page->Tools().Crosshair.Position = {page->Page().ZeroPointX, page->Page().ZeroPointY};
        crosshair();
        showOrigin();
        return true;
    }
    case QEvent::MouseMove: {
        if (!f_.OriginDragging || !page)
            return false;
        QPoint px = f_.PaintBox1->mapFromGlobal(me->globalPosition().toPoint());
        // The origin stays until the cursor has entered the page once.
        if (f_.OriginFirstMovePending) {
            // The button lies above and to the left of the page view, so the first moves have
            // negative coordinates. Without this test the origin would jump to the edge as soon as
            // the drag began.
            if (px.x() < 0 || px.y() < 0)
                return true;
            f_.OriginFirstMovePending = false;
        }
        // Once the page has been entered, moving out past the left or top edge holds the cursor
        // position at 0 instead of stopping the drag. The world position is clamped again below,
        // since subtracting Origin and snapping can still give a negative value.
        px.setX(std::max(0, px.x()));
        px.setY(std::max(0, px.y()));
        TFloatPoint w = SnapToGrid(page->PixelToWorld(px - page->Origin), page->Page(), false);
        w.X = std::max(0.0f, w.X);
        w.Y = std::max(0.0f, w.Y);
        TPage& p = page->Page();
        // Moves of no more than 0.05 on both axes change nothing and save the redraw: from 100 to
        // 100.04 is ignored, from 100 to 100.1 is not.
        if (std::abs(w.X - p.ZeroPointX) > 0.05f || std::abs(w.Y - p.ZeroPointY) > 0.05f) {
            // The crosshair must be erased at its old Position before the new one is stored.
            if (page->Tools().Crosshair.Shown)
                crosshair();
            // The page itself is changed during the drag, so the release has no position left to
            // store.
            p.ZeroPointX = float(num::rndClamp(w.X));
            p.ZeroPointY = float(num::rndClamp(w.Y));
            page->Tools().Crosshair.Position = {p.ZeroPointX, p.ZeroPointY};
            crosshair();
            showOrigin();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!f_.OriginDragging || me->button() != Qt::LeftButton)
            return false;
        QApplication::restoreOverrideCursor();
        f_.OriginDragging = false;
        // The page pointer is tested again, but the cursor and OriginDragging above are reset even
        // without a page.
        if (page && page->Tools().Crosshair.Shown)
            crosshair();
        f_.PaintBox1->invalidate();
        f_.RepaintRulers();
        // During the drag these labels showed the zero point itself, which is not an offset of the
        // cursor, so they are emptied.
        f_.L_DX->clear();
        f_.L_DY->clear();
        return true;
    }
    default: return false;
    }
}

// Makes status labels behave like links: red under the cursor, black otherwise, with an action on
// the release of the left button.
bool TSurfaceFilter::label(QLabel* l, QEvent* event)
{
    if (l == f_.L_Formblatt) {
        const bool click = event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (click)
            f_.Execute(QStringLiteral("Hintergrundbearbeiten"));
        return click;
    }
    // Scale and unit act as one link: hovering over either colours both, and both open the same
    // options page.
    const bool scalePair = l == f_.L_Massstab || l == f_.L_Einheit;
    if (!scalePair && l != f_.L_Raster && l != f_.L_Zoomfaktor)
        return false;
    auto colour = [&](const QColor& c) {
        for (QLabel* x : scalePair ? QList<QLabel*>{f_.L_Massstab, f_.L_Einheit} : QList<QLabel*>{l}) {
            QPalette p = x->palette();
            p.setColor(QPalette::WindowText, c);
            x->setPalette(p);
        }
    };
    switch (event->type()) {
    // Enter and Leave return false so that the label still gets them.
    case QEvent::Enter: colour(Qt::red); return false;
    case QEvent::Leave: colour(Qt::black); return false;
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (l == f_.L_Raster) {
            f_.Popup_Raster->popup(QCursor::pos());
            // Set back to black by hand, as the popup may keep the label from receiving its Leave
            // event.
            colour(Qt::black);
        } else if (scalePair) {
            if (f_.ShowOptionsPage)
                f_.ShowOptionsPage(8);
        } else if (TEditor* page = f_.CurrentPage) {
            // The factor shown is Zoom times 3.33, rounded to hundredths: Zoom 1 gives 333 / 100 =
            // 3.33. The way back divides by 3.33, so an entry of 6.66 sets Zoom 2. The limits 0.17
            // and 99.9 apply to the shown factor, which means about 0.05 to 30 for Zoom. A
            // cancelled dialog gives no value and leaves the zoom alone.
            const std::optional<double> v = f_.AskValue(
                pf::Tr3(f_.Language, "Zoomfaktor:", "Zoom factor:", "Facteur de zoom:"),
                num::rndClamp(page->Zoom() * 333) / 100.0, 0.17, 99.9);
            if (v) {
                page->SetZoom(float(*v / 3.33));
                f_.RefreshPage();
                f_.RepaintRulers();
            }
            colour(Qt::black);
        }
        return true;
    }
    default: return false;
    }
}

QLabel* statusLabel(QWidget* parent, const char* name, int width = -1)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // A width of 0 or less leaves the size to the layout.
    if (width > 0)
        l->setFixedWidth(width);
    return l;
}

QToolButton* statusButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    b->setIconSize(QSize(20, 20));
    // The object name is also the key for the caption, so renaming a button here changes which
    // tooltip is looked up.
    b->setToolTip(GermanCaption(name));
    b->setFixedHeight(24);
    return b;
}

// One status-bar panel: a fixed width and up to two rows.
QWidget* panel(QWidget* parent, int width, QWidget* top, QWidget* bottom = nullptr)
{
    auto* p = new QWidget(parent);
    // A width of 0 or less leaves the panel free to stretch, as the hint panel at the end of the
    // status bar needs.
    if (width > 0)
        p->setFixedWidth(width);
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(2, 0, 2, 0);
    v->setSpacing(0);
    top->setParent(p);
    v->addWidget(top);
    if (bottom) {
        bottom->setParent(p);
        v->addWidget(bottom);
    }
    return p;
}

}  // namespace

// Needs the central widget with its layout, ScrollBox_Editor, PaintBox1 and L_Zoom to exist
// already. The event filter is installed near the end because it compares against widgets created
// here, and the labels are filled last.
void TForm1::buildStatusSurface()
{
    // Opens the value dialog and waits for it. An empty optional means the user did not accept,
    // which callers must tell apart from a value.
    AskValue = [this](const QString& caption, double start, double min, double max) -> std::optional<double> {
        shared::TWertEingabeDlg dlg(Language, QStringLiteral("Wirla"), this);
        if (dlg.AskValue(caption, start, min, max) != QDialog::Accepted)
            return std::nullopt;
        return dlg.Value;
    };

    // ---- rulers around the page view
    auto* central = centralWidget();
    auto* frame = new QWidget(central);
    frame->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // replaceWidget hands back the old layout item, which the caller has to delete. The item does
    // not own its widget, so ScrollBox_Editor survives and is placed in the new grid below.
    delete central->layout()->replaceWidget(ScrollBox_Editor, frame);
    PB_Center = new pf::ui::PaintBox(frame);
    PB_Center->setObjectName(QStringLiteral("PB_Center"));
    PB_Center->setFixedSize(kRuler, kRuler);
    PB_Horz = new pf::ui::PaintBox(frame);
    PB_Horz->setObjectName(QStringLiteral("PB_Horz"));
    PB_Horz->setFixedHeight(kRuler);
    PB_Vert = new pf::ui::PaintBox(frame);
    PB_Vert->setObjectName(QStringLiteral("PB_Vert"));
    PB_Vert->setFixedWidth(kRuler);
    // The banner spans both columns above the rulers. Row 1 holds corner and top ruler, row 2 the
    // left ruler and the page view; the fixed ruler sizes leave the remaining room to the view.
    grid->addWidget(BuildFormSheetBanner(frame), 0, 0, 1, 2);
    grid->addWidget(PB_Center, 1, 0);
    grid->addWidget(PB_Horz, 1, 1);
    grid->addWidget(PB_Vert, 2, 0);
    grid->addWidget(ScrollBox_Editor, 2, 1);
    SB_Nullpunkt = new QToolButton(PB_Center);
    SB_Nullpunkt->setObjectName(QStringLiteral("SB_Nullpunkt"));
    SB_Nullpunkt->setToolTip(GermanCaption("SB_Nullpunkt"));
    SB_Nullpunkt->setGeometry(3, 3, 17, 17);
    SB_Nullpunkt->setAutoRaise(true);
    SB_Nullpunkt->setText(QStringLiteral("+"));
    SB_Nullpunkt->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SB_Nullpunkt, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { Popup_KoordinatenUrsprung->popup(SB_Nullpunkt->mapToGlobal(p)); });
    PB_Horz->canPaint = PB_Vert->canPaint = [this] { return !Loading; };
    // The view state a ruler picture shows.
    auto viewKey = [this] {
        // Both this lambda and rulerView use CurrentPage unchecked, so they may be called only
        // with a page open. A further value that changes the look of a ruler has to join this key,
        // or the rulers will not follow it.
        const TPage& p = CurrentPage->Page();
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
            .arg(CurrentPage->Zoom())
            .arg(ScrollBox_Editor->HorzPosition())
            .arg(ScrollBox_Editor->VertPosition())
            .arg(p.ZeroPointX)
            .arg(p.ZeroPointY)
            .arg(p.Scale)
            .arg(p.UnitDivisor)
            .arg(p.GridStep);
    };
    auto rulerView = [this](bool horizontal, int length) {
        TRulerView v;
        v.Zoom = CurrentPage->Zoom();
        v.Scale = CurrentPage->Page().Scale;
        v.Origin = horizontal ? CurrentPage->Page().ZeroPointX : CurrentPage->Page().ZeroPointY;
        v.Scroll = horizontal ? ScrollBox_Editor->HorzPosition() : ScrollBox_Editor->VertPosition();
        v.Length = length;
        return v;
    };
    for (bool horizontal : {true, false}) {
        pf::ui::PaintBox* box = horizontal ? PB_Horz : PB_Vert;
        box->onPaint = [this, horizontal, box, rulerView, viewKey](pf::Surface& s) {
            pf::Canvas c(s);
            const bool page = CurrentPage != nullptr;
            // The key is stored when a ruler is painted. The page's paint handler compares against
            // it, so a ruler picture that is up to date is not requested again.
            if (page)
                RulerViewKey = viewKey();
            // Without a page the ruler is painted from a default TRulerView with an empty unit.
            PaintRuler(c, s.size(), horizontal, page ? rulerView(horizontal, horizontal ? s.width() : s.height()) : TRulerView{},
                       page ? UnitName(CurrentPage->Page().UnitDivisor) : QString(), Settings.WhiteRulers, page);
            // The fresh picture has wiped the marker, while RulerMarkersShown still says it is
            // there. Drawing it again keeps flag and pixels in agreement, which the next toggle
            // relies on.
            if (RulerMarkersShown) {
                c.pen() = markerPen();
                if (horizontal) {
                    c.moveTo(RulerMarker.x(), 2);
                    c.lineTo(RulerMarker.x(), 20);
                } else {
                    c.moveTo(2, RulerMarker.y());
                    c.lineTo(20, RulerMarker.y());
                }
            }
            (void)box;
        };
        box->setAccessibleName(horizontal ? pf::Tr3(Language, "Lineal horizontal", "Horizontal ruler", "Règle horizontale")
                                          : pf::Tr3(Language, "Lineal vertikal", "Vertical ruler", "Règle verticale"));
    }
    PB_Center->onPaint = [this](pf::Surface& s) {
        pf::Canvas c(s);
        PaintRulerCorner(c, s.size(), Settings.WhiteRulers);
    };
    PB_Center->setAccessibleName(pf::Tr3(Language, "Ursprung", "Origin", "Origine"));
    // Whatever moved the page in the view (zoom, scroll, zero point, scale),
    // the rulers and the labels follow with the next picture of the page.
    auto paintPage = PaintBox1->onPaint;
    // Wraps the handler that was set before: the page is painted first, then the labels are
    // brought up to date from it.
    PaintBox1->onPaint = [this, paintPage, viewKey](pf::Surface& s) {
        if (paintPage)
            paintPage(s);
        if (!CurrentPage)
            return;
        ShowGridLabel(CurrentIndex());
        ShowScaleLabels();
        L_Zoomfaktor->setText(ZoomLabel(CurrentPage->Zoom()));
        // Compared after every page picture. Invalidating the rulers does not invalidate the page,
        // so this does not go round in circles.
        if (viewKey() != RulerViewKey)
            RepaintRulers();
    };
    auto onPos = ScrollBox_Editor->OnPositionChanged;
    ScrollBox_Editor->OnPositionChanged = [this, onPos](shared::TScrollBoxEx* box) {
        if (onPos)
            onPos(box);
        if (CurrentPage) {
            // The scroll position is kept in the page itself, after the earlier handler has run.
            CurrentPage->Page().ScrollX = box->HorzPosition();
            CurrentPage->Page().ScrollY = box->VertPosition();
        }
        RepaintRulers();
    };

    // ---- status bar
    L_Zoom->hide();
    auto* bar = new QWidget(statusBar());
    bar->setObjectName(QStringLiteral("StatusBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    L_Massstab = statusLabel(bar, "L_Massstab");
    L_Einheit = statusLabel(bar, "L_Einheit");
    L_KX = statusLabel(bar, "L_KX");
    L_KY = statusLabel(bar, "L_KY");
    L_DX = statusLabel(bar, "L_DX");
    L_DY = statusLabel(bar, "L_DY");
    for (QLabel* l : {L_DX, L_DY}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
        l->setPalette(p);
    }
    L_Raster = statusLabel(bar, "L_Raster");
    L_Zoomfaktor = statusLabel(bar, "L_Zoomfaktor");
    L_Bezeichner = statusLabel(bar, "L_Bezeichner");
    L_Wert = statusLabel(bar, "L_Wert");
    L_Hint1 = statusLabel(bar, "L_Hint1");
    L_Hint2 = statusLabel(bar, "L_Hint2");
    const std::pair<QLabel*, std::array<const char*, 3>> names[] = {
        {L_Massstab, {"Maßstab", "Scale", "Echelle"}},  {L_Einheit, {"Einheit", "Unit", "Unité"}},
        {L_KX, {"X", "X", "X"}},                         {L_KY, {"Y", "Y", "Y"}},
        {L_DX, {"dX", "dX", "dX"}},                      {L_DY, {"dY", "dY", "dY"}},
        {L_Raster, {"Raster", "Grid", "Grille"}},        {L_Zoomfaktor, {"Zoomfaktor", "Zoom factor", "Facteur de zoom"}},
        {L_Bezeichner, {"Bezeichner", "Identifier", "Identificateur"}}, {L_Wert, {"Wert", "Value", "Valeur"}},
        {L_Hint1, {"Hinweis", "Hint", "Conseil"}},      {L_Hint2, {"Tasten", "Keys", "Touches"}},
    };
    // The labels show bare values, so each gets a spoken name for screen readers. The texts in the
    // table stand in the order Tr3 takes them: German, English, French.
    for (const auto& [l, n] : names)
        l->setAccessibleName(pf::Tr3(Language, n[0], n[1], n[2]));
    SB_Rasterfang = statusButton(bar, "SB_Rasterfang");
    SB_Gummiband = statusButton(bar, "SB_Gummiband");
    SB_AnschlussFang = statusButton(bar, "SB_AnschlussFang");
    SB_Winkelfang = statusButton(bar, "SB_Winkelfang");
    SB_Drehwinkelfang = statusButton(bar, "SB_Drehwinkelfang");
    SB_LineDefault = statusButton(bar, "SB_LineDefault");
    SB_FillDefault = statusButton(bar, "SB_FillDefault");
    // Just these three are on/off switches; the two angle buttons open a menu instead and have no
    // checked state.
    for (QToolButton* b : {SB_Rasterfang, SB_Gummiband, SB_AnschlussFang})
        b->setCheckable(true);
    for (QToolButton* b : {SB_LineDefault, SB_FillDefault})
        b->setIconSize(QSize(40, 20));
    auto* snaps = new QWidget(bar);
    auto* snapRow = new QHBoxLayout(snaps);
    snapRow->setContentsMargins(0, 0, 0, 0);
    snapRow->setSpacing(1);
    for (QToolButton* b : {SB_Rasterfang, SB_Gummiband, SB_AnschlussFang, SB_Winkelfang, SB_Drehwinkelfang}) {
        b->setParent(snaps);
        snapRow->addWidget(b);
    }
    auto* defaults = new QWidget(bar);
    auto* defRow = new QHBoxLayout(defaults);
    defRow->setContentsMargins(0, 0, 0, 0);
    defRow->setSpacing(1);
    for (QToolButton* b : {SB_LineDefault, SB_FillDefault}) {
        b->setParent(defaults);
        defRow->addWidget(b);
    }
    row->addWidget(panel(bar, 54, L_Massstab, L_Einheit));
    // Position and offset take what a page of a metre and more needs in the
    // window's font: the classic widths cut "dX: 285.0 mm" short.
    const auto fitting = [](const QLabel* l, int width, const char* sample) {
        // The larger of the classic width and the sample text plus 8 pixels, of which the panel's
        // side margins take 4. A sample 90 pixels wide turns 62 into 98, one of 50 pixels leaves
        // it at 62.
        return std::max(width, l->fontMetrics().horizontalAdvance(QLatin1String(sample)) + 8);
    };
    row->addWidget(panel(bar, fitting(L_KX, 62, "X: -0000.0 mm"), L_KX, L_KY));
    row->addWidget(panel(bar, fitting(L_DX, 50, "dX: -0000.0 mm"), L_DX, L_DY));
    row->addWidget(panel(bar, 100, L_Raster, L_Zoomfaktor));
    row->addWidget(panel(bar, 178, snaps));
    row->addWidget(panel(bar, 84, defaults));
    row->addWidget(panel(bar, 90, L_Bezeichner, L_Wert));
    // No fixed width and stretch 1: the hints take what the fixed panels leave over.
    row->addWidget(panel(bar, -1, L_Hint1, L_Hint2), 1);
    statusBar()->addWidget(bar, 1);

    connect(SB_Rasterfang, &QToolButton::clicked, this, [this] {
        // The setting in G is what counts. A checkable button also switches its own state on a
        // click, so it is refreshed from G afterwards; the next two handlers work the same way.
        G.GridSnapOn = !G.GridSnapOn;
        UpdateGridSnapButton();
    });
    connect(SB_Gummiband, &QToolButton::clicked, this, [this] {
        G.RubberBandMode = !G.RubberBandMode;
        UpdateRubberBandButton();
    });
    connect(SB_AnschlussFang, &QToolButton::clicked, this, [this] {
        G.ConnectionSnapOn = !G.ConnectionSnapOn;
        UpdateConnectionSnapButton();
    });
    for (int target : {1, 0}) {
        QToolButton* b = target ? SB_Winkelfang : SB_Drehwinkelfang;
        connect(b, &QToolButton::clicked, this, [this, b, target] {
            // Both angle buttons share Popup_Winkel. AngleTarget records which one opened it, 1
            // for SB_Winkelfang and 0 for SB_Drehwinkelfang, and must be set before the menu
            // appears.
            AngleTarget = target;
            Popup_Winkel->popup(b->mapToGlobal(QPoint(0, b->height())));
        });
    }
    connect(SB_LineDefault, &QToolButton::clicked, this, [this] {
        // The crosshair counts as hidden while the dialog is open.
        const uint8_t shown = CurrentPage ? CurrentPage->Tools().Crosshair.Shown : 0;
        // The idle timer can fire while a dialog is open, and IdleHandler draws into the page only
        // if Shown is set. The saved value is put back afterwards; the page is tested anew each
        // time because there may be none.
        if (CurrentPage)
            CurrentPage->Tools().Crosshair.Shown = 0;
        RunCommand(QStringLiteral("SB_LineDefault"));
        if (CurrentPage)
            CurrentPage->Tools().Crosshair.Shown = shown;
        DrawLineDefaultGlyph();
    });
    connect(SB_FillDefault, &QToolButton::clicked, this, [this] {
        // Same saving and restoring of the crosshair flag as for the line button above.
        const uint8_t shown = CurrentPage ? CurrentPage->Tools().Crosshair.Shown : 0;
        if (CurrentPage)
            CurrentPage->Tools().Crosshair.Shown = 0;
        RunCommand(QStringLiteral("SB_FillDefault"));
        if (CurrentPage)
            CurrentPage->Tools().Crosshair.Shown = shown;
        DrawFillDefaultGlyph();
    });
    SB_LineDefault->setEnabled(HasCommand(QStringLiteral("SB_LineDefault")));
    SB_FillDefault->setEnabled(HasCommand(QStringLiteral("SB_FillDefault")));
    // Commands may be attached after this function has run. The two buttons start disabled in that
    // case and are enabled by this hook as soon as their command arrives.
    CommandAttachedHooks.push_back([this](const QString& name) {
        if (name == QLatin1String("SB_LineDefault"))
            SB_LineDefault->setEnabled(true);
        if (name == QLatin1String("SB_FillDefault"))
            SB_FillDefault->setEnabled(true);
    });

    // ---- the window-wide filter and the idle check
    auto* filter = new TSurfaceFilter(*this);
    SurfaceFilter = filter;
    // On the application the filter sees an event before the receiving control does, including
    // controls created later.
    qApp->installEventFilter(filter);
    installEventFilter(filter);
    for (QWidget* w : std::initializer_list<QWidget*>{PB_Horz, PB_Vert, SB_Nullpunkt, L_Raster, L_Zoomfaktor,
                                                     L_Massstab, L_Einheit})
        w->installEventFilter(filter);
    auto* idle = new QTimer(this);
    idle->setObjectName(QStringLiteral("IdleTimer"));
    connect(idle, &QTimer::timeout, this, [this] { IdleHandler(); });
    // Ten times a second; IdleHandler should therefore stay short.
    idle->start(100);

    ElementDialogClosed();
    ShowGridLabel(CurrentIndex());
    ShowScaleLabels();
    if (CurrentPage)
        L_Zoomfaktor->setText(ZoomLabel(CurrentPage->Zoom()));
}

// To be called once for an editor: the first four callbacks wrap whatever was set before, so a
// second call would wrap them again and repeat the updates. The callbacks from
// OnDrawingStateChange on replace an earlier handler instead of calling it.
void TForm1::connectPageSurface(TEditor& ed)
{
    auto status = ed.OnStatus;
    ed.OnStatus = [this, status](TEditor* page, const QString& x, const QString& y, const QString& dx,
                                 const QString& dy, float zoom, QPoint cursor) {
        if (status)
            status(page, x, y, dx, dy, zoom, cursor);
        // Reports from a page that is not the current one must not reach the labels, and a report
        // may come before the status bar is built, when L_KX is still null.
        if (page != CurrentPage || !L_KX)
            return;
        // A new zoom changes the page's size in the view before the view scrolls.
        if (ScrollBox_Editor->Range() != page->ControlSize())
            ScrollBox_Editor->SetRange(page->ControlSize());
        ShowCursorStatus(x, y, dx, dy, zoom, cursor);
    };
    auto change = ed.OnChange;
    ed.OnChange = [this, change](TEditor* page) {
        if (change)
            change(page);
        UpdateEditCommands(page);
    };
    auto history = ed.OnHistoryChange;
    ed.OnHistoryChange = [this, history](TEditor* page) {
        if (history)
            history(page);
        UpdateEditCommands(page);
    };
    auto scroll = ed.OnScroll;
    ed.OnScroll = [this, scroll](TEditor* page, bool h, bool v) {
        if (scroll)
            scroll(page, h, v);
        if (page == CurrentPage)
            RepaintRulers();
    };
    ed.OnDrawingStateChange = [this](TEditor* page) { DrawingStateChanged(page); };
    ed.OnToolDone = [this](TEditor* page) {
        // A page in the background finishing its tool must not switch the tool of the current one.
        if (page == CurrentPage)
            SelectStandardTool();
    };
    ed.OnDialogClosed = [this](TEditor*) { ElementDialogClosed(); };
    ed.OnHoverComponent = [this](TEditor*, const QString& label, TColor color, const QString& value) {
        ShowHoverComponent(label, color, value);
    };
}

void TForm1::RepaintRulers()
{
    // Null until buildStatusSurface has created the rulers, so earlier calls do nothing.
    if (!PB_Horz)
        return;
    PB_Horz->invalidate();
    PB_Vert->invalidate();
    PB_Horz->update();
    PB_Vert->update();
}

// Draws or removes the markers at RulerMarker. The point must not change between the two calls of
// a pair, and both calls need the same arguments, because one flag stands for both rulers.
void TForm1::ToggleRulerMarkers(bool horizontal, bool vertical)
{
    auto draw = [](pf::ui::PaintBox* box, QPoint a, QPoint b) {
        if (box->pending())
            return;  // the next paint draws the marker with the ruler
        pf::Canvas c(box->pixels());
        c.pen() = markerPen();
        c.moveTo(a.x(), a.y());
        c.lineTo(b.x(), b.y());
        box->present();
    };
    if (horizontal)
        draw(PB_Horz, QPoint(RulerMarker.x(), 2), QPoint(RulerMarker.x(), 20));
    if (vertical)
        draw(PB_Vert, QPoint(2, RulerMarker.y()), QPoint(20, RulerMarker.y()));
    // Flipped even if a ruler had its paint pending and nothing was drawn: that paint reads the
    // flag and shows or omits the marker accordingly.
    RulerMarkersShown = !RulerMarkersShown;
}

void TForm1::ShowCursorStatus(const QString& x, const QString& y, const QString& dx, const QString& dy, float zoom,
                              QPoint cursor)
{
    L_KX->setText(x);
    L_KY->setText(y);
    L_DX->setText(dx);
    L_DY->setText(dy);
    L_Zoomfaktor->setText(ZoomLabel(zoom));
    // Painted at once instead of waiting for the event loop, so the factor keeps up while the zoom
    // is changing.
    L_Zoomfaktor->repaint();
    // Removes the markers at the old point, which has to happen before RulerMarker is overwritten.
    if (RulerMarkersShown)
        ToggleRulerMarkers(true, true);
    RulerMarker = QPoint(cursor.x() + 2, cursor.y() + 2);
    // x alone decides for both markers: a cursor x of -2 or less becomes 0 or less here and leaves
    // them hidden.
    if (RulerMarker.x() > 0)
        ToggleRulerMarkers(true, true);
}

void TForm1::ShowHoverComponent(const QString& label, TColor color, const QString& value)
{
    for (QLabel* l : {L_Bezeichner, L_Wert}) {
        QPalette p = l->palette();
        const TColor rgb = pf::colorToRgb(color);
        p.setColor(QPalette::WindowText, QColor(pf::redOf(rgb), pf::greenOf(rgb), pf::blueOf(rgb)));
        l->setPalette(p);
    }
    // Unchanged texts are not set again, which spares work while the cursor rests on one
    // component.
    if (L_Bezeichner->text() != label)
        L_Bezeichner->setText(label);
    if (L_Wert->text() != value)
        L_Wert->setText(value);
}

void TForm1::ShowGridLabel(int pageIndex)
{
    // The index may be -1 or out of range and there may be no page; the label then keeps its text.
    // The grid step comes from the page at the index, scale and unit from CurrentPage, so callers
    // should pass the index of the current page.
    if (!L_Raster || pageIndex < 0 || pageIndex >= int(Pages.size()) || !CurrentPage)
        return;
    L_Raster->setText(GridLabel(Pages[size_t(pageIndex)]->GridStep(), CurrentPage->Page().Scale,
                                UnitName(CurrentPage->Page().UnitDivisor), Language));
}

void TForm1::ShowScaleLabels()
{
    if (!L_Massstab || !CurrentPage)
        return;
    const QLocale locale;
    // A scale of 50 reads "1:50"; a fraction uses the locale's decimal sign.
    L_Massstab->setText(QStringLiteral("1:") + pf::FloatToStr(CurrentPage->Page().Scale, &locale));
    L_Einheit->setText(UnitName(CurrentPage->Page().UnitDivisor));
}

// OriginCorner turns the tag into a point of the page, which becomes the new zero point. The
// offsets on display were measured from the old one and are cleared.
void TForm1::SetOrigin(int tag)
{
    if (!CurrentPage)
        return;
    const TFloatPoint o = OriginCorner(tag, CurrentPage->Page());
    CurrentPage->Page().ZeroPointX = o.X;
    CurrentPage->Page().ZeroPointY = o.Y;
    PaintBox1->invalidate();
    RepaintRulers();
    L_DX->clear();
    L_DY->clear();
}

void TForm1::IdleHandler()
{
    // While the origin is dragged the cursor may well be outside the view, and the crosshair must
    // stay. The hooks pause for that time too.
    if (OriginDragging)
        return;
    // Run before the page test, so hooks are called with no page open as well and must cope with
    // that.
    for (const auto& hook : IdleHooks)
        hook();
    if (!CurrentPage)
        return;
    const QPoint local = ScrollBox_Editor->viewport()->mapFromGlobal(QCursor::pos());
    // The rest is for a cursor that has left the view: crosshair and ruler markers are taken away
    // then.
    if (ScrollBox_Editor->viewport()->rect().contains(local))
        return;
    TPageTools& t = CurrentPage->Tools();
    // With a paint pending the pixels are about to be replaced, so the crosshair is left for a
    // later tick.
    if (t.Crosshair.Shown && !PaintBox1->pending()) {
        pf::Canvas c(PaintBox1->pixels());
        // Drawing over the visible crosshair removes it; Shown is then cleared to match the
        // pixels.
        t.Crosshair.Draw(c, t.Map());
        t.Crosshair.Shown = 0;
        PaintBox1->present();
    }
    if (RulerMarkersShown)
        ToggleRulerMarkers(true, true);
}

void TForm1::ShowRulers()
{
    // May run before the rulers exist, hence the null test. The origin button is a child of
    // PB_Center and appears and disappears with it.
    for (QWidget* w : {static_cast<QWidget*>(PB_Horz), static_cast<QWidget*>(PB_Vert), static_cast<QWidget*>(PB_Center)})
        if (w)
            w->setVisible(Settings.RulersVisible);
}

}  // namespace wirla
