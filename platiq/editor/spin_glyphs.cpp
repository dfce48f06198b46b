#include "platiq/editor/spin_glyphs.h"

#include <QPainter>
#include <QPolygon>

namespace plq {

QPixmap SpinWheelBitmap(bool hot)
{
    constexpr int W = 10, H = 16;
    QImage img(W, H, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // A cylinder seen from the side: lit in the middle, dark at top and
    // bottom, with ridges that get closer towards the edges.
    const QColor base = hot ? QColor(120, 170, 230) : QColor(170, 170, 170);
    for (int y = 1; y < H - 1; ++y) {
        const double t = (y - (H - 1) / 2.0) / ((H - 2) / 2.0);  // -1 .. 1
        const double light = 1.0 - 0.55 * t * t;
        p.setPen(QColor(int(base.red() * light), int(base.green() * light), int(base.blue() * light)));
        p.drawLine(1, y, W - 2, y);
    }
    const int ridges[] = {2, 4, 6, 8, 9, 11, 13};
    for (const int y : ridges) {
        p.setPen(hot ? QColor(40, 70, 120) : QColor(80, 80, 80));
        p.drawLine(2, y, W - 3, y);
    }
    p.setPen(QColor(64, 64, 64));
    p.drawRect(0, 0, W - 1, H - 1);
    p.end();
    return QPixmap::fromImage(img);
}

QPixmap SpinArrowGlyph(bool up, bool enabled)
{
    constexpr int W = 9, H = 6;
    QImage img(W, H, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(0, 0, 0) : QColor(128, 128, 128));
    // A solid triangle, 7 pixels at its base and 4 rows high, centred.
    for (int row = 0; row < 4; ++row) {
        const int half = up ? row : 3 - row;
        const int y = 1 + row;
        p.drawRect(QRect(4 - half, y, 2 * half + 1, 1));
    }
    p.end();
    return QPixmap::fromImage(img);
}

QCursor SpinCursor()
{
    constexpr int S = 32;
    QImage img(S, S, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Up and down arrows with a white outline, hot spot in the middle.
    const QPolygon upArrow({{16, 3}, {23, 11}, {19, 11}, {19, 14}, {13, 14}, {13, 11}, {9, 11}});
    const QPolygon downArrow({{16, 28}, {23, 20}, {19, 20}, {19, 17}, {13, 17}, {13, 20}, {9, 20}});
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(upArrow);
    p.drawPolygon(downArrow);
    p.end();
    return QCursor(QPixmap::fromImage(img), 16, 16);
}

}  // namespace plq
