/*
 * Paints the toolbar icons and two kinds of state pictures with QPainter calls instead of loading
 * images. ToolbarGlyph clears a 16 by 16 pixmap and passes its painter to Draw, which picks the
 * shapes by index and builds them from shared helpers; AutoMasseGlyph and RubberBandGlyph paint
 * their own 20 by 20 pixmaps by state. Helpers leave their pen and brush set on the painter and
 * later shapes cover earlier ones, so the order of calls matters.
 */
#include "platiq/editor/toolbar_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace plq {

namespace {

const QColor Ink(40, 40, 40);
const QColor Paper(255, 255, 255);
const QColor Blue(40, 90, 200);
const QColor Red(200, 30, 30);
const QColor Green(30, 150, 30);
const QColor Yellow(235, 190, 40);
const QColor Copper(200, 120, 40);

// The glyphs' shapes: filled, with a thin dark outline.
void InkOutline(QPainter& p, const QColor& fill)
{
    // Both settings stay on the painter after the call; callers draw several shapes with them and
    // often swap just the brush.
    p.setPen(QPen(Ink, 1));
    p.setBrush(fill);
}

void Page(QPainter& p, QRectF r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    InkOutline(p, Paper);
    p.drawPath(path);
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c)
{
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = to - from;
    // Coinciding ends would divide by zero; with the lower bound the head shrinks to a point
    // instead.
    const double len = std::max(1e-6, std::hypot(d.x(), d.y()));
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    QPolygonF head;
    // The tip lies 1.5 beyond the end and the base 3 before it, 5 wide. From (8, 3) to (8, 12)
    // this gives (8, 13.5), (5.5, 9) and (10.5, 9).
    head << to + u * 1.5 << to - u * 3 + n * 2.5 << to - u * 3 - n * 2.5;
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawPolygon(head);
}

void Magnifier(QPainter& p, const QColor& lens = Paper)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(lens);
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The lens has its centre at (6, 6) and a radius of 4.5, so the handle starts on its rim,
    // about 4.95 from the centre.
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
}

void Squares(QPainter& p, bool dashedFrame)
{
    InkOutline(p, Blue);
    // Edges at half coordinates let the 1-pixel pen cover whole pixels; at whole coordinates
    // antialiasing would spread it over two.
    p.drawRect(QRectF(3.5, 3.5, 4, 4));
    p.setBrush(Green);
    p.drawRect(QRectF(8.5, 8.5, 4, 4));
    if (dashedFrame) {
        // Without this the frame would be filled and cover both squares.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Ink, 1, Qt::DotLine));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
    }
}

void AlignGlyph(QPainter& p, int side)
{
    InkOutline(p, Blue);
    // The two bars differ in length but share the aligned edge or axis: for the bottom, 4.5 + 9
    // and 8.5 + 5 both give 13.5; for the horizontal centre, 3.5 + 4.5 and 5.5 + 2.5 both give 8.
    switch (side) {
    case 0:  // top
        p.drawLine(1, 1, 14, 1);
        p.drawRect(QRectF(2.5, 2.5, 4, 9));
        p.drawRect(QRectF(9.5, 2.5, 4, 5));
        break;
    case 1:  // bottom
        p.drawLine(1, 14, 14, 14);
        p.drawRect(QRectF(2.5, 4.5, 4, 9));
        p.drawRect(QRectF(9.5, 8.5, 4, 5));
        break;
    case 2:  // left
        p.drawLine(1, 1, 1, 14);
        p.drawRect(QRectF(2.5, 2.5, 9, 4));
        p.drawRect(QRectF(2.5, 9.5, 5, 4));
        break;
    case 3:  // right
        p.drawLine(14, 1, 14, 14);
        p.drawRect(QRectF(4.5, 2.5, 9, 4));
        p.drawRect(QRectF(8.5, 9.5, 5, 4));
        break;
    case 4:  // centred horizontally
        p.drawLine(8, 0, 8, 15);
        p.drawRect(QRectF(3.5, 2.5, 9, 4));
        p.drawRect(QRectF(5.5, 9.5, 5, 4));
        break;
    default:  // centred vertically
        p.drawLine(0, 8, 15, 8);
        p.drawRect(QRectF(2.5, 3.5, 4, 9));
        p.drawRect(QRectF(9.5, 5.5, 4, 5));
        break;
    }
}

