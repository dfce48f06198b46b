/*
 * Checks the dialog for a new grid pitch: which keys its number field takes, how number and unit
 * become a text and a packed tag, which pitches it refuses on closing, and how an existing caption
 * is loaded. Typing tests send real key events so that the key filter takes part, while the other
 * tests set the text directly and pass it by. Unit indices are 0 for mm, 1 for µm and 2 for mil
 * throughout.
 */
#include "platform/ui/message_box.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/panels/raster_dlg.h"

#include <QComboBox>
#include <QLineEdit>

using namespace plq;

using GridDialogTest = EditorTest;

TEST_F(GridDialogTest, GridTagsOfTypedPitches)
{
    // The tag packs unit, digits and separator into eight decimal digits: the unit index plus one,
    // the number padded to six digits without its point, and the place of the point counted from 1
    // in the padded text, or 0 without one. For 2.54 mm that text is 0002.54 with the point in
    // place 5, so 1, 000254 and 5 give 10002545. A trailing point as in "10." is dropped. The
    // largest such number stays far below the int32_t limit.
    struct Case {
        const char* typed;
        int unit;
        const char* text;
        int32_t tag;
    } cases[] = {
        {"2.54", 0, "2.54 mm", 10002545},
        {"2,54", 0, "2.54 mm", 10002545},
        {"0.635", 0, "0.635 mm", 10006354},
        {"79.375", 1, "79.375 µm", 20793754},
        {".5", 0, "0.5 mm", 10000056},
        {"1", 0, "1 mm", 10000010},
        {"10.", 0, "10 mm", 10000100},
        {"100", 2, "100 mil", 30001000},
        {"123456", 1, "123456 µm", 21234560},
        {".12345", 0, "0.12345 mm", 10123452},
    };
    TRasterDlg dlg;
    dlg.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dlg.CB_Einheit->setCurrentIndex(c.unit);
        // One dialog serves all cases, so the number of the case before must go first.
        dlg.E_Raster->clear();
        QTest::keyClicks(dlg.E_Raster, QString::fromLatin1(c.typed));
        EXPECT_EQ(dlg.GetGridText(), QString::fromUtf8(c.text));
        EXPECT_EQ(dlg.GetGridTag(), c.tag);
    }
}

TEST_F(GridDialogTest, TypingKeepsToDigitsOneSeparatorAndSixDigits)
{
    // A comma turns into a point, a second separator and other characters are swallowed, and the
    // point does not count as one of the six digits: 12.34567 keeps 12.3456, and 123456 still
    // takes a point but no digit after it.
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"2,54", "2.54"},
        {"1.2.3", "1.23"},
        {"12a-b3", "123"},
        {"1234567", "123456"},
        {"12.34567", "12.3456"},
        {"123456.7", "123456."},
        {"0.0005", "0.0005"},
    };
    TRasterDlg dlg;
    dlg.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dlg.E_Raster->clear();
        QTest::keyClicks(dlg.E_Raster, QString::fromLatin1(c.typed));
        EXPECT_EQ(dlg.E_Raster->text(), QString::fromLatin1(c.shown));
    }
    // A selection makes room: typing over it is allowed.
    dlg.E_Raster->setText(QStringLiteral("123456"));
    dlg.E_Raster->selectAll();
    QTest::keyClicks(dlg.E_Raster, QStringLiteral("7"));
    EXPECT_EQ(dlg.E_Raster->text(), QStringLiteral("7"));
    dlg.E_Raster->setText(QStringLiteral("1.5"));
    // Selects just the point of 1.5, so that typing a separator would replace it and not add a
    // second one.
    dlg.E_Raster->setSelection(1, 1);
    QChar separator(u'.');
    EXPECT_TRUE(dlg.E_RasterKeyPress(separator)) << "the selected separator may be typed over";
    // Character 8 is Backspace; it is no digit, but refusing it would make the field impossible to
    // correct. The direct calls only ask whether a key is allowed, so the text is still 1.5 until
    // the real key press below removes the selected point.
    QChar backspace(8);
    EXPECT_TRUE(dlg.E_RasterKeyPress(backspace));
    QTest::keyClick(dlg.E_Raster, Qt::Key_Backspace);
    EXPECT_EQ(dlg.E_Raster->text(), QStringLiteral("15"));
}

