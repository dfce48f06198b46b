// The library panel's layout pass, scale, cell lookup, marking, reordering
// and the drop of a symbol onto a page, without widgets.
#include "library_fixtures.h"

#include "platform/binary_io.h"
#include "platform/errors.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/rechteck.h"
#include "wirla/library/bibo.h"
#include "wirla/library/symbol_drop.h"

#include <gtest/gtest.h>

#include <QImage>

namespace wirla {
namespace {

struct BiboFixture {
    TBibo bibo;
    QImage image{190, 800, QImage::Format_RGB32};
    pf::Canvas canvas{image};

    BiboFixture(int columns, bool hints, int count, int width = 190)
    {
        bibo.PanelWidth = width;
        bibo.Columns = columns;
        bibo.NamesAsHints = hints;
        bibo.ScrollClientHeight = 100;
        auto page = testlib::LibraryPage(QStringLiteral("L"), count);
        for (auto& e : page->Elements)
            bibo.Elements().push_back(std::move(e));
        bibo.RebuildSymbolList();
    }
};

TEST(BiboScale, FitScaleClampsAndRounds)
{
    // Cell 95 wide in two columns of 190: margin 9, so the box is 77; the
    // pen (width 1) grows the bounds by one unit each side.
    struct Case {
        float w, h;
        int a, b;
        double scale;
    } cases[] = {
        {0, 0, 95, 95, 2.0},               // a point is taken as 2 units wide: never beyond 2
        {98, 48, 95, 95, 0.77},            // 77 / 100
        {298, 28, 95, 95, 0.257},          // 77 / 300, three decimals
        {100000, 10, 95, 95, 0.01},        // a huge symbol never below 0.01
        {198, 48, 95, 295, 0.385},         // the width decides: 77 / 200 against 277 / 50
        {48, 198, 295, 95, 0.385},         // the height decides: 77 / 200
    };
    for (const Case& c : cases) {
        TBibo bibo;
        bibo.PanelWidth = 190;
        bibo.Columns = 2;
        auto s = testlib::Symbol(5, 5, c.w, c.h);
        EXPECT_DOUBLE_EQ(bibo.FitScale(*s, c.a, c.b), c.scale) << c.w << " x " << c.h;
    }
}

TEST(BiboLayout, CellBottomsAndHeightPerMode)
{
    struct Case {
        int columns;
        bool hints;
        int count;
        std::vector<int32_t> bottoms;
        int height;  // AdjustHeight with a scroll box 100 high
    } cases[] = {
        // Square cells, captions as hints: no margins between rows.
        {2, true, 5, {95, 95, 190, 190, 285}, 285},
        // Captions under the symbols: a margin above and below each cell.
        {2, false, 5, {113, 113, 226, 226, 339}, 339},
        {3, true, 4, {63, 63, 63, 126}, 126},
        // One column: each row as high as its symbol at its own scale
        // (52 x 32 at scale 2; 92 x 92 at 152 / 92 = 1.652), plus margins.
        {1, true, 2, {102, 292}, 292},
        // No symbols: only the scroll box's height.
        {2, false, 0, {}, 100},
    };
    for (const Case& c : cases) {
        BiboFixture f(c.columns, c.hints, c.count);
        EXPECT_EQ(f.bibo.AdjustHeight(f.canvas), c.height) << c.columns << c.hints;
        EXPECT_EQ(f.bibo.CellBottoms, c.bottoms) << c.columns << c.hints;
        // The drawing pass lays out the same cells.
        f.bibo.Paint(f.canvas);
        EXPECT_EQ(f.bibo.CellBottoms, c.bottoms);
    }
}

TEST(BiboLayout, SymbolsAreCentredInTheirCellsAndDrawn)
{
    BiboFixture f(2, true, 3);
    f.bibo.AdjustHeight(f.canvas);
    f.bibo.Paint(f.canvas);
    // The third symbol (130 x 152 with pen) sits in the second row, left column.
    TElement& s = *f.bibo.Symbols[2];
    const double z = f.bibo.FitScale(s, 95, 95);
    const TFloatRect b = s.GetBounds(nullptr);
    EXPECT_NEAR((b.Left + b.Right) / 2 * z, 95 / 2.0, 1.5);
    EXPECT_NEAR((b.Top + b.Bottom) / 2 * z, 95 + 9 + 77 / 2.0, 1.5);
    // Background in the library colour, the column separator in black, and
    // the rectangle drawn inside its cell.
    EXPECT_EQ(f.image.pixel(3, 3) & 0xFFFFFF, 0xDEE8F8u);
    EXPECT_EQ(f.image.pixel(95, 50) & 0xFFFFFF, 0u);
    int dark = 0;
    for (int y = 96; y < 190; ++y)
        for (int x = 1; x < 94; ++x)
            dark += (f.image.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(dark, 50);
}

TEST(BiboLookup, SymbolAtWithUnevenRows)
{
    TBibo bibo;
    bibo.PanelWidth = 190;
    bibo.Columns = 2;
    bibo.CellBottoms = {100, 60, 250, 130, 300};
    struct Case {
        int x, y, index;
    } cases[] = {
        {-1, 10, -1}, {0, 0, 0},    {94, 100, 0}, {10, 101, 2}, {10, 250, 2}, {10, 251, 4},
        {10, 301, -1}, {95, 60, 1}, {150, 61, 3}, {150, 131, -1}, {500, 20, 1},  // beyond the width: last column
    };
    for (const Case& c : cases)
        EXPECT_EQ(bibo.SymbolAt(c.x, c.y), c.index) << c.x << "," << c.y;
    EXPECT_EQ(bibo.CellHeight(3), 70);
    EXPECT_EQ(bibo.CellHeight(0), 100);
    EXPECT_EQ(bibo.CellHeight(9), 0);
}

TEST(BiboMarks, MarkMoveAndDragStream)
{
    BiboFixture f(2, true, 4);
    f.bibo.SelectSymbol(-1);
    EXPECT_EQ(f.bibo.SelectedSymbol(), nullptr);
    f.bibo.SelectSymbol(1);
    f.bibo.SelectSymbol(2);
    TElement* second = f.bibo.Symbols[2];
    EXPECT_EQ(f.bibo.SelectedSymbol(), second);
    EXPECT_EQ(f.bibo.Marked.size(), 1u);
    EXPECT_EQ(f.bibo.MarkedIndex, 2);

    // A drop on its own cell moves nothing; on another cell it takes that place.
    EXPECT_FALSE(f.bibo.MoveSymbol(2, 2));
    ASSERT_TRUE(f.bibo.MoveSymbol(2, 0));
    EXPECT_EQ(f.bibo.Symbols[0], second);
    EXPECT_EQ(f.bibo.Elements()[0].get(), second);
    EXPECT_EQ(f.bibo.MarkedIndex, 0);

    // The drag carries the marked symbol alone.
    const QByteArray stream = f.bibo.WriteMarked();
    TEditor page;
    TElement* placed = DropSymbol(page, stream, {1000, 800});
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(page.Elements().size(), 1u);
    EXPECT_EQ(placed->Kind, kBauteil);
    EXPECT_TRUE(placed->Selected);
    // The symbol's anchor lands on the grid: its centre stays within half a step.
    const TFloatRect b = placed->GetBounds(nullptr);
    EXPECT_NEAR((b.Left + b.Right) / 2, 1000, 5);
    EXPECT_NEAR((b.Top + b.Bottom) / 2, 800, 5);

    // Deleting removes it from the library.
    f.bibo.DeleteMarked();
    EXPECT_EQ(f.bibo.Symbols.size(), 3u);
    EXPECT_TRUE(f.bibo.WriteMarked().isEmpty());
}

TEST(BiboFamilies, ChildPartsTravelWithTheirSymbol)
{
    TBibo bibo;
    bibo.PanelWidth = 190;
    bibo.Columns = 2;
    TBauteil* p = testlib::AddFamily(bibo.Elements(), bibo.Elements().end(), 2);
    p->LibraryCaption = QStringLiteral("7400");
    bibo.Elements().push_back(testlib::Symbol(0, 0, 60, 30));
    LinkComponents(bibo.Elements(), 0);
    bibo.RebuildSymbolList();
    ASSERT_EQ(p->Children.size(), 2u);
    ASSERT_EQ(bibo.Symbols.size(), 2u);  // the parent and the lone symbol
    EXPECT_EQ(SymbolCaption(*bibo.Symbols[0]), "7400");

    // Marking takes the children along, lined up from the origin 2 mm apart.
    bibo.SelectSymbol(0);
    EXPECT_EQ(bibo.Marked.size(), 3u);
    EXPECT_TRUE(p->SelectedInLibrary);
    const TFloatRect c0 = p->Children[0]->Body->GetBounds(nullptr), c1 = p->Children[1]->Body->GetBounds(nullptr);
    // (Measured with the pen, which adds a unit on each side.)
    EXPECT_FLOAT_EQ(c0.Left, 1);
    EXPECT_FLOAT_EQ(c1.Left, c0.Right + 1 + 20 + 1);

    // The child pop-up: the two parts in a row on the hover colour, labels
    // hidden only while drawn, the parts left where marking put them.
    {
        QImage pop(300, 60, QImage::Format_RGB32);
        pop.fill(Qt::white);
        pf::Canvas canvas(pop);
        const std::vector<TBauteil*> kids = bibo.MarkedChildren();
        ASSERT_EQ(kids.size(), 2u);
        EXPECT_EQ(kids[0], p->Children[0]);
        const int width = bibo.PaintChildPopup(canvas, 300, 60);
        // Scale 1 (60 less two margins of 9 over 42 units): 6 px, the row, 6 px.
        EXPECT_NEAR(width, c1.Right + 6 + 12, 2);
        EXPECT_EQ(pop.pixel(3, 3) & 0xFFFFFF, 0xF6CCCCu);
        EXPECT_EQ(pop.pixel(150, 0) & 0xFFFFFF, 0u);  // the solid top edge
        int dark = 0;
        for (int x = 6; x < width - 6; ++x)
            for (int y = 2; y < 58; ++y)
                dark += (pop.pixel(x, y) & 0xFFFFFF) == 0;
        EXPECT_GT(dark, 40);
        const TFloatRect after = p->Children[0]->Body->GetBounds(nullptr);
        EXPECT_NEAR(after.Left, c0.Left, 0.01);
        EXPECT_NEAR(after.Top, c0.Top, 0.01);
        EXPECT_TRUE(p->Children[0]->ShowDesignator);
        EXPECT_TRUE(p->Children[1]->ShowValue);
        bibo.SelectSymbol(1);  // the lone symbol: no pop-up
        EXPECT_EQ(bibo.PaintChildPopup(canvas, 300, 60), 0);
        bibo.SelectSymbol(0);
    }

    // Dropped on a page: three components, the children linked to the new parent.
    TEditor page;
    auto* placed = static_cast<TBauteil*>(DropSymbol(page, bibo.WriteMarked(), {1400, 1000}));
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(page.Elements().size(), 3u);
    EXPECT_EQ(placed->Children.size(), 2u);
    EXPECT_EQ(static_cast<TBauteil*>(page.Elements()[1].get())->Parent, placed);

    // Copied in the library: a second family with an id of its own.
    bibo.AppendStream(bibo.WriteMarked());
    ASSERT_EQ(bibo.Symbols.size(), 3u);
    auto* copy = static_cast<TBauteil*>(bibo.Symbols[2]);
    EXPECT_NE(copy->Id, p->Id);
    EXPECT_EQ(copy->Children.size(), 2u);
    EXPECT_EQ(p->Children.size(), 2u);

    // Deleted: the family goes, the rest stays linked.
    bibo.SelectSymbol(2);
    bibo.DeleteMarked();
    EXPECT_EQ(bibo.Elements().size(), 4u);
    EXPECT_EQ(p->Children.size(), 2u);
    QImage image(190, 400, QImage::Format_RGB32);
    pf::Canvas canvas(image);
    bibo.AdjustHeight(canvas);
    bibo.Paint(canvas);
}

// A family moved behind its child parts (a drop inside the panel) and then
// cleared, as choosing another library does: the child parts go first and
// the parent must not look at them afterwards.
TEST(BiboFamilies, ClearingAfterTheParentMovedBehindItsChildren)
{
    TBibo bibo;
    bibo.PanelWidth = 190;
    bibo.Columns = 2;
    TBauteil* p = testlib::AddFamily(bibo.Elements(), bibo.Elements().end(), 2);
    bibo.Elements().push_back(testlib::Symbol(0, 0, 60, 30));
    LinkComponents(bibo.Elements(), 0);
    bibo.RebuildSymbolList();
    ASSERT_EQ(bibo.Symbols.size(), 2u);
    bibo.SelectSymbol(0);
    ASSERT_TRUE(bibo.MoveSymbol(0, 1));
    ASSERT_EQ(bibo.Elements().back().get(), p);
    bibo.ClearSymbols();
    EXPECT_TRUE(bibo.Elements().empty());
    EXPECT_TRUE(bibo.Symbols.empty());
}

TEST(SymbolDrop, LooseElementsBecomeOneGroupKeptOnThePage)
{
    TElementList loose;
    auto a = std::make_unique<TRechteck>();
    a->SetRect({0, 0, 100, 100});
    auto b = std::make_unique<TRechteck>();
    b->SetRect({200, 0, 300, 100});
    loose.push_back(std::move(a));
    loose.push_back(std::move(b));
    pf::BinaryWriter w;
    WriteElements(w, loose);
    TEditor page;
    page.Elements().push_back(testlib::Symbol(0, 0, 10, 10));
    // Dropped at the page's corner: pulled in so it lies wholly on the page.
    TElement* placed = DropSymbol(page, w.data(), {0, 0});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Kind, kGruppe);
    EXPECT_EQ(static_cast<TGruppe*>(placed)->Children.size(), 2u);
    EXPECT_FALSE(page.Elements()[0]->Selected);
    const TFloatRect r = placed->GetBounds(nullptr);
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);

