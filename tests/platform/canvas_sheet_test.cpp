// Renders one sheet with every canvas and anti-aliased operation into
// <build>/test-output/canvas_sheet.png, for a person to look at after a
// change to the drawing code. The same sheet without text (fonts differ
// between machines) is compared with tests/fixtures/canvas/figures.png, a
// picture that was checked by eye. After an intended change to the drawing,
// look at test-output/canvas_figures.png and, when it is right, copy it over
// the fixture (or run the test with BT_UPDATE_GOLDEN=1).
#include "platform/agg2d.h"
#include "platform/canvas.h"
#include "platform/surface.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "support/test_support.h"

#include <cmath>
#include <numbers>

using namespace pf;

namespace {

// Side of a square cell in pixels; five columns and four rows make a sheet of 800 x 640. The
// figures use fixed offsets within a cell, so another size would need new offsets and a new
// fixture.
constexpr int kCell = 160;
// Read by cell, canvasSheet and aggSheet. renderSheet sets it back to true, so the sheet with text
// comes out the same whichever test runs first.
bool gText = true;  // captions and text cells

// Cell (col, row): origin, a caption, and the canvas reset to defaults.
QPoint cell(Canvas& cv, int col, int row, const QString& caption)
{
    const QPoint o(col * kCell, row * kCell);
    // The mapping is reset before the frame is drawn, as the board cell leaves a scaled one
    // behind. Text mode drops the extents but keeps the origins, so these are cleared by hand.
    cv.setMapMode(MapMode::Text);
    cv.setWindowOrg(0, 0);
    cv.setViewportOrg(0, 0);
    // Without this the clip region of an earlier cell would cut away the new frame and caption.
    cv.selectClipRegion(std::nullopt);
    // A whole new Pen also drops a leftover width, style or mode, such as the Mask mode of the
    // merge cell.
    cv.pen() = Pen{};
    cv.pen().color = clSilver;
    cv.brush() = Brush{};
    cv.brush().style = BrushStyle::Clear;
    cv.rectangle(o.x(), o.y(), o.x() + kCell, o.y() + kCell);
    cv.pen().color = clBlack;
    cv.font() = Font{};
    cv.font().name = "DejaVu Sans";
    cv.font().height = -11;
    cv.setTextAlign(TextAlign::Left | TextAlign::Top);
    if (gText)
        cv.textOut(o.x() + 4, o.y() + 2, caption);
    cv.brush() = Brush{};
    cv.setBrushOrg(0, 0);
    cv.setPolyFillMode(FillMode::Alternate);
    // Leaves a margin at the left and room for the caption above: cell (1, 0) returns (170, 20).
    return o + QPoint(10, 20);
}

// Steps of 4/5 pi, or 144 degrees, join every second corner, so the edges cross and the middle is
// wound twice. The first corner points up, because y grows downwards.
std::vector<QPoint> star(QPoint c, int r)
{
    std::vector<QPoint> pts;
    for (int i = 0; i < 5; ++i) {
        const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        pts.emplace_back(c.x() + int(std::lround(r * std::cos(a))), c.y() + int(std::lround(r * std::sin(a))));
    }
    return pts;
}

// Fills rows 0 to 2 through one canvas. Settings carry over from figure to figure within a cell,
// and the call to cell at the start of the next one clears them.
void canvasSheet(Surface& s)
{
    Canvas cv(s);
    QPoint o;

    o = cell(cv, 0, 0, "lines, styles");
    {
        const PenStyle styles[] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot,
                                   PenStyle::DashDotDot, PenStyle::Alternate};
        int y = o.y();
        for (PenStyle st : styles) {
            cv.pen().style = st;
            cv.moveTo(o.x(), y);
            cv.lineTo(o.x() + 130, y);
            y += 8;
        }
        cv.pen().style = PenStyle::Solid;
        for (int i = 0; i < 12; ++i) {
            cv.moveTo(o.x() + 10, o.y() + 60);
            cv.lineTo(o.x() + 10 + int(60 * std::cos(i * 0.13)), o.y() + 60 + int(60 * std::sin(i * 0.13)));
        }
    }

