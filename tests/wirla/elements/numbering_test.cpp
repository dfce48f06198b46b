// Renumbering pages: prefixes start at 1, numbers that hand-numbered
// components show are skipped, numbering continues over the chosen pages,
// components in groups and bodies take part, tiles give the order.
#include "parts_fixture.h"
#include "wirla/elements/numbering.h"

#include <gtest/gtest.h>

using namespace wirla;
using namespace wirla::fixtures;

namespace {

class NumberingTest : public ::testing::Test {
protected:
    // Tests assign shared state that outlives a test body, so the reset runs after each one,
    // whether it passed or not.
    void TearDown() override { ResetState(); }
};

QStringList identifiers(const TElementList& list)
{
    // Texts come in the order of CollectComponents, not by number. The first test shows that
    // order: a group's child stands at the place of its group, and a host stands before the
    // component in its body.
    QStringList out;
    for (TBauteil* b : CollectComponents(list))
        out << b->DesignatorLabel->Text;
    return out;
}

// The starting numbers 7, 9, 5, 3, 1 and 4 are chosen to differ from most of the results, so
// labels left as they were fail the comparison.
TEST_F(NumberingTest, HandNumberedR2IsSkippedAndTheNextPageContinues)
{
    TPartsDoc doc;
    TElementList& p1 = doc.addPage(QStringLiteral("One"));
    doc.add(p1, {100, 100}, QStringLiteral("R"), 7, QStringLiteral("1k"));
    doc.add(p1, {100, 300}, QStringLiteral("R"), 2, QStringLiteral("1k"), false);
    // One resistor inside a group, one inside another component's body.
    auto group = std::make_unique<TGruppe>();
    doc.add(group->Children, {400, 100}, QStringLiteral("R"), 9, QStringLiteral("2k"));
    p1.push_back(std::move(group));
    TBauteil& host = doc.add(p1, {700, 100}, QStringLiteral("IC"), 5, QStringLiteral("LM358"));
    doc.add(host.Body->Children, {700, 300}, QStringLiteral("R"), 3, QStringLiteral("3k"));
    TElementList& p2 = doc.addPage(QStringLiteral("Two"));
    doc.add(p2, {100, 100}, QStringLiteral("R"), 1, QStringLiteral("1k"));
    doc.add(p2, {100, 300}, QStringLiteral("C"), 4, QStringLiteral("100n"));

    // The same records go into both calls, which is what carries the count from page to page. On
    // p1 the R counter gives 1, skips the hand-set 2, then gives 3 to the grouped resistor and 4
    // to the one in the body. IC counts on its own, and p2 goes on with R5 and C1.
    TAutoNumRecords records;
    NumberPage(p1, {}, records);
    EXPECT_EQ(identifiers(p1), (QStringList{"R1", "R2", "R3", "IC1", "R4"}));
    NumberPage(p2, {}, records);
    EXPECT_EQ(identifiers(p2), (QStringList{"R5", "C1"}));
    // A second run starts again at 1.
    TAutoNumRecords again;
    // Fresh records know nothing of p1, so the resistor that was R5 a moment ago becomes R1.
    NumberPage(p2, {}, again);
    EXPECT_EQ(identifiers(p2), (QStringList{"R1", "C1"}));
}

TEST_F(NumberingTest, TilesGiveColumnAndRowOrder)
{
    // Page 100 x 100 mm, tile 10 mm; components' centres lie near (x, y).
    struct Case {
        // Numbers follow the tiles while the labels are read in list order. With Columns the left
        // column goes first, top to bottom, so top left is R1, bottom left R2, top right R3 and
        // bottom right R4. With Rows the top right one becomes R2 and the bottom left one R3.
        TAutoNumberOrder order;
        QStringList expected;
    } cases[] = {
        {TAutoNumberOrder::None, {"R1", "R2", "R3", "R4"}},
        {TAutoNumberOrder::Columns, {"R4", "R3", "R2", "R1"}},
        {TAutoNumberOrder::Rows, {"R4", "R2", "R3", "R1"}},
    };
    for (const Case& c : cases) {
        TPartsDoc doc;
        TElementList& p = doc.addPage(QStringLiteral("P"));
        // In list order: bottom right, top right, bottom left, top left.
        for (TFloatPoint at : {TFloatPoint{500, 600}, TFloatPoint{500, 150}, TFloatPoint{100, 600}, TFloatPoint{100, 150}})
            doc.add(p, at, QStringLiteral("R"), 0, QStringLiteral("1k"));
        TAutoNumRecords records;
        // Stays at -1 if the progress callback is not called at all, which the check for at least
        // 0 then reports.
        int last = -1;
        // The page size is given in millimetres but the tile in drawing units of a tenth of that,
        // so y = 600 lies inside a page of 100 and a tile of 100 measures 10 mm.
        NumberPage(p, {100, 100, c.order, 100}, records, [&](int percent) { last = percent; });
        EXPECT_EQ(identifiers(p), c.expected) << int(c.order);
        EXPECT_GE(last, 0);
        EXPECT_LE(last, 100);
    }
}

TEST_F(NumberingTest, ComponentsOutsideThePageKeepTheirNumbers)
{
    TPartsDoc doc;
    TElementList& p = doc.addPage(QStringLiteral("P"));
    // The component is numbered automatically and still keeps R8, because its position lies off
    // the page. It takes no number from the count either, as the one on the page becomes R1.
    doc.add(p, {-900, -900}, QStringLiteral("R"), 8, QStringLiteral("1k"));
    doc.add(p, {100, 100}, QStringLiteral("R"), 9, QStringLiteral("1k"));
    // Both ways through the page are tried, with tiles and without. The second pass starts from R1
    // instead of R9 and must give the same result.
    for (auto order : {TAutoNumberOrder::None, TAutoNumberOrder::Columns}) {
        TAutoNumRecords records;
        NumberPage(p, {100, 100, order, 100}, records);
        EXPECT_EQ(identifiers(p), (QStringList{"R8", "R1"}));
    }
}

TEST_F(NumberingTest, NextNumberForAnInsertedComponent)
{
    TPartsDoc doc;
    TElementList& p = doc.addPage(QStringLiteral("P"));
    doc.add(p, {100, 100}, QStringLiteral("R"), 7, QStringLiteral("1k"), false);
    doc.add(p, {300, 100}, QStringLiteral("R"), 3, QStringLiteral("1k"));
    auto pasted = std::make_unique<TBauteil>();
    pasted->AutoNumbering = true;
    pasted->DesignatorPrefix = QStringLiteral("R");
    pasted->SetNumber(5);
    // The result is one above the highest R on the page, here the hand-set 7. Free numbers such as
    // 1 or 4 are not filled, and the 5 that the component brought along is dropped. The component
    // is not yet in the list at this point.
    AssignNextNumber(p, *pasted);
    EXPECT_EQ(pasted->DesignatorLabel->Text, QStringLiteral("R8"));
}

}  // namespace

