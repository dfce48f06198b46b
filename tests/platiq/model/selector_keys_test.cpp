// The selector's keys, key texts and groups.
#include "platiq/model/selector_keys.h"

#include "model_test_support.h"

using namespace plq;

namespace {

using SelectorTest = ModelTest;

// Keeps the group order, so one comparison covers sorting, grouping and counts at once, as a title
// ends in its number of elements.
std::vector<QString> Titles(const std::vector<TSelectorGroup>& groups)
{
    std::vector<QString> t;
    for (const TSelectorGroup& g : groups)
        t.push_back(g.Title);
    return t;
}

TEST_F(SelectorTest, DrillsAreGroupedByHundredthsOfAMillimetreOrTenthsOfAMil)
{
    // The last two arguments of mt::Pad are radii at 10000 units per millimetre: a drill radius of
    // 4000 is 0.80 mm, and 4025 is 0.805 mm, which joins the 0.80 group. In mil the same drills
    // are 31.496 and 31.693, which tenths of a mil keep apart.
    TObjektList list;
    list.Add(mt::Pad(0, 0, 8000, 4000));
    list.Add(mt::Pad(0, 0, 8000, 4025));  // 0.805 mm
    list.Add(mt::Pad(0, 0, 8000, 5000));
    EXPECT_EQ(Titles(BuildSelectorGroups(list, SelAllPads, 0, SelCopper, false, 0)),
              (std::vector<QString>{"0.80 mm   x 2", "1.00 mm   x 1"}));
    EXPECT_EQ(Titles(BuildSelectorGroups(list, SelAllPads, 0, SelCopper, true, 0)),
              (std::vector<QString>{"31.5 mil   x 1", "31.7 mil   x 1", "39.4 mil   x 1"}));
}

TEST_F(SelectorTest, SmdPadsOfEitherOrientationShareAGroup)
{
    TObjektList list;
    list.Add(mt::Smd(0, 0, 15000, 20000));
    list.Add(mt::Smd(0, 0, 20000, 15000));
    // Both sizes make one key with the smaller side first, and the group points to its elements in
    // list order.
    const auto groups = BuildSelectorGroups(list, SelSmdPads, 0, SelCopper, false, 1);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Title, QStringLiteral("1.50 x 2.00 mm   x 2"));
    EXPECT_EQ(groups[0].Elements, (std::vector<TObjekt*>{list[0], list[1]}));
}

TEST_F(SelectorTest, KeysOfEqualXAreListedLaterFirst)
{
    // The 0.50 mm pad comes first although it was added last. Of the two pads with X 1.00, the one
    // added second is listed ahead of the one added first.
    TObjektList list;
    list.Add(mt::Smd(0, 0, 10000, 30000));
    list.Add(mt::Smd(0, 0, 10000, 20000));
    list.Add(mt::Smd(0, 0, 5000, 20000));
    EXPECT_EQ(Titles(BuildSelectorGroups(list, SelSmdPads, 0, SelCopper, false, 0)),
              (std::vector<QString>{"0.50 x 2.00 mm   x 1", "1.00 x 2.00 mm   x 1", "1.00 x 3.00 mm   x 1"}));
}

TEST_F(SelectorTest, TextContentKeepsTheFirstSpellingMet)
{
    TObjektList list;
    for (const char* t : {"GND", "gnd", "VCC", "GND"}) {
        auto o = mt::Text(0, 0, {{mt::P(0, 0), mt::P(1000, 0)}}, 0, 2);
        o->Text = QString::fromLatin1(t);
        list.Add(std::move(o));
    }
    const auto groups = BuildSelectorGroups(list, SelTexts, 2, SelSilkOutline, false, 0);
    EXPECT_EQ(Titles(groups), (std::vector<QString>{"\"GND\"   x 2", "\"VCC\"   x 1"}));
    // The element at index 1, spelled gnd, is in neither group: it gets no title of its own and is
    // not counted under GND, so the groups hold three of the four texts.
    EXPECT_EQ(groups[0].Elements, (std::vector<TObjekt*>{list[0], list[3]}));
}

TEST_F(SelectorTest, LayerFilterAndHiddenLabels)
{
    TObjektList list;
    auto silk = mt::Text(0, 0, {{mt::P(0, 0), mt::P(1000, 0)}}, 0, 2);
    auto copper = mt::Text(0, 0, {{mt::P(0, 0), mt::P(1000, 0)}}, 0, 1);
    auto hidden = mt::Text(0, 0, {{mt::P(0, 0), mt::P(1000, 0)}}, 0, 2);
    hidden->Form = 1;   // identifier label
    hidden->Fill = 0;   // not visible
    TObjekt* s = list.Add(std::move(silk));
    TObjekt* c = list.Add(std::move(copper));
    TObjekt* h = list.Add(std::move(hidden));
    // The checks on this label below mean nothing unless Form 1 with Fill 0 really counts as
    // hidden, hence the assertion.
    ASSERT_TRUE(IsHiddenComponentText(*h));
    EXPECT_TRUE(PassesLayerFilter(*c, SelCopper));
    EXPECT_FALSE(PassesLayerFilter(*s, SelCopper));
    EXPECT_TRUE(PassesLayerFilter(*s, SelSilkOutline));
    // A hidden label fails even the filter for all layers, so it is missing from the group built
    // below.
    EXPECT_FALSE(PassesLayerFilter(*h, SelAllLayers));
    const auto groups = BuildSelectorGroups(list, SelTexts, 0, SelAllLayers, false, 0);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Elements, (std::vector<TObjekt*>{s, c}));
}

TEST_F(SelectorTest, ShapesTracksAndVias)
{
    TObjektList list;
    list.Add(mt::Pad(0, 0, 8000, 4000, PadSquare));
    auto via = mt::Pad(0, 0, 6000, 3000);
    via->Via = 1;
    list.Add(std::move(via));
    list.Add(mt::Track({mt::P(0, 0), mt::P(1000, 0)}, 2540));
    list.Add(mt::Ring(0, 0, 20000, 18000));
    // The via counts as a round pad here, next to the square one; language 2 gives French titles.
    EXPECT_EQ(Titles(BuildSelectorGroups(list, SelAllPads, 3, SelCopper, false, 2)),
              (std::vector<QString>{"Circulaire   x 1", "Carré   x 1"}));
    EXPECT_EQ(Titles(BuildSelectorGroups(list, SelVias, 1, SelCopper, false, 0)),
              (std::vector<QString>{"0.30 mm   x 1"}));
    // A ring is listed among the tracks by its line width: radii 20000 and 18000 leave 2000 units,
    // 0.20 mm.
    EXPECT_EQ(Titles(BuildSelectorGroups(list, SelTracks, 0, SelCopper, false, 0)),
              (std::vector<QString>{"0.20 mm   x 1", "0.25 mm   x 1"}));
}

TEST_F(SelectorTest, AutoZoomShares)
{
    // The table starts at position 1; its steps widen from 4 percent at the start to 27 at the
    // end.
    const int expected[] = {2, 6, 11, 16, 22, 29, 38, 49, 65, 92};
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(SelectorZoomPercent(p), expected[p - 1]) << p;
}

}  // namespace
