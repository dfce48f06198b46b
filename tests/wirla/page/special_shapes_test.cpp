// The special shapes: star, polygon, table and sine points in the dragged
// rectangle, and the letters of table columns.
#include "support/test_support.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/text.h"
#include "wirla/page/page_tools.h"
#include "wirla/page/special_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace wirla;

namespace {
// Takes shapes from option values to coordinates: NewSpecialShape builds an element whose kind and
// number of points or children follow the options, and LayoutShape then fills in positions for a
// rectangle. The two calls must get matching options, which the last case checks by mixing them.
// Two cases go through TEditor instead, one calling it directly and one sending mouse events to
// its tools. Those depend on the shared SpecialShapeOptions() and on G, so the fixture resets
// state on both sides of each case.
struct ShapeFixture : ::testing::Test {
    void SetUp() override
    {
        ResetState();
        // The call gives access to one shared object, so this assignment clears choices left by
        // another case. ToolDragsTheShape sets no options and expects the star these defaults
        // produce.
        SpecialShapeOptions() = {};
    }
    void TearDown() override
    {
        SpecialShapeOptions() = {};
        ResetState();
    }
};
}  // namespace

TEST_F(ShapeFixture, ColumnLetters)
{
    // Counting in 26 letters without a zero digit: 52 = 1 x 26 + 26 gives "AZ" and 78 = 2 x 26 +
    // 26 gives "BZ", where plain base 26 would carry. Columns count from 1, so 0 gives no letters.
    const std::pair<int, const char*> cases[] = {{1, "A"}, {3, "C"}, {26, "Z"}, {27, "AA"}, {28, "AB"},
                                                 {52, "AZ"}, {53, "BA"}, {78, "BZ"}, {0, ""}};
    for (const auto& [column, text] : cases)
        EXPECT_EQ(ColumnLetters(column), QLatin1String(text)) << column;
}

TEST_F(ShapeFixture, StarHasOneOuterPointStraightUp)
{
    TSpecialShapeOptions o;
    o.Page = 1;
    o.StarAsArea = false;
    auto e = NewSpecialShape(o);
    ASSERT_EQ(e->Kind, kPolyline);
    LayoutShape(*e, o, {100, 100, 300, 300});
    const auto& p = static_cast<TPointElement&>(*e).Points;
    // Five outer and five inner points, plus the first repeated at the end, because a polyline
    // does not close itself.
    ASSERT_EQ(p.size(), 11u);
    EXPECT_EQ(p.front(), p.back());
    // Y grows downwards, so the smallest Y is the top. The rectangle has its centre at 200,200 and
    // a radius of 100, which puts the tip at 200,100.
    const auto top = std::min_element(p.begin(), p.end(), [](auto a, auto b) { return a.Y < b.Y; });
    EXPECT_NEAR(top->X, 200, 1e-3);
    EXPECT_NEAR(top->Y, 100, 1e-3);
    EXPECT_EQ((top - p.begin()) % 2, 1);  // an outer point
    // Inner points lie at half the radius with the default depth.
    EXPECT_NEAR(std::hypot(p[0].X - 200.0, p[0].Y - 200.0), 50, 1e-3);

    o.StarAsArea = true;
    auto area = NewSpecialShape(o);
    EXPECT_EQ(area->Kind, kPolygon);
    LayoutShape(*area, o, {100, 100, 300, 300});
    // A polygon closes itself, so the repeated end point is left out: 10 instead of 11.
    EXPECT_EQ(static_cast<TPointElement&>(*area).Points.size(), 10u);
}

TEST_F(ShapeFixture, RegularPolygonStartsAtTheTop)
{
    TSpecialShapeOptions o;
    o.Page = 0;
    o.Corners = 4;
    auto e = NewSpecialShape(o);
    LayoutShape(*e, o, {0, 0, 200, 50});
    const auto& p = static_cast<TPointElement&>(*e).Points;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[0].X, 100, 1e-3);
    EXPECT_NEAR(p[0].Y, 0, 1e-3);
    // Centre 100,100 and radius 100 come from the width of 200 alone; the height of 50 is not
    // used. The second corner is to the right, so the corners run clockwise on the screen.
    EXPECT_NEAR(p[1].X, 200, 1e-3);
    EXPECT_NEAR(p[1].Y, 100, 1e-3);  // inscribed in the square of the width
}

