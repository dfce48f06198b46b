// The page editor's interaction controller driven by plain events: every
// drawing tool, finishing and cancelling, the zoom box, the measure tool,
// Space zoom, Tab, and the overlays that a second draw erases.
#include "platform/canvas.h"
#include "support/test_support.h"
#include "wirla/elements/bemassung.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/kreis.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/elements/text.h"
#include "wirla/page/page_tools.h"
#include "wirla/page/special_shapes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

using namespace wirla;

namespace {

// Feeds hand-built TPageEvent values to a TPageTools object that works on a TEditor, then checks
// the element list, the undo stack and the painted pixels. Settings live in the global G, so
// ResetState runs before and after each fixture test. Events carry page coordinates, which equal
// view pixels while the zoom is 1 and nothing is scrolled. Expected points mostly lie on a 10 unit
// grid, and tests that need finer positions turn GridSnapOn off. Lengths read as ten units to the
// millimetre. Hooks such as ChoosePicture, PlaceText and TextFrameDone stand where dialogs would
// open.
struct ToolsFixture : ::testing::Test {
    void SetUp() override
    {
        ResetState();
        // The C locale fixes the decimal point, so texts such as "3.0 mm" compare equal whatever
        // the locale of the machine.
        QLocale::setDefault(QLocale::c());
        img.fill(Qt::white);
        // The view is as large as the image, 400 x 300; the zoom box, page zoom and auto-scroll
        // expectations are worked out from this size.
        ed.ViewSize = img.size();
        ed.SetZoom(1);
        tools.SetCanvas(&canvas);
    }
    void TearDown() override { ResetState(); }

    // Button names the button whose change caused the event, LeftHeld the state during it. A press
    // therefore passes Left with held true, a dragging move passes None with held true, and a
    // release passes Left with held false.
    static TPageEvent at(float x, float y, TPageButton b = TPageButton::None, bool held = false)
    {
        TPageEvent ev;
        ev.Button = b;
        ev.LeftHeld = held;
        ev.Page = {x, y};
        return ev;
    }
    // The move comes first, as with a real mouse, so a shape being drawn has its floating point
    // under the pointer before the press fixes it.
    void click(float x, float y)
    {
        tools.Move(at(x, y));
        tools.Press(at(x, y, TPageButton::Left, true));
        tools.Release(at(x, y, TPageButton::Left));
    }
    // No move is sent first, so the floating point stays where the last move left it;
    // rightClick(0, 0) can end a shape without the pointer having travelled there.
    void rightClick(float x, float y)
    {
        tools.Press(at(x, y, TPageButton::Right));
        tools.Release(at(x, y, TPageButton::Right));
    }
    // The stop halfway gives the tool an intermediate size, so the result has to follow the last
    // position and not the first move.
    void drag(float x0, float y0, float x1, float y1)
    {
        tools.Move(at(x0, y0));
        tools.Press(at(x0, y0, TPageButton::Left, true));
        tools.Move(at((x0 + x1) / 2, (y0 + y1) / 2, TPageButton::None, true));
        tools.Move(at(x1, y1, TPageButton::None, true));
        tools.Release(at(x1, y1, TPageButton::Left));
    }

    // The page as painted, then the controller's overlays on top.
    void paint()
    {
        img.fill(Qt::white);
        // Paints the page alone; a test that wants handles in the picture calls RedrawOverlays
        // afterwards.
        ed.Paint(canvas);
    }

    // The order of these members matters: canvas is built on img and tools on ed, and members are
    // constructed from top to bottom and destroyed in reverse.
    QImage img{400, 300, QImage::Format_RGB32};
    pf::Canvas canvas{img};
    TEditor ed;
    TPageTools tools{ed};
};

}  // namespace

TEST_F(ToolsFixture, RectangleStaysFromFiveUnits)
{
    G.GridSnapOn = 0;
    tools.SetTool(ToolRect);
    // Points land on whole units: 104.4 gives a rectangle 4 units wide.
    drag(100, 100, 104.4f, 130);
    EXPECT_TRUE(ed.Elements().empty()) << "4 x 30 vanishes";
    EXPECT_TRUE(ed.UndoStack.empty()) << "a vanished rectangle leaves no step";
    // The state saved before the change has to go together with the vanished rectangle, or a later
    // change could start from a stale snapshot.
    EXPECT_TRUE(ed.PreChangeSnapshot.isEmpty());
    // 105 - 100 = 5 in both directions, exactly the smallest size that is kept, so the limit
    // itself counts as large enough.
    drag(100, 100, 105, 105);
    ASSERT_EQ(ed.Elements().size(), 1u);
    EXPECT_EQ(ed.Elements()[0]->Kind, kRechteck);
    EXPECT_TRUE(ed.Elements()[0]->Selected);
    EXPECT_EQ(ed.UndoStack.size(), 1u);
    EXPECT_FALSE(tools.DrawPreviewShown());
    ASSERT_TRUE(ed.Undo());
    EXPECT_TRUE(ed.Elements().empty());
}

