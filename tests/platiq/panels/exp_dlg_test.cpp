/*
 * Drives the bitmap export dialog through its controls and checks the size estimate, the question
 * before a large bitmap, the round trip through the settings and the captions. Board size, slider
 * position and colour choice go in; pixel counts, a memory figure and label texts come out, and
 * FormCloseQuery then decides from the stored memory figure whether to ask. The language is read
 * from the global G, so the tests that vary it set it before they construct a dialog.
 */
#include "platform/ini_file.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/panels/exp_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

using namespace plq;

using ExportDlgTest = EditorTest;

// Each side is mm / 25.4 x dpi, rounded. The pixel product is then rounded to whole units of 1024
// before the colour depth counts: times 3 in colour, divided by 8 with the fraction dropped in
// black and white. The order shows in the third case: 630 x 394 = 248220 pixels give 242.4, so
// 242, and 242 x 3 = 726, while rounding last would give 727.
TEST_F(ExportDlgTest, EstimatesSizeAndMemoryFromBoardResolutionAndColour)
{
    struct Case {
        float w, h;
        int position;
        bool colour;
        int px, py, kb;
        const char* original;
        const char* dpi;
    } cases[] = {
        {160, 100, 6, true, 3780, 2362, 26157, "160.0 mm x 100.0 mm", "600 dpi"},
        {160, 100, 6, false, 3780, 2362, 1089, "160.0 mm x 100.0 mm", "600 dpi"},
        {160, 100, 1, true, 630, 394, 726, "160.0 mm x 100.0 mm", "100 dpi"},
        // Fewer than 7680 pixels in black and white: round(pixels / 1024) <= 7, so 0 kB.
        {2, 2, 12, false, 94, 94, 1, "2.0 mm x 2.0 mm", "1200 dpi"},
        {1.5f, 1.5f, 12, false, 71, 71, 0, "1.5 mm x 1.5 mm", "1200 dpi"},
        {500, 500, 12, true, 23622, 23622, 1634763, "500.0 mm x 500.0 mm", "1200 dpi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.original);
        TExportDlg dlg;
        dlg.WidthMM = c.w;
        dlg.HeightMM = c.h;
        // The slider counts in hundreds of dpi: position 6 is 600 dpi, 12 is 1200 dpi.
        dlg.TrackBar->setValue(c.position);
        (c.colour ? dlg.RB_Farbe : dlg.RB_SW)->setChecked(true);
        // Called directly because a Qt slider or radio button sends no signal when it is set to
        // the state it already has, so a case could otherwise read figures from before its sizes
        // were set.
        dlg.UpdateEstimate();
        EXPECT_EQ(dlg.PixelWidth, c.px);
        EXPECT_EQ(dlg.PixelHeight, c.py);
        EXPECT_EQ(dlg.MemoryKB, c.kb);
        EXPECT_EQ(dlg.L_Original->text(), QString::fromLatin1(c.original));
        EXPECT_EQ(dlg.L_dpi->text(), QString::fromLatin1(c.dpi));
        EXPECT_EQ(dlg.L_Pixel->text(), QStringLiteral("%1 x %2").arg(c.px).arg(c.py));
        EXPECT_EQ(dlg.L_Speicher->text(), QStringLiteral("%1 kB").arg(c.kb));
    }
}

TEST_F(ExportDlgTest, TheSliderAndTheColourChoiceUpdateTheFigures)
{
    // No call to UpdateEstimate here: the figures have to follow from the signals of the controls
    // alone. The sizes come first so that the signals find a board to compute with.
    TExportDlg dlg;
    dlg.WidthMM = 160;
    dlg.HeightMM = 100;
    dlg.TrackBar->setValue(6);
    dlg.RB_Farbe->setChecked(true);
    EXPECT_EQ(dlg.MemoryKB, 26157);
    dlg.RB_SW->click();
    EXPECT_EQ(dlg.MemoryKB, 1089);
    dlg.TrackBar->setValue(3);
    EXPECT_EQ(dlg.L_dpi->text(), QStringLiteral("300 dpi"));
    EXPECT_EQ(dlg.PixelWidth, 1890);
}

// The limit is exclusive: 25000 kB closes without a question, 25001 kB asks. Once asked, Ok lets
// the dialog close and Cancel keeps it open.
TEST_F(ExportDlgTest, OnlyALargeBitmapAsksBeforeOk)
{
    struct Case {
        int language;
        int32_t memory;
        pf::ui::MsgButton answer;
        bool closes;
        const char* firstLine;  // nullptr: no question
    } cases[] = {
        {0, 25000, pf::ui::Ok, true, nullptr},
        {0, 25001, pf::ui::Cancel, false, "Das erstellen von so großen Bitmaps kann das System instabil"},
        {1, 26157, pf::ui::Ok, true, "You are about to create a large bitmap."},
        {2, 26157, pf::ui::Cancel, false, "Vous êtes sur le point de créer une très grande image."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory);
        G.Language = uint8_t(c.language);
        pf::ui::ScopedMsgResponder boxes(c.answer);
        TExportDlg dlg;
        // Set by hand, without a board or a slider position, so the limit can be hit to the exact
        // kilobyte.
        dlg.MemoryKB = c.memory;
        EXPECT_EQ(dlg.FormCloseQuery(), c.closes);
        if (!c.firstLine) {
            EXPECT_TRUE(boxes.requests().empty());
            continue;
        }
        ASSERT_EQ(boxes.requests().size(), 1u);
        const pf::ui::MsgRequest& r = boxes.requests().front();
        const QStringList lines = r.text.split(u'\n');
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], QString::fromUtf8(c.firstLine));
        EXPECT_TRUE(lines[2].isEmpty());
        EXPECT_EQ(r.caption, QStringLiteral("Platiq"));
        EXPECT_EQ(r.icon, pf::ui::MsgIcon::Warning);
        EXPECT_EQ(r.buttons, unsigned(pf::ui::Ok | pf::ui::Cancel));
    }
}