namespace {

TEST_F(NumberingTest, InsertedComponentsTakeTheNextNumbersInTurn)
{
    TPartsDoc doc;
    TElementList& p = doc.addPage(QStringLiteral("P"));
    doc.add(p, {100, 100}, QStringLiteral("R"), 7, QStringLiteral("1k"), false);
    auto group = std::make_unique<TGruppe>();
    doc.add(group->Children, {300, 100}, QStringLiteral("C"), 3, QStringLiteral("1n"));
    p.push_back(std::move(group));
    // Counts top-level elements, so R7 and the group make 2. Elements from this index on are the
    // inserted ones, and it must be taken before they are appended.
    const size_t first = p.size();
    // Pasted: R5 and R1 (automatic), C9 (by hand), C1 (automatic).
    doc.add(p, {500, 100}, QStringLiteral("R"), 5, QStringLiteral("1k"));
    doc.add(p, {700, 100}, QStringLiteral("R"), 1, QStringLiteral("1k"));
    doc.add(p, {900, 100}, QStringLiteral("C"), 9, QStringLiteral("1n"), false);
    doc.add(p, {1100, 100}, QStringLiteral("C"), 1, QStringLiteral("1n"));
    // R goes on from 7 with R8 and R9. The grouped C3 alone would lead to C4, but the inserted C9
    // keeps its number and counts as taken, so the last one becomes C10.
    AssignNextNumbers(p, first);
    EXPECT_EQ(identifiers(p), (QStringList{"R7", "C3", "R8", "R9", "C9", "C10"}));
}

}  // namespace