    o = cell(cv, 1, 0, "wide caps / joins");
    {
        const PenCap caps[] = {PenCap::Round, PenCap::Square, PenCap::Flat};
        const PenJoin joins[] = {PenJoin::Round, PenJoin::Bevel, PenJoin::Miter};
        for (int i = 0; i < 3; ++i) {
            cv.pen().width = 11;
            cv.pen().cap = caps[i];
            cv.pen().join = joins[i];
            cv.pen().color = rgbColor(40 + 80 * i, 60, 160);
            const std::vector<QPoint> pts{{o.x() + 10 + 45 * i, o.y() + 110}, {o.x() + 25 + 45 * i, o.y() + 20},
                                          {o.x() + 35 + 45 * i, o.y() + 100}};
            cv.polyline(pts);
            // The thin white line on top shows the true path inside the wide stroke, so a
            // misplaced join or cap stands out.
            cv.pen().width = 0;
            cv.pen().color = clWhite;
            cv.polyline(pts);
        }
    }

    o = cell(cv, 2, 0, "star alternate / winding");
    // cell has set the Alternate mode, which leaves the twice wound middle of the first star open;
    // Winding fills it in the second.
    cv.brush().color = clTeal;
    cv.polygon(star(o + QPoint(32, 60), 34));
    cv.setPolyFillMode(FillMode::Winding);
    cv.polygon(star(o + QPoint(102, 60), 34));

    o = cell(cv, 3, 0, "rect, roundrect, ellipse");
    cv.brush().color = clYellow;
    cv.rectangle(o.x(), o.y(), o.x() + 60, o.y() + 40);
    cv.brush().color = clAqua;
    cv.roundRect(o.x() + 70, o.y(), o.x() + 140, o.y() + 40, 20, 20);
    cv.brush().color = clFuchsia;
    cv.pen().width = 5;
    cv.pen().style = PenStyle::InsideFrame;
    cv.ellipse(o.x(), o.y() + 50, o.x() + 70, o.y() + 120);
    cv.pen().style = PenStyle::Solid;
    cv.pen().width = 1;
    cv.ellipse(o.x() + 80, o.y() + 50, o.x() + 140, o.y() + 120);

    o = cell(cv, 4, 0, "arc, chord, pie");
    cv.pen().width = 3;
    // The last two points set where the curve begins and ends: here the middle of the right side
    // and the middle of the top.
    cv.arc(o.x(), o.y(), o.x() + 60, o.y() + 60, o.x() + 60, o.y() + 30, o.x() + 30, o.y());
    cv.pen().width = 1;
    cv.brush().color = clLime;
    // The end points are opposite corners of the box, so the straight side runs through the
    // centre.
    cv.chord(o.x() + 70, o.y(), o.x() + 130, o.y() + 60, o.x() + 130, o.y() + 60, o.x() + 70, o.y());
    cv.brush().color = clRed;
    cv.pie(o.x() + 30, o.y() + 65, o.x() + 100, o.y() + 135, o.x() + 100, o.y() + 100, o.x() + 65, o.y() + 65);

    o = cell(cv, 0, 1, "hatches, origin");
    {
        const BrushStyle hs[] = {BrushStyle::Horizontal, BrushStyle::Vertical, BrushStyle::FDiagonal,
                                 BrushStyle::BDiagonal, BrushStyle::Cross, BrushStyle::DiagCross};
        for (int i = 0; i < 6; ++i) {
            cv.brush().style = hs[i];
            cv.brush().color = clNavy;
            // Three hatches a row: i = 4 lands in column 1 of the second row, at 45, 60 from the
            // origin.
            const int x = o.x() + (i % 3) * 45, y = o.y() + (i / 3) * 60;
            // The fourth hatch alone gets an origin moved by 4 pixels, so a canvas that ignored
            // the brush origin would change the picture.
            cv.setBrushOrg(i == 3 ? 4 : 0, 0);
            cv.rectangle(x, y, x + 40, y + 50);
        }
    }

