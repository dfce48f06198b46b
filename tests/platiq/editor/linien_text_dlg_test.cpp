/*
 * Exercises the dialog that edits a text object: its captions per language, start values, angle
 * buttons, the height field and the ways to close it. Settings such as the language and the height
 * limit live in the shared G and are set before each dialog is built. Values then travel one way,
 * from the controls through StoreToObjekt into the object's general-purpose fields. Tests that
 * depend on focus or on the help mode show the dialog first, because those events need an active
 * window.
 */
#include "platiq/editor/linien_text_dlg.h"

#include "editor_test_support.h"
#include "platiq/model/objekt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>

using namespace plq;

using LinienTextDlgTest = EditorTest;

TEST_F(LinienTextDlgTest, TextsInEachLanguage)
{
    // control, German, English, French
    struct Text {
        const char* de;
        const char* en;
        const char* fr;
    };
    for (int language = 0; language < 3; ++language) {
        G.Language = uint8_t(language);
        TLinienText_Dlg d;
        const auto pick = [&](const Text& t) {
            // The literals hold umlauts, accents and degree signs, so they are decoded as UTF-8
            // before comparing.
            return QString::fromUtf8(language == 0 ? t.de : language == 1 ? t.en : t.fr);
        };
        // The ampersands mark the shortcut letters and are part of the compared text, so losing a
        // shortcut fails here too.
        const std::pair<QString, Text> shown[] = {
            {d.windowTitle(), {"Texteigenschaften", "Text", "Texte"}},
            {d.GroupBox1->title(), {"Text", "Text", "Texte"}},
            {d.GroupBox2->title(), {"Spiegeln", "Mirror", "Miroir"}},
            {d.GroupBox5->title(), {"Hoehe [mm]", "Height (mm)", "Hauteur (mm)"}},
            {d.GroupBox3->title(), {"Stärke", "Width", "Epaisseur"}},
            {d.GroupBox4->title(), {"Winkel", "Orientation", "Orientation"}},
            {d.GroupBox7->title(), {"Stil", "Style", "Style"}},
            {d.Button2->text(), {"&Abbrechen", "&Cancel", "&Annuler"}},
            {d.RB_Duenn->text(), {"Dünn", "&Thin", "&Clair"}},
            {d.RB_Normal->text(), {"Normal", "Normal", "Normal"}},
            {d.RB_Dick->text(), {"Dick", "&Bold", "&Gras"}},
            {d.GroupBox6->title(), {"Automatik", "Automatic", "Automatique"}},
            {d.CB_WillsteZahl->text(), {"Zahl an Text anhängen", "Add number", "Ajouter numéro"}},
            {d.Label1->text(), {"Beginnen bei:", "Start at:", "Démarrer à:"}},
            {d.RB_Stil_Eng->text(), {"Eng", "Narrow", "Etroit"}},
            {d.RB_Stil_Normal->text(), {"Normal", "Normal", "Normal"}},
            {d.RB_Stil_Weit->text(), {"Weit", "Wide", "Large"}},
            {d.CB_Horz->text(), {"Horizontal", "Horizontal", "Horizontal"}},
            {d.CB_Vert->text(), {"Vertikal", "Vertical", "Vertical"}},
            {d.Button1->text(), {"OK", "OK", "OK"}},
            {d.B_W270->text(), {"270°", "270°", "270°"}},
        };
        for (const auto& [text, expected] : shown)
            EXPECT_EQ(text, pick(expected)) << "language " << language;
    }
}

TEST_F(LinienTextDlgTest, StartValues)
{
    TLinienText_Dlg d;
    EXPECT_EQ(d.E_Text->maxLength(), 50);
    EXPECT_EQ(d.SE_Hoehe->text(), "2.0");
    EXPECT_FLOAT_EQ(d.SE_Hoehe->MinValue(), 0.1f);
    EXPECT_FLOAT_EQ(d.SE_Hoehe->MaxValue(), 50.0f);
    EXPECT_TRUE(d.RB_Normal->isChecked());
    EXPECT_TRUE(d.RB_Stil_Normal->isChecked());
    // text() includes the degree suffix, while value() gives the bare number.
    EXPECT_EQ(d.SE_Winkel->text(), "0°");
    EXPECT_EQ(d.SE_Winkel->maximum(), 359);
    EXPECT_EQ(d.SE_Start->maximum(), 9999);
}