    EXPECT_EQ(DropSymbol(page, {}, {0, 0}), nullptr);
    // A damaged stream leaves the page as it was.
    EXPECT_THROW(DropSymbol(page, w.data().left(9), {0, 0}), pf::Error);
    EXPECT_EQ(page.Elements().size(), 2u);
}

TEST(SymbolDrop, EachDropIsOneUndoStep)
{
    TEditor page;
    page.Elements().push_back(testlib::Symbol(0, 0, 10, 10));
    TBibo bibo;
    bibo.Elements().push_back(testlib::Symbol(0, 0, 100, 60));
    bibo.RebuildSymbolList();
    bibo.SelectSymbol(0);
    const QByteArray stream = bibo.WriteMarked();
    ASSERT_TRUE(page.Redo() == false);

    ASSERT_NE(DropSymbol(page, stream, {1000, 800}), nullptr);
    ASSERT_NE(DropSymbol(page, stream, {2000, 800}), nullptr);
    EXPECT_EQ(page.Elements().size(), 3u);
    EXPECT_EQ(page.UndoStack.size(), 2u);

    ASSERT_TRUE(page.Undo());
    EXPECT_EQ(page.Elements().size(), 2u);
    ASSERT_TRUE(page.Undo());
    ASSERT_EQ(page.Elements().size(), 1u);
    EXPECT_EQ(page.Elements()[0]->Kind, kBauteil);
    EXPECT_FALSE(page.Undo());
    ASSERT_TRUE(page.Redo());
    EXPECT_EQ(page.Elements().size(), 2u);

    // A new drop after an undo drops the redo history; a damaged stream or an
    // empty one adds no step.
    ASSERT_NE(DropSymbol(page, stream, {500, 500}), nullptr);
    EXPECT_TRUE(page.RedoStack.empty());
    const size_t steps = page.UndoStack.size();
    EXPECT_THROW(DropSymbol(page, stream.left(9), {0, 0}), pf::Error);
    EXPECT_EQ(DropSymbol(page, {}, {0, 0}), nullptr);
    EXPECT_EQ(page.UndoStack.size(), steps);
    EXPECT_TRUE(page.PreChangeSnapshot.isEmpty());
}

}  // namespace
}  // namespace wirla

