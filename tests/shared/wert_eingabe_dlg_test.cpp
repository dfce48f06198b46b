/*
 * Checks a dialog that asks for one number within a range. The first test calls the close query
 * directly on a table of texts, languages and ranges; the second runs the dialog modally, with a
 * timer playing the user. Message boxes are caught by a ScopedMsgResponder, whose list of requests
 * shows what the user would have been told.
 */
#include "platform/ui/message_box.h"
#include "shared/wert_eingabe_dlg.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace shared;

TEST(WertEingabeDlg, RefusesValuesOutsideTheRangeWithTheRangeMessage)
{
    // Language 0 is German, 1 English and 2 French, as the expected messages show. Both bounds
    // belong to the range: 360 and -360 are accepted.
    struct Case {
        int language;
        const char* program;
        const char* text;
        double min, max;
        const char* message;  // nullptr: accepted
        // What Value holds after the query. A number out of range is stored although it is
        // refused, and text that is no number leaves 0.
        double value;
    } cases[] = {
        {0, "Platiq", "400", -360, 360, "Der Wert muss zwischen -360 ... 360 liegen.", 400},
        {1, "Platiq", "-360.5", -360, 360, "The value must be -360 ... 360 .", -360.5},
        {2, "Wirla", "19", 20, 500, "La valeur doit être comprise entre 20 ... 500 .", 19},
        {1, "Wirla", "2.5", 0.5, 7.25, nullptr, 2.5},
        {1, "Platiq", "360", -360, 360, nullptr, 360},
        {1, "Platiq", "-360", -360, 360, nullptr, -360},
        {0, "Platiq", "12,5", -360, 360, nullptr, 12.5},
        {1, "Platiq", "abc", -360, 360, "The value must be -360 ... 360 .", 0},
        {1, "Platiq", "", -360, 360, "The value must be -360 ... 360 .", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new responder for each row, so that the requests counted below come from this row
        // alone.
        pf::ui::ScopedMsgResponder boxes;
        TWertEingabeDlg dlg(c.language, QString::fromLatin1(c.program));
        dlg.MinValue = c.min;
        dlg.MaxValue = c.max;
        dlg.Value = 0;
        dlg.Edit1->setText(QString::fromLatin1(c.text));
        // True means that the dialog may close.
        EXPECT_EQ(dlg.FormCloseQuery(), c.message == nullptr);
        EXPECT_DOUBLE_EQ(dlg.Value, c.value);
        EXPECT_FALSE(dlg.Edit1->text().contains(u',')) << "commas become points in the edit too";
        if (c.message) {
            ASSERT_EQ(boxes.requests().size(), 1u);
            // The French text has a letter outside ASCII, so the table is read as UTF-8.
            EXPECT_EQ(boxes.requests().front().text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.requests().front().caption, QString::fromLatin1(c.program));
            EXPECT_EQ(boxes.requests().front().icon, pf::ui::MsgIcon::Information);
        } else {
            EXPECT_TRUE(boxes.requests().empty());
        }
    }
}

TEST(WertEingabeDlg, AskValueShowsTheStartValueAndStaysOpenUntilTheValueFits)
{
    pf::ui::ScopedMsgResponder boxes;
    TWertEingabeDlg dlg(1, QStringLiteral("Platiq"));
    EXPECT_EQ(dlg.CancelBtn->text(), QStringLiteral("&Cancel"));
    int round = 0;
    // AskValue does not return until the dialog closes, so the input has to come from a timer that
    // fires inside its event loop.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, &dlg, [&] {
        // Ticks that come while the dialog is not on screen must not use up a round.
        if (!dlg.isVisible())
            return;
        if (round == 0) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Rotational angle [°]"));
            EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("22.5"));
            EXPECT_EQ(dlg.Edit1->selectedText(), QStringLiteral("22.5")) << "ready to be typed over";
            dlg.Edit1->setText(QStringLiteral("400"));
        } else if (round == 1) {
            dlg.Edit1->setText(QStringLiteral("-45"));
        }
        // Counted before the click, so that a tick arriving while the click is handled already
        // belongs to the next round.
        ++round;
        dlg.OKBtn->click();
    });
    driver.start(10);
    const int result = dlg.AskValue(QStringLiteral("Rotational angle [°]"), 22.5, -360, 360);
    EXPECT_EQ(result, QDialog::Accepted);
    // Round 0 enters 400, which is above 360 and keeps the dialog open; round 1 enters -45, which
    // closes it.
    EXPECT_EQ(round, 2) << "the first OK was refused";
    EXPECT_DOUBLE_EQ(dlg.Value, -45);
    // The one message belongs to the 400.
    EXPECT_EQ(boxes.requests().size(), 1u);

    TWertEingabeDlg german(0, QStringLiteral("Wirla"));
    EXPECT_EQ(german.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(german.CancelBtn->text(), QStringLiteral("Abbrechen"));

    // Saves a picture of the German and the English dialog for people to look at; nothing is
    // checked in this loop.
    for (TWertEingabeDlg* shown : {&german, &dlg}) {
        shown->setWindowTitle(shown == &german ? QStringLiteral("Drehwinkel [°]") : QStringLiteral("Rotational angle [°]"));
        shown->Edit1->setText(QStringLiteral("22.5"));
        shown->show();
        const QString dir = QStringLiteral(BT_BIN_DIR "/../screenshots");
        QDir().mkpath(dir);
        shown->grab().save(dir + (shown == &german ? "/value_entry_de.png" : "/value_entry_en.png"));
        shown->hide();
    }
}