TEST_F(LinienTextDlgTest, AngleButtonsSetTheAngle)
{
    TLinienText_Dlg d;
    // The angle starts at 0, so the 0 button comes last: clicked first, it would pass even if it
    // did nothing.
    for (QPushButton* b : {d.B_W90, d.B_W270, d.B_W180, d.B_W0}) {
        b->click();
        EXPECT_EQ(d.SE_Winkel->value(), b->property("Tag").toInt());
    }
    // The loop compares with each button's own Tag; this one is also checked against a literal,
    // which would expose a wrong Tag.
    d.B_W270->click();
    EXPECT_EQ(d.SE_Winkel->text(), "270°");
}

TEST_F(LinienTextDlgTest, StoreToObjekt)
{
    struct Case {
        const char* text;
        const char* height;
        int thickness;  // 0 thin, 1 normal, 2 thick
        int style;      // 0 narrow, 1 normal, 2 wide
        bool horz, vert;
        int angle;
        float size1;
    };
    // Size1 is the height in 1/10000 mm, so 2.0 gives 20000. A decimal comma is read like a point:
    // "1,5" gives 15000.
    const Case cases[] = {
        {"R12", "2.0", 1, 1, false, false, 0, 20000},
        {"GND", "1,5", 0, 2, true, false, 90, 15000},
        {"Ω µ", "0.05", 2, 0, false, true, 359, 1000},  // clamped to 0.1 mm
        {"X", "75", 1, 1, true, true, 180, 500000},     // clamped to 50 mm
        {"", "2.25", 1, 1, false, false, 0, 22500},
    };
    for (const Case& c : cases) {
        TLinienText_Dlg d;
        d.E_Text->setText(QString::fromUtf8(c.text));
        // The dialog is never shown here, so the range limit has to work without the field losing
        // focus.
        d.SE_Hoehe->setText(c.height);
        // The position in these arrays is the number expected in the object.
        QRadioButton* const thickness[] = {d.RB_Duenn, d.RB_Normal, d.RB_Dick};
        QRadioButton* const style[] = {d.RB_Stil_Eng, d.RB_Stil_Normal, d.RB_Stil_Weit};
        thickness[c.thickness]->setChecked(true);
        style[c.style]->setChecked(true);
        d.CB_Horz->setChecked(c.horz);
        d.CB_Vert->setChecked(c.vert);
        d.SE_Winkel->setValue(c.angle);

        auto obj = NewObjekt();
        // The old text, 45 and 30000 occur in none of the cases, so a value that StoreToObjekt
        // failed to write would show up.
        InitText(*obj, {0, 0}, "old", 45, 30000, 0, 0, 2, true, true);
        d.StoreToObjekt(*obj);
        EXPECT_EQ(obj->Text, QString::fromUtf8(c.text));
        EXPECT_EQ(obj->Size1, c.size1) << c.height;
        // A text keeps its settings in fields named for other uses: Size2 holds the thickness,
        // Width the style, Thermal and AutoHatch the two mirror flags, and Param the angle.
        EXPECT_EQ(obj->Size2, float(c.thickness));
        EXPECT_EQ(obj->Width, c.style);
        EXPECT_EQ(obj->Thermal, c.horz);
        EXPECT_EQ(obj->AutoHatch, c.vert);
        EXPECT_EQ(obj->Param, c.angle);
        EXPECT_EQ(obj->Layer, 2) << "the layer is not the dialog's";
    }
}