void Draw(QPainter& p, int index)
{
    // An index without a case draws nothing, which leaves the icon fully transparent.
    switch (index) {
    case GlyphNeu:
        Page(p, QRectF(3.5, 1.5, 9, 13));
        break;
    case GlyphOpen:
        InkOutline(p, Yellow);
        p.drawRect(QRectF(1.5, 4.5, 12, 9));
        p.drawRect(QRectF(1.5, 3.5, 5, 1));
        Arrow(p, QPointF(9, 9), QPointF(13, 3), Green);
        break;
    case GlyphSave:
        InkOutline(p, Blue);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
        break;
    case GlyphPrint:
        Page(p, QRectF(4.5, 1.5, 7, 6));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(1.5, 7.5, 13, 5));
        p.setBrush(Paper);
        p.drawRect(QRectF(4.5, 11.5, 7, 3));
        break;
    case GlyphCut:
        p.setPen(QPen(Ink, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
        p.drawLine(QPointF(5, 10), QPointF(11, 1));
        p.drawLine(QPointF(11, 10), QPointF(5, 1));
        break;
    case GlyphCopy:
        Page(p, QRectF(1.5, 1.5, 8, 10));
        Page(p, QRectF(6.5, 4.5, 8, 10));
        break;
    case GlyphPaste:
        InkOutline(p, Yellow);
        p.drawRect(QRectF(1.5, 2.5, 10, 12));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(4.5, 1.5, 4, 2));
        Page(p, QRectF(6.5, 6.5, 8, 8));
        break;
    case GlyphDelete:
        p.setPen(QPen(Red, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    case GlyphDupliz:
        InkOutline(p, Blue);
        p.drawRect(QRectF(1.5, 1.5, 8, 8));
        p.setBrush(QColor(120, 160, 230));
        p.drawRect(QRectF(6.5, 6.5, 8, 8));
        break;
    case GlyphRotieren: {
        p.setPen(QPen(Blue, 1.6));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from 3 o'clock. This
        // one starts at the top and runs 270 degrees to the right side, leaving the upper right
        // quarter open for the arrow head.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
        Arrow(p, QPointF(8, 2.5), QPointF(11, 2.5), Blue);
        break;
    }
    case GlyphSpiegH: {
        InkOutline(p, Blue);
        // The second triangle is the first mirrored at x = 8: 7 becomes 9 and 1 becomes 15.
        p.drawPolygon(QPolygonF({QPointF(7, 3), QPointF(7, 13), QPointF(1, 13)}));
        p.setBrush(Paper);
        p.drawPolygon(QPolygonF({QPointF(9, 3), QPointF(9, 13), QPointF(15, 13)}));
        p.setPen(QPen(Ink, 1, Qt::DotLine));
        p.drawLine(8, 0, 8, 15);
        break;
    }
    case GlyphSpiegV: {
        InkOutline(p, Blue);
        p.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(13, 7), QPointF(13, 1)}));
        p.setBrush(Paper);
        p.drawPolygon(QPolygonF({QPointF(3, 9), QPointF(13, 9), QPointF(13, 15)}));
        p.setPen(QPen(Ink, 1, Qt::DotLine));
        p.drawLine(0, 8, 15, 8);
        break;
    }
    case GlyphAusrichten:
    case GlyphAusrichten2:
        p.setPen(QPen(QColor(150, 150, 150), 1));
        // Lines fall at 2, 6, 10 and 14. The square has its corners on them in both variants, from
        // 2 to 10 or from 6 to 14.
        for (int i = 2; i < 16; i += 4) {
            p.drawLine(i, 0, i, 15);
            p.drawLine(0, i, 15, i);
        }
        InkOutline(p, Blue);
        p.drawRect(QRectF(index == GlyphAusrichten ? 2 : 6, index == GlyphAusrichten ? 2 : 6, 8, 8));
        break;
    case GlyphGrupEin:
        Squares(p, true);
        break;
    case GlyphGrupAus:
        Squares(p, false);
        p.setPen(QPen(Red, 1.2));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
        break;
    case GlyphMakro:
        InkOutline(p, Green);
        p.drawRect(QRectF(2.5, 1.5, 10, 13));
        p.setBrush(Paper);
        p.drawRect(QRectF(4.5, 3.5, 6, 3));
        break;
    case GlyphNeuZeichnen:
        p.setPen(QPen(Green, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 45 * 16, 300 * 16);
        break;
    case GlyphZoomPlatine:
        Magnifier(p, QColor(30, 110, 30));
        break;
    case GlyphZoomObjekte:
        Magnifier(p, Blue);
        break;
    case GlyphVorlage:
        InkOutline(p, Paper);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(Green);
        p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(7, 6), QPointF(10, 10), QPointF(12, 8), QPointF(14, 13)}));
        break;
    case GlyphClearConnections:
        p.setPen(QPen(Ink, 1, Qt::DashLine));
        p.drawLine(1, 13, 14, 2);
        p.setPen(QPen(Red, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        p.drawLine(QPointF(14, 9), QPointF(9, 14));
        break;
    case GlyphZoomMarkierung:
        Magnifier(p, QColor(255, 170, 255));
        break;
    case GlyphUndo:
        p.setPen(QPen(Blue, 1.6));
        p.setBrush(Qt::NoBrush);
        // Starting at the bottom and sweeping 180 degrees counter-clockwise draws the right half,
        // which ends at (8.5, 4.5), where the arrow begins.
        p.drawArc(QRectF(3.5, 4.5, 10, 9), 270 * 16, 180 * 16);
        Arrow(p, QPointF(8.5, 4.5), QPointF(3, 4.5), Blue);
        break;
    case GlyphRedo:
        p.setPen(QPen(Blue, 1.6));
        p.setBrush(Qt::NoBrush);
        // The start at the top makes this the left half; the arrow leaves from that start to the
        // right.
        p.drawArc(QRectF(2.5, 4.5, 10, 9), 90 * 16, 180 * 16);
        Arrow(p, QPointF(7.5, 4.5), QPointF(13, 4.5), Blue);
        break;
    case GlyphZoomVorher:
        Magnifier(p);
        Arrow(p, QPointF(9, 6), QPointF(3, 6), Blue);
        break;
    case GlyphColor:
        // Without a pen the fills cover whole pixels, and the four squares meet at 8 with no line
        // between them.
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        p.drawRect(1, 1, 7, 7);
        p.setBrush(Green);
        p.drawRect(8, 1, 7, 7);
        p.setBrush(Blue);
        p.drawRect(1, 8, 7, 7);
        p.setBrush(Yellow);
        p.drawRect(8, 8, 7, 7);
        break;
    case GlyphInfo: {
        p.setPen(QPen(Blue, 1));
        p.setBrush(Blue);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Paper, 2));
        p.drawLine(QPointF(8, 7), QPointF(8, 12));
        p.drawPoint(QPointF(8, 4.5));
        break;
    }
    case GlyphZoom:
        Magnifier(p);
        break;
    case GlyphAOben:
    case GlyphAUnten:
    case GlyphALinks:
    case GlyphARechts:
    case GlyphAHMitte:
    case GlyphAVMitte:
        // AlignGlyph expects 0 to 5 in the order of its cases, so the six indices must stay
        // consecutive and in that order, starting at GlyphAOben.
        AlignGlyph(p, index - GlyphAOben);
        break;
    case GlyphDrc:
        InkOutline(p, Copper);
        p.drawRect(QRectF(1.5, 5.5, 5, 5));
        p.drawRect(QRectF(9.5, 5.5, 5, 5));
        p.setPen(QPen(Red, 1.5));
        // The ellipse spans the gap between the pads, from 6.5 to 9.5, and stays unfilled so that
        // they show through.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4.5, 3.5, 7, 9));
        break;
    case GlyphTransparent:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 200, 150));
        p.drawRect(1, 1, 10, 10);
        // An alpha of 150 lets the blue square show through the red one where they overlap, from 5
        // to 11 on both axes.
        p.setBrush(QColor(200, 30, 30, 150));
        p.drawRect(5, 5, 10, 10);
        break;
    case GlyphEigenschaften:
        InkOutline(p, Paper);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        for (int y = 4; y <= 12; y += 4) {
            p.drawLine(3, y, 7, y);
            p.fillRect(QRectF(9, y - 1, 4, 2), Blue);
        }
        break;
    case GlyphBauteile:
        InkOutline(p, QColor(60, 60, 60));
        p.drawRect(QRectF(4.5, 2.5, 7, 11));
        p.setPen(QPen(QColor(170, 170, 170), 1));
        for (int y = 4; y <= 12; y += 3) {
            p.drawLine(1, y, 4, y);
            p.drawLine(12, y, 15, y);
        }
        break;
    case GlyphSelector:
        p.setPen(QPen(Ink, 1));
        // Rows start at 2, 6 and 10; the test for 6 paints the middle one red.
        for (int y = 2; y <= 13; y += 4) {
            p.drawLine(3, y, 3, y + 2);
            p.drawLine(3, y + 2, 6, y + 2);
            p.fillRect(QRectF(7, y + 1, 7, 3), y == 6 ? Red : Blue);
        }
        break;
    case GlyphUpdate:
        p.setPen(QPen(Blue, 1));
        p.setBrush(QColor(180, 210, 250));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        Arrow(p, QPointF(8, 3), QPointF(8, 12), Green);
        break;
    default:
        break;
    }
}

}  // namespace

