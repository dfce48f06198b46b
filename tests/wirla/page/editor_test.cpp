// The page editor's model and painting: control size, grid threshold,
// what Paint leaves out and Render still draws.
#include "platform/canvas.h"
#include "platform/scoped_value.h"
#include "wirla/elements/polyline.h"
#include "wirla/page/editor.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace wirla;

namespace {

// The tests set up a TEditor, paint it into a QImage and judge the result by reading single
// pixels. The line helper supplies a horizontal red stroke from x 100 to 900 in world units, and
// redAt repaints the page on each call, so it sees the flags set just before. Zoom and grid
// settings also live in the shared G, which is why grid values are changed through ScopedValue.
// The last test paints nothing and passes a page to a second editor as bytes.
std::unique_ptr<TPolyline> line(float y, bool formSheet = false)
{
    auto p = std::make_unique<TPolyline>();
    p->Points = {{100, y}, {900, y}};
    p->Style.PenWidth = 10;
    p->Style.PenColor = pf::rgbColor(200, 0, 0);
    p->SetFormSheet(formSheet);
    return p;
}

int countColor(const QImage& img, QRgb rgb)
{
    // The mask drops the alpha byte, so only red, green and blue decide a match.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

// Does the painted view show any pixel of the row y (world units) in red?
bool redAt(TEditor& ed, float worldY)
{
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    pf::Canvas canvas(img);
    ed.ViewSize = img.size();
    ed.Paint(canvas);
    // World y 100 at zoom 0.5 is row 50. The stroke is about five pixels thick there, so
    // truncating to int still lands inside it.
    const int y = int(worldY * ed.Zoom());
    for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == qRgb(200, 0, 0))
            return true;
    return false;
}

}  // namespace

TEST(Editor, ControlSizeFollowsZoomAndPageSize)
{
    TEditor ed;
    ed.SetZoom(0.2f);
    EXPECT_EQ(ed.ControlSize(), QSize(594, 420));
    EXPECT_EQ(G.ZoomX, 0.2f);
    ed.Page().PageWidth = 210;
    ed.Page().PageHeight = 297;
    ed.SetZoom(0.5f);
    // Ten world units per unit of page size: 210 x 10 x 0.5 = 1050 and 297 x 10 x 0.5 = 1485.
    EXPECT_EQ(ed.ControlSize(), QSize(1050, 1485));
    EXPECT_EQ(ed.WorldToPixel({100, 30}), QPoint(50, 15));
    EXPECT_EQ(ed.PixelToWorld(QPoint(50, 15)), (TFloatPoint{100, 30}));
    // NaN is not stored, and the zoom does not stay at the previous 0.5 either: it ends at 0.2.
    ed.SetZoom(std::nanf(""));
    EXPECT_EQ(ed.Zoom(), 0.2f);
}

TEST(Editor, GridIsDrawnFromEightPixelsASpacingOn)
{
    pf::ScopedValue contrast(G.GridContrast, 3);
    pf::ScopedValue dots(G.DotGrid, uint8_t(1));
    // A step of 10 gives 7.5 pixels at zoom 0.75, which rounds to 8, and 7.4 at 0.74, which rounds
    // to 7.
    for (auto [zoom, expected] : {std::pair{0.75f, true}, std::pair{0.74f, false}}) {
        TEditor ed;
        ed.Page().GridStep = 10;
        ed.SetZoom(zoom);
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        pf::Canvas canvas(img);
        ed.ViewSize = img.size();
        ed.Paint(canvas);
        EXPECT_EQ(countColor(img, qRgb(0, 0, 0)) > 0, expected) << zoom;
    }
}

