/*
 * Checks the text dialog's captions, limits and exit results as its caller meets them. A new
 * dialog is built for each language and each test, so no control state carries over from one to
 * the next. The tests that close the dialog queue their key presses on a zero timer before exec(),
 * because exec() blocks until the dialog is closed.
 */
#include "platiq/editor/txt_dlg.h"

#include "editor_test_support.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace plq;

using TxtDlgTest = EditorTest;

TEST_F(TxtDlgTest, TextsInEachLanguage)
{
    struct Case {
        int language;
        const char* caption;
        const char* height;
        const char* orientation;
        const char* automatic;
        const char* addNumber;
        const char* startAt;
        const char* cancel;
    };
    const Case cases[] = {
        {0, "Texteingabe", "Hoehe [mm]", "Ausrichtung", "Automatik", "Zahl an Text anhängen", "Beginnen bei:",
         "&Abbrechen"},
        {1, "Text", "Height [mm]", "Orientation", "Automatic", "Add number", "Start at:", "&Cancel"},
        {2, "Texte", "Hauteur [mm]", "Orientation", "Automatique", "Ajouter numéro", "Commencer à:", "&Effacer"},
    };
    for (const Case& c : cases) {
        // Set before the dialog is built: nothing here asks an open dialog to change its language.
        G.Language = c.language;
        TTXT_Dlg d;
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(d.GroupBox1->title(), "Text") << "the same in every language";
        EXPECT_EQ(d.GroupBox2->title(), QString::fromUtf8(c.height));
        EXPECT_EQ(d.GroupBox3->title(), QString::fromUtf8(c.orientation));
        EXPECT_EQ(d.GroupBox4->title(), QString::fromUtf8(c.automatic));
        EXPECT_EQ(d.CB_WillsteZahl->text(), QString::fromUtf8(c.addNumber));
        EXPECT_EQ(d.Label1->text(), QString::fromUtf8(c.startAt));
        EXPECT_EQ(d.Button1->text(), "&OK");
        EXPECT_EQ(d.Button2->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(d.RB_90->text(), "90°");
    }
}

TEST_F(TxtDlgTest, ControlsAsTheCallerFindsThem)
{
    TTXT_Dlg d;
    EXPECT_EQ(d.Edit1->text(), "Text");
    EXPECT_EQ(d.Edit1->maxLength(), 15);
    EXPECT_FLOAT_EQ(d.SE_Hoehe->MinValue(), 1.0f);
    EXPECT_FLOAT_EQ(d.SE_Hoehe->MaxValue(), 99.9f);
    EXPECT_EQ(d.SE_Hoehe->NachkommaStellen(), 1);
    EXPECT_TRUE(d.RB_0->isChecked());
    EXPECT_EQ(d.SE_Start->maximum(), 9999);
    EXPECT_TRUE(d.Button1->isDefault());
    EXPECT_EQ(d.minimumSize(), QSize(267, 212));

    // 0 comes last because RB_0 starts out checked; after 270 it has to be selected again to pass.
    for (const int angle : {90, 180, 270, 0}) {
        d.SelectOrientation(angle);
        EXPECT_EQ(d.Orientation(), angle);
    }
    // No button stands for 45, so the 0 left checked by the loop has to be cleared as well.
    d.SelectOrientation(45);
    EXPECT_FALSE(d.RB_0->isChecked() || d.RB_90->isChecked() || d.RB_180->isChecked() || d.RB_270->isChecked());
}

TEST_F(TxtDlgTest, EnterInTheHeightFieldClosesWithACommittedHeight)
{
    TTXT_Dlg d;
    d.SE_Hoehe->SetValue(2.5);
    QTimer::singleShot(0, &d, [&] {
        EXPECT_EQ(d.focusWidget(), d.Edit1) << "the text has the focus first";
        d.SE_Hoehe->setFocus();
        d.SE_Hoehe->selectAll();
        // Typed over the selected 2.5, 150 exceeds the maximum; Return must clamp it to 99.9 and
        // still accept the dialog.
        QTest::keyClicks(d.SE_Hoehe, "150");
        QTest::keyClick(d.SE_Hoehe, Qt::Key_Return);
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(d.SE_Hoehe->text(), "99.9");
}

TEST_F(TxtDlgTest, EscapeCancels)
{
    TTXT_Dlg d;
    // Sent to the line edit, which has to let Escape through to the dialog.
    QTimer::singleShot(0, &d, [&] { QTest::keyClick(d.Edit1, Qt::Key_Escape); });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
}