TEST_F(ToolsFixture, ShiftMakesASquareAndTheEllipseToo)
{
    tools.SetTool(ToolEllipse);
    tools.Press(at(100, 100, TPageButton::Left, true));
    TPageEvent ev = at(160, 130, TPageButton::None, true);
    // The drag spans 60 x 30 and Shift raises the shorter side to the longer one, giving 60 x 60.
    // The release below carries no Shift, so the shape must stay as the last move made it.
    ev.Mods.Shift = true;
    tools.Move(ev);
    tools.Release(at(160, 130, TPageButton::Left));
    ASSERT_EQ(ed.Elements().size(), 1u);
    const TFloatRect b = ed.Elements()[0]->GetBounds(nullptr);
    EXPECT_FLOAT_EQ(b.Right - b.Left, 60);
    EXPECT_FLOAT_EQ(b.Bottom - b.Top, 60);
}

TEST_F(ToolsFixture, PolylineTwoClicksAndRightClickKeepsTwoPoints)
{
    int stateChanges = 0;
    // Counts the switches of the drawing state: one when the first click starts the polyline and
    // one when the right click ends it. The second click must not report again.
    ed.OnDrawingStateChange = [&](TEditor*) { ++stateChanges; };
    tools.SetTool(ToolPolyline);
    click(100, 100);
    EXPECT_TRUE(ed.DrawingInProgress);
    tools.Move(at(200, 100));
    click(200, 100);
    tools.Move(at(250, 150));
    rightClick(250, 150);
    EXPECT_FALSE(ed.DrawingInProgress);
    EXPECT_EQ(stateChanges, 2);
    ASSERT_EQ(ed.Elements().size(), 1u);
    // While drawing, the list ends in a floating point that follows the pointer. Here it was at
    // (250, 150), and finishing drops it, so the two clicked points remain.
    const auto& pts = static_cast<TPolyline&>(*ed.Elements()[0]).Points;
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1], (TFloatPoint{200, 100}));
    EXPECT_EQ(ed.UndoStack.size(), 1u);
}

TEST_F(ToolsFixture, PolylineOfOneClickIsRemoved)
{
    tools.SetTool(ToolPolyline);
    click(100, 100);
    // Without the floating point a single vertex is left, which is no line; the element goes and
    // the undo stack stays empty, as if nothing had been drawn.
    rightClick(150, 100);
    EXPECT_TRUE(ed.Elements().empty());
    EXPECT_TRUE(ed.UndoStack.empty());
}

TEST_F(ToolsFixture, DoubleClickAddsOneVertex)
{
    tools.SetTool(ToolPolyline);
    click(100, 100);
    tools.Move(at(200, 100));
    // A double click: press, release, double click, second press, release.
    click(200, 100);
    // The second press of a double click arrives after this event at the same place. If both added
    // a vertex, the line would hold zero-length segments and more than the two points expected
    // below.
    tools.DoubleClick(at(200, 100));
    tools.Press(at(200, 100, TPageButton::Left, true));
    tools.Release(at(200, 100, TPageButton::Left));
    // Two clicks at one place without the double click event add one too.
    click(200, 100);
    rightClick(200, 100);
    ASSERT_EQ(ed.Elements().size(), 1u);
    EXPECT_EQ(static_cast<TPolyline&>(*ed.Elements()[0]).Points.size(), 2u);
}

TEST_F(ToolsFixture, PolygonAndBezierFinishRules)
{
    tools.SetTool(ToolPolygon);
    click(100, 100);
    click(200, 100);
    tools.Move(at(200, 200));
    click(200, 200);
    // The three clicked corners stay and the floating corner goes. Three is also the least that
    // encloses an area.
    rightClick(100, 200);
    ASSERT_EQ(ed.Elements().size(), 1u);
    EXPECT_EQ(static_cast<TPolygon&>(*ed.Elements()[0]).Points.size(), 3u);

    tools.SetTool(ToolBezier);
    const float xs[] = {10, 20, 30, 40, 50, 60, 70, 80};
    for (float x : xs) {
        tools.Move(at(x, 50));
        click(x, 50);
    }
    // 8 fixed points plus the floating one; 8 is cut to 7.
    rightClick(90, 50);
    ASSERT_EQ(ed.Elements().size(), 2u);
    // A chain of cubic curves needs 3n + 1 points: 4 for one curve, 7 for two, 10 for three. With
    // 8 fixed points the last one belongs to no complete curve, so 7 remain.
    EXPECT_EQ(static_cast<TBezier&>(*ed.Elements()[1]).Points.size(), 7u);
}

TEST_F(ToolsFixture, AngleSnapOfTheFloatingPoint)
{
    G.AngleSnap = 450;
    G.GridSnapOn = 0;
    tools.SetTool(ToolPolyline);
    click(100, 100);
    // AngleSnap is in tenths of a degree, so 450 means steps of 45 degrees. The pointer is 100
    // right and about 57.7 up, which is 30 degrees and nearest to 45. X is kept at 200 and Y
    // becomes 100 - 100 = 0.
    tools.Move(at(200, float(100 - 100 * std::tan(30 * M_PI / 180))));
    // The element is in the page list from the first click on. This reference points into it and
    // must not be used after Cancel below, which removes the element.
    const auto& pts = static_cast<TPolyline&>(*ed.Elements()[0]).Points;
    EXPECT_FLOAT_EQ(pts.back().X, 200);
    EXPECT_NEAR(pts.back().Y, 0, 1e-3);
    tools.Cancel();
    EXPECT_TRUE(ed.Elements().empty());
    EXPECT_FALSE(ed.DrawingInProgress);
}