TEST(Editor, LineGridMarksEveryFifthLineTwice)
{
    pf::ScopedValue contrast(G.GridContrast, 3), mark(G.GridMarking, 2);
    pf::ScopedValue dots(G.DotGrid, uint8_t(0));
    TEditor ed;
    ed.Page().GridStep = 10;
    ed.SetZoom(1.0f);
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    pf::Canvas canvas(img);
    ed.ViewSize = img.size();
    ed.Paint(canvas);
    // Columns at 0, 10, 20, ...; the marked ones (0, 50, 100) are two pixels wide.
    const QRgb grid = qRgb(0x40, 0x40, 0x40);
    // Row 33 lies between the horizontal lines at 30 and 40, so only a vertical line can colour
    // it. Column 15 serves the same purpose for the horizontal lines.
    EXPECT_EQ(img.pixel(10, 33), grid);
    EXPECT_NE(img.pixel(11, 33), grid);
    EXPECT_EQ(img.pixel(15, 50), grid);
    EXPECT_EQ(img.pixel(15, 51), grid);
    EXPECT_NE(img.pixel(15, 41), grid);
    EXPECT_EQ(img.pixel(50, 33), grid);
    EXPECT_EQ(img.pixel(51, 33), grid);
    EXPECT_NE(img.pixel(15, 33), grid);
}

TEST(Editor, PaintLeavesOutTheElementBeingDrawnAndNonFormSheetElementsWhileEditingIt)
{
    pf::ScopedValue contrast(G.GridContrast, 0);
    TEditor ed;
    ed.SetZoom(0.5f);
    ed.Elements().push_back(line(100, true));
    ed.Elements().push_back(line(300));
    EXPECT_TRUE(redAt(ed, 100));
    EXPECT_TRUE(redAt(ed, 300));
    // The line at 300 was appended last, and it is the one that disappears.
    ed.DrawingInProgress = 1;
    EXPECT_TRUE(redAt(ed, 100));
    EXPECT_FALSE(redAt(ed, 300));
    // Cleared first, so that the missing line below is due to EditingFormSheet alone.
    ed.DrawingInProgress = 0;
    ed.EditingFormSheet = 1;
    EXPECT_TRUE(redAt(ed, 100));
    EXPECT_FALSE(redAt(ed, 300));
    ed.PaintLocked = 1;
    EXPECT_FALSE(redAt(ed, 100));

    // Render draws every element, at its own scale, and leaves the drawing state as it was.
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    pf::Canvas canvas(img);
    // PaintLocked and EditingFormSheet are still set here, yet both lines must appear. At scale
    // 0.25 they move to rows 25 and 75.
    ed.Render(canvas, QPoint(0, 0), 0.25, 0.25, QPoint(0, 0), false, false);
    EXPECT_EQ(img.pixel(100, 25), qRgb(200, 0, 0));
    EXPECT_EQ(img.pixel(100, 75), qRgb(200, 0, 0));
    EXPECT_EQ(G.PrintMode, 0);
    EXPECT_EQ(G.ZoomX, 0.5f);
}

TEST(Editor, ElementStreamOfAPage)
{
    TEditor ed;
    pf::BinaryWriter empty;
    ed.WriteElements(empty, false);
    // The stream starts with a 32-bit count stored as one less than the number of elements, so an
    // empty list is -1, four 0xFF bytes.
    EXPECT_EQ(empty.data(), QByteArray(4, '\xFF'));
    ed.Elements().push_back(line(100));
    ed.Elements().push_back(line(200, true));
    pf::BinaryWriter none;
    // With true only selected elements are written. Neither is selected yet, so the result equals
    // that of an empty page.
    ed.WriteElements(none, true);
    EXPECT_EQ(none.data(), QByteArray(4, '\xFF'));
    ed.Elements()[1]->SetSelected(true);
    pf::BinaryWriter all;
    ed.WriteElements(all, false);
    TEditor other;
    pf::BinaryReader r(all.data());
    other.ReadElements(r);
    ASSERT_EQ(other.Elements().size(), 2u);
    // The element was selected when written: selection is not carried over, while the form sheet
    // mark is.
    EXPECT_FALSE(other.Elements()[1]->Selected);
    EXPECT_TRUE(other.Elements()[1]->FormSheet);
    // The callbacks point at the page that read them.
    other.Page().Scale = 4;
    EXPECT_EQ(other.Elements()[0]->OnGetScale(), 4);
}