QIcon ToolbarGlyph(int index)
{
    QPixmap pm(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before anything is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Draw(p, index);
    // Painting ends before the icon takes the pixmap, so that no painter is still active on it.
    p.end();
    return QIcon(pm);
}

QPixmap AutoMasseGlyph(TAutoMasseGlyph kind)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = kind == TAutoMasseGlyph::On ? Copper : kind == TAutoMasseGlyph::Off ? Paper : QColor(210, 210, 210);
    p.setPen(QPen(kind == TAutoMasseGlyph::Disabled ? QColor(150, 150, 150) : Ink, 1));
    p.setBrush(fill);
    p.drawRect(QRectF(2.5, 2.5, 15, 15));
    // A pad with its clearance ring cut out of the plane.
    p.setBrush(kind == TAutoMasseGlyph::On ? Paper : Qt::NoBrush);
    // When on, the white disc of 7 and the copper disc of 3 over it leave a ring 2 wide; in the
    // other states just the outline of the larger disc is drawn.
    p.drawEllipse(QRectF(6.5, 6.5, 7, 7));
    p.setBrush(kind == TAutoMasseGlyph::Disabled ? QColor(150, 150, 150) : Copper);
    p.drawEllipse(QRectF(8.5, 8.5, 3, 3));
    return pm;
}

QPixmap RubberBandGlyph(int level)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A pad pulling its track along, inside the capture area of the level.
    if (level > 0) {
        // Level 1 gets the small area, just outside the pad's radius of 3; higher levels get 8.5,
        // which still fits the 20-pixel picture.
        const double r = level == 1 ? 4.5 : 8.5;
        p.setPen(QPen(Ink, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10, 10), r, r);
    }
    p.setPen(QPen(level > 0 ? Copper : QColor(150, 150, 150), 2.5, Qt::SolidLine, Qt::RoundCap));
    // The track ends at the pad's centre, and the pad painted later covers its end.
    p.drawLine(QPointF(2, 17), QPointF(10, 10));
    p.setPen(QPen(level > 0 ? Ink : QColor(150, 150, 150), 1));
    p.setBrush(level > 0 ? Copper : QColor(210, 210, 210));
    p.drawEllipse(QPointF(10, 10), 3, 3);
    // A level below 0 is painted grey as well but without this stroke.
    if (level == 0) {
        p.setPen(QPen(QColor(200, 0, 0), 1.5));
        p.drawLine(QPointF(3, 3), QPointF(17, 17));
    }
    return pm;
}

}  // namespace plq