    o = cell(cv, 1, 1, "XOR / NOT-XOR overlays");
    cv.brush().color = clGreen;
    cv.rectangle(o.x(), o.y(), o.x() + 140, o.y() + 60);
    // Xor with white flips the colour bits below: white turns black, and the green (0, 128, 0)
    // turns (255, 127, 255).
    cv.pen().mode = PenMode::Xor;
    cv.pen().color = clWhite;
    cv.pen().width = 3;
    // The pen mode governs the brush as well, so a solid brush would combine the whole inside of
    // the figures with the picture.
    cv.brush().style = BrushStyle::Clear;
    cv.ellipse(o.x() + 20, o.y() + 10, o.x() + 120, o.y() + 110);
    // On white, NotXor gives the pen colour itself, so the dots look blue there and change where
    // they cross other figures.
    cv.pen().mode = PenMode::NotXor;
    cv.pen().width = 1;
    cv.pen().color = clBlue;
    cv.pen().style = PenStyle::Dot;
    cv.rectangle(o.x() + 5, o.y() + 5, o.x() + 135, o.y() + 125);
    cv.pen().mode = PenMode::Copy;
    cv.pen().style = PenStyle::Solid;
    cv.drawFocusRect(o.x() + 40, o.y() + 70, o.x() + 100, o.y() + 120);

    o = cell(cv, 2, 1, "merge / mask");
    cv.pen().style = PenStyle::Clear;
    cv.brush().color = rgbColor(255, 64, 64);
    cv.ellipse(o.x(), o.y(), o.x() + 80, o.y() + 80);
    // Merge is a bitwise OR: the overlap becomes (255, 64, 255), while the white ground stays
    // white, so the second ellipse shows just where it covers the first.
    cv.pen().mode = PenMode::Merge;
    cv.brush().color = rgbColor(64, 64, 255);
    cv.ellipse(o.x() + 50, o.y(), o.x() + 130, o.y() + 80);
    // Mask is a bitwise AND: on white it leaves the brush colour, over the first ellipse alone it
    // gives (64, 64, 64).
    cv.pen().mode = PenMode::Mask;
    cv.brush().color = rgbColor(64, 255, 64);
    cv.ellipse(o.x() + 25, o.y() + 45, o.x() + 105, o.y() + 125);

    o = cell(cv, 3, 1, "clip region");
    // The region has a square hole, so both the hatch and the wide line below must be cut at an
    // outer and an inner edge.
    cv.selectClipRegion(Region::ellipse(o.x(), o.y(), o.x() + 140, o.y() + 120)
                            .subtracted(Region::rect(o.x() + 50, o.y() + 40, o.x() + 90, o.y() + 80)));
    cv.brush().style = BrushStyle::DiagCross;
    cv.brush().color = clMaroon;
    cv.fillRect(o.x(), o.y(), o.x() + 140, o.y() + 120);
    cv.pen().width = 5;
    cv.moveTo(o.x(), o.y() + 120);
    cv.lineTo(o.x() + 140, o.y());

    o = cell(cv, 4, 1, "text, rotated");
    if (!gText) {
        // Without fonts: a region filled through a pattern brush instead.
        QImage pat(4, 4, QImage::Format_RGB32);
        pat.fill(0xFFFFFFFF);
        pat.setPixel(1, 1, 0xFF0000FF);
        pat.setPixel(2, 3, 0xFFFF0000);
        cv.brush().style = BrushStyle::Pattern;
        cv.brush().pattern = pat;
        cv.fillRegion(Region::roundRect(o.x(), o.y(), o.x() + 140, o.y() + 120, 40, 30));
    } else {
        cv.font().height = -16;
        cv.font().color = clNavy;
        cv.brush().style = BrushStyle::Clear;
        cv.textOut(o.x(), o.y(), "Platiq Top");
        cv.setTextAlign(TextAlign::Center | TextAlign::Baseline);
        // The escapement counts tenths of a degree: 900 is upright, and the 300 below is 30
        // degrees.
        cv.font().escapement = 900;
        cv.textOut(o.x() + 130, o.y() + 70, "up 90");
        cv.font().escapement = 300;
        cv.font().weight = 700;
        cv.brush().style = BrushStyle::Solid;
        cv.brush().color = clYellow;
        cv.textOut(o.x() + 55, o.y() + 100, "bold 30");
    }

