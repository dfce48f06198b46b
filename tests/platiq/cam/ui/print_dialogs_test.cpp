// The calibration, tiles and options dialogs, alone and as the print dialog
// opens them.
#include "platform/ini_file.h"
#include "platform/ui/message_box.h"
#include "platiq/cam/ui/kach_dlg.h"
#include "platiq/cam/ui/kor_dlg.h"
#include "platiq/cam/ui/print_dlg.h"
#include "platiq/cam/ui/print_options_dlg.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/editor/plq_spin_edit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace plq;

namespace {

class PrintDialogsTest : public EditorTest {};

// Types the two factors and presses OK; whether the dialog closed.
bool TryFactors(TKorrekturDlg& dlg, const QString& x, const QString& y, pf::ui::ScopedMsgResponder& messages,
                size_t& shown)
{
    // The dialog must be visible before the click, since being hidden afterwards is what counts as
    // accepted.
    dlg.show();
    dlg.HKorrektur->setText(x);
    dlg.VKorrektur->setText(y);
    dlg.Button1->click();
    const bool closed = !dlg.isVisible();
    // The responder's list only grows, so a new message shows as a count above the last one seen.
    // `shown` is carried from call to call by the caller.
    const bool message = messages.requests().size() > shown;
    shown = messages.requests().size();
    // Exactly one of the two must happen: the factors are taken silently, or a message appears and
    // the dialog stays open.
    EXPECT_NE(closed, message) << x.toStdString() << " " << y.toStdString();
    // A refused dialog is still open here and would carry over into the next try.
    dlg.hide();
    return closed;
}

}  // namespace

TEST_F(PrintDialogsTest, CalibrationAcceptsFactorsFromPointEightToOnePointTwo)
{
    TKorrekturDlg dlg;
    pf::ui::ScopedMsgResponder messages;
    dlg.show();
    EXPECT_EQ(dlg.HKorrektur->text(), "1.00000");
    dlg.hide();
    size_t shown = 0;
    // Both limits belong to the range, so 0.8 and 1.2 themselves are accepted.
    EXPECT_TRUE(TryFactors(dlg, "0.8", "1.2", messages, shown));
    EXPECT_DOUBLE_EQ(dlg.FactorX, 0.8);
    EXPECT_DOUBLE_EQ(dlg.FactorY, 1.2);
    // Each pair has one bad value beside a valid 1, so the refusal can only come from that field.
    // Both limits are tried in both fields; text that is no number and an empty field are refused
    // as well.
    for (const auto& [x, y] : {std::pair{"0.79", "1"}, std::pair{"1", "1.21"}, std::pair{"1.21", "1"},
                               std::pair{"1", "0.79"}, std::pair{"abc", "1"}, std::pair{"", "1"}})
        EXPECT_FALSE(TryFactors(dlg, x, y, messages, shown)) << x << " " << y;
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_EQ(messages.requests().back().caption, "Platiq");
    EXPECT_TRUE(messages.requests().back().text.startsWith("Die Korrekturfaktoren müssen"));
    // The 0.8 is still the one from the first, accepted try; a check that stored X before looking
    // at Y would have left 1 here.
    EXPECT_DOUBLE_EQ(dlg.FactorX, 0.8) << "refused factors are not stored";
    // Blanks around the number do no harm.
    EXPECT_TRUE(TryFactors(dlg, " 1.01 ", "1", messages, shown));
    EXPECT_DOUBLE_EQ(dlg.FactorX, 1.01);
    // Cancel keeps what was stored.
    dlg.show();
    // 1.1 lies within the range, so only Cancel can be the reason that it is not stored.
    dlg.HKorrektur->setText("1.1");
    dlg.Button2->click();
    EXPECT_DOUBLE_EQ(dlg.FactorX, 1.01);
}

TEST_F(PrintDialogsTest, DialogsSpeakTheUsersLanguage)
{
    // The language has to be set before a dialog is constructed: the captions are checked before
    // it is shown. That is why the French dialogs below are built only after the switch.
    G.Language = 1;
    TKorrekturDlg kor;
    EXPECT_EQ(kor.windowTitle(), "Printer calibration");
    EXPECT_EQ(kor.Label2->text(), "Horizontal (X):");
    pf::ui::ScopedMsgResponder messages;
    kor.show();
    kor.HKorrektur->setText("2");
    kor.Button1->click();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, "Please enter values from 0.8 to 1.2");
    G.Language = 2;
    TKachel_Dlg tiles;
    EXPECT_EQ(tiles.windowTitle(), "Tuile");
    EXPECT_EQ(tiles.GroupBox2->title(), "Distance entre tuiles");
    TPrintOptionsDlg options;
    EXPECT_EQ(options.CB_SMDPads->text(), "Past. CMS");
    EXPECT_EQ(options.Label2->text(), "Hauteur texte:");
    // The spin edit has no caption of its own; the accessible name is what a screen reader can
    // announce for it.
    EXPECT_EQ(options.SE_LABreite->accessibleName(), "Pastilles");
}