TEST_F(LinienTextDlgTest, TextHeightLimitRaisesSmallHeightsWhenTheFieldIsLeft)
{
    struct Case {
        bool limit;
        int thickness;
        const char* typed;
        const char* shown;
    };
    // The smallest height depends on the thickness: 2.5 mm for thin, 1.5 for normal and 1.0 for
    // thick. Greater heights stay as typed, and without the limit 1.0 is kept even for thin text.
    const Case cases[] = {
        {true, 0, "1.0", "2.5"}, {true, 1, "1.0", "1.5"}, {true, 2, "0.5", "1.0"},
        {true, 0, "3.0", "3.0"}, {false, 0, "1.0", "1.0"},
    };
    for (const Case& c : cases) {
        G.LimitTextHeight = c.limit;
        TLinienText_Dlg d;
        (c.thickness == 0 ? d.RB_Duenn : c.thickness == 1 ? d.RB_Normal : d.RB_Dick)->setChecked(true);
        ASSERT_TRUE(ShowActive(d));
        d.SE_Hoehe->setFocus();
        d.SE_Hoehe->setText(c.typed);
        // Moving the focus away is what triggers the correction; setText alone does not count as
        // leaving the field.
        d.E_Text->setFocus();
        EXPECT_EQ(d.SE_Hoehe->text(), c.shown) << c.typed << " thickness " << c.thickness;
    }
}

TEST_F(LinienTextDlgTest, EnterInTheHeightFieldClosesWithTheLimitedHeight)
{
    G.LimitTextHeight = 1;
    TLinienText_Dlg d;
    d.E_Text->setText("Label");
    d.RB_Duenn->setChecked(true);
    // exec() blocks, so the keystrokes are queued first and run inside the dialog's own event
    // loop.
    QTimer::singleShot(0, &d, [&] {
        EXPECT_EQ(d.focusWidget(), d.E_Text);
        EXPECT_EQ(d.E_Text->selectedText(), "Label") << "the text is selected when the dialog opens";
        d.SE_Hoehe->setFocus();
        // Selecting the old height makes the typed digits replace it instead of being added to it.
        d.SE_Hoehe->selectAll();
        QTest::keyClicks(d.SE_Hoehe, "1.2");
        // Return accepts the dialog straight from the height field, so the limit must be applied
        // on this path as well: 1.2 mm is raised to 2.5, stored as 25000.
        QTest::keyClick(d.SE_Hoehe, Qt::Key_Return);
    });
    ASSERT_EQ(d.exec(), QDialog::Accepted);
    auto obj = NewObjekt();
    d.StoreToObjekt(*obj);
    EXPECT_EQ(obj->Size1, 25000.0f);
    EXPECT_EQ(d.SE_Hoehe->text(), "2.5");
}

TEST_F(LinienTextDlgTest, EscapeCancels)
{
    TLinienText_Dlg d;
    // The key goes to the height field, not to the dialog, so the field has to let Escape through.
    QTimer::singleShot(0, &d, [&] { QTest::keyClick(d.SE_Hoehe, Qt::Key_Escape); });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
}

TEST_F(LinienTextDlgTest, HelpAsksTheMainWindowForTopic18)
{
    TLinienText_Dlg d;
    QList<int> topics;
    d.OnHelpRequest = [&](int topic) { topics << topic; };
    ASSERT_TRUE(ShowActive(d));
    EXPECT_TRUE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
    QTest::keyClick(d.E_Text, Qt::Key_F1);
    // The title bar's help button enters the what's-this mode; the dialog
    // turns it into its help page.
    QWhatsThis::enterWhatsThisMode();
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    // One request comes from F1 and one from the what's-this mode.
    EXPECT_EQ(topics, QList<int>({18, 18}));
    d.hide();
    QWhatsThis::enterWhatsThisMode();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode()) << "a hidden dialog leaves the mode alone";
    // The mode is application-wide, so it is ended here before it can reach later tests.
    QWhatsThis::leaveWhatsThisMode();
    EXPECT_EQ(topics.size(), 2);
}
