#include "platiq/editor/panel_splitter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace plq {

namespace {

constexpr int BarThickness = 4;
// What the window keeps for the board view (or the macro tree) beside a panel.
constexpr int KeptForTheRest = 120;

// The two 8 x 8 patterns the bars are filled with: button face with white
// and grey dots, one for the upright bars and one for the lying bar.
QImage BarPattern(bool upright, const QColor& face)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(face);
    const QPoint white[2][4] = {{{2, 0}, {2, 4}, {5, 2}, {5, 6}}, {{0, 0}, {4, 0}, {2, 3}, {6, 3}}};
    const QPoint grey[2][4] = {{{3, 1}, {3, 5}, {6, 3}, {6, 7}}, {{1, 1}, {5, 1}, {3, 4}, {7, 4}}};
    const int k = upright ? 0 : 1;
    for (int i = 0; i < 4; ++i) {
        img.setPixelColor(white[k][i], Qt::white);
        img.setPixelColor(grey[k][i], QColor(0x80, 0x80, 0x80));
    }
    return img;
}

}  // namespace

TPanelSplitter::TPanelSplitter(QWidget* panel, Qt::Orientation orientation, int minimum, QWidget* parent)
    : QWidget(parent), panel_(panel), orientation_(orientation), minimum_(minimum)
{
    if (vertical()) {
        setFixedWidth(BarThickness);
        setCursor(Qt::SplitHCursor);
    } else {
        setFixedHeight(BarThickness);
        setCursor(Qt::SplitVCursor);
    }
    setVisible(!panel_->isHidden());
    panel_->installEventFilter(this);
}

int TPanelSplitter::PanelSize() const { return vertical() ? panel_->width() : panel_->height(); }

int TPanelSplitter::maximum() const
{
    // Before the window has its size the room is not known: a screen's worth
    // bounds the panel then.
    const QWidget* room = panel_->parentWidget();
    const int whole = room ? (vertical() ? room->width() : room->height()) : 0;
    if (whole <= KeptForTheRest + minimum_)
        return 4000;
    return whole - KeptForTheRest;
}

int TPanelSplitter::SetPanelSize(int size)
{
    const QSize contents = panel_->minimumSizeHint();
    const int least = std::max(minimum_, vertical() ? contents.width() : contents.height());
    const int taken = std::clamp(size, least, std::max(least, maximum()));
    if (vertical())
        panel_->setFixedWidth(taken);
    else
        panel_->setFixedHeight(taken);
    return taken;
}

void TPanelSplitter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QBrush brush(BarPattern(vertical(), palette().color(QPalette::Button)));
    // The pattern keeps its place on the window when the bar moves.
    const QPoint at = mapTo(window(), QPoint(0, 0));
    brush.setTransform(QTransform::fromTranslate(-(at.x() % 8), -(at.y() % 8)));
    p.fillRect(rect(), brush);
}

void TPanelSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    const QPointF g = event->globalPosition();
    dragStart_ = int(vertical() ? g.x() : g.y());
    sizeAtStart_ = PanelSize();
}

void TPanelSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPointF g = event->globalPosition();
    // The panel lies right of (below) the bar: pulling the bar away from it
    // makes it larger.
    const int delta = dragStart_ - int(vertical() ? g.x() : g.y());
    SetPanelSize(sizeAtStart_ + delta);
}

void TPanelSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

bool TPanelSplitter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        setVisible(!panel_->isHidden());  // the panel's own state, not the window's
    return QWidget::eventFilter(watched, event);
}

}  // namespace plq
