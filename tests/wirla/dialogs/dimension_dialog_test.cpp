// The dimension dialog: the borrowed settings page always goes back, "Set to
// default" and the change marks of the several-elements mode, which fields a
// multi-edit changes, the values the dialog's style gives, "Auto" and
// folding. A picture of the dialog lands in <build>/test-output/.
#include "platform/ui/message_box.h"
#include "wirla/dialogs/dimension_dialog.h"
#include "wirla/elements/bemassung.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <cmath>

using namespace wirla;

namespace {

// Checks a dialog that borrows one page from the settings dialog, edits a dimension with it and
// gives it back. The settings dialog belongs to the fixture and the borrowing one is a local, so
// the page returns when that local goes out of scope. Values go in through FillFrom or Fill and
// come out through ApplyAll for a single dimension or ApplyMarked for several. Marks decide which
// fields the second way writes.
class DimensionDialog : public ::testing::Test {
protected:
    void SetUp() override { settings = std::make_unique<TOptionsDlg>(1); }
    void TearDown() override
    {
        // LastFolded is static and the default locale holds for the whole process, so both are put
        // back by hand or later tests would start folded or with German numbers.
        TBemassungDlg::LastFolded = false;
        QLocale::setDefault(QLocale::c());
        ResetState();
    }

    // The page is home: in the settings dialog's pages at its place, the
    // button shown, no marks, no several-elements mode.
    void expectPageHome()
    {
        // indexOf gives -1 for a page that is not in the control, so this catches a page that is
        // still lent as well as one put back in the wrong place.
        EXPECT_EQ(settings->PageControl->indexOf(settings->TS_Bemassung), TOptionsDlg::DimensionPage);
        EXPECT_EQ(settings->PageControl->count(), TOptionsDlg::PageCount);
        // isHidden asks whether the button itself was hidden. isVisible would be false here in any
        // case, as the settings dialog is never shown.
        EXPECT_FALSE(settings->B_ChangeBemassungen->isHidden());
        EXPECT_EQ(settings->MarkChanges, 0);
        for (QWidget* w : settings->DimensionControls())
            EXPECT_FALSE(HasChangeMark(w)) << w->objectName().toStdString();
    }

    // Must outlive each dialog that borrows from it. The tests keep those dialogs in inner scopes
    // or declare them as locals, which go before the fixture.
    std::unique_ptr<TOptionsDlg> settings;
};

// Makes a horizontal dimension; lengths count in tenths of a millimetre, so 250 is shown as 25.
std::unique_ptr<TBemassung> dimension(float length)
{
    auto d = std::make_unique<TBemassung>();
    d->P1 = {100, 100};
    d->P2 = {100 + length, 100};
    return d;
}

// Every field the dialog can change, as text, for comparing before and after.
std::map<std::string, QString> fields(const TBemassung& d)
{
    // Text colour and font are kept twice, in the style and in the value text, and both are joined
    // with a slash so that a change to either copy is noticed. The heights of the tolerance texts
    // are left out, because applying refits them.
    const TDimensionStyle& s = d.DimStyle;
    return {
        {"Diameter", QString::number(d.Diameter)},
        {"AutoValue", QString::number(d.AutoValue)},
        {"Prefix", d.Prefix},
        {"ManualValue", d.ManualValue},
        {"Suffix", d.Suffix},
        {"UpperTolerance", d.UpperTolerance.Text},
        {"LowerTolerance", d.LowerTolerance.Text},
        {"ArrowAngle", QString::number(s.ArrowAngle)},
        {"ArrowLength", QString::number(s.ArrowLength)},
        {"Decimals", QString::number(s.Decimals)},
        {"DecimalPoint", QString::number(s.DecimalPoint)},
        {"HelperLineColor", QString::number(s.HelperLineColor)},
        {"DimLineColor", QString::number(s.DimLineColor)},
        {"TextColor", QString::number(s.TextColor) + u'/' + QString::number(d.ValueText.FontColor)},
        {"FontName", s.FontName + u'/' + d.ValueText.FontName},
        {"FontHeight", QString::number(s.FontHeight) + u'/' + QString::number(d.ValueText.FontHeight)},
        {"FontBold", QString::number(s.FontBold) + u'/' + QString::number(d.ValueText.FontStyle & 1)},
        {"FontItalic", QString::number(s.FontItalic) + u'/' + QString::number(d.ValueText.FontStyle & 2)},
    };
}

void edit(QLineEdit* e, const QString& text)
{
    // setText alone does not send textEdited, the signal that stands for typing, so it is sent by
    // hand to make the dialog mark the field.
    e->setText(text);
    Q_EMIT e->textEdited(text);
}

}  // namespace