namespace wirla {
namespace {

// A drag offered by another program may carry any bytes under the symbol
// type: damaged streams are refused, and whatever is accepted is dropped,
// dragged on and taken away again without harm.
TEST(SymbolDrop, DamagedStreamsFromOutsideDoNoHarm)
{
    TBibo bibo;
    TBauteil* p = testlib::AddFamily(bibo.Elements(), bibo.Elements().end(), 2);
    p->LibraryCaption = QStringLiteral("7400");
    LinkComponents(bibo.Elements(), 0);
    bibo.RebuildSymbolList();
    bibo.SelectSymbol(0);
    const QByteArray good = bibo.WriteMarked();
    ASSERT_GT(good.size(), 100);
    std::vector<QByteArray> cases;
    for (qsizetype n = 0; n < good.size(); n += 7)
        cases.push_back(good.left(n));
    for (qsizetype at = 0; at < good.size(); at += 3)
        for (char v : {char(0xFF), char(0x80), char(0x01)}) {
            QByteArray b = good;
            b[at] = v;
            cases.push_back(b);
        }
    int accepted = 0;
    for (const QByteArray& stream : cases) {
        TEditor page;
        try {
            if (DragSymbolOver(page, stream, {500, 500})) {
                ++accepted;
                DragSymbolOver(page, stream, {2500, 1500});
                EndSymbolDrag(page, accepted % 2 == 0);
            }
        } catch (const pf::Error&) {
            EXPECT_TRUE(page.Elements().empty());
            EXPECT_TRUE(page.UndoStack.empty());
        }
        QImage image(300, 200, QImage::Format_RGB32);
        pf::Canvas canvas(image);
        page.Render(canvas, QPoint(0, 0), 0.1, 0.1, QPoint(0, 0), false, false);
    }
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace wirla
