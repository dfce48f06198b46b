// The pictures of the main window's tool bars and status-bar buttons, drawn
// at 20 x 20 pixels.
#include "wirla/window/tool_glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wirla {

namespace {

// Turns a picture index into a small pixmap by drawing it with vector calls. Both public functions
// go through paint(), which prepares an empty pixmap and a painter and hands them to drawTool() or
// drawMode(); these pick the picture with a switch and share the small helpers above them. The
// state they share is the painter itself: a pen or brush set by one step or helper stays in force
// for the next, so the order of calls within a picture matters. Later shapes cover earlier ones.
const QColor Ink(30, 30, 30);
const QColor Paper(255, 255, 255);
const QColor Blue(30, 80, 200);
const QColor Red(200, 30, 30);
const QColor Green(20, 140, 40);
const QColor Yellow(240, 200, 40);
const QColor Grey(128, 128, 128);

// Replaces the pen only and leaves the brush as it was. A closed shape drawn next is therefore
// filled with whatever brush was set last, unless the caller sets one.
void pen(QPainter& p, const QColor& c, double w = 1.2) { p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); }

// Draws a page whose top right corner is cut off by 4 units. On return the pen is Ink with width 1
// and the brush is Paper.
void sheet(QPainter& p, QRectF r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    pen(p, Ink, 1);
    p.setBrush(Paper);
    p.drawPath(path);
}

// Draws the shaft, then a filled triangle as the head. On return the painter has no pen and the
// brush is c, so a caller that draws lines afterwards must set a pen again.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c)
{
    pen(p, c, 1.6);
    p.drawLine(from, to);
    const QPointF d = to - from;
    // The lower bound keeps the division below defined when from and to coincide; u and n are then
    // zero and the head shrinks to a point.
    const double len = std::max(1e-6, std::hypot(d.x(), d.y()));
    const QPointF u = d / len, n(-u.y(), u.x());
    QPolygonF head;
    // The tip lies 1.5 beyond to, the base 3.5 behind it and 3 to either side. From (10, 3) to
    // (13, 3), u is (1, 0) and n is (0, 1), which gives (14.5, 3), (9.5, 6) and (9.5, 0).
    head << to + u * 1.5 << to - u * 3.5 + n * 3 << to - u * 3.5 - n * 3;
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawPolygon(head);
}

// The lens spans 2.5 to 12.5 in both directions, so callers can put a mark around (7.5, 7.5)
// afterwards. The brush is still the lens colour on return.
void magnifier(QPainter& p, const QColor& lens = Paper)
{
    pen(p, Ink, 1.4);
    p.setBrush(lens);
    p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
    pen(p, Ink, 3);
    // The rim crosses the diagonal at about 11.04, so the thick handle starts just outside it and
    // stays clear of the lens.
    p.drawLine(QPointF(11.5, 11.5), QPointF(17, 17));
}

// The second box is drawn last and covers the first where they overlap, from 8.5 to 11.5. The
// brush is b on return.
void boxes(QPainter& p, const QColor& a, const QColor& b)
{
    pen(p, Ink, 1);
    p.setBrush(a);
    p.drawRect(QRectF(2.5, 2.5, 9, 9));
    p.setBrush(b);
    p.drawRect(QRectF(8.5, 8.5, 9, 9));
}

// Draws a red guide line and two blue bars of different length that meet it. Sides 0 to 3 are top,
// bottom, left and right; 4 is the horizontal centre line, and any other value gives the vertical
// one.
void align(QPainter& p, int side)
{
    pen(p, Red, 1.4);
    const bool vert = side == 0 || side == 1 || side == 4;
    if (side == 0)
        p.drawLine(QPointF(2, 3), QPointF(18, 3));
    else if (side == 1)
        p.drawLine(QPointF(2, 17), QPointF(18, 17));
    else if (side == 2)
        p.drawLine(QPointF(3, 2), QPointF(3, 18));
    else if (side == 3)
        p.drawLine(QPointF(17, 2), QPointF(17, 18));
    else if (side == 4)
        p.drawLine(QPointF(2, 10), QPointF(18, 10));
    else
        p.drawLine(QPointF(10, 2), QPointF(10, 18));
    pen(p, Ink, 1);
    p.setBrush(Blue);
    // Returns a bar of length len, 5 thick, at offset b along the guide line. The bar stands at
    // right angles to the line: for side 1 and len 11 it runs from y = 6 to 17, for side 4 from
    // 4.5 to 15.5, centred on 10.
    auto at = [&](double len, double b) {
        return vert ? QRectF(b, side == 1 ? 17 - len : side == 4 ? 10 - len / 2 : 3, 5, len)
                    : QRectF(side == 3 ? 17 - len : side == 5 ? 10 - len / 2 : 3, b, len, 5);
    };
    p.drawRect(at(11, 4));
    p.drawRect(at(7, 11));
}