TEST_F(DimensionDialog, BorrowedPageAlwaysGoesBack)
{
    settings->SelectPage(TOptionsDlg::DimensionPage);
    // Accepting and cancelling must both give the page back; the second round could not borrow it
    // if the first had kept it.
    for (const int button : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        auto d = dimension(250);
        TDimensionElementDialog dlg(settings.get(), 1, nullptr);
        EXPECT_EQ(settings->TS_Bemassung->parentWidget(), dlg.Dialog().P_Bemassung);
        EXPECT_TRUE(settings->B_ChangeBemassungen->isHidden());
        // While lent, the page is really gone from the settings dialog and not just hidden.
        EXPECT_EQ(settings->PageControl->count(), TOptionsDlg::PageCount - 1);
        dlg.Fill(*d, true);
        // Sets marks on the page's controls, so the final check also proves that they are cleared
        // on the way back.
        dlg.Dialog().Settings().B_BemDefaultClick();
        // The timer fires inside the event loop that Execute starts, which is the one moment the
        // modal dialog can be closed from here.
        QTimer::singleShot(0, &dlg.Dialog(), [&dlg, button] { dlg.Dialog().done(button); });
        EXPECT_EQ(dlg.Execute(), button == QDialog::Accepted);
    }
    expectPageHome();
    // The page was the selected one before it was lent, and it must be selected again.
    EXPECT_EQ(settings->PageControl->currentWidget(), settings->TS_Bemassung);

    // An exception while the page is lent.
    try {
        TDimensionElementDialog dlg(settings.get(), 1, nullptr);
        auto d = dimension(250);
        dlg.Fill(*d, true);
        dlg.Dialog().Settings().B_BemDefaultClick();
        // Leaving the block by exception destroys the dialog before the handler runs, so its
        // destructor has to do the returning by itself.
        throw std::runtime_error("while lent");
    } catch (const std::runtime_error&) {
    }
    expectPageHome();

    // Without a settings dialog the dimension dialog lends from its own.
    TBemassungDlg own(nullptr, 0, nullptr);
    EXPECT_EQ(own.Settings().TS_Bemassung->parentWidget(), own.P_Bemassung);
}

TEST_F(DimensionDialog, SetToDefaultMarksAllElevenOnlyForSeveral)
{
    auto d = dimension(250);
    // Differs from the default of 28, so the reset can be seen in the field.
    d->DimStyle.ArrowLength = 50;
    for (const bool many : {false, true}) {
        TBemassungDlg dlg(settings.get(), 1);
        dlg.FillFrom(*d, many);
        EXPECT_EQ(settings->SE_Pfeillaenge->value(), 50);
        // Filling sets the same controls that a user would change, and this must not count as a
        // change.
        EXPECT_FALSE(dlg.AnyChangeMarked());
        dlg.Settings().B_BemDefaultClick();
        EXPECT_EQ(settings->SE_Pfeillaenge->value(), 28);
        EXPECT_EQ(settings->SE_Pfeilwinkel->value(), 15);
        EXPECT_EQ(settings->SE_BemHoehe->value(), 32);
        EXPECT_EQ(settings->CB_Nachkomma->currentText(), "1");
        EXPECT_TRUE(settings->CB_DezPunkt->isChecked());
        int marked = 0;
        for (QWidget* w : settings->DimensionControls())
            marked += HasChangeMark(w);
        // For a single dimension the same click changes the values but marks nothing, because
        // everything is applied anyway.
        EXPECT_EQ(marked, many ? 11 : 0);
        // A mark here is a palette colour, and an unmarked field has the application's normal base
        // colour.
        EXPECT_EQ(settings->SE_Pfeillaenge->palette().color(QPalette::Base),
                  many ? QColor(166, 202, 240) : QApplication::palette().color(QPalette::Base));
        if (many) {
            dlg.show();
            QApplication::processEvents();
            const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output");
            QDir().mkpath(dir);
            EXPECT_TRUE(dlg.grab().save(dir + QStringLiteral("/wirla_dimension_dialog_marked.png")));
            dlg.ResetChangeMarks();
            EXPECT_FALSE(dlg.AnyChangeMarked());
        }
    }
    expectPageHome();
}