TEST_F(ToolsFixture, JunctionDotSnapsToThePolylineEnd)
{
    G.GridSnapOn = 1;
    tools.SetTool(ToolPolyline);
    click(100, 100);
    // The grid takes 203 to 200, so the polyline ends at (200, 100) and not at the clicked place.
    tools.Move(at(203, 100));
    click(203, 100);
    rightClick(0, 0);
    tools.SetTool(ToolJunction);
    // 4 units from the end, within the snap distance.
    click(207, 101);
    ASSERT_EQ(ed.Elements().size(), 2u);
    // The grid alone would put the click at (210, 100). Landing on (200, 100) shows that a
    // connection point nearby wins over the grid, which keeps the dot attached to the line.
    EXPECT_EQ(static_cast<TLPunkt&>(*ed.Elements()[1]).Center, (TFloatPoint{200, 100}));
    // One step for the polyline and one for the dot, however many clicks each took.
    EXPECT_EQ(ed.UndoStack.size(), 2u);
}

TEST_F(ToolsFixture, DimensionTakesThreeClicks)
{
    tools.SetTool(ToolDimension);
    click(100, 100);
    tools.Move(at(300, 100));
    click(300, 100);
    tools.Move(at(200, 150));
    EXPECT_TRUE(ed.DrawingInProgress);
    // The first two clicks fix the measured points, the third only the distance of the dimension
    // line from them. It lies 50 units below the measured line, so Offset cannot be 0.
    click(200, 150);
    EXPECT_FALSE(ed.DrawingInProgress);
    ASSERT_EQ(ed.Elements().size(), 1u);
    auto& d = static_cast<TBemassung&>(*ed.Elements()[0]);
    EXPECT_EQ(d.P2, (TFloatPoint{300, 100}));
    EXPECT_NE(d.Offset, 0);
    // A right click mid-way drops the dimension.
    click(100, 100);
    // Between the first and the third click there is no valid dimension, so unlike a polyline
    // nothing is kept and the count stays at the one finished before.
    rightClick(100, 100);
    EXPECT_EQ(ed.Elements().size(), 1u);
}

TEST_F(ToolsFixture, PictureToolThroughTheChooser)
{
    QTemporaryDir dir;
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::green);
    const QString file = dir.filePath("p.bmp");
    ASSERT_TRUE(pic.save(file, "BMP"));
    QString chosen;
    // The lambda reads chosen by reference, so assigning to that variable below changes what the
    // next click gets from the chooser.
    tools.ChoosePicture = [&] { return chosen; };
    QString error;
    tools.ShowError = [&](const QString& m) { error = m; };
    // A step undone: its redo must survive a file that cannot be read.
    tools.SetTool(ToolJunction);
    click(300, 200);
    // Puts one entry on the redo stack. A new undo step would normally discard it, so the picture
    // tool may touch the history only once the file has been loaded.
    ASSERT_TRUE(ed.Undo());
    ASSERT_EQ(ed.RedoStack.size(), 1u);
    tools.SetTool(ToolPicture);
    click(50, 50);
    EXPECT_TRUE(ed.Elements().empty()) << "cancelled";
    chosen = dir.filePath("missing.bmp");
    click(50, 50);
    EXPECT_TRUE(ed.Elements().empty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(ed.UndoStack.empty());
    EXPECT_EQ(ed.RedoStack.size(), 1u) << "the failed load changed nothing";
    // A press that ends in an error must also release the mouse state, or the following click with
    // a readable file would be taken for part of the old gesture.
    EXPECT_FALSE(ed.MouseBusy);
    chosen = file;
    click(50, 50);
    ASSERT_EQ(ed.Elements().size(), 1u);
    EXPECT_EQ(ed.Elements()[0]->Kind, kPixelBitmap);
    // The folder of the loaded file is remembered in PictureFolder.
    EXPECT_EQ(tools.PictureFolder, dir.path());
}

TEST_F(ToolsFixture, TextAndFrameToolsUseTheirHooks)
{
    tools.SetTool(ToolText);
    TFloatPoint placed{-1, -1};
    tools.PlaceText = [&](TEditor&, TFloatPoint p) {
        placed = p;
        return true;
    };
    click(123, 46);
    // The hook receives the snapped point: 123 goes down to 120 and 46 up to 50.
    EXPECT_EQ(placed, (TFloatPoint{120, 50}));
    // Without a registered kind the tool does nothing.
    const auto saved = ToolFactories();
    // The table of factories is shared by the whole process, hence the copy taken above and put
    // back at the end. The check between uses EXPECT, which does not return early, so a failure
    // cannot skip the restoring line.
    ToolFactories().erase(ToolTextFrame);
    tools.SetTool(ToolTextFrame);
    drag(10, 10, 200, 200);
    EXPECT_TRUE(ed.Elements().empty());
    ToolFactories() = saved;
}