// Both states show the same dots and ring; off differs by the red colour and the diagonal, which
// uses the pen already set for the ring.
void snapGrid(QPainter& p, bool on)
{
    p.setPen(QPen(Grey, 1));
    for (int i = 3; i < 20; i += 5)
        for (int j = 3; j < 20; j += 5)
            p.drawPoint(i, j);
    pen(p, on ? Green : Red, 2);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(6, 6, 8, 8));
    if (!on)
        p.drawLine(QPointF(3, 17), QPointF(17, 3));
}

void strike(QPainter& p) { pen(p, Red, 2); p.drawLine(QPointF(3, 17), QPointF(17, 3)); }

// The cases go by enumerator, so their order here is free, but the values must match the index the
// caller passes.
void drawTool(QPainter& p, int i)
{
    switch (i) {
    case GNeu: sheet(p, QRectF(4.5, 2.5, 11, 15)); break;
    case GOpen:
        pen(p, Ink, 1);
        p.setBrush(Yellow);
        p.drawRect(QRectF(2.5, 6.5, 14, 10));
        p.drawLine(QPointF(2.5, 6.5), QPointF(6, 3.5));
        p.drawLine(QPointF(6, 3.5), QPointF(10, 3.5));
        break;
    case GSave:
        pen(p, Ink, 1);
        p.setBrush(Blue);
        p.drawRect(QRectF(2.5, 2.5, 15, 15));
        p.setBrush(Paper);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.drawRect(QRectF(5.5, 11.5, 9, 6));
        break;
    case GPrint:
        pen(p, Ink, 1);
        p.setBrush(Paper);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(Grey);
        p.drawRect(QRectF(2.5, 8.5, 15, 7));
        p.setBrush(Paper);
        p.drawRect(QRectF(5.5, 13.5, 9, 4));
        break;
    case GCut:
        pen(p, Ink, 1.3);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 12, 5, 5));
        p.drawEllipse(QRectF(12, 12, 5, 5));
        p.drawLine(QPointF(7, 12), QPointF(13, 2));
        p.drawLine(QPointF(13, 12), QPointF(7, 2));
        break;
    case GCopy:
        sheet(p, QRectF(2.5, 2.5, 9, 11));
        sheet(p, QRectF(8.5, 6.5, 9, 11));
        break;
    case GPaste:
        pen(p, Ink, 1);
        p.setBrush(QColor(170, 120, 60));
        p.drawRect(QRectF(2.5, 3.5, 11, 14));
        sheet(p, QRectF(8.5, 7.5, 9, 10));
        break;
    case GDelete: pen(p, Red, 2.5); p.drawLine(QPointF(4, 4), QPointF(16, 16)); p.drawLine(QPointF(16, 4), QPointF(4, 16)); break;
    case GRotieren:
        pen(p, Blue, 1.6);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This arc starts at the top and runs over the left and the bottom to the right, leaving
        // the upper right quarter open for the arrow head.
        p.drawArc(QRectF(3, 3, 14, 14), 90 * 16, 270 * 16);
        arrow(p, QPointF(10, 3), QPointF(13, 3), Blue);
        break;
    case GSpiegH:
        pen(p, Grey, 1);
        p.drawLine(QPointF(10, 1), QPointF(10, 19));
        p.setBrush(Blue);
        pen(p, Ink, 1);
        // The two triangles mirror each other about x = 10: 8 pairs with 12 and 2 with 18. A
        // change to one needs the same change in the other.
        p.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(8, 16), QPointF(2, 16)}));
        p.setBrush(Paper);
        p.drawPolygon(QPolygonF({QPointF(12, 4), QPointF(12, 16), QPointF(18, 16)}));
        break;
    case GSpiegV:
        pen(p, Grey, 1);
        p.drawLine(QPointF(1, 10), QPointF(19, 10));
        p.setBrush(Blue);
        pen(p, Ink, 1);
        p.drawPolygon(QPolygonF({QPointF(4, 8), QPointF(16, 8), QPointF(16, 2)}));
        p.setBrush(Paper);
        p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(16, 12), QPointF(16, 18)}));
        break;
    case GGrupEin:
        boxes(p, Blue, Yellow);
        p.setPen(QPen(Ink, 1, Qt::DotLine));
        // boxes() leaves a yellow brush behind; without this reset the frame would be filled and
        // hide both boxes.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, 19, 19));
        break;
    case GGrupAus: boxes(p, Blue, Yellow); break;
    case GNeuNum:
        p.setPen(Ink);
        p.setFont(QFont(QStringLiteral("Sans"), 7, QFont::Bold));
        p.drawText(QRectF(0, 0, 20, 10), Qt::AlignCenter, QStringLiteral("R1"));
        p.drawText(QRectF(0, 10, 20, 10), Qt::AlignCenter, QStringLiteral("R2"));
        break;
    case GSList:
    case GKontaktliste:
        sheet(p, QRectF(3.5, 1.5, 13, 17));
        pen(p, i == GSList ? Blue : Green, 1);
        // Gives four lines, at y = 5, 8, 11 and 14.
        for (int y = 5; y < 17; y += 3)
            p.drawLine(QPointF(6, y), QPointF(14, y));
        break;
    case GRaster:
        p.setPen(QPen(Ink, 1));
        for (int x = 2; x < 20; x += 4)
            for (int y = 2; y < 20; y += 4)
                p.drawPoint(x, y);
        break;
    case GNachVorn: boxes(p, Paper, Blue); break;
    case GNachHint:
        pen(p, Ink, 1);
        p.setBrush(Paper);
        p.drawRect(QRectF(8.5, 8.5, 9, 9));
        p.setBrush(Blue);
        p.drawRect(QRectF(2.5, 2.5, 9, 9));
        break;
    case GRueckgng:
        pen(p, Blue, 1.6);
        p.setBrush(Qt::NoBrush);
        // The right half of the ellipse, from the bottom up to the top. The arrow continues from
        // its lower end (10, 15) to the left; GAntiRueck is the mirror image with the left half.
        p.drawArc(QRectF(4, 5, 12, 10), -90 * 16, 180 * 16);
        arrow(p, QPointF(10, 15), QPointF(4, 15), Blue);
        break;
    case GAntiRueck:
        pen(p, Blue, 1.6);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4, 5, 12, 10), 90 * 16, 180 * 16);
        arrow(p, QPointF(10, 15), QPointF(16, 15), Blue);
        break;
    case GDupliz:
        boxes(p, Blue, Blue);
        break;
    case GCancel2:
        strike(p);
        pen(p, Red, 2);
        p.drawLine(QPointF(3, 3), QPointF(17, 17));
        break;
    case GOk: pen(p, Green, 2.5); p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(8, 15), QPointF(17, 4)})); break;
    case GZoomBlatt: magnifier(p); pen(p, Ink, 1); p.drawRect(QRectF(5, 5, 5, 5)); break;
    case GZoomElemente: magnifier(p); pen(p, Blue, 1.2); p.drawEllipse(QRectF(5, 5, 5, 5)); break;
    case GZoomMarkierte: magnifier(p, QColor(250, 200, 250)); break;
    case GSuchen: magnifier(p, QColor(210, 230, 255)); break;
    case GRasterFang: snapGrid(p, true); break;
    case GRasterFangAus: snapGrid(p, false); break;
    case GAOben: align(p, 0); break;
    case GAUnten: align(p, 1); break;
    case GALinks: align(p, 2); break;
    case GARechts: align(p, 3); break;
    case GAHMitte: align(p, 4); break;
    case GAVMitte: align(p, 5); break;
    // Uses the same picture as GALinks.
    case GAusrichten: align(p, 2); break;
    case GGummiEin:
    case GGummiAus:
        pen(p, Ink, 1);
        p.setBrush(Blue);
        p.drawRect(QRectF(2.5, 4.5, 5, 5));
        pen(p, i == GGummiEin ? Green : Grey, 1.6);
        p.drawLine(QPointF(7, 7), QPointF(16, 15));
        if (i == GGummiAus)
            strike(p);
        break;
    case GAnschlussEin:
    case GAnschlussAus:
        pen(p, Ink, 1.4);
        p.drawLine(QPointF(2, 10), QPointF(8, 10));
        p.drawLine(QPointF(12, 10), QPointF(18, 10));
        p.setBrush(i == GAnschlussEin ? Green : Paper);
        // Drawn after the two wires so that its fill covers their inner ends at x = 8 and 12.
        p.drawEllipse(QRectF(7, 7, 6, 6));
        if (i == GAnschlussAus)
            strike(p);
        break;
    case GShowParentChild:
        pen(p, Ink, 1);
        p.setBrush(QColor(255, 190, 180));
        p.drawRect(QRectF(6.5, 1.5, 7, 6));
        p.setBrush(QColor(190, 190, 255));
        p.drawRect(QRectF(1.5, 12.5, 7, 6));
        p.drawRect(QRectF(11.5, 12.5, 7, 6));
        // The links bridge the gap between the upper box, which ends at y = 7.5, and the lower
        // ones, which begin at 12.5 with their middles at x = 5 and 15.
        p.drawLine(QPointF(10, 8), QPointF(5, 12));
        p.drawLine(QPointF(10, 8), QPointF(15, 12));
        break;
    // An index without a case draws nothing, so the caller gets a fully transparent pixmap.
    default: break;
    }
}

