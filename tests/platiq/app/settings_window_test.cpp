// The settings file as the assembled window shows and keeps it: what is read
// at start is on the screen from the first frame, and what the user changes
// in the window is in the file after closing.
#include "assembled_support.h"

#include "platiq/editor/makro_panel.h"
#include "platiq/editor/panel_splitter.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/undo.h"
#include "platiq/model/vector_text.h"
#include "platiq/panels/options_dlg.h"
#include "../panels/on_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

using namespace plq;

namespace {

// The tool panel's five sizes as shown, in board units.
std::array<int32_t, 5> ShownSizes(TForm1& f)
{
    // A spin edit reports a float in millimetres, and one millimetre is 10000 board units. 1.2f is
    // slightly more than 1.2 as a double, so the product is rounded: 12000.0005 becomes 12000 and
    // can be compared exactly.
    std::array<int32_t, 5> mm{};
    for (size_t i = 0; i < 5; ++i)
        mm[i] = num::rndClamp(double(f.ToolSpinEdits[i]->GetValue()) * 10000);
    return mm;
}

void Drag(QWidget* w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    // A move is not caused by a button, so the button argument is NoButton, while the left button
    // is given as held down. The event is sent synchronously, so the widget has handled the move
    // before the release follows. Both points are in the widget's own coordinates.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace

class SettingsWindow : public AssembledTest {};

TEST_F(SettingsWindow, ANewInstallationStartsWithTheStandardToolSizes)
{
    // No settings file is written first, so what shows here are the built-in defaults.
    Start();
    EXPECT_EQ(ShownSizes(f()), (std::array<int32_t, 5>{8000, 18000, 6000, 9000, 18000}))
        << "track 0.8 mm, pad 1.8 / 0.6 mm, SMD pad 0.9 x 1.8 mm";
    EXPECT_EQ(f().LastTrackWidth, 8000);
    EXPECT_EQ(G.TrackWidth, 8000);
    EXPECT_TRUE(f().MakroPanel->CB_Bauteil->isChecked());
    Quit();
    // Setting is asked after Quit, because the test is about what closing leaves in the file.
    EXPECT_EQ(Setting("Settings", "Track"), "8000");
    EXPECT_EQ(Setting("Settings", "Circle2"), "6000");
    EXPECT_EQ(Setting("Settings", "SMDX"), "9000");
    EXPECT_EQ(Setting("Optionen", "MakroBreite"), "176");
    // 124 unless the list's controls need more; what the panel has is kept.
    EXPECT_GE(Setting("Optionen", "BauteileBreite").toInt(), 124);
}

TEST_F(SettingsWindow, WhatTheFileSaysShowsFromTheFirstFrameAndWhatTheUserSetsIsKept)
{
    // The file must be in place before Start reads it. The values differ from the standard ones,
    // 12000 against 8000 for the track, so a default shown by mistake would fail the checks.
    WriteSettingsFile("[Optionen]\n"
                      "Transparent=1\nFang=0\nGummiband=2\nBauteil=0\nBezWertFlip=0\n"
                      "Hotkeys=Z_PSRQFNTCAXMVO\n"
                      "Makro=1\nBauteile=1\nMakroBreite=260\nMakroHoehe=300\nBauteileBreite=210\n"
                      "[Settings]\nTrack=12000\nCircle1=25000\nCircle2=9000\nSMDX=11000\nSMDY=22000\n");
    // With false as second argument the delayed part of the start-up is left out. The test looks
    // at the window in that state and calls RunSplash itself further down.
    TForm1& w = Start(0, false);
    // Before the delayed start-up: the first frame.
    EXPECT_EQ(ShownSizes(w), (std::array<int32_t, 5>{12000, 25000, 9000, 11000, 22000}));
    EXPECT_EQ(w.LastPadDiameter, 25000);
    EXPECT_EQ(w.LastDrill, 9000);
    EXPECT_EQ(w.LastSmdY, 22000);
    QAction* transparent = w.Action("TB_Transparent");
    EXPECT_TRUE(transparent->isChecked()) << "layers paint transparent and the button says so";
    EXPECT_FALSE(w.SB_Fang->isChecked());
    EXPECT_EQ(w.SB_Gummiband->accessibleDescription(), "2");
    EXPECT_FALSE(w.MakroPanel->CB_Bauteil->isChecked());
    EXPECT_EQ(G.BezWertFlip, 0);
    // The second character of the Hotkeys entry is an underscore, so it has to survive reading
    // like a letter.
    EXPECT_EQ(G.ToolHotkeys[1], '_') << "the 15 characters as they stand";

    RunSplash();
    // The panel sizes are checked after the delayed start-up, not at the first frame.
    EXPECT_EQ(w.findChild<QWidget*>("P_Makro")->width(), 260);
    EXPECT_EQ(w.MakroPanel->P_MakroPanel->height(), 300);
    EXPECT_EQ(w.findChild<QWidget*>("P_Bauteile")->width(), 210);
    EXPECT_TRUE(w.Splitter1->isVisible());
    EXPECT_TRUE(w.Splitter2->isVisible());

    // The first click on the transparency button takes it off.
    transparent->trigger();
    EXPECT_EQ(G.TransparentLayers, 0);

    // A track width typed and confirmed in the panel.
    w.Action("SB_Line")->trigger();
    // The first of the five spin edits is the track width, which the file set to 12000 units, or
    // 1.2 mm.
    TPlqSpinEdit* width = w.ToolSpinEdits[0];
    EXPECT_FLOAT_EQ(width->GetValue(), 1.2f);
    // The edit field can take the keyboard focus only in an active window, so the test stops here
    // if activation fails.
    ASSERT_TRUE(ShowActive(w));
    width->Edit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(width->Edit()->hasFocus());
    // The old text is selected so that the typed digits replace it instead of being added to it.
    width->Edit()->selectAll();
    QTest::keyClicks(width->Edit(), "1.35");
    QTest::keyClick(width->Edit(), Qt::Key_Return);
    EXPECT_EQ(w.LastTrackWidth, 13500);
    // Panels made wider or taller with their bars.
    const int makro = w.Splitter1->PanelSize();
    // From x 2 to x -38 is 40 pixels to the left, and the panel grows by that much. The bar below
    // is pulled 50 pixels up and its panel grows by 50.
    Drag(w.Splitter1, QPoint(2, 100), QPoint(-38, 100));
    EXPECT_EQ(w.Splitter1->PanelSize(), makro + 40);
    const int preview = w.MakroPanel->Splitter3->PanelSize();
    Drag(w.MakroPanel->Splitter3, QPoint(20, 2), QPoint(20, -48));
    EXPECT_EQ(w.MakroPanel->Splitter3->PanelSize(), preview + 50);
    w.MakroPanel->CB_Bauteil->click();
    Quit();

    EXPECT_EQ(Setting("Settings", "Track"), "13500");
    // Entries the user did not touch must come back from the window unchanged, next to the ones
    // that were edited.
    EXPECT_EQ(Setting("Settings", "Circle1"), "25000");
    EXPECT_EQ(Setting("Settings", "SMDY"), "22000");
    EXPECT_EQ(Setting("Optionen", "Transparent"), "0");
    EXPECT_EQ(Setting("Optionen", "Bauteil"), "1");
    EXPECT_EQ(Setting("Optionen", "BezWertFlip"), "0");
    EXPECT_EQ(Setting("Optionen", "Fang"), "0");
    EXPECT_EQ(Setting("Optionen", "MakroBreite"), QString::number(makro + 40));
    EXPECT_EQ(Setting("Optionen", "MakroHoehe"), QString::number(preview + 50));
    EXPECT_EQ(Setting("Optionen", "BauteileBreite"), "210");
    EXPECT_EQ(Setting("Optionen", "Hotkeys"), "Z_PSRQFNTCAXMVO");

    // And the next start shows it all again.
    TForm1& again = Start();
    // This second window gets its values from the file the first one wrote when it closed.
    EXPECT_EQ(ShownSizes(again)[0], 13500);
    EXPECT_EQ(again.findChild<QWidget*>("P_Makro")->width(), makro + 40);
    EXPECT_TRUE(again.MakroPanel->CB_Bauteil->isChecked());
}

TEST_F(SettingsWindow, ClosingBeforeTheDelayedStartKeepsThePanelsOfTheFile)
{
    WriteSettingsFile("[Optionen]\nMakro=0\nSelector=1\nMakroBreite=333\nBauteileBreite=222\n");
    Start(0, false);
    // With the timer stopped the delayed start-up cannot run before closing. The saved sizes must
    // then be those read from the file, not whatever the unfinished panels measure.
    f().SplashTimer->stop();
    Quit();
    EXPECT_EQ(Setting("Optionen", "Makro"), "0");
    EXPECT_EQ(Setting("Optionen", "Selector"), "1");
    EXPECT_EQ(Setting("Optionen", "MakroBreite"), "333");
    EXPECT_EQ(Setting("Optionen", "BauteileBreite"), "222");
}

TEST_F(SettingsWindow, TheLabelFlipOptionReachesTheMacroLibraryAtOnce)
{
    Start();
    ASSERT_EQ(G.BezWertFlip, 1);
    // A macro preview: a component with its identifier reading left to right.
    const auto preview = [] {
        // The old preview is cleared first, so each call starts with an unturned label. The list
        // takes ownership, and the returned label pointer is good until the next Clear.
        G.MakroObjekte.Clear();
        auto pad = NewObjekt();
        InitSmdPad(*pad, MakeFPoint(0, 0), 10000, 6000, 1);
        // Pad and label share component id 1, which makes them one component when the library
        // turns them.
        pad->ComponentId = 1;
        G.MakroObjekte.Add(std::move(pad));
        auto label = NewObjekt();
        InitText(*label, MakeFPoint(0, 20000), QStringLiteral("R1"), 0, 10000, 1, 1, 2, false, false);
        label->Form = 1;
        label->ComponentId = 1;
        BuildTextStrokes(*label, false);
        return G.MakroObjekte.Add(std::move(label));
    };
    // Two clicks make half a turn. The remainder by 360 lets a label that ended at 360 count as
    // upright, like one at 0.
    const auto turnedTwice = [this](TObjekt* label) {
        f().MakroPanel->SB_MakroRotierenClick();
        f().MakroPanel->SB_MakroRotierenClick();
        return label->Param % 360;
    };
    EXPECT_EQ(turnedTwice(preview()), 0) << "upside down, so it flips back upright";

    // Taken off in the settings dialog: the library follows at once.
    OnDialog<TOptionsDlg> untick([](TOptionsDlg& d) {
        // The handler has to be set up before the action is triggered below. The count in seen
        // then proves that the dialog really opened and was answered once.
        d.CB_BezWertFlip->setChecked(false);
        d.OKBtn->click();
    });
    f().Action("Grundeinstellungen1")->trigger();
    ASSERT_EQ(untick.seen, 1);
    EXPECT_EQ(G.BezWertFlip, 0);
    EXPECT_EQ(turnedTwice(preview()), 180) << "no flip any more";
    G.MakroObjekte.Clear();
    Quit();
    EXPECT_EQ(Setting("Optionen", "BezWertFlip"), "0");
}

TEST_F(SettingsWindow, PanelSizesFromAnotherScreenFitTheWindow)
{
    // Sizes no window of this one's size can hold, and sizes below what the
    // panels' controls need.
    WriteSettingsFile("[Optionen]\nMakro=1\nBauteile=1\nMakroBreite=100000\nMakroHoehe=-7\nBauteileBreite=3\n");
    TForm1& w = Start();
    const int room = w.centralWidget()->width();
    EXPECT_LE(w.Splitter1->PanelSize(), room - 100);
    EXPECT_GT(w.PaintBox1->width(), 50) << "the board view keeps its room";
    // A height of -7 must be raised to at least what the panel's controls ask for.
    EXPECT_GE(w.MakroPanel->Splitter3->PanelSize(), w.MakroPanel->P_MakroPanel->minimumSizeHint().height());
    EXPECT_GE(w.Splitter2->PanelSize(), 120);
    Quit();
    // The fitted sizes are what gets saved, so the impossible numbers do not stay in the file.
    EXPECT_LT(Setting("Optionen", "MakroBreite").toInt(), 100000);
    EXPECT_GT(Setting("Optionen", "MakroHoehe").toInt(), 0);
}