TEST_F(ToolsFixture, ZoomBoxClickAndBox)
{
    tools.SetTool(ToolZoom);
    ed.SetZoom(25);
    click(100, 100);
    // A plain click zooms in by a step; from 25 that step is held at the upper limit of 30.
    EXPECT_FLOAT_EQ(ed.Zoom(), 30);
    ed.SetZoom(1);
    drag(100, 100, 300, 250);
    // 400 x 300 view on a 200 x 150 box.
    EXPECT_FLOAT_EQ(ed.Zoom(), 2);
    tools.Press(at(100, 100, TPageButton::Right));
    tools.Release(at(100, 100, TPageButton::Right));
    // The right button divides the zoom by 1.4, so the 2 left by the box becomes about 1.43.
    EXPECT_NEAR(ed.Zoom(), 2 / 1.4, 1e-5);
}

TEST_F(ToolsFixture, ZoomCommandsRespectLimitsAndDrawing)
{
    ed.SetZoom(25);
    tools.ZoomIn();
    EXPECT_FLOAT_EQ(ed.Zoom(), 30);
    ed.SetZoom(0.06f);
    tools.ZoomOut();
    // 0.05 is the lower limit. The first step from 0.06 is cut to it and the second one leaves it
    // unchanged.
    EXPECT_FLOAT_EQ(ed.Zoom(), 0.05f);
    tools.ZoomOut();
    EXPECT_FLOAT_EQ(ed.Zoom(), 0.05f);
    ed.SetZoom(1);
    tools.SetTool(ToolPolyline);
    click(10, 10);
    tools.ZoomIn();
    EXPECT_FLOAT_EQ(ed.Zoom(), 1) << "not while drawing";
}

TEST_F(ToolsFixture, MeasureShowsFourValues)
{
    tools.SetTool(ToolMeasure);
    tools.Press(at(100, 100, TPageButton::Left, true));
    tools.Move(at(130, 140, TPageButton::None, true));
    EXPECT_TRUE(tools.MeasureShown());
    const TMeasureTexts t = tools.MeasureTexts();
    EXPECT_EQ(t.DX, QLatin1String("3.0 mm"));
    EXPECT_EQ(t.DY, QLatin1String("4.0 mm"));
    EXPECT_EQ(t.Distance, QLatin1String("5.0 mm"));
    // The legs of 30 and 40 units give a distance of 50, and atan(40 / 30) is 53.13 degrees. The
    // trailing blanks belong to the text. QStringLiteral is needed for the degree sign, which a
    // Latin-1 literal would misread from a UTF-8 source.
    EXPECT_EQ(t.Angle, QStringLiteral("53.1 °   "));
    tools.Release(at(130, 140, TPageButton::Left));
    EXPECT_FALSE(tools.MeasureShown());
}

TEST_F(ToolsFixture, SpaceZoomNotWhileAPolygonIsDrawn)
{
    tools.SetTool(ToolRect);
    tools.SpaceDown();
    EXPECT_EQ(ed.Tool, ToolZoom);
    tools.SpaceUp();
    EXPECT_EQ(ed.Tool, ToolRect);
    tools.SetTool(ToolPolygon);
    click(10, 10);
    // Space swaps the tool, and a swap would end the polygon being drawn. The key is therefore
    // ignored here, and the matching SpaceUp must not restore a tool that was never put aside.
    tools.SpaceDown();
    EXPECT_EQ(ed.Tool, ToolPolygon);
    EXPECT_FALSE(tools.SpaceZoomActive());
    tools.SpaceUp();
    EXPECT_EQ(ed.Tool, ToolPolygon);
}

TEST_F(ToolsFixture, TabWalksTheElements)
{
    for (int i = 0; i < 3; ++i) {
        auto d = std::make_unique<TLPunkt>();
        d->Center = {float(10 * i), 10};
        ed.Elements().push_back(std::move(d));
    }
    // Returns the index of the first selected element, or -1 when there is none.
    auto selected = [&] {
        for (size_t i = 0; i < ed.Elements().size(); ++i)
            if (ed.Elements()[i]->Selected)
                return int(i);
        return -1;
    };
    tools.TabSelect(false);
    EXPECT_EQ(selected(), 0);
    tools.TabSelect(false);
    EXPECT_EQ(selected(), 1);
    // True walks backwards: from element 1 to 0, and from 0 round to the last one, 2.
    tools.TabSelect(true);
    tools.TabSelect(true);
    EXPECT_EQ(selected(), 2) << "wraps around";
}

TEST_F(ToolsFixture, OverlaysDrawnTwiceLeaveThePicture)
{
    auto d = std::make_unique<TLPunkt>();
    d->Center = {100, 100};
    ed.Elements().push_back(std::move(d));
    paint();
    // A deep copy, so that painting into img afterwards cannot change the picture used for
    // comparison.
    const QImage before = img.copy();
    const TDeviceMap m = tools.Map();
    TCrosshair ch;
    ch.Position = {120, 80};
    ch.Snapped = 1;
    TRubberBand band;
    band.Rect = {20, 30, 180, 150};
    band.EllipseMode = 1;
    TConnectionMarkers markers;
    markers.Shown = {{100, 100}, {40, 60}};
    TOriginMarker origin;
    origin.MovingPosition = {150, 150};
    // Both rounds draw the same overlays at the same places. The first has to change the picture
    // and the second has to bring every pixel back, since the page is not repainted in between.
    for (int round = 0; round < 2; ++round) {
        ch.Draw(canvas, m);
        band.Draw(canvas, m);
        markers.Draw(canvas, m, true);
        DrawMovingLine(canvas, m, true, 77, true);
        DrawMovingLine(canvas, m, false, 66, false);
        origin.DrawMoving(canvas, m);
        if (round == 0) {
            EXPECT_NE(img, before);
        }
    }
    EXPECT_EQ(img, before);
}

