// The grid-key dialog: rows from the keys, changes through the grid dialog,
// OK keeps them and Cancel does not.
#include "platiq/model/view_state.h"
#include "platiq/panels/raster_hotkeys_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace plq;

TEST(RasterHotkeysDlg, ChangedRowsReachTheKeysOnlyOnOk)
{
    ResetState();
    const auto defaults = G.GridHotkeys;
    {
        TRasterHotkeysDlg dlg;
        EXPECT_EQ(dlg.Labels[0]->text(), "2.54 mm");
        EXPECT_EQ(dlg.Labels[4]->text(), QString::fromUtf8("158.75 µm"));
        QString preset;
        dlg.AskGrid = [&](const QString& p) {
            preset = p;
            return 10000505;  // 0.5 mm
        };
        dlg.Buttons[2]->click();
        EXPECT_EQ(preset, "0.635 mm");
        EXPECT_EQ(dlg.Labels[2]->text(), "0.5 mm");
        dlg.CancelBtn->click();
        EXPECT_EQ(G.GridHotkeys, defaults);
    }
    {
        TRasterHotkeysDlg dlg;
        dlg.AskGrid = [](const QString&) { return 0; };  // the grid dialog cancelled
        dlg.Buttons[0]->click();
        EXPECT_EQ(dlg.Tag(0), defaults[0]);
        dlg.AskGrid = [](const QString&) { return 30010004; };
        dlg.Buttons[8]->click();
        dlg.OKBtn->click();
        EXPECT_EQ(G.GridHotkeys[8], 30010004);
        EXPECT_EQ(G.GridHotkeys[0], defaults[0]);
    }
    ResetState();
}