// Kind 0 is a length between two lines, 1 a radius, 2 a diameter, and any other value an angle.
void dimension(QPainter& p, int kind)
{
    pen(p, Ink, 1);
    if (kind == 0) {
        p.drawLine(QPointF(3, 4), QPointF(3, 16));
        p.drawLine(QPointF(17, 4), QPointF(17, 16));
        arrow(p, QPointF(10, 10), QPointF(3.5, 10), Ink);
        arrow(p, QPointF(10, 10), QPointF(16.5, 10), Ink);
    } else if (kind == 1 || kind == 2) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
        if (kind == 1)
            arrow(p, QPointF(10, 10), QPointF(15, 5), Ink);
        else
            arrow(p, QPointF(5, 15), QPointF(15, 5), Ink);
    } else {
        p.drawLine(QPointF(3, 17), QPointF(17, 17));
        p.drawLine(QPointF(3, 17), QPointF(13, 4));
        p.setBrush(Qt::NoBrush);
        // The rectangle is centred on (3, 17), where the two legs meet, giving a radius of 8. The
        // slanted leg rises 13 over 10, about 52 degrees, so the arc ends on it; moving that leg
        // means changing the span too.
        p.drawArc(QRectF(-5, 9, 16, 16), 0, 52 * 16);
    }
}