TEST_F(DimensionDialog, PrefixOnlyMultiEditKeepsValueAndStyle)
{
    std::vector<std::unique_ptr<TBemassung>> dims;
    for (int i = 0; i < 3; ++i) {
        auto d = dimension(200 + 100 * i);
        // The three dimensions differ in each field set here, so a value copied over from the
        // first one would be noticed in the others.
        d->AutoValue = i != 1;
        d->ManualValue = QStringLiteral("M%1").arg(i);
        d->Suffix = QStringLiteral("mm");
        d->DimStyle.ArrowLength = 20 + i;
        d->DimStyle.Decimals = i == 2 ? 100 : 10;
        d->ValueText.FontHeight = 30 + 10 * i;
        d->UpperTolerance.SetText(QStringLiteral("+0.%1").arg(i));
        dims.push_back(std::move(d));
    }
    std::vector<std::map<std::string, QString>> before;
    for (auto& d : dims)
        before.push_back(fields(*d));
    TBemassungDlg dlg(settings.get(), 1);
    dlg.FillFrom(*dims[0], true);
    // Together 32 characters, which is more than the prefix may hold: 20 remain, L= and 18 times
    // x.
    edit(dlg.E_Prefix, QStringLiteral("L=") + QString(30, u'x'));
    ASSERT_TRUE(dlg.AnyChangeMarked());
    dlg.ApplyMarkedToDimensions({dims[0].get(), dims[1].get(), dims[2].get()});
    for (size_t i = 0; i < dims.size(); ++i) {
        auto after = fields(*dims[i]);
        EXPECT_EQ(after["Prefix"], QStringLiteral("L=") + QString(18, u'x'));
        // The old prefix is put back into the copy, so that one comparison of the whole maps
        // proves that nothing else changed.
        after["Prefix"] = before[i]["Prefix"];
        EXPECT_EQ(after, before[i]) << i;
        // The tolerance texts are refitted to half the value font's height.
        EXPECT_EQ(dims[i]->UpperTolerance.FontHeight, (30 + 10 * int(i)) / 2);
        EXPECT_EQ(dims[i]->LowerTolerance.FontHeight, (30 + 10 * int(i)) / 2);
    }
}

