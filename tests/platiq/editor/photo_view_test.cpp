// The photo view's colours: one owner of the user's table.
#include "editor_test_support.h"
#include "platform/ini_file.h"
#include "platiq/editor/color_schemes.h"
#include "platiq/editor/photo_view.h"
#include "platiq/model/objekt_paint.h"

#include <QComboBox>
#include <QRadioButton>

using namespace plq;

namespace {

class PhotoViewTest : public EditorTest {
protected:
    void TearDown() override
    {
        // Runs before the base teardown. A failed ASSERT can leave a test before its SwitchOff,
        // and the photo colours live in globals that the next test would inherit.
        EndPhotoColors();
        EditorTest::TearDown();
    }
};

TEST_F(PhotoViewTest, OnAndOffRestoresAllTwelveColours)
{
    TColorTable user;
    // Each entry gets a different colour, from 0x010203 for entry 0 to 0x0A141E for entry 9, so a
    // swapped or lost entry shows up in the final comparison.
    for (size_t i = 0; i < user.size(); ++i)
        user[i] = TColor(0x010203 * (i + 1));
    SetActiveColors(user);
    TRealAnsichtDlg dlg;
    int changed = 0, switching = 0;
    dlg.OnChanged = [&] {
        ++changed;
        // Sums the flag as seen inside the callback. It is set for the notification from SwitchOn
        // but not for the later change of side, so the sum stays 1 while changed reaches 2.
        switching += dlg.Switching;
    };
    dlg.SwitchOn(nullptr);
    dlg.SwitchOn(nullptr);  // twice in one direction: nothing
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(switching, 1);
    EXPECT_EQ(G.Colors[0], 0x167516u);
    EXPECT_EQ(G.Colors[1], 0x00BE00u);
    EXPECT_EQ(G.Colors[3], 0x191919u);
    // Entry 9 has no photo colour and keeps the user's.
    EXPECT_EQ(G.Colors[9], user[9]);

    dlg.RB_K2->setChecked(true);  // the bottom side: entries 1..4 change
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(switching, 1);
    EXPECT_EQ(G.Colors[1], 0x191919u);
    EXPECT_EQ(G.Colors[3], 0x00BE00u);
    EXPECT_EQ(G.Colors[4], 0xE6E6E6u);
    dlg.CB_LS->setCurrentIndex(2);  // "---": pads like copper under the mask
    EXPECT_EQ(PhotoView.FinishColor, dlg.MaskColor);

    dlg.SwitchOff();
    EXPECT_EQ(G.Colors, user);
    EXPECT_EQ(G.RealAnsichtOn, 0);
}

TEST_F(PhotoViewTest, SchemeChangesWhileOnReachTheUserTableNeverThePhotoColours)
{
    LoadColorSchemes();
    SelectActiveScheme(1);
    // Copied before switching on, while G.Colors still holds the user's own colours.
    const TColorTable before = G.Colors;
    TRealAnsichtDlg dlg;
    dlg.SwitchOn(nullptr);
    {
        // The options dialog opened while the photo view is on.
        TColorOptions options(1);
        EXPECT_EQ(options.DialogColors(), before);
        TColorTable edited = options.DialogColors();
        edited[1] = 0x123456;
        edited[10] = 0x654321;
        // Entry 1 is covered by a photo colour and entry 10 is not, so only the edit of entry 10
        // appears on screen.
        options.PreviewOptionColors(edited);
        EXPECT_EQ(G.Colors[1], 0x00BE00u);  // the photo colour stays on screen
        EXPECT_EQ(G.Colors[10], 0x654321u);
        options.Accept();
    }
    TColorTable stored;
    ASSERT_TRUE(ReadUserColorFile(UserColorFileName(G.SettingsDir, 1), stored));
    EXPECT_EQ(stored[1], 0x123456u);
    // An entry nobody edited must be stored with the user's colour, not with the photo colour
    // shown at that moment.
    EXPECT_EQ(stored[0], before[0]);
    dlg.SwitchOff();
    EXPECT_EQ(G.Colors, stored);
}

TEST_F(PhotoViewTest, SettingsReadSilentlyAndWrittenOnSwitchOff)
{
    pf::IniFile ini;
    ini.WriteInteger("RealAnsicht", "PL_Color", 2);
    ini.WriteBool("RealAnsicht", "XRay", false);
    // Set before the dialog is built, since its combo box already shows the stored index right
    // after construction.
    G.SettingsIni = &ini;
    TRealAnsichtDlg dlg;
    int changed = 0;
    dlg.OnChanged = [&] { ++changed; };
    EXPECT_EQ(dlg.CB_Platine->currentIndex(), 2);
    EXPECT_EQ(changed, 0);
    dlg.SwitchOn(nullptr);
    EXPECT_EQ(G.Colors[0], 0x16749Cu);
    EXPECT_EQ(PhotoView.XRay, 0);
    dlg.CB_Platine->setCurrentIndex(1);
    dlg.SwitchOff();
    // The default -1 would reveal a key that is missing.
    EXPECT_EQ(ini.ReadInteger("RealAnsicht", "PL_Color", -1), 1);
    // The global points to a local object and must not outlive it.
    G.SettingsIni = nullptr;
}

}  // namespace