void drawMode(QPainter& p, int i)
{
    switch (i) {
    case MPfeil: {
        QPolygonF a({QPointF(5, 2), QPointF(5, 16), QPointF(8.5, 12.5), QPointF(11, 18), QPointF(13, 17),
                     QPointF(10.5, 11.5), QPointF(15, 11.5)});
        pen(p, Ink, 1);
        p.setBrush(Paper);
        p.drawPolygon(a);
        break;
    }
    case MLine: pen(p, Ink, 1.6); p.drawLine(QPointF(3, 17), QPointF(17, 3)); break;
    case MRect: pen(p, Ink, 1.4); p.setBrush(Qt::NoBrush); p.drawRect(QRectF(3, 5, 14, 10)); break;
    case MCircle: pen(p, Ink, 1.4); p.setBrush(Qt::NoBrush); p.drawEllipse(QRectF(3, 3, 14, 14)); break;
    case MPolygon:
        pen(p, Ink, 1.3);
        p.setBrush(QColor(200, 220, 255));
        p.drawPolygon(QPolygonF({QPointF(3, 15), QPointF(7, 3), QPointF(17, 6), QPointF(14, 17)}));
        break;
    case MPolyline:
        pen(p, Ink, 1.4);
        p.drawPolyline(QPolygonF({QPointF(2, 16), QPointF(7, 4), QPointF(12, 14), QPointF(18, 4)}));
        break;
    case MText:
        p.setPen(Ink);
        p.setFont(QFont(QStringLiteral("Serif"), 13, QFont::Bold));
        p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("A"));
        break;
    case MZoom: magnifier(p); break;
    case MLPunkt:
        pen(p, Ink, 1.3);
        p.drawLine(QPointF(2, 10), QPointF(18, 10));
        p.drawLine(QPointF(10, 10), QPointF(10, 18));
        p.setBrush(Ink);
        p.drawEllipse(QRectF(7, 7, 6, 6));
        break;
    case MPixelBitmap:
        pen(p, Ink, 1);
        p.setBrush(QColor(150, 200, 255));
        p.drawRect(QRectF(2.5, 3.5, 15, 13));
        p.setBrush(Green);
        p.drawPolygon(QPolygonF({QPointF(3, 16), QPointF(8, 9), QPointF(12, 13), QPointF(14, 11), QPointF(17, 16)}));
        break;
    case MTextRect:
        pen(p, Ink, 1);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 2.5, 15, 15));
        for (int y = 6; y < 16; y += 3)
            p.drawLine(QPointF(5, y), QPointF(15, y));
        break;
    case MVieleck: {
        QPolygonF star;
        for (int k = 0; k < 10; ++k) {
            // Ten corners 36 degrees apart, alternating between radius 8 and 3.5, make a
            // five-pointed star. Since y grows downwards, starting at minus 90 degrees puts the
            // first tip at the top, at (10, 2.5).
            const double a = k * M_PI / 5 - M_PI / 2, r = k % 2 ? 3.5 : 8;
            star << QPointF(10 + r * std::cos(a), 10.5 + r * std::sin(a));
        }
        pen(p, Ink, 1);
        p.setBrush(Yellow);
        p.drawPolygon(star);
        break;
    }
    case MKontakt:
        pen(p, Ink, 1.4);
        p.drawLine(QPointF(2, 10), QPointF(12, 10));
        p.setBrush(Paper);
        p.drawEllipse(QRectF(12, 7, 6, 6));
        break;
    case MBezier: {
        QPainterPath path(QPointF(2, 16));
        path.cubicTo(QPointF(4, 0), QPointF(14, 22), QPointF(18, 4));
        pen(p, Ink, 1.4);
        // drawPath() fills with the current brush, and a filled curve would show as an area
        // instead of a line.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        break;
    }
    case MBemassung: dimension(p, 0); break;
    case MBemRadial: dimension(p, 1); break;
    case MBemDurchmesser: dimension(p, 2); break;
    case MBemWinkel: dimension(p, 3); break;
    case MMessen:
        pen(p, Ink, 1);
        p.setBrush(Yellow);
        p.drawRect(QRectF(1.5, 7.5, 17, 6));
        for (int x = 4; x < 18; x += 3)
            p.drawLine(QPointF(x, 7.5), QPointF(x, x % 2 ? 10 : 11));
        break;
    default: break;
    }
}

// Draws the picture afresh on every call; nothing is cached here. Like any QPixmap, it needs the
// GUI application object to exist.
QPixmap paint(void (*draw)(QPainter&, int), int index)
{
    QPixmap pm(20, 20);
    // A new QPixmap has undefined contents, and the drawing functions do not paint a background.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // With antialiasing, a line of width 1 is sharp only when centred on a pixel, which is why
    // many shapes use coordinates ending in .5: a line at 2.5 covers exactly 2 to 3.
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, index);
    return pm;
}

}  // namespace

QPixmap ToolGlyph(int index) { return paint(drawTool, index); }

QPixmap ModeGlyph(int index) { return paint(drawMode, index); }

}  // namespace wirla
