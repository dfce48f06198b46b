/*
 * Keeps a composed frame of the text and graphics layers and paints it with the cursor on top.
 * refresh() takes the change records of both layers, recomposes those parts of the frame and
 * schedules their repaint; paintEvent() only copies from the frame. The cursor is never drawn into
 * the frame, so moving it needs no composing.
 */
#include "vistel/screen_view.h"

#include "vistel/terminal.h"

#include <QPainter>
#include <QPaintEvent>

namespace vistel {

ScreenView::ScreenView(Terminal& term, QWidget* parent) : QWidget(parent), term_(term)
{
    // Qt then skips erasing the background, which works because paintEvent() covers the whole
    // exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    refresh();
}

void ScreenView::refresh()
{
    CellScreen& screen = term_.screen();
    GraphicsLayer& gfx = term_.gfx();
    const uint64_t rows = screen.takeChangedRows();
    const QRect gfxChanged = gfx.takeChanged();
    const QImage& text = screen.image();
    const bool resized = frame_.size() != text.size();
    if (resized) {
        frame_ = QImage(text.size(), QImage::Format_RGB32);
        setFixedSize(text.size());
    }
    // Showing or hiding the graphics can alter pixels anywhere, so the change records are not
    // enough here.
    if (resized || gfx.visible != gfxShown_) {
        gfxShown_ = gfx.visible;
        composeLayers(text, gfx, frame_, frame_.rect());
        update();
        return;
    }
    const int h = screen.cellHeight();
    for (int r = 0; r < CellScreen::Rows; ++r)
        if (rows & (1ull << r)) {
            const QRect band(0, r * h, frame_.width(), h);
            composeLayers(text, gfx, frame_, band);
            update(band);
        }
    // Changes to a hidden layer can be dropped, as showing it later composes the whole frame.
    if (!gfxChanged.isEmpty() && gfx.visible) {
        composeLayers(text, gfx, frame_, gfxChanged);
        update(gfxChanged);
    }
}

QRect ScreenView::cursorRect() const
{
    const CellScreen& s = term_.screen();
    return QRect((cursorCol_ - 1) * s.cellWidth(), (cursorRow_ - 1) * s.cellHeight(), s.cellWidth(), s.cellHeight());
}

void ScreenView::setCursor(int col, int row, bool shown)
{
    if (col == cursorCol_ && row == cursorRow_ && shown == cursorShown_)
        return;
    // The old cell must be scheduled before the fields change, because cursorRect() reads them.
    update(cursorRect());
    cursorCol_ = col;
    cursorRow_ = row;
    cursorShown_ = shown;
    update(cursorRect());
}

void ScreenView::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.drawImage(e->rect(), frame_, e->rect());
    if (cursorShown_)
        p.fillRect(cursorRect(), QColor(255, 0, 0));
}

}  // namespace vistel