TEST_F(ShapeFixture, TableOfThreeColumnsAndTwoRows)
{
    TSpecialShapeOptions o;
    o.Page = 2;
    o.Columns = 3;
    o.Rows = 2;
    o.TableTexts = true;
    o.TextHeight = 5;
    auto e = NewSpecialShape(o);
    ASSERT_EQ(e->Kind, kGruppe);
    LayoutShape(*e, o, {0, 0, 300, 100});
    const auto& c = static_cast<TGruppe&>(*e).Children;
    // Frame, two column lines, one row line, then six texts. The indices below rely on this order.
    ASSERT_EQ(c.size(), 1u + 2u + 1u + 6u);
    // The cast is unchecked, so this may only be used for children 0 to 3, the lines; from 4 on
    // they are texts.
    auto pts = [&](size_t i) { return static_cast<TPointElement&>(*c[i]).Points; };
    EXPECT_EQ(pts(0).size(), 5u);
    EXPECT_EQ(pts(1), (std::vector<TFloatPoint>{{100, 0}, {100, 100}}));
    EXPECT_EQ(pts(2), (std::vector<TFloatPoint>{{200, 0}, {200, 100}}));
    EXPECT_EQ(pts(3), (std::vector<TFloatPoint>{{0, 50}, {300, 50}}));
    // Texts run down each column before the next one starts, so B2 is child 4 + 1 x 2 + 1 = 7.
    const char* names[] = {"A1", "A2", "B1", "B2", "C1", "C2"};
    for (size_t i = 0; i < 6; ++i) {
        auto& t = static_cast<TText&>(*c[4 + i]);
        ASSERT_EQ(t.Kind, kText);
        EXPECT_EQ(t.Text, QLatin1String(names[i]));
        EXPECT_EQ(t.RoundedHeight(), 5);  // 50 x 5 % = 2.5, raised to 5
    }
    // Column B, row 2: its reference point 0.1 of a cell in, centred in height.
    auto& b2 = static_cast<TText&>(*c[4 + 3]);
    EXPECT_NEAR(b2.Corners[0].X, 110, 0.01);
    // This is 73.75: the centring uses the unrounded height of 2.5. With the raised height of 5 it
    // would be 72.5.
    EXPECT_NEAR(b2.Corners[0].Y, 50 + 50 * 0.95 / 2, 0.01);
}

TEST_F(ShapeFixture, SineOfTwoPeriods)
{
    TSpecialShapeOptions o;
    o.Page = 3;
    o.SinePeriods = 2;
    auto e = NewSpecialShape(o);
    ASSERT_EQ(e->Kind, kBezier);
    LayoutShape(*e, o, {100, 0, 900, 200});
    const auto& p = static_cast<TPointElement&>(*e).Points;
    // Two periods are four half waves of three points each, plus the start. Every third point lies
    // on the centre line, 800 / 4 = 200 apart.
    ASSERT_EQ(p.size(), 13u);
    for (size_t i = 0; i <= 12; i += 3) {
        EXPECT_FLOAT_EQ(p[i].X, 100 + 200 * float(i / 3)) << i;
        EXPECT_FLOAT_EQ(p[i].Y, 100) << i;
    }
    EXPECT_EQ(p[1], (TFloatPoint{175, 0}));
    // The second half wave runs from 300 to 500, and its last control point lies 75 before the
    // end, on the bottom edge. The first half wave bulges to the top edge.
    EXPECT_EQ(p[5], (TFloatPoint{425, 200}));
}

TEST_F(ShapeFixture, PageCreatesAndLaysOutTheDialogsShape)
{
    TEditor ed;
    ed.EditingFormSheet = 1;
    SpecialShapeOptions().Page = 2;
    SpecialShapeOptions().TableTexts = true;
    ed.CreateSpecialShape();
    ASSERT_EQ(ed.Elements().size(), 1u);
    TElement& e = *ed.Elements().back();
    EXPECT_TRUE(e.FormSheet);
    ed.LayoutSpecialShape(e, {0, 0, 300, 300});
    auto& texts = static_cast<TGruppe&>(e).Children;
    int expanded = 0;
    // Set after the shape was made, yet still reached: the hook on the table's text has to look up
    // OnExpandText when it fires.
    ed.OnExpandText = [&](TElement*, int) { ++expanded; };
    ASSERT_TRUE(texts.back()->OnTextChanged);
    texts.back()->OnTextChanged(texts.back().get());
    EXPECT_EQ(expanded, 1);
}