TEST_F(ToolsFixture, DrawingLeavesNoTraceOfThePreview)
{
    G.GridContrast = 0;
    paint();
    const QImage blank = img.copy();
    tools.SetTool(ToolPolyline);
    click(50, 50);
    // Twenty moves, from x = 60 to 193, each replacing the preview and the crosshair. One missed
    // erase would leave pixels behind, because nothing calls paint() before the comparison.
    for (int x = 60; x < 200; x += 7)
        tools.Move(at(float(x), float(x / 2)));
    tools.Cancel();
    EXPECT_FALSE(tools.DrawPreviewShown());
    EXPECT_FALSE(tools.Crosshair.Shown);
    EXPECT_EQ(img, blank);
}

TEST(Overlays, HandleGeometry)
{
    // This test has no fixture, so it sets the global zoom that it depends on itself.
    G.ZoomX = G.ZoomY = 1;
    TSelectionFrame f;
    f.Bounds = f.BoundsWithPen = {100, 100, 200, 160};
    const TDeviceMap m{{0, 0}, 1};
    // QRect built from two points includes both, so this handle is 8 pixels square, up and left of
    // the corner at (100, 100). Handles are numbered clockwise from the top left: even numbers are
    // corners, odd ones are sides.
    EXPECT_EQ(f.HandleRect(m, 0, false), QRect(QPoint(88, 88), QPoint(95, 95)));
    // In rotate mode the handles are 16 pixels wide and start 6 pixels outside the frame. Number 3
    // is centred on the right side, at half of 100 to 160.
    EXPECT_EQ(f.HandleRect(m, 3, true), QRect(QPoint(206, 122), QPoint(221, 137)));
    EXPECT_EQ(f.HandleAt(m, {90, 90}, false), 0);
    EXPECT_EQ(f.HandleAt(m, {150, 150}, false), -1);
    // HandlePoint gives the point opposite the handle, which stays fixed while resizing: the
    // bottom-right corner for handle 0, the middle of the left side for handle 3.
    EXPECT_EQ(f.HandlePoint(0), (TFloatPoint{200, 160}));
    EXPECT_EQ(f.HandlePoint(3), (TFloatPoint{100, 130}));

    TPolygon poly;
    poly.Points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    poly.Style.PenWidth = 2;
    TNodeHandles h;
    h.Element = &poly;
    poly.GetNodes(h.Nodes);
    EXPECT_EQ(h.Count(), 8) << "insert handles 4..7, 7 closing";
    const TDeviceMap z10{{0, 0}, 10};
    // Handle 7 sits on the closing edge from (0, 100) to (0, 0). Its middle (0, 50) becomes (0,
    // 500) at zoom 10, and a radius of 8 gives 2 * 8 + 1 = 17 pixels.
    EXPECT_EQ(h.HandleRect(z10, 7).center(), QRect(QPoint(-8, 492), QPoint(8, 508)).center());
    EXPECT_EQ(h.HandleRect(z10, 7).width(), 17) << "radius clipped to 8";
    const TDeviceMap z02{{0, 0}, 0.2};
    EXPECT_EQ(h.HandleRect(z02, 4).width(), 7) << "radius raised to 3";
    // The middle of the first edge, (50, 0), is at (500, 0) on the device, so the first insert
    // handle is hit.
    EXPECT_EQ(h.HandleAt(z10, {500, 0}), 4);
}