    o = cell(cv, 0, 2, "board mapping");
    cv.setMapMode(MapMode::Isotropic);
    cv.setWindowExt(100000, -100000);
    // 1000 logical units make one pixel, so the pen width of 8000 becomes 8 pixels. With the
    // origin 120 pixels down and y flipped, (60000, 10000) lands 60 right of and 110 below o.
    cv.setViewportExt(100, 100);  // zoom 0.001
    cv.setViewportOrg(o.x(), o.y() + 120);
    cv.pen().width = 8000;
    cv.pen().color = clRed;
    const std::vector<QPoint> track{{10000, 10000}, {60000, 10000}, {100000, 60000}};
    cv.polyline(track);
    cv.pen().width = 0;
    cv.pen().color = clBlack;
    cv.brush().color = clOlive;
    cv.ellipse(10000, 110000, 40000, 80000);
    cv.setPixel(120000, 100000, clRed);

    o = cell(cv, 1, 2, "bezier, path widen");
    {
        const std::vector<QPoint> bz{{o.x(), o.y() + 100}, {o.x() + 20, o.y()}, {o.x() + 120, o.y() + 130},
                                     {o.x() + 140, o.y() + 20}};
        cv.pen().width = 3;
        cv.pen().color = clPurple;
        cv.polyBezier(bz);
        // The width has to be set before widenPath, which uses the pen to turn the recorded curve
        // into the outline of its stroke.
        cv.pen().width = 15;
        cv.beginPath();
        cv.polyBezier(bz);
        cv.endPath();
        cv.widenPath();
        const Region hit = cv.pathToRegion();
        // The part of the stroke lower than 60 pixels below o is taken away first, so just the
        // upper part is inverted.
        cv.invertRegion(hit.subtracted(Region::rect(o.x(), o.y() + 60, o.x() + 140, o.y() + 140)));
    }

    o = cell(cv, 2, 2, "blits, mono stretch");
    {
        QImage mono(8, 8, QImage::Format_Mono);
        mono.setColorTable({0xFF000000, 0xFFFFFFFF});
        // Bit 1 of x ^ y makes a checkerboard with squares of 2 x 2 pixels: (0, 0) and (2, 2) give
        // 0, (2, 0) gives 1.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                mono.setPixel(x, y, ((x ^ y) & 2) ? 1 : 0);
        cv.stretchBlt(o.x(), o.y(), 64, 64, mono, 0, 0, 8, 8, rop3::SrcCopy, MonoColors{clRed, clYellow});
        // The negative width draws leftwards from the right edge and so mirrors the source; just
        // the upper four rows are taken and stretched to 64.
        cv.stretchBlt(o.x() + 140, o.y(), -64, 64, mono, 0, 0, 8, 4, rop3::SrcCopy, MonoColors{clBlue, clWhite});
        // The source is the sheet itself, so this must follow the two stretches. Source rows 0 to
        // 39 and target rows 70 to 109 do not overlap. SrcInvert combines by XOR, so white on
        // white turns black.
        cv.bitBlt(o.x() + 20, o.y() + 70, 100, 40, s.image(), o.x(), o.y(), rop3::SrcInvert);
    }

    o = cell(cv, 3, 2, "flood fill");
    cv.pen().color = clRed;
    cv.brush().style = BrushStyle::Clear;
    cv.ellipse(o.x(), o.y(), o.x() + 120, o.y() + 120);
    cv.moveTo(o.x(), o.y() + 60);
    cv.lineTo(o.x() + 120, o.y() + 60);
    cv.brush().style = BrushStyle::BDiagonal;
    cv.brush().color = clBlue;
    // The fill spreads until it meets red, so the border colour must match the pen above. The line
    // across the ellipse keeps the lower half empty.
    cv.floodFill(o.x() + 60, o.y() + 30, clRed, FloodFillType::Border);