// The tool drags the shape like a rectangle: one step when it stays, none
// when it is too small.
TEST_F(ShapeFixture, ToolDragsTheShape)
{
    RegisterSpecialShapeTool();
    // Without snapping, the expected corners are exactly the event positions.
    G.GridSnapOn = 0;
    TEditor ed;
    ed.SetZoom(1);
    TPageTools& tools = ed.Tools();
    tools.SetTool(ToolSpecialShape);
    auto ev = [](float x, float y, TPageButton b, bool held) {
        TPageEvent e;
        e.Button = b;
        e.LeftHeld = held;
        e.Page = {x, y};
        return e;
    };
    tools.Press(ev(100, 100, TPageButton::Left, true));
    tools.Move(ev(200, 150, TPageButton::None, true));
    tools.Move(ev(300, 300, TPageButton::None, true));
    tools.Release(ev(300, 300, TPageButton::Left, false));
    ASSERT_EQ(ed.Elements().size(), 1u);
    const auto& p = static_cast<TPointElement&>(*ed.Elements()[0]).Points;
    ASSERT_EQ(p.size(), 10u);
    EXPECT_NEAR(p[5].X, 200, 1e-3);  // the outer point straight up
    EXPECT_NEAR(p[5].Y, 100, 1e-3);
    EXPECT_TRUE(ed.Elements()[0]->Selected);
    EXPECT_EQ(ed.UndoStack.size(), 1u);

    tools.Press(ev(500, 500, TPageButton::Left, true));
    // Only 3 wide but 30 high: one narrow side is enough to drop the shape. The first shape and
    // its undo step stay.
    tools.Move(ev(503, 530, TPageButton::None, true));
    tools.Release(ev(503, 530, TPageButton::Left, false));
    EXPECT_EQ(ed.Elements().size(), 1u);
    EXPECT_EQ(ed.UndoStack.size(), 1u);
}

// The layout touches only what the current choices make: a table laid out
// with choices changed since it was made, or an element of another kind,
// stays as it is (and nothing reads a text as a line).
TEST_F(ShapeFixture, LayoutLeavesWhatTheChoicesDidNotMake)
{
    TSpecialShapeOptions o;
    o.Page = 2;
    o.Columns = 2;
    o.Rows = 2;
    o.TableFrame = false;
    o.TableTexts = true;
    auto table = NewSpecialShape(o);
    ASSERT_EQ(static_cast<TGruppe&>(*table).Children.size(), 2u + 4u);
    // With a frame the choices would call for seven children, but the table has six, so the layout
    // must not move any.
    o.TableFrame = true;
    LayoutShape(*table, o, {0, 0, 200, 200});
    for (const auto& child : static_cast<TGruppe&>(*table).Children) {
        if (child->Kind != kPolyline)
            continue;
        for (const TFloatPoint& p : static_cast<TPointElement&>(*child).Points)
            EXPECT_EQ(p, (TFloatPoint{0, 0}));
    }
    // Matching choices again, so the layout works: child 0 is the column line at x = 100, from top
    // to bottom.
    o.TableFrame = false;
    LayoutShape(*table, o, {0, 0, 200, 200});
    EXPECT_EQ(static_cast<TPointElement&>(*static_cast<TGruppe&>(*table).Children[0]).Points[1],
              (TFloatPoint{100, 200}));

    // A star's choices on a table, a table's on a polygon, a sine's on a polyline.
    TSpecialShapeOptions star;
    star.Page = 1;
    LayoutShape(*table, star, {0, 0, 50, 50});
    auto polygon = NewSpecialShape(star);
    LayoutShape(*polygon, o, {0, 0, 200, 200});
    EXPECT_EQ(static_cast<TPointElement&>(*polygon).Points[0], (TFloatPoint{0, 0}));
    TSpecialShapeOptions sine;
    sine.Page = 3;
    star.StarAsArea = false;
    auto line = NewSpecialShape(star);
    LayoutShape(*line, sine, {0, 0, 200, 200});
    // A sine layout would have moved this point to the left edge at half height, 0,100.
    EXPECT_EQ(static_cast<TPointElement&>(*line).Points[0], (TFloatPoint{0, 0}));
}