TEST_F(PrintDialogsTest, OptionsShowTheDisplayUnitAndDisableUntickedKinds)
{
    TPrintOptionsDlg dlg;
    EXPECT_FLOAT_EQ(dlg.SE_SMDBreite->Min(), -9.99f) << "SMD openings may shrink";
    // The unit changes after construction and before show, so the dialog must take it up when it
    // opens. 0.30 mm divided by 0.0254 is 11.81 mil, shown as 11.8, while GetValue still answers
    // in mm.
    G.UnitMil = 1;
    dlg.show();
    EXPECT_EQ(dlg.SE_LABreite->GetText(), "11.8");
    EXPECT_NEAR(dlg.SE_LABreite->GetValue(), 0.30, 1e-6) << "still 0.30 mm underneath";
    EXPECT_TRUE(dlg.SE_SMDBreite->Enabled());
    // The box starts ticked, so the first click disables the field and the second one brings it
    // back.
    dlg.CB_SMDPads->click();
    EXPECT_FALSE(dlg.SE_SMDBreite->Enabled());
    dlg.CB_SMDPads->click();
    EXPECT_TRUE(dlg.SE_SMDBreite->Enabled());
}

TEST_F(PrintDialogsTest, PrintDialogHandsValuesToItsSmallDialogsAndBack)
{
    pf::IniFile ini;
    TPrint_Dlg print(&ini);
    QDialog* opened = nullptr;
    std::function<void(QDialog&)> answer;
    // Each part below sets `answer` before its click; it plays the user in the small dialog.
    // Returning Accepted makes the print dialog take the values over. The casts in the answers
    // rely on the button opening the expected dialog.
    print.RunModal = [&](QDialog& d) {
        opened = &d;
        answer(d);
        return int(QDialog::Accepted);
    };

    // Tiles: 20 x 20, 50 mm apart; the spin boxes go no further.
    answer = [](QDialog& d) {
        auto& k = static_cast<TKachel_Dlg&>(d);
        EXPECT_EQ(k.KachelX->value(), 1);
        // 25 is above the spin box's limit and is cut to 20, the value expected in TilesX. Y gets
        // 20 directly, which is still allowed.
        k.KachelX->setValue(25);
        k.KachelY->setValue(20);
        k.Abstand->SetValue(50);
    };
    print.KachelBtn->click();
    EXPECT_EQ(opened, print.KachelDlg);
    EXPECT_EQ(print.Options.TilesX, 20);
    EXPECT_EQ(print.Options.TilesY, 20);
    // 50 mm at 1000 print units each.
    EXPECT_EQ(print.Options.TileSpacing, 50000);

    // Calibration: 1.01 is kept as X = 1010000.
    answer = [](QDialog& d) {
        auto& k = static_cast<TKorrekturDlg&>(d);
        k.FactorX = 1.01;
    };
    print.KorrekturBtn->click();
    // The factor is written to the settings as soon as the dialog is accepted, in millionths. Y
    // was not touched and is written as 1; the default 0 would give away a missing key.
    EXPECT_EQ(ini.ReadInteger("PRINT_CORRECTION", "X", 0), 1010000);
    EXPECT_EQ(ini.ReadInteger("PRINT_CORRECTION", "Y", 0), 1000000);

    // Options: mm in, print units out.
    answer = [](QDialog& d) {
        auto& o = static_cast<TPrintOptionsDlg&>(d);
        EXPECT_FLOAT_EQ(o.SE_LABreite->GetValue(), 0.30f);
        EXPECT_FLOAT_EQ(o.SE_Texthoehe->GetValue(), 1.0f);
        o.SE_SMDBreite->SetValue(-0.05f);
        o.SE_Texthoehe->SetValue(2.5f);
        o.CB_Sonstige->setChecked(false);
    };
    print.B_Options->click();
    // Print units are thousandths of a mm: -0.05 mm becomes -50 and 2.5 mm becomes 2500. The
    // negative sign, a smaller opening, must survive the conversion.
    EXPECT_EQ(print.Options.MaskOffsetSMD, -50);
    EXPECT_EQ(print.Options.DrillTextHeight, 2500);
    // The unticked kind turns to 0 while one that was left alone keeps its 1.
    EXPECT_EQ(print.Options.MaskOther, 0);
    EXPECT_EQ(print.Options.MaskPads, 1);

    // Cancel leaves everything as it was.
    print.RunModal = [](QDialog&) { return int(QDialog::Rejected); };
    print.KachelBtn->click();
    EXPECT_EQ(print.Options.TilesX, 20);
}