    o = cell(cv, 4, 2, "frame, invert, pixels");
    cv.brush().color = clGreen;
    cv.frameRect(o.x(), o.y(), o.x() + 60, o.y() + 60);
    cv.brush().color = clNavy;
    cv.fillRect(o.x() + 70, o.y(), o.x() + 130, o.y() + 60);
    // The rectangle reaches beyond the navy square, so it inverts some navy and some white pixels.
    cv.invertRect(o.x() + 90, o.y() + 20, o.x() + 140, o.y() + 80);
    // i % 6 takes the values 0, 2 and 4, so the 30 single pixels spread over three rows.
    for (int i = 0; i < 60; i += 2)
        cv.setPixel(o.x() + i, o.y() + 90 + (i % 6), clRed);
}

// Draws one row with Agg2D, while a Canvas on the same surface adds frames and captions. cell
// resets the Canvas alone: the clip box, blend mode, colours and transformation of agg carry on
// into the next cell, so they are set back by hand.
void aggSheet(Surface& s, int row)
{
    Canvas cv(s);
    Agg2D agg;
    agg.attach(s);
    const int y0 = row * kCell;
    auto caption = [&](int col, const QString& t) {
        cell(cv, col, row, t);
        return QPointF(col * kCell + 10, y0 + 20);
    };

    QPointF o = caption(0, "agg: shapes");
    agg.lineColor(AggColor(0, 0, 0));
    agg.lineWidth(2);
    agg.fillColor(AggColor(255, 160, 0));
    agg.roundedRect(o.x(), o.y(), o.x() + 60, o.y() + 40, 8);
    agg.fillColor(AggColor(0, 120, 255, 160));
    agg.ellipse(o.x() + 90, o.y() + 30, 40, 25);
    agg.noFill();
    agg.lineWidth(5);
    agg.arc(o.x() + 60, o.y() + 95, 35, 35, 0, 1.5 * std::numbers::pi);
    agg.lineWidth(1);

    o = caption(1, "agg: plus on black");
    // The clip box limits clearClipBox, which would otherwise blacken the cells around this one.
    // It begins 15 pixels below the cell's top, under the caption.
    agg.clipBox(o.x() - 10, o.y() - 5, o.x() + 150, o.y() + 140);
    agg.clearClipBox(AggColor(0, 0, 0));
    // Plus adds the channels: red and green give yellow where they overlap, and the middle under
    // the three circles turns white.
    agg.blendMode(Agg2D::BlendMode::Plus);
    agg.noLine();
    agg.fillColor(AggColor(255, 0, 0));
    agg.ellipse(o.x() + 50, o.y() + 50, 40, 40);
    agg.fillColor(AggColor(0, 255, 0));
    agg.ellipse(o.x() + 90, o.y() + 50, 40, 40);
    agg.fillColor(AggColor(0, 0, 255));
    agg.ellipse(o.x() + 70, o.y() + 85, 40, 40);

    o = caption(2, "agg: minus on white");
    // Opens the clip box again, since the next circles lie outside the previous cell.
    agg.clipBox(0, 0, agg.width(), agg.height());
    // Minus subtracts from the white ground: 255 - 0, 255 - 255, 255 - 255 leaves red for the
    // first circle. The second leaves green, and the overlap is black.
    agg.blendMode(Agg2D::BlendMode::Minus);
    agg.fillColor(AggColor::fromTColor(rgbColor(0, 255, 255)));  // inverted red
    agg.ellipse(o.x() + 50, o.y() + 50, 40, 40);
    agg.fillColor(AggColor::fromTColor(rgbColor(255, 0, 255)));
    agg.ellipse(o.x() + 90, o.y() + 50, 40, 40);
    agg.blendMode(Agg2D::BlendMode::Copy);

    o = caption(3, "agg: tracks, collected");
    {
        AggPath track;
        track.moveTo(o.x(), o.y() + 110);
        track.lineTo(o.x() + 50, o.y() + 30);
        track.lineTo(o.x() + 130, o.y() + 30);
        AggPath pad;
        pad.ellipse(o.x() + 130, o.y() + 30, 14, 14);
        agg.collectStroke(track, 12);
        agg.collectFill(pad);
        // Track and pad are painted together in one pass, so the translucent colour is not laid on
        // twice where the pad covers the end of the track.
        agg.renderCollected(AggColor(200, 40, 40, 150));
        AggPath ring;
        ring.ellipse(o.x() + 60, o.y() + 95, 25, 25);
        ring.ellipse(o.x() + 60, o.y() + 95, 12, 12);
        agg.fillPath(ring, AggColor(30, 120, 30));
    }

    o = caption(4, "agg: text, gradient");
    if (gText) {
        agg.font("DejaVu Sans", 14);
        agg.fillColor(AggColor(0, 0, 0));
        agg.textAlignment(Agg2D::TextAlignH::Left, Agg2D::TextAlignV::Top);
        agg.text(o.x(), o.y(), "X: 12.345 mm");
        agg.fillColor(AggColor(0, 0, 255));
        agg.textAlignment(Agg2D::TextAlignH::Right, Agg2D::TextAlignV::Top);
        agg.text(o.x() + 140, o.y() + 18, "Dist: 999,999 mm");
    }
    // Red fades from opaque at the start of the line to clear at a radius of 140. The line is
    // about 156 long, so its far end lies beyond the fade.
    agg.lineRadialGradient(o.x(), o.y() + 120, 140, AggColor(200, 0, 0), AggColor(200, 0, 0, 0));
    agg.lineWidth(3);
    agg.line(o.x(), o.y() + 120, o.x() + 140, o.y() + 50);
    agg.lineColor(AggColor(0, 0, 0));
    agg.lineWidth(1);
    // Rotation comes first, so the figure turns around its own origin and is then moved into the
    // cell; the other order would swing the offset around the corner of the sheet too.
    agg.rotate(-0.5);
    agg.translate(o.x() + 70, o.y() + 80);
    agg.fillColor(AggColor(120, 0, 160));
    if (gText) {
        agg.textAlignment(Agg2D::TextAlignH::Center, Agg2D::TextAlignV::Center);
        agg.text(0, 0, "rotated");
    } else {
        agg.noLine();
        agg.triangle(-30, 10, 30, 10, 0, -25);
    }
    agg.resetTransformations();
}

}  // namespace