TEST_F(GridDialogTest, PitchesOutsideTheLimitsAreRefusedWithTheUnitsLimit)
{
    // The limits are the same length in each unit: 0.001 to 10 mm, 1 to 10000 µm, 0.03937 to 393.7
    // mil. Both ends are accepted, an empty field is treated as too small, and the message names
    // the limit in the unit chosen.
    struct Case {
        int language;
        const char* text;
        int unit;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {0, "0.0005", 0, "Das Raster darf 0.001 mm nicht unterschreiten."},
        {1, "0.0005", 0, "The grid must be at least 0.001 mm."},
        {2, "0.5", 1, "Le pas de la grille doit être au moins de 1 µm."},
        {1, "0.03", 2, "The grid must be at least 0.03937 mil."},
        {0, "10.5", 0, "Das Raster darf 10 mm nicht überschreiten."},
        {1, "10001", 1, "The grid must not exceed 10000 µm."},
        {2, "394", 2, "Le pas de la grille ne doit pas dépasser 393.7 mil."},
        {1, "", 0, "The grid must be at least 0.001 mm."},
        {1, "500", 1, nullptr},
        {1, "0.001", 0, nullptr},
        {1, "10", 0, nullptr},
        {1, "393.7", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        G.Language = uint8_t(c.language);
        pf::ui::ScopedMsgResponder boxes;
        TRasterDlg dlg;
        // Setting the text sends no key events, so the key filter has no part in what is checked
        // here.
        dlg.E_Raster->setText(QString::fromLatin1(c.text));
        dlg.CB_Einheit->setCurrentIndex(c.unit);
        EXPECT_EQ(dlg.FormCloseQuery(), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(boxes.requests().size(), 1u);
            EXPECT_EQ(boxes.requests().front().text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.requests().front().caption, QStringLiteral("Platiq"));
            EXPECT_EQ(boxes.requests().front().icon, pf::ui::MsgIcon::Warning);
        } else {
            EXPECT_TRUE(boxes.requests().empty());
        }
    }
}

TEST_F(GridDialogTest, GridCaptionsLoadNumberAndUnit)
{
    TRasterDlg dlg;
    // Only the first number and unit count; the converted value in brackets is ignored, and so are
    // extra spaces. The cases share one dialog, so each load must replace both the number and the
    // unit of the one before.
    struct Case {
        const char* caption;
        const char* number;
        int unit;
    } cases[] = {
        {"2.54 mm (100 mil)", "2.54", 0},
        {"100 mil (2.54 mm)", "100", 2},
        {"79.375 µm (3.125 mil)", "79.375", 1},
        {"      5.9   mil (0.15 mm)", "5.9", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        dlg.SetGridText(QString::fromUtf8(c.caption));
        EXPECT_EQ(dlg.E_Raster->text(), QString::fromLatin1(c.number));
        EXPECT_EQ(dlg.CB_Einheit->currentIndex(), c.unit);
    }
}

TEST_F(GridDialogTest, ScreenshotsInGermanAndEnglish)
{
    for (int language : {0, 1}) {
        G.Language = uint8_t(language);
        TRasterDlg dlg;
        EXPECT_EQ(dlg.windowTitle(), language == 0 ? QStringLiteral("Neues Raster") : QStringLiteral("New grid"));
        EXPECT_EQ(dlg.E_Raster->text(), QStringLiteral("1"));
        EXPECT_EQ(dlg.CB_Einheit->currentText(), QStringLiteral("mm"));
        // The focus check below needs an active window, as a widget has the keyboard focus only
        // there.
        ASSERT_TRUE(ShowActive(dlg));
        EXPECT_TRUE(dlg.E_Raster->hasFocus());
        dlg.E_Raster->setText(QStringLiteral("2.54"));
        // Setting the text above leaves nothing selected, so a selection found afterwards comes
        // from this change from mm to mil.
        dlg.CB_Einheit->setCurrentIndex(2);
        EXPECT_EQ(dlg.E_Raster->selectedText(), QStringLiteral("2.54")) << "a unit change selects the number";
        Shot(dlg, QStringLiteral("grid_dialog_%1.png").arg(language == 0 ? "de" : "en"));
    }
}