TEST_F(ToolsFixture, EveryKindDrawnSavedAndDumped)
{
    tools.SetTool(ToolRect);
    drag(10, 10, 100, 60);
    tools.SetTool(ToolEllipse);
    drag(120, 10, 200, 60);
    tools.SetTool(ToolPolyline);
    click(10, 100);
    tools.Move(at(100, 100));
    click(100, 100);
    rightClick(0, 0);
    tools.SetTool(ToolPolygon);
    click(10, 150);
    click(100, 150);
    tools.Move(at(100, 200));
    click(100, 200);
    rightClick(0, 0);
    tools.SetTool(ToolBezier);
    // Four points make exactly one cubic curve, so finishing cuts none of them.
    for (float x : {150.f, 170.f, 190.f, 210.f}) {
        tools.Move(at(x, 120));
        click(x, 120);
    }
    rightClick(0, 0);
    tools.SetTool(ToolJunction);
    click(250, 250);
    tools.SetTool(ToolDimension);
    click(10, 280);
    tools.Move(at(200, 280));
    click(200, 280);
    tools.Move(at(100, 260));
    click(100, 260);
    tools.SetTool(ToolTextFrame);
    drag(300, 10, 400, 60);
    // The text, picture and special-shape tools through their hooks.
    tools.PlaceText = [](TEditor& page, TFloatPoint p) {
        // The hook does the whole change, undo step included; returning true reports that a text
        // was placed.
        page.PushUndo();
        auto t = std::make_unique<TText>();
        t->SetText(QStringLiteral("Hallo"));
        t->SetPosition(p);
        page.Elements().push_back(std::move(t));
        return true;
    };
    tools.SetTool(ToolText);
    click(300, 120);
    QTemporaryDir pictures;
    QImage pic(5, 3, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(pictures.filePath("p.bmp"), "BMP"));
    tools.ChoosePicture = [&] { return pictures.filePath("p.bmp"); };
    tools.SetTool(ToolPicture);
    click(300, 200);
    RegisterSpecialShapeTool();
    tools.SetTool(ToolSpecialShape);
    drag(320, 220, 380, 280);
    ASSERT_EQ(ed.Elements().size(), 11u);

    TDocument doc;
    const std::vector<const TPage*> pages{&ed.Page()};
    const QByteArray data = WriteDocument(doc, pages, TContainerKind::Document);
    QTemporaryDir dir;
    const QString path = dir.filePath("drawn.wry7");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    // Closing flushes the bytes to disk before another process opens the file.
    f.close();
    const bt_test::ProcessRun run = bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/wirla-harness"), {"dump", path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The special shape is not looked for by name here; it is covered by the comparison of the
    // elements read back.
    for (const char* kind : {"rectangle", "ellipse", "polyline", "polygon", "bezier", "dot", "dimension", "textrect",
                             "text", "bitmap"})
        EXPECT_TRUE(run.out.contains(QLatin1String(kind), Qt::CaseInsensitive)) << kind << "\n"
                                                                                << run.out.toStdString();
    // Read back, every element is the one drawn: same kind, same place.
    TReadOptions options;
    const TReadResult back = ReadDocument(data, options);
    ASSERT_EQ(back.Status, TReadStatus::Ok);
    ASSERT_EQ(back.Document.Pages.size(), 1u);
    const TElementList& read = back.Document.Pages[0]->Elements;
    ASSERT_EQ(read.size(), ed.Elements().size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i]->Kind, ed.Elements()[i]->Kind) << i;
        const TFloatRect a = read[i]->GetBounds(nullptr), b = ed.Elements()[i]->GetBounds(nullptr);
        EXPECT_NEAR(a.Left, b.Left, 0.01) << i;
        EXPECT_NEAR(a.Top, b.Top, 0.01) << i;
        EXPECT_NEAR(a.Right, b.Right, 0.01) << i;
        EXPECT_NEAR(a.Bottom, b.Bottom, 0.01) << i;
    }
    // Elements keep the order in which they were drawn, so the bitmap, drawn tenth, is at index 9.
    EXPECT_EQ(static_cast<const TPixelBitmap&>(*read[9]).Picture.pixelColor(1, 1), QColor(Qt::red));
}

TEST_F(ToolsFixture, StatusTextsAgainstTheZeroPoint)
{
    ed.Page().ZeroPointX = 3;
    QString seen;
    ed.OnStatus = [&](TEditor*, const QString& x, const QString&, const QString&, const QString&, float, QPoint) {
        seen = x;
    };
    tools.SetTool(ToolRect);
    tools.Move(at(17, 22));
    // The grid starts at the zero point: with an offset of 3 its lines are at 3, 13, 23. 17 snaps
    // to 13, which is 10 units from the zero point.
    EXPECT_EQ(seen, QLatin1String("X: 1.0 mm"));
    tools.Press(at(17, 22, TPageButton::Left, true));
    const auto t = tools.UpdateStatus(at(60, 40, TPageButton::None, true));
    EXPECT_EQ(t.DX, QLatin1String("dX: 5.0 mm")) << "from 13 to 63 on the shifted grid";
    // Y has no offset: 22 snaps to 20 and 40 stays, a difference of 20 units.
    EXPECT_EQ(t.DY, QLatin1String("dY: 2.0 mm"));
    tools.Cancel();
    EXPECT_TRUE(tools.UpdateStatus(at(60, 40)).DX.isEmpty());
}