// Draws the whole sheet on a fresh white surface; with withText false the picture does not depend
// on the installed fonts.
QImage renderSheet(bool withText)
{
    gText = withText;
    Surface s(QSize(5 * kCell, 4 * kCell), clWhite);
    canvasSheet(s);
    // canvasSheet has used rows 0 to 2, so this takes the last one.
    aggSheet(s, 3);
    gText = true;
    return s.image();
}

TEST(CanvasSheet, RendersEveryOperation)
{
    Surface s(QSize(5 * kCell, 4 * kCell), clWhite);
    canvasSheet(s);
    aggSheet(s, 3);
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output");
    QDir().mkpath(dir);
    ASSERT_TRUE(s.image().save(dir + "/canvas_sheet.png"));
    // Every cell received ink beyond its frame and caption.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            // Counts pixels that are not white, with alpha masked off. The area starts 20 pixels
            // down and stays 2 pixels off the other sides, which leaves 156 x 138 = 21528 pixels,
            // of which more than 200 must be inked.
            int ink = 0;
            for (int y = row * kCell + 20; y < (row + 1) * kCell - 2; ++y)
                for (int x = col * kCell + 2; x < (col + 1) * kCell - 2; ++x)
                    ink += (s.image().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            EXPECT_GT(ink, 200) << "cell " << col << "," << row;
        }
}

TEST(CanvasSheet, FiguresMatchTheCheckedPicture)
{
    const QImage sheet = renderSheet(false);
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output");
    QDir().mkpath(dir);
    // Saved before the fixture is looked for, so the picture is there to copy even when the
    // fixture is missing and the test stops below.
    sheet.save(dir + "/canvas_figures.png");
    const QString golden = bt_test::fixture("canvas/figures.png");
    // In this mode the new picture replaces the fixture and is then read back, so the comparison
    // below runs against the sheet itself. PNG keeps the pixels exactly.
    if (qEnvironmentVariableIsSet("BT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(sheet.save(golden));
    }
    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << "missing " << golden.toStdString();
    // A few pixels of slack for another processor's last-bit differences in
    // sin and cos; the pixel rules themselves are tested exactly elsewhere.
    EXPECT_LE(bt_test::differingPixels(sheet, expected, 0), 40);
}
