#include "platiq/editor/board_cursors.h"

#include "platiq/editor/board_tools.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <functional>

namespace plq {

namespace {

// Every picture is drawn twice, wide in white and thin in black, so that it
// shows on the dark board and on a light background alike.
QPixmap Picture(const std::function<void(QPainter&)>& draw)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3.0}, std::pair{QColor(Qt::black), 1.0}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        draw(p);
    }
    return pm;
}

// The small cross whose centre is the hot spot of the tool cursors.
void Cross(QPainter& p, QPointF c)
{
    p.drawLine(c + QPointF(-7, 0), c + QPointF(7, 0));
    p.drawLine(c + QPointF(0, -7), c + QPointF(0, 7));
}

QCursor Make(int number)
{
    switch (number) {
    case CursorLupe:  // a magnifying glass, the hot spot in its lens
        return QCursor(Picture([](QPainter& p) {
                           p.drawEllipse(QPointF(11, 11), 8, 8);
                           p.drawLine(QPointF(17, 17), QPointF(28, 28));
                           p.drawLine(QPointF(7, 11), QPointF(15, 11));
                           p.drawLine(QPointF(11, 7), QPointF(11, 15));
                       }),
                       11, 11);
    case CursorTest:  // a test probe, the hot spot at its tip
        return QCursor(Picture([](QPainter& p) {
                           p.drawLine(QPointF(1, 1), QPointF(9, 9));
                           QPainterPath body;
                           body.addRoundedRect(QRectF(-3, 0, 6, 16), 2, 2);
                           p.save();
                           p.translate(9, 9);
                           p.rotate(-45);
                           p.drawPath(body);
                           p.restore();
                           p.drawLine(QPointF(20, 20), QPointF(29, 24));
                       }),
                       1, 1);
    case CursorChanger:  // a cross with a node square: a node to be moved
        return QCursor(Picture([](QPainter& p) {
                           Cross(p, QPointF(8, 8));
                           p.drawRect(QRectF(16, 16, 9, 9));
                           p.drawLine(QPointF(12, 12), QPointF(16, 16));
                       }),
                       8, 8);
    case CursorConnectPads:  // a cross with two pads joined by a line
        return QCursor(Picture([](QPainter& p) {
                           Cross(p, QPointF(8, 8));
                           p.drawEllipse(QPointF(15, 24), 3.5, 3.5);
                           p.drawEllipse(QPointF(27, 16), 3.5, 3.5);
                           p.drawLine(QPointF(18.5, 22), QPointF(24, 18));
                       }),
                       8, 8);
    case CursorAutoRoute:  // a cross with a track bending at 45 degrees
        return QCursor(Picture([](QPainter& p) {
                           Cross(p, QPointF(8, 8));
                           p.drawEllipse(QPointF(14, 27), 3, 3);
                           p.drawPolyline(QPolygonF({QPointF(17, 27), QPointF(22, 27), QPointF(28, 21), QPointF(28, 14)}));
                           p.drawEllipse(QPointF(28, 11), 3, 3);
                       }),
                       8, 8);
    case CursorRing:  // a cross with a ring
        return QCursor(Picture([](QPainter& p) {
                           Cross(p, QPointF(8, 8));
                           p.drawEllipse(QPointF(21, 21), 8, 8);
                       }),
                       8, 8);
    case CursorTrennen:  // open scissors, cutting at the hot spot
        return QCursor(Picture([](QPainter& p) {
                           p.drawLine(QPointF(2, 2), QPointF(18, 18));
                           p.drawLine(QPointF(2, 14), QPointF(18, 6));
                           p.drawEllipse(QPointF(22, 21), 4, 4);
                           p.drawEllipse(QPointF(22, 4), 4, 4);
                       }),
                       2, 8);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

}  // namespace

QCursor BoardCursor(int number)
{
    // Drawn once each, when first shown.
    static std::array<QCursor, 8> cache;
    static std::array<bool, 8> made{};
    if (number < 1 || number > 7)
        return QCursor(Qt::ArrowCursor);
    if (!made[size_t(number)]) {
        cache[size_t(number)] = Make(number);
        made[size_t(number)] = true;
    }
    return cache[size_t(number)];
}

int ModeCursor(uint8_t mode)
{
    switch (mode) {
    case ModeZoom:
    case ModePhotoView: return CursorLupe;
    case ModeRing: return CursorRing;
    case ModeTest: return CursorTest;
    case ModeConnect:
    case ModeSolderMask: return CursorConnectPads;
    case ModeAutoRoute: return CursorAutoRoute;
    default: return CursorArrow;
    }
}

}  // namespace plq