TEST_F(DimensionDialog, OnlyTheMarkedFieldChanges)
{
    // The dialog is filled from a source whose every field differs from the
    // target's; changing one control must change exactly one field of it.
    auto source = dimension(300);
    source->Diameter = 1;
    source->AutoValue = 0;
    source->Prefix = QStringLiteral("P");
    source->ManualValue = QStringLiteral("42");
    source->Suffix = QStringLiteral("cm");
    source->UpperTolerance.SetText(QStringLiteral("+1"));
    source->LowerTolerance.SetText(QStringLiteral("-1"));
    TDimensionStyle& s = source->DimStyle;
    s.ArrowAngle = 40;
    s.ArrowLength = 60;
    s.Decimals = 1000;
    s.DecimalPoint = 1;
    s.HelperLineColor = pf::clRed;
    s.DimLineColor = pf::clBlue;
    s.TextColor = pf::clGreen;
    s.FontName = QStringLiteral("Courier New");
    s.FontHeight = 50;
    s.FontBold = 1;
    s.FontItalic = 1;

    struct Case {
        const char* field;
        // Gets both dialogs, because some controls belong to the dimension dialog and the others
        // to the borrowed page.
        std::function<void(TBemassungDlg&, TOptionsDlg&)> change;
    };
    const Case cases[] = {
        {"Diameter", [](TBemassungDlg& d, TOptionsDlg&) { d.SB_DM->click(); d.SB_DM->click(); }},
        {"AutoValue", [](TBemassungDlg& d, TOptionsDlg&) { d.CB_Auto->click(); }},
        {"Prefix", [](TBemassungDlg& d, TOptionsDlg&) { edit(d.E_Prefix, QStringLiteral("Q")); }},
        {"ManualValue", [](TBemassungDlg& d, TOptionsDlg&) { edit(d.E_Wert, QStringLiteral("7")); }},
        {"Suffix", [](TBemassungDlg& d, TOptionsDlg&) { edit(d.E_Einheit, QStringLiteral("m")); }},
        {"UpperTolerance", [](TBemassungDlg& d, TOptionsDlg&) { edit(d.E_Tol_Oben, QStringLiteral("+2")); }},
        {"LowerTolerance", [](TBemassungDlg& d, TOptionsDlg&) { edit(d.E_Tol_Unten, QStringLiteral("-2")); }},
        {"ArrowAngle", [](TBemassungDlg&, TOptionsDlg& o) { o.SE_Pfeilwinkel->setValue(45); }},
        {"ArrowLength", [](TBemassungDlg&, TOptionsDlg& o) { o.SE_Pfeillaenge->setValue(70); }},
        {"Decimals", [](TBemassungDlg&, TOptionsDlg& o) { o.CB_Nachkomma->setCurrentIndex(2); }},
        {"DecimalPoint", [](TBemassungDlg&, TOptionsDlg& o) { o.CB_DezPunkt->click(); o.CB_DezPunkt->click(); }},
        {"HelperLineColor", [](TBemassungDlg&, TOptionsDlg& o) { o.Col_Hilfslinie->SetColor(pf::clNavy); }},
        {"DimLineColor", [](TBemassungDlg&, TOptionsDlg& o) { o.Col_Masslinie->SetColor(pf::clNavy); }},
        {"TextColor", [](TBemassungDlg&, TOptionsDlg& o) { o.Col_Text->SetColor(pf::clNavy); }},
        {"FontName", [](TBemassungDlg&, TOptionsDlg& o) { o.CB_BemFont->SelectFont(QStringLiteral("Zz Test")); }},
        {"FontHeight", [](TBemassungDlg&, TOptionsDlg& o) { o.SE_BemHoehe->setValue(77); }},
        {"FontBold", [](TBemassungDlg&, TOptionsDlg& o) { o.CB_BemBold->click(); o.CB_BemBold->click(); }},
        {"FontItalic", [](TBemassungDlg&, TOptionsDlg& o) { o.CB_BemItalic->click(); o.CB_BemItalic->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto target = dimension(500);
        target->ManualValue = QStringLiteral("9");
        target->AutoValue = 0;  // so that the value field is the dimension's value
        // Set in the style and in the value text, since fields() joins the two and the test needs
        // a known name in both that differs from the source's.
        target->DimStyle.FontName = QStringLiteral("Arial");
        target->ValueText.FontName = QStringLiteral("Arial");
        const auto before = fields(*target);
        {
            // The inner block ends the loan before the next case borrows the page again.
            TBemassungDlg dlg(settings.get(), 1);
            dlg.FillFrom(*source, true);
            c.change(dlg, *settings);
            // A control clicked twice is back at the source's value but marked:
            // the source's value is what the others take.
            dlg.ApplyMarked(*target);
        }
        const auto after = fields(*target);
        std::vector<std::string> changed;
        for (const auto& [name, value] : after)
            if (before.at(name) != value)
                changed.push_back(name);
        // Compared as a whole list, so a missing change fails just like an extra one.
        EXPECT_EQ(changed, std::vector<std::string>{c.field});
    }
    expectPageHome();
}

TEST_F(DimensionDialog, TheDialogsStyleGivesTheValues)
{
    // Makes the comma the expected decimal sign, so the rows show whether the option for the point
    // overrides the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        double length;  // 0.1 mm, or degrees for the angle
        int decimalsIndex;
        bool point;
        double scale;
        const char* expected;
    };
    // 123.4 tenths are 12.34 mm and one decimal leaves 12,3, or 12.3 with the point option. 250 at
    // scale 2 gives 50, without trailing zeros even with two decimals chosen.
    const Case cases[] = {
        {250, 1, false, 1, "25"}, {250, 2, false, 2, "50"}, {123.4, 1, false, 1, "12,3"},
        {123.4, 1, true, 1, "12.3"}, {-200, 0, false, 1, "200"},
    };
    for (const Case& c : cases) {
        auto d = dimension(c.length > 0 ? float(c.length) : 100);
        // A negative length is this table's sign for an angle, whose degrees are set up below.
        if (c.length < 0) {
            // An angle of 200 degrees from the leg at 0 to the leg at 200.
            d->DimKind = kDimAngle;
            d->Vertex = {500, 500};
            d->P1 = {800, 500};
            // The sine is subtracted because y grows downwards on the page. For 200 degrees and a
            // leg of 300 the end point is near (218, 603).
            d->P2 = {float(500 + 300 * std::cos(200 * M_PI / 180)), float(500 - 300 * std::sin(200 * M_PI / 180))};
        }
        // The scale is captured by value, so the callback does not depend on the loop's row.
        d->OnGetScale = [k = c.scale] { return k; };
        TBemassungDlg dlg(settings.get(), 1);
        dlg.FillFrom(*d, false);
        settings->CB_Nachkomma->setCurrentIndex(c.decimalsIndex);
        settings->CB_DezPunkt->setChecked(c.point);
        // Changed after filling and applied without marks: ApplyAll writes each field, whether
        // marked or not.
        dlg.ApplyAll(*d);
        EXPECT_EQ(d->ValueString(), QString::fromLatin1(c.expected)) << c.length;
    }
}

TEST_F(DimensionDialog, AutoShowsTheMeasuredValueAndIsNotApplied)
{
    auto d = dimension(250);
    d->AutoValue = 0;
    d->ManualValue = QStringLiteral("typed");
    TBemassungDlg dlg(settings.get(), 1);
    dlg.FillFrom(*d, true);
    EXPECT_TRUE(dlg.E_Wert->isEnabled());
    EXPECT_EQ(dlg.E_Wert->text(), "typed");
    edit(dlg.E_Wert, QStringLiteral("changed"));
    // The value was edited before Auto is ticked, so its mark and its text could still reach the
    // dimension if Auto did not take precedence.
    dlg.CB_Auto->click();
    EXPECT_FALSE(dlg.E_Wert->isEnabled());
    EXPECT_EQ(dlg.E_Wert->text(), "AUTO");
    EXPECT_TRUE(HasChangeMark(dlg.CB_Auto));
    dlg.ApplyMarked(*d);
    // Neither the edited text nor the word AUTO may replace the stored manual value, which is
    // needed again once Auto is switched off.
    EXPECT_EQ(d->ManualValue, "typed");
    EXPECT_EQ(d->AutoValue, 1);
    dlg.CB_Auto->click();
    // Unticking brings back the dimension's manual value and not the discarded edit.
    EXPECT_EQ(dlg.E_Wert->text(), "typed");
}

TEST_F(DimensionDialog, FoldedAtTheLastUseOpensFolded)
{
    auto d = dimension(250);
    // Replaced by a German one before any dialog borrows from it, because the button captions
    // below are checked in German.
    settings = std::make_unique<TOptionsDlg>(0);
    {
        TDimensionElementDialog dlg(settings.get(), 0, nullptr);
        dlg.Fill(*d, false);
        TBemassungDlg& b = dlg.Dialog();
        EXPECT_FALSE(b.Folded());
        EXPECT_EQ(b.B_Mehr->text(), "Weniger");
        EXPECT_EQ(b.E_Wert->text(), "25");  // the measured value while "Auto" is ticked
        b.show();
        QApplication::processEvents();
        const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output");
        QDir().mkpath(dir);
        EXPECT_TRUE(b.grab().save(dir + QStringLiteral("/wirla_dimension_dialog.png")));
        b.B_MehrClick();
        EXPECT_TRUE(b.Folded());
        EXPECT_EQ(b.B_Mehr->text(), "Mehr");
        // Closed by cancelling, so the folded state is remembered even when no values are
        // accepted.
        QTimer::singleShot(0, &b, [&b] { b.reject(); });
        dlg.Execute();
    }
    EXPECT_TRUE(TBemassungDlg::LastFolded);
    TDimensionElementDialog again(settings.get(), 0, nullptr);
    again.Fill(*d, false);
    TBemassungDlg& b = again.Dialog();
    EXPECT_TRUE(b.Folded());
    // Folded, the dialog ends a fixed distance below the top of Bevel1: twice the height of the
    // button, so it follows the font size.
    EXPECT_EQ(b.height(), b.Bevel1->geometry().top() + 2 * b.B_Mehr->sizeHint().height());
}