// Goes through the real modal call. The preset must give the 26157 kB of a 160 x 100 mm board at
// 600 dpi in colour, which also fixes the board unit at 10000 per mm.
TEST_F(ExportDlgTest, TheCommandPresetsFromTheSettingsAndWritesTheChoiceBack)
{
    pf::IniFile ini;
    ini.setData("[Optionen]\nExportBitmapDPI=6\nExportBitmapFarbe=1\n");
    G.SettingsIni = &ini;
    G.PlatineWidth = 1600000;
    G.PlatineHeight = 1000000;
    pf::ui::ScopedMsgResponder boxes(pf::ui::Cancel);
    int round = 0;
    QTimer driver;
    // ShowBitmapExportOptions blocks in the dialog's own event loop, so the dialog can only be
    // operated from a timer that fires inside it. Ticks that come before the dialog is up return
    // without counting.
    driver.callOnTimeout([&] {
        auto* dlg = qobject_cast<TExportDlg*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        ++round;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("GIF-Export (alle sichtbaren Layer)"));
        EXPECT_EQ(dlg->HelpTopic(), 42);
        EXPECT_EQ(dlg->MemoryKB, 26157) << "preset: 600 dpi in colour";
        dlg->OKBtn->click();  // the memory question says Cancel: still open
        EXPECT_TRUE(dlg->isVisible());
        dlg->TrackBar->setValue(4);
        dlg->RB_SW->setChecked(true);
        dlg->CancelBtn->click();
    });
    driver.start(10);
    const TBitmapExportChoice choice = ShowBitmapExportOptions(nullptr, 1);
    // The settings object lives on this test's stack, so the global must let go of it before the
    // test ends.
    G.SettingsIni = nullptr;
    EXPECT_EQ(round, 1);
    EXPECT_FALSE(choice.Ok);
    EXPECT_EQ(boxes.requests().size(), 1u);
    // The choice is stored although the dialog was cancelled. The fallbacks 0 and true differ from
    // the expected values, so a key that was never written fails the test.
    EXPECT_EQ(ini.ReadInteger("Optionen", "ExportBitmapDPI", 0), 4);
    EXPECT_FALSE(ini.ReadBool("Optionen", "ExportBitmapFarbe", true));
}

TEST_F(ExportDlgTest, CaptionsFollowKindAndLanguage)
{
    // Rows are the languages German, English and French, columns the export kinds. The kind also
    // picks the help topic, 41 to 43.
    const char* expected[3][3] = {
        {"Bitmap-Export (alle sichtbaren Layer)", "GIF-Export (alle sichtbaren Layer)",
         "JPG-Export (alle sichtbaren Layer)"},
        {"Bitmap export (all visible layers)", "GIF-Export (all visible layer)", "JPG-Export (all visible layer)"},
        {"Exportation bitmap (toutes les couches visibles)", "Exportation GIF (toutes les couches visibles)",
         "Exportation JPG (toutes les couches visibles)"},
    };
    for (int language = 0; language < 3; ++language) {
        G.Language = uint8_t(language);
        for (int kind = 0; kind < 3; ++kind) {
            TExportDlg dlg;
            dlg.SetExportKind(kind);
            EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(expected[language][kind]));
            EXPECT_EQ(dlg.HelpTopic(), 41 + kind);
        }
    }
    G.Language = 1;
    TExportDlg english;
    EXPECT_EQ(english.RB_SW->text(), QStringLiteral("&B/W"));
    EXPECT_EQ(english.Label4->text(), QStringLiteral("Memory consumption:"));

    for (int language : {0, 1}) {
        G.Language = uint8_t(language);
        TExportDlg dlg;
        dlg.WidthMM = 160;
        dlg.HeightMM = 100;
        dlg.TrackBar->setValue(6);
        dlg.RB_Farbe->setChecked(true);
        dlg.show();
        Shot(dlg, QStringLiteral("bitmap_export_%1.png").arg(language == 0 ? "de" : "en"));
    }
}