TEST_F(ToolsFixture, MagneticLinesAddAndGrab)
{
    ed.Origin = QPoint(-200, -100);  // scrolled 200 px right at zoom 1
    tools.AddVerticalLine();
    // New lines appear 50 pixels inside the top-left corner of the view: 200 + 50 across and 100 +
    // 50 down.
    EXPECT_EQ(ed.Page().Lines.Vertical, std::vector<float>{250});
    EXPECT_EQ(ed.UndoStack.size(), 1u);
    tools.AddVerticalLine();
    tools.AddHorizontalLine();
    EXPECT_EQ(ed.Page().Lines.Horizontal, std::vector<float>{150});
    // Two lines at the same place: the one added last is grabbed.
    tools.GrabMagneticLine(QPoint(50 + 2, 300));
    // The marks run parallel to the line lists, one byte for each line. The pointer is 2 pixels
    // beside the line, so a near hit is enough.
    EXPECT_EQ(tools.VerticalMarked, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(tools.HorizontalMarked, (std::vector<uint8_t>{0}));
    tools.RemoveMagneticLines(true);
    EXPECT_EQ(ed.Page().Lines.Vertical.size(), 1u);
    EXPECT_EQ(ed.Page().Lines.Horizontal.size(), 1u);
    // The step taken back is the adding of the horizontal line, so the page returns to the state
    // before that and not merely to the one before the removal.
    ASSERT_TRUE(ed.Undo());
    EXPECT_TRUE(ed.Page().Lines.Horizontal.empty());
}

TEST_F(ToolsFixture, KeptElementShowsItsFrameAndNodes)
{
    G.GridContrast = 0;
    tools.SetTool(ToolRect);
    drag(100, 100, 200, 160);
    EXPECT_TRUE(tools.SelectionFrameShown());
    paint();
    tools.RedrawOverlays(canvas);
    // The top-left resize handle: a black square outlined white.
    const QRect h = tools.Frame.HandleRect(tools.Map(), 0, false);
    // The mask drops the alpha byte, which pixel() returns as 0xFF for this format.
    EXPECT_EQ(img.pixel(h.center()) & 0xFFFFFF, 0u);
    EXPECT_EQ(tools.Nodes.Element, ed.Elements()[0].get());
    tools.SetTool(ToolPolyline);
    EXPECT_FALSE(tools.SelectionFrameShown());
}

TEST_F(ToolsFixture, MeasureReadoutPicture)
{
    tools.SetTool(ToolMeasure);
    tools.Press(at(100, 100, TPageButton::Left, true));
    tools.Move(at(130, 140, TPageButton::None, true));
    const QImage r = tools.MeasureReadout();
    EXPECT_EQ(r.size(), QSize(100, 62));
    // Counts the pixels whose colour differs from 0xEBEADE; more than 100 of them show that text
    // was drawn without tying the test to a font.
    int ink = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            ink += (r.pixel(x, y) & 0xFFFFFF) != 0xEBEADE;
    EXPECT_GT(ink, 100);
    if (qEnvironmentVariableIsSet("BT_SCREENSHOTS"))
        r.save(qEnvironmentVariable("BT_SCREENSHOTS") + QStringLiteral("/measure_readout.png"));
}

TEST_F(ToolsFixture, HoverShowsThePolylineLength)
{
    auto p = std::make_unique<TPolyline>();
    p->Points = {{100, 100}, {130, 100}, {130, 140}};
    p->Style.PenWidth = 4;
    ed.Elements().push_back(std::move(p));
    auto d = std::make_unique<TLPunkt>();
    d->Center = {130, 100};
    ed.Elements().push_back(std::move(d));
    QString label, value;
    ed.OnHoverComponent = [&](TEditor*, const QString& l, TColor, const QString& v) {
        label = l;
        value = v;
    };
    G.Language = 1;
    tools.Move(at(115, 100));
    EXPECT_EQ(label, QLatin1String("Length:"));
    // The two segments are 30 and 40 units long, together 70 units or 7.0 mm.
    EXPECT_EQ(value, QLatin1String("7.0 mm"));
    EXPECT_EQ(tools.ElementAt({130, 100})->Kind, kLPunkt) << "dots first";
    tools.Move(at(250, 250));
    EXPECT_TRUE(label.isEmpty());
}

TEST_F(ToolsFixture, AutoScrollAndPanning)
{
    // Page 2970 x 2100 px at zoom 1 in a 400 x 300 view.
    int scrolls = 0;
    ed.OnScroll = [&](TEditor*, bool, bool) { ++scrolls; };
    tools.SetTool(ToolRect);
    tools.Press(at(100, 100, TPageButton::Left, true));
    tools.Move(at(395, 150, TPageButton::None, true));
    // The pointer is 5 pixels from the right edge of the 400 pixel view, which scrolls it by 8.
    // The next move, well inside, must not scroll further.
    EXPECT_EQ(tools.ScrollPosition(), QPoint(8, 0));
    EXPECT_EQ(scrolls, 1);
    tools.Move(at(200, 150, TPageButton::None, true));
    EXPECT_EQ(tools.ScrollPosition(), QPoint(8, 0)) << "away from the edge";
    tools.Cancel();
    // No scrolling left of the page.
    tools.SetScrollPosition({0, 0});
    tools.Press(at(2, 150, TPageButton::Left, true));
    tools.Move(at(2, 150, TPageButton::None, true));
    EXPECT_EQ(tools.ScrollPosition(), QPoint(0, 0));
    tools.Cancel();
    // The middle button drags the page.
    tools.Press(at(200, 200, TPageButton::Middle));
    TPageEvent pan = at(150, 180);
    pan.MiddleHeld = true;
    tools.Move(pan);
    // The page follows the hand: dragging 50 left and 20 up raises the scroll position by the same
    // amounts.
    EXPECT_EQ(tools.ScrollPosition(), QPoint(50, 20));
}

TEST_F(ToolsFixture, TextFrameIsDrawnAsABox)
{
    int dialogs = 0;
    tools.TextFrameDone = [&](TEditor&, TElement& e) {
        ++dialogs;
        EXPECT_TRUE(e.Selected);
    };
    G.GridSnapOn = 0;
    tools.SetTool(ToolTextFrame);
    drag(100, 100, 109, 200);
    EXPECT_TRUE(ed.Elements().empty()) << "under 10 units wide";
    drag(100, 100, 200, 200);
    ASSERT_EQ(ed.Elements().size(), 1u);
    EXPECT_EQ(ed.Elements()[0]->Kind, kTextRect);
    const TFloatRect b = ed.Elements()[0]->GetBounds(nullptr);
    EXPECT_FLOAT_EQ(b.Right - b.Left, 100);
    // The hook runs for the frame that was kept, not for the narrow one that vanished before.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(ed.UndoStack.size(), 1u);
}

TEST_F(ToolsFixture, ArrowKeysMoveSelectionLinesOrView)
{
    tools.SetTool(ToolRect);
    drag(100, 100, 200, 160);
    tools.SetTool(ToolSelect);
    ed.Elements()[0]->SetSelected(true);
    tools.ShowSelectionFrame();
    // Code 1 moves right, 2 left and 4 up. The step is 10 units, or 1 when the second argument is
    // true, so the left edge goes 100, 110, 109.
    tools.Nudge(1, false);
    EXPECT_FLOAT_EQ(ed.Elements()[0]->GetBounds(nullptr).Left, 110);
    tools.Nudge(2, true);
    EXPECT_FLOAT_EQ(ed.Elements()[0]->GetBounds(nullptr).Left, 109);
    EXPECT_EQ(ed.UndoStack.size(), 3u);
    // Not off the page: the top is at 100, so ten steps up are refused after that.
    for (int i = 0; i < 12; ++i)
        tools.Nudge(4, false);
    EXPECT_FLOAT_EQ(ed.Elements()[0]->GetBounds(nullptr).Top, 0);
    // With the frame hidden the keys pass to the marked magnetic lines, and with no line marked to
    // the view.
    tools.HideSelectionFrame();
    ed.Page().Lines.Vertical = {300};
    tools.VerticalMarked = {1};
    tools.Nudge(1, false);
    EXPECT_EQ(ed.Page().Lines.Vertical, std::vector<float>{310});
    tools.VerticalMarked = {0};
    tools.Nudge(2, false);
    // Left shifts the content to the left, so the scroll position grows by 40.
    EXPECT_EQ(tools.ScrollPosition(), QPoint(40, 0));
}

TEST_F(ToolsFixture, MovedSelectionSnapsToAConnection)
{
    auto wire = std::make_unique<TPolyline>();
    wire->Points = {{100, 100}, {200, 100}};
    ed.Elements().push_back(std::move(wire));
    auto dot = std::make_unique<TLPunkt>();
    dot->Center = {300, 103};
    dot->SetSelected(true);
    ed.Elements().push_back(std::move(dot));
    TFloatPoint d{-96, 0};  // the dot would land at (204, 103)
    EXPECT_TRUE(tools.SnapToConnections(d));
    // The argument is changed in place. The dot would miss the line's end by (4, 3), so the offset
    // is corrected to end exactly at (200, 100), and that point is queued as a marker.
    EXPECT_EQ(d, (TFloatPoint{-100, -3}));
    ASSERT_EQ(tools.Markers.Pending.size(), 1u);
    EXPECT_EQ(tools.Markers.Pending[0], (TFloatPoint{200, 100}));
    // This offset puts the dot at (-200, 103), where there is nothing to snap to.
    TFloatPoint far{-500, 0};
    EXPECT_FALSE(tools.SnapToConnections(far));
}

TEST_F(ToolsFixture, ZoomPageAllAndSelection)
{
    // The page gets a margin of half a percent. The width allows 400 / 2984.85 = 0.134 and the
    // height 300 / 2110.5 = 0.142; the smaller one is used so that both fit.
    tools.ZoomPage();
    // 400 x 300 view on 2985 x 2110.5 units.
    EXPECT_NEAR(ed.Zoom(), 400 / (2970 * 1.005), 1e-4) << "the width limits";
    auto d = std::make_unique<TLPunkt>();
    d->Center = {1000, 1000};
    ed.Elements().push_back(std::move(d));
    tools.ZoomAll();
    EXPECT_GT(ed.Zoom(), 10);
    EXPECT_LE(ed.Zoom(), kMaxZoom);
}

TEST_F(ToolsFixture, HoveredNodeBecomesHot)
{
    tools.SetTool(ToolPolyline);
    click(100, 100);
    tools.Move(at(200, 100));
    click(200, 100);
    rightClick(0, 0);
    tools.SetTool(ToolSelect);
    ed.Elements()[0]->SetSelected(true);
    tools.ShowSelectionFrame();
    ASSERT_EQ(tools.Nodes.Count(), 3) << "two nodes and one insert handle";
    // Taking the request also clears it, so the one found after the move comes from the hover
    // alone.
    tools.TakeRepaintRequest();
    tools.Move(at(201, 101));
    EXPECT_EQ(tools.Nodes.HotIndex, 1);
    EXPECT_TRUE(tools.TakeRepaintRequest()) << "the hot node is painted";
    EXPECT_EQ(tools.Cursor(), TPageCursor::Changer);
    tools.Move(at(150, 100));
    EXPECT_EQ(tools.Nodes.HotIndex, 2) << "the insert handle of the segment";
    paint();
    tools.RedrawOverlays(canvas);
    EXPECT_EQ(tools.Nodes.HotIndex, 2) << "kept over a repaint";
}
