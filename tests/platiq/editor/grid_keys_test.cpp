// Grid tags, user grids and the grid keys.
#include "platform/ini_file.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/grid_keys.h"

#include <gtest/gtest.h>

using namespace plq;

TEST(GridTags, DecodeToMillimetres)
{
    // The non-zero rows fit one layout: the first digit picks the unit (1 mm, 2 µm, 3 mil), the
    // next six hold the number, and a last digit n from 2 to 5 divides it by 10^(7-n), while 0
    // leaves it whole. So 10005085 is 508 / 100 = 5.08 mm, and 30010004 is 1000 / 1000 = 1 mil =
    // 0.0254 mm. The tags 5 and -1 give 0.
    const struct {
        int32_t tag;
        double mm;
    } cases[] = {
        {10000105, 0.1},     {10000010, 1},        {30010004, 0.0254},   {10005085, 5.08},
        {10002545, 2.54},    {23968753, 0.0396875}, {10158752, 0.15875}, {10000104, 0.01},
        {20793754, 0.079375}, {5, 0},              {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TForm1::GridTagValue(c.tag), c.mm, 1e-12) << c.tag;
}

TEST(GridTags, FormattedInTheDisplayUnit)
{
    // Values come in units of 1/10000 mm, so 25400 is 2.54 mm. In the metric display 0.15875 mm is
    // written in µm, but 0.3175 mm stays in mm.
    EXPECT_EQ(TForm1::FormatGridValue(false, 25400), "2.54 mm");
    EXPECT_EQ(TForm1::FormatGridValue(true, 25400), "100 mil");
    EXPECT_EQ(TForm1::FormatGridValue(false, 1587.5), QString::fromUtf8("158.75 µm"));
    EXPECT_EQ(TForm1::FormatGridValue(false, 3175), "0.3175 mm");
}

TEST(UserGrids, AddedInOrderDuplicatesAppliedAndKeptInTheSettings)
{
    TUserGrids grids;
    EXPECT_EQ(grids.Add(10000205).Index, 0);  // 0.2 mm
    EXPECT_EQ(grids.Add(10000505).Index, 1);  // 0.5 mm
    // The list is kept by size, not by time of adding, so this one lands between the other two.
    const TUserGrids::TAdded between = grids.Add(10000305);  // 0.3 mm
    EXPECT_EQ(between.Index, 1);
    EXPECT_EQ(between.Apply, 10000305);
    // 0.2 mm written another way (200 um) is there already.
    const TUserGrids::TAdded dup = grids.Add(20002000);
    // -1 says that nothing was inserted; Apply names the equal tag already in the list, so the
    // caller can still switch to that grid.
    EXPECT_EQ(dup.Index, -1);
    EXPECT_EQ(dup.Apply, 10000205);
    EXPECT_EQ(grids.Tags, (std::vector<int32_t>{10000205, 10000305, 10000505}));

    pf::IniFile ini;
    ini.WriteInteger("R_POPUP", "T7", 10001005);  // a stale key goes with the section
    grids.Save(ini);
    // Keys count from T0, so T1 holds the second grid.
    EXPECT_EQ(ini.ReadString("R_POPUP", "T1", ""), "10000305");
    EXPECT_FALSE(ini.ValueExists("R_POPUP", "T7"));
    TUserGrids loaded;
    loaded.Load(ini);
    EXPECT_EQ(loaded.Tags, grids.Tags);
    EXPECT_TRUE(loaded.Remove(10000305));
    EXPECT_FALSE(loaded.Remove(10000305));
}

TEST(GridKeys, HalfGridSpaceZoomAndRepeatedKeys)
{
    // legend shown, shift, ctrl, halved -> step
    EXPECT_EQ(HalfGridStep(true, true, false, false), 1);
    EXPECT_EQ(HalfGridStep(false, true, false, false), 0);  // legend hidden
    EXPECT_EQ(HalfGridStep(true, true, true, true), -1);    // Ctrl while Shift held
    EXPECT_EQ(HalfGridStep(true, false, false, true), -1);
    EXPECT_EQ(HalfGridStep(true, true, false, true), 0);

    // Key 3 twice: the second press changes nothing.
    const double value = TForm1::GridTagValue(10006354) * 10000;
    // 10006354 is 0.635 mm, so the key asks for 6350 in place of 12700.
    EXPECT_TRUE(GridKeyChangesGrid(12700, value));
    EXPECT_FALSE(GridKeyChangesGrid(value, value));

    EXPECT_FALSE(SpaceZoomAllowed(ModeText, false));
    EXPECT_FALSE(SpaceZoomAllowed(ModeTrack, true));
    EXPECT_TRUE(SpaceZoomAllowed(ModeTrack, false));
    EXPECT_EQ(SpaceZoomReturnButton(ModeTrack), "SB_Line");
    EXPECT_EQ(SpaceZoomReturnButton(ModePlaceGroup), "SB_Standard");
    EXPECT_EQ(ShiftLegendText(true, 1), " = Capture off   ");
    EXPECT_EQ(ShiftLegendText(false, 2), " = 1/2 grille   ");
}
