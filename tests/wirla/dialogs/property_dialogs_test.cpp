// The property dialogs: only the marked values reach the other elements of a
// family, the custom colours file, the text frame that follows its dialog and
// is restored on Cancel, font defaults, pen widths, special forms and label
// fonts; and pictures of every dialog.
#include "platform/canvas.h"
#include "platform/scoped_value.h"
#include "platform/ui/message_box.h"
#include "wirla/dialogs/ex_text_dialog.h"
#include "wirla/dialogs/label_fonts_dialog.h"
#include "wirla/dialogs/line_fill_dialogs.h"
#include "wirla/dialogs/property_dialogs.h"
#include "wirla/dialogs/symbol_editor.h"
#include "wirla/dialogs/text_dialogs.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/kreis.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/page/colour_store.h"
#include "wirla/page/editor.h"
#include "wirla/page/page_tools.h"
#include "wirla/window/form1.h"

#include <gtest/gtest.h>
#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace wirla;

namespace {

// Fresh program state, custom colours in a folder of the test's own and a
// colour dialog that answers with a fixed colour (or Cancel).
class PropertyDialogs : public ::testing::Test {
protected:
    // Order matters here: the program state is reset first, then the colour file is redirected and
    // the colour chooser replaced, so a reset cannot undo either. The old chooser is kept for
    // TearDown, because the replacement captures this fixture and must not outlive it.
    void SetUp() override
    {
        ResetState();
        SetCustomColorsFolder(dir.path());
        saved = ColorChooser();
        // Stands in for the modal colour dialog, so a click on a colour field returns at once. A
        // negative answer plays Cancel: it returns false and leaves c as the caller passed it. Any
        // other value is handed back as the chosen colour.
        ColorChooser() = [this](QWidget*, pf::TColor& c) {
            ++colourDialogs;
            if (answer < 0)
                return false;
            c = answer;
            return true;
        };
        // The dialogs made through the registry become children of this widget. That is how the
        // tests reach their controls: they ask for a dialog through MakeElementDialog and then
        // look it up with parent.findChild or findChildren.
        RegisterPropertyDialogFactories(&parent);
    }
    // Runs after each test, even one that stopped at a failed ASSERT, so the chooser that points
    // into this fixture is gone before the fixture is destroyed.
    void TearDown() override
    {
        ColorChooser() = saved;
        SetCustomColorsFolder({});
        ResetState();
    }

    // Declared before the parent widget, so it is destroyed after it: the dialogs owned by parent
    // go first and the folder with the colour file is removed last.
    QTemporaryDir dir;
    QWidget parent;
    TColorChooser saved;
    // Green differs from the yellow, aqua and silver fills and from the blue second colour the
    // tests start with, so clicking a colour field gives a value that can be told from the old
    // one.
    pf::TColor answer = pf::clGreen;
    int colourDialogs = 0;
};

// NoFill and FillStyle are set explicitly to 0 so that the "no fill" and "hatch" cases start from
// a filled, code 0 rectangle and have something to change.
std::unique_ptr<TRechteck> rect(int width, int pattern, pf::TColor fill)
{
    auto r = std::make_unique<TRechteck>();
    r->SetRect({0, 0, 100, 50});
    r->Style.PenWidth = width;
    r->OutlinePattern = pattern;
    r->Style.FillColor = fill;
    r->NoFill = 0;
    r->Style.FillStyle = 0;
    return r;
}

// End size 0 and a blue second colour are fixed starting points: the line dialog test picks size
// entry 2 and the green answer, and both must show up as differences.
std::unique_ptr<TPolyline> polyline(int width, int pattern, int start, int end)
{
    auto p = std::make_unique<TPolyline>();
    p->Points = {{0, 0}, {100, 0}};
    p->Style.PenWidth = width;
    p->Style.LinePattern = uint8_t(pattern);
    p->StartStyle = uint8_t(start);
    p->EndStyle = uint8_t(end);
    p->EndSize = 0;
    p->SecondColor = pf::clBlue;
    return p;
}

// The underline is there to be preserved: the dialog tests change other font properties and then
// check that it survived. Each text also gets its own link target, "T" plus its text, so "eins"
// points to "Teins" and a value copied from another text would be noticed.
std::unique_ptr<TText> text(const QString& s, int height, int alignment)
{
    auto t = std::make_unique<TText>();
    pf::Font f;
    f.name = QStringLiteral("Arial");
    f.color = pf::clNavy;
    f.underline = true;
    t->SetTextAndFont(s, f, alignment, height);
    t->SetPosition({10, 10});
    t->LinkTarget = QStringLiteral("T") + s;
    return t;
}

// Draws the page onto a fixed 400 by 300 white image with the same arguments each time, so two
// results can be compared pixel by pixel.
QImage renderPage(TEditor& ed)
{
    QImage img(400, 300, QImage::Format_RGB32);
    // A new QImage holds uninitialised memory. Without the fill, the areas no element covers could
    // differ between two renderings of the same page.
    img.fill(Qt::white);
    pf::Canvas canvas(img);
    ed.Render(canvas, {0, 0}, 1.0, 1.0, {0, 0}, false, false);
    return img;
}

QString screenshotDir()
{
    const QString d = QStringLiteral(BT_BIN_DIR "/../screenshots/property_dialogs/");
    // mkpath also succeeds when the folder already exists, so the function can be called for each
    // picture.
    QDir().mkpath(d);
    return d;
}

// Shows the window before sizing it and lets the pending events run, so that layout and painting
// have happened when grab copies the pixels. The window is hidden again so it does not stay on
// screen for the next picture.
void shoot(QWidget& w, const QString& name)
{
    w.show();
    w.adjustSize();
    QApplication::processEvents();
    w.grab().save(screenshotDir() + name + QStringLiteral(".png"));
    w.hide();
}

}  // namespace

// ---------------------------------------------------------------- custom colours

TEST_F(PropertyDialogs, CustomColoursFileParsesAndMergesByName)
{
    // Covers a full slot, a gap, a line without a key and a key past the end. ColorB is absent and
    // reads as -1. The slots run from A to P, so ColorQ has none.
    const TCustomColors c = ParseCustomColors("ColorA=FFFFFF\r\nColorC=0000FF\r\nnoise\r\nColorQ=123456\r\n");
    EXPECT_EQ(c[0], 0xFFFFFF);
    EXPECT_EQ(c[1], -1);
    EXPECT_EQ(c[2], pf::clRed);  // red sits in the low byte
    EXPECT_EQ(QColor(pf::toQRgb(c[2])), QColor(Qt::red));

    TCustomColors all;
    // Each slot holds its own index, which makes the hexadecimal value in the merged text name the
    // slot it came from: ColorB must read 000001 and ColorP, slot 15, 00000F.
    for (int i = 0; i < kCustomColorCount; ++i)
        all[size_t(i)] = i;
    // The input mixes one known key with lines that belong to something else. Merging has to keep
    // those foreign lines and their order, replace ColorB in place and add the other fifteen keys
    // at the end.
    const QByteArray merged = MergeCustomColors("[Other]\r\nColorB=AAAAAA\r\nX=1\r\n", all);
    const QList<QByteArray> lines = merged.split('\n');
    EXPECT_EQ(lines[0], "[Other]\r");
    EXPECT_EQ(lines[1], "ColorB=000001\r");  // replaced where it stood
    EXPECT_EQ(lines[2], "X=1\r");
    EXPECT_EQ(lines[3], "ColorA=000000\r");  // the missing ones appended in slot order
    EXPECT_EQ(lines[4], "ColorC=000002\r");
    EXPECT_TRUE(merged.endsWith("ColorP=00000F\r\n"));
}

TEST_F(PropertyDialogs, FirstUseWritesSixteenCustomColours)
{
    const QString file = CustomColorsFile();
    // The temporary folder is new for each test, so the file cannot exist yet. Without this check
    // the sixteen lines below might have been there before the click.
    ASSERT_FALSE(QFile::exists(file));
    EXPECT_TRUE(file.startsWith(dir.path()));
    {
        TLineDlg dlg(&parent);
        // Set between building the dialog and clicking, so this value can reach the file only
        // through a write made at the click or later. Red 12, green 34 and blue 56 are stored with
        // blue first, which gives 563412 in the file. QColorDialog keeps its custom colours for
        // the whole process.
        QColorDialog::setCustomColor(3, QColor(0x12, 0x34, 0x56));
        dlg.P_Farbe->click();
        EXPECT_EQ(dlg.P_Farbe->Color(), pf::clGreen);
        dlg.reject();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 17);  // 16 lines and what follows the last CR LF
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(lines[i].startsWith("Color" + QByteArray(1, char('A' + i)) + "=")) << lines[i].constData();
    EXPECT_EQ(lines[3], "ColorD=563412\r");  // 0x00BBGGRR, upper case, six digits

    // The next dialog reads them back.
    QColorDialog::setCustomColor(3, Qt::white);
    // Slot 3 was just overwritten with white in memory, so the old colour can come back only if
    // building a dialog reads the file. A different dialog class is used to show that both share
    // the same colours.
    TLuFDlg again(&parent);
    EXPECT_EQ(QColorDialog::customColor(3), QColor(0x12, 0x34, 0x56));
}

// ---------------------------------------------------------------- line and fill


namespace {

// Compares all eight fields that the line cases below change, one comparison for each lf flag. A
// field added to TLineValues has to be added here too, or the test will not notice when an
// unmarked one is overwritten.
bool sameLine(const TLineValues& a, const TLineValues& b)
{
    return a.Width == b.Width && a.Color == b.Color && a.Pattern == b.Pattern && a.StartStyle == b.StartStyle &&
           a.EndStyle == b.EndStyle && a.EndSize == b.EndSize && a.TwoColored == b.TwoColored &&
           a.SecondColor == b.SecondColor;
}

// The fill counterpart with nine fields, one for each ff flag in the cases below. It needs the
// same extension when TFillValues grows.
bool sameFill(const TFillValues& a, const TFillValues& b)
{
    return a.Width == b.Width && a.PenColor == b.PenColor && a.NoOutline == b.NoOutline &&
           a.FillColor == b.FillColor && a.NoFill == b.NoFill && a.HatchIndex == b.HatchIndex &&
           a.OutlinePattern == b.OutlinePattern && a.TwoColored == b.TwoColored && a.SecondColor == b.SecondColor;
}

}  // namespace

// Three polylines, one control changed: every line changes in that field only.
TEST_F(PropertyDialogs, LineDialogAppliesOnlyMarkedFields)
{
    // One row is one user action: the name goes into the failure trace, the function operates the
    // control, and field is the single flag that action is expected to mark.
    struct Case {
        const char* name;
        std::function<void(TLineDlg&)> change;
        unsigned field;
    };
    // Each new value differs from the one in all three lines, so a missed write cannot pass by
    // coincidence. The width becomes 9 against 3, 7 and 11, the pattern entry is 3 against 1, 2
    // and 0, and the end entry is 5 against 2, 6 and 0.
    const Case cases[] = {
        {"width", [](TLineDlg& d) { d.SE_Breite->setValue(9); }, lfWidth},
        {"colour", [](TLineDlg& d) { d.P_Farbe->click(); }, lfColor},
        {"pattern", [](TLineDlg& d) { d.POP_Style->actions().at(3)->trigger(); }, lfPattern},
        {"start style (menu from the start button)",
         [](TLineDlg& d) {
             // Start and end buttons share one popup menu. DropDown is told which button opened
             // it, and that decides which end the next triggered entry changes; without the call
             // the trigger would have no defined side.
             d.DropDown(d.SB_StartStyle);
             d.POP_StartStyle->actions().at(4)->trigger();
         },
         lfStartStyle},
        {"end style (same menu from the end button)",
         [](TLineDlg& d) {
             d.DropDown(d.SB_EndStyle);
             d.POP_StartStyle->actions().at(5)->trigger();
         },
         lfEndStyle},
        {"end size", [](TLineDlg& d) { d.CB_PfeilGroesse->setCurrentIndex(2); }, lfEndSize},
        {"two colours", [](TLineDlg& d) { d.CB_Zweifarbig->setChecked(true); }, lfTwoColored},
        {"second colour", [](TLineDlg& d) { d.P_ExFarbe->click(); }, lfSecondColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TPolyline>> lines;
        lines.push_back(polyline(3, 1, 1, 2));
        lines.push_back(polyline(7, 2, 0, 6));
        lines.push_back(polyline(11, 0, 3, 0));
        TLineDlg d(&parent);
        d.ManyElements = true;
        // Loading sets the controls while ManyElements is already on, so the marks are cleared
        // afterwards. Only the one change under test may then be left in MarkedFields.
        d.LoadFromElement(*lines[0]);
        d.ResetChangeMarks();
        EXPECT_FALSE(d.AnyChangeMarked());
        c.change(d);
        EXPECT_EQ(d.MarkedFields(), c.field);
        // The old values are read before the dialog is applied, because they are needed twice: to
        // build the expected element and to prove that something really changed.
        std::vector<TLineValues> before;
        std::vector<TElement*> list;
        for (auto& l : lines) {
            before.push_back(ReadLineValues(*l));
            list.push_back(l.get());
        }
        d.ApplyMarkedToElements(list);
        for (size_t i = 0; i < lines.size(); ++i) {
            // The expected line is made from all old values of that line plus the dialog's value
            // for the marked field alone. Reading both sides back through ReadLineValues puts them
            // through the same conversions before they are compared.
            TPolyline expect;
            ApplyLineValues(expect, before[i], lfAllLine);
            ApplyLineValues(expect, d.Values(), c.field);
            EXPECT_TRUE(sameLine(ReadLineValues(*lines[i]), ReadLineValues(expect))) << i;
            // Guards against an empty success: if applying did nothing and the expected value
            // happened to equal the old one, the comparison above would still pass.
            EXPECT_FALSE(sameLine(ReadLineValues(*lines[i]), before[i])) << i;
        }
    }
}

// Three rectangles, one control changed: only that field changes; in
// particular a new fill colour leaves widths and outline patterns alone.
TEST_F(PropertyDialogs, FillDialogAppliesOnlyMarkedFields)
{
    struct Case {
        const char* name;
        std::function<void(TLuFDlg&)> change;
        unsigned field;
    };
    // As with the lines, the new values avoid the starting ones: width 17 against 3, 8 and 14,
    // outline pattern 4 against 1, 2 and 5, and a green fill against yellow, aqua and silver.
    const Case cases[] = {
        {"fill colour", [](TLuFDlg& d) { d.P_FFarbe->click(); }, ffFillColor},
        {"width", [](TLuFDlg& d) { d.SE_Breite->setValue(17); }, ffWidth},
        {"pen colour", [](TLuFDlg& d) { d.P_Farbe->click(); }, ffPenColor},
        {"no outline", [](TLuFDlg& d) { d.CB_NoLine->setChecked(true); }, ffNoOutline},
        {"no fill", [](TLuFDlg& d) { d.CB_NoFill->setChecked(true); }, ffNoFill},
        {"hatch", [](TLuFDlg& d) { d.CB_Style->setCurrentIndex(3); }, ffFillStyle},
        {"outline pattern", [](TLuFDlg& d) { d.CB_PenStyle->setCurrentIndex(4); }, ffOutlinePattern},
        {"two colours", [](TLuFDlg& d) { d.CB_Zweifarbig->setChecked(true); }, ffTwoColored},
        {"second colour", [](TLuFDlg& d) { d.P_Farbe2->click(); }, ffSecondColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TRechteck>> rects;
        rects.push_back(rect(3, 1, pf::clYellow));
        rects.push_back(rect(8, 2, pf::clAqua));
        rects.push_back(rect(14, 5, pf::clSilver));
        // Through the registry, as the edit command opens it.
        TEditor page;
        auto dlg = MakeElementDialog(TDialogKind::OutlineFill, page);
        ASSERT_TRUE(dlg);
        // Fills the dialog from the first rectangle only, in the mode for several elements.
        // Straight after filling nothing may be marked, otherwise the first rectangle's values
        // would spread to the other two without any user action.
        dlg->Fill(*rects[0], true);
        EXPECT_FALSE(dlg->ChangesForAll());
        // value(0) gives a null pointer for an empty list instead of failing, so the ASSERT below
        // is what stops the test if the registry made no dialog under parent.
        auto* d = parent.findChildren<TLuFDlg*>().value(0);
        ASSERT_TRUE(d);
        c.change(*d);
        EXPECT_EQ(d->MarkedFields(), c.field);
        EXPECT_TRUE(dlg->ChangesForAll());
        std::vector<TFillValues> before;
        for (auto& r : rects)
            before.push_back(ReadFillValues(*r));
        // The registry interface applies the marks one element at a time, whereas the line test
        // hands over a whole list. The dialog's values and marks therefore have to stay unchanged
        // between the calls.
        for (auto& r : rects)
            dlg->ApplyMarked(*r);
        for (size_t i = 0; i < rects.size(); ++i) {
            TRechteck expect;
            ApplyFillValues(expect, before[i], ffAllFill);
            ApplyFillValues(expect, d->Values(), c.field);
            EXPECT_TRUE(sameFill(ReadFillValues(*rects[i]), ReadFillValues(expect))) << i;
            EXPECT_FALSE(sameFill(ReadFillValues(*rects[i]), before[i])) << i;
        }
        // ReadFillValues and ApplyFillValues stand on both sides of the comparison above, so an
        // error in them could cancel itself out. For the fill colour the element's own fields are
        // therefore checked directly as well.
        if (c.field == ffFillColor)
            for (size_t i = 0; i < rects.size(); ++i) {
                EXPECT_EQ(rects[i]->Style.PenWidth, before[i].Width);
                EXPECT_EQ(rects[i]->OutlinePattern, before[i].OutlinePattern);
                EXPECT_EQ(rects[i]->Style.FillColor, pf::clGreen);
            }
    }
}

TEST_F(PropertyDialogs, FillDialogEdgeCases)
{
    TLuFDlg d(&parent);
    // A clear brush keeps the hatch shown; storing writes that hatch.
    auto r = rect(2, 0, pf::clWhite);
    r->Style.FillStyle = 6;  // cross
    d.LoadFromElement(*r);
    EXPECT_EQ(d.CB_Style->currentIndex(), 6);
    r->Style.FillStyle = 1;  // clear
    d.LoadFromElement(*r);
    EXPECT_EQ(d.CB_Style->currentIndex(), 6);
    // Style 1 went in and style 6 comes out: the code 1 has no entry of its own in the list, so
    // the entry left from the previous load is what gets written.
    d.StoreToElement(*r);
    EXPECT_EQ(r->Style.FillStyle, 6);
    // The list and the element codes match both ways.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(HatchOfFillStyle(FillStyleOfHatch(i), -1), i);
    // The round trip above would also hold if both functions returned their argument unchanged.
    // These two fixed pairs pin the actual order: list entry 1 is element code 5, and element code
    // 2 is list entry 4.
    EXPECT_EQ(FillStyleOfHatch(1), 5);  // backward diagonal
    EXPECT_EQ(HatchOfFillStyle(2, -1), 4);  // horizontal

    // A cancelled colour dialog keeps the colour but still marks the field.
    d.ManyElements = true;
    d.ClearChangeMarks();
    // Makes the fixture's chooser return false, which is what Cancel does. The mark therefore
    // comes from the click itself and not from a changed colour.
    answer = -1;
    const pf::TColor shown = d.P_FFarbe->Color();
    d.P_FFarbe->click();
    EXPECT_EQ(d.P_FFarbe->Color(), shown);
    EXPECT_EQ(d.MarkedFields(), unsigned(ffFillColor));

    // "kein Umriss" disables the outline controls, "keine Füllung" the fill ones.
    d.CB_NoLine->setChecked(true);
    EXPECT_FALSE(d.SE_Breite->isEnabled());
    EXPECT_FALSE(d.P_Farbe2->isEnabled());
    EXPECT_FALSE(d.CB_PenStyle->isEnabled());
    d.CB_NoFill->setChecked(true);
    EXPECT_FALSE(d.CB_Style->isEnabled());
    EXPECT_FALSE(d.P_FFarbe->isEnabled());

    // Defaults mark every control in several-elements mode.
    d.B_DefaultClick();
    // The full mask is expected although some controls, such as the width and the hatch, were
    // disabled a moment ago, and whether or not a default equals the value already shown.
    EXPECT_EQ(d.MarkedFields(), unsigned(ffAllFill));
    EXPECT_EQ(d.Values().Width, 2);
    EXPECT_EQ(d.Values().FillColor, pf::clWhite);
    EXPECT_TRUE(d.Values().NoFill);
    // "No outline" was ticked above, so a false here shows that the defaults really reset the box.
    // "No fill" was ticked too, but the defaults want it on.
    EXPECT_FALSE(d.Values().NoOutline);
    d.ClearChangeMarks();
    EXPECT_FALSE(d.AnyChanged());
}

TEST_F(PropertyDialogs, LineDialogOneElementAndDefaults)
{
    TLineDlg d(&parent);
    auto b = std::make_unique<TBezier>();
    b->Points = {{0, 0}, {10, 10}, {20, 10}, {30, 0}};
    b->Style.PenWidth = 6;
    b->StartStyle = 2;
    b->EndSize = 2;
    d.LoadFromElement(*b);
    // The dialog has not been shown, so isVisible would be false for each control. isHidden
    // reports only an explicit hide, which makes it the right question for a control the dialog
    // has withdrawn.
    EXPECT_FALSE(d.SB_StartStyle->isHidden());
    EXPECT_EQ(d.CB_PfeilGroesse->currentIndex(), 2);
    d.SE_Breite->setValue(12);
    EXPECT_FALSE(d.AnyChangeMarked());  // one element: nothing is marked
    // Applying to one element does not look at the marks: none is set, yet the width 12 arrives.
    // The start style 2 was loaded from the curve and is written back unchanged.
    d.ApplyToElement(*b);
    EXPECT_EQ(b->Style.PenWidth, 12);
    EXPECT_EQ(b->StartStyle, 2);

    // A polygon edge has no line ends: their controls are not offered.
    TPolygon poly;
    // The same dialog is loaded again, so the controls that the curve had left available must now
    // be taken away by the load itself.
    d.LoadFromElement(poly);
    EXPECT_TRUE(d.SB_StartStyle->isHidden());
    EXPECT_TRUE(d.CB_Zweifarbig->isHidden());

    d.ManyElements = true;
    d.B_DefaultClick();
    // The mask includes the line end fields even though their controls were hidden by the polygon
    // just loaded.
    EXPECT_EQ(d.MarkedFields(), unsigned(lfAllLine));
    const TLineValues v = d.Values();
    EXPECT_EQ(v.Width, 2);
    EXPECT_EQ(v.SecondColor, pf::clRed);
    EXPECT_EQ(v.EndSize, 1);
}

TEST_F(PropertyDialogs, PresetsGoToTheLineAndFillDefaults)
{
    G.LineDefaults.PenWidth = 5;
    // EditLineDefaults blocks in a modal dialog, so the user's part is queued beforehand and runs
    // inside the dialog's event loop. The function builds the dialog itself and the test has no
    // pointer to it, hence the search through the visible top-level windows.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TLineDlg*>(w); d && d->isVisible()) {
                EXPECT_EQ(d->SE_Breite->value(), 5);
                d->SE_Breite->setValue(8);
                d->SetEndStyle(3);
                d->accept();
            }
    });
    EXPECT_TRUE(EditLineDefaults(nullptr));
    EXPECT_EQ(G.LineDefaults.PenWidth, 8);
    EXPECT_EQ(G.LineDefaults.EndStyle, 3);

    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TLuFDlg*>(w); d && d->isVisible()) {
                d->CB_NoFill->setChecked(false);
                // List entry 4 is chosen, but the default below must hold 2: what is stored is the
                // element's fill code, not the position in the list.
                d->CB_Style->setCurrentIndex(4);
                d->accept();
            }
    });
    EXPECT_TRUE(EditFillDefaults(nullptr));
    EXPECT_EQ(G.FillDefaults.NoFill, 0);
    EXPECT_EQ(G.FillDefaults.FillStyle, 2);  // horizontal

    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TLuFDlg*>(w); d && d->isVisible()) {
                // Changes a value and then cancels. The function must return false and the pen
                // width default must still be 2, not 30.
                d->SE_Breite->setValue(30);
                d->reject();
            }
    });
    EXPECT_FALSE(EditFillDefaults(nullptr));
    EXPECT_EQ(G.FillDefaults.PenWidth, 2);
}

// ---------------------------------------------------------------- texts

TEST_F(PropertyDialogs, TextDialogAppliesOnlyMarkedFields)
{
    struct Case {
        const char* name;
        std::function<void(TTextDlg&)> change;
        unsigned field;
    };
    // The third text already has alignment 2, so the results are compared with an expected value
    // for each field and not with "has changed". The link target is picked as "Ziel | Ziel 3", and
    // only the part before the bar is kept.
    const Case cases[] = {
        {"bold", [](TTextDlg& d) { d.CB_Bold->setChecked(true); }, tfBold},
        {"italic", [](TTextDlg& d) { d.CB_Italic->setChecked(true); }, tfItalic},
        {"height", [](TTextDlg& d) { d.SE_mmHoehe->setValue(77); }, tfHeight},
        {"alignment", [](TTextDlg& d) { d.CB_Ausrichtung->setCurrentIndex(2); }, tfAlignment},
        {"text", [](TTextDlg& d) { d.E_Text->setText(QStringLiteral("neu")); }, tfText},
        {"colour", [](TTextDlg& d) { d.CB_Farbe->SetColor(pf::clRed); }, tfColor},
        {"external link", [](TTextDlg& d) { d.E_Link->setText(QStringLiteral("http://x")); }, tfExternalLink},
        {"link target", [](TTextDlg& d) { d.LinkTargetClick(QStringLiteral("Ziel | Ziel 3")); }, tfLinkTarget},
        {"released as target", [](TTextDlg& d) { d.CB_Link->setChecked(true); }, tfIsLinkTarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TText>> texts;
        texts.push_back(text(QStringLiteral("eins"), 30, 0));
        texts.push_back(text(QStringLiteral("zwei"), 55, 1));
        texts.push_back(text(QStringLiteral("drei"), 80, 2));
        TTextDlg d(&parent);
        d.ManyElements = true;
        d.LoadFromText(*texts[0]);
        d.ResetChangeMarks();
        c.change(d);
        EXPECT_EQ(d.MarkedFields(), c.field);
        std::vector<TTextValues> before;
        std::vector<TText*> list;
        for (auto& t : texts) {
            before.push_back(ReadTextValues(*t));
            list.push_back(t.get());
            // Cleared after the text has been built, so a true value later can come only from
            // applying the dialog. It is expected for every field, the link fields included.
            t->OutlineDirty = false;
        }
        // A copy, not a reference, so the comparison after applying sees the height from before.
        // Editing a single text does change such defaults, as the next test shows.
        const TFontDefaults defaults = G.TextDefaultFont;
        d.ApplyMarkedToTexts(list);
        const TTextValues v = d.Values();
        for (size_t i = 0; i < texts.size(); ++i) {
            const TTextValues got = ReadTextValues(*texts[i]);
            const TTextValues& old = before[i];
            EXPECT_EQ(got.Text, c.field == tfText ? v.Text : old.Text);
            EXPECT_EQ(got.Height, c.field == tfHeight ? 77 : old.Height);
            EXPECT_EQ(got.Alignment, c.field == tfAlignment ? 2 : old.Alignment);
            EXPECT_EQ(got.Color, c.field == tfColor ? pf::clRed : old.Color);
            EXPECT_EQ(got.FontName, old.FontName);
            // The helper creates texts without bold or italic, so after applying they may be set
            // only in the case that marked them, and then in all three texts.
            EXPECT_EQ(got.Bold, c.field == tfBold);
            EXPECT_EQ(got.Italic, c.field == tfItalic);
            EXPECT_EQ(got.ExternalLink, c.field == tfExternalLink ? QStringLiteral("http://x") : old.ExternalLink);
            EXPECT_EQ(got.LinkTarget, c.field == tfLinkTarget ? QStringLiteral("Ziel") : old.LinkTarget);
            EXPECT_EQ(got.IsLinkTarget, c.field == tfIsLinkTarget);
            EXPECT_TRUE(texts[i]->Font.underline);  // other style bits stay
            EXPECT_TRUE(texts[i]->OutlineDirty);
        }
        EXPECT_EQ(G.TextDefaultFont.Height, defaults.Height);  // no defaults from a multi-edit
    }
}

// Which default a text's font goes to, by what is edited.
TEST_F(PropertyDialogs, TextFontDefaultsByKindOfText)
{
    struct Case {
        int language;
        const char* text;
        bool locked;
        bool contact;
        // A pointer to member instead of a pointer into G: it names which of the four defaults is
        // meant, and G.*target reads that default after the state has been reset for the case.
        TFontDefaults TWirlaState::*target;
    };
    // The rows spell out the rule: a contact goes to the contact default, an unlocked text to the
    // text default whatever it says, and a locked text to the value default only if it equals the
    // value placeholder of the current language. Other locked texts go to the identifier default.
    const Case cases[] = {
        {0, "[Wert]", true, false, &TWirlaState::ValueDefaultFont},
        {1, "[Value]", true, false, &TWirlaState::ValueDefaultFont},
        {2, "[Valeur]", true, false, &TWirlaState::ValueDefaultFont},
        {0, "[Value]", true, false, &TWirlaState::IdentDefaultFont},  // not the German placeholder
        {0, "[Bezeichner]", true, false, &TWirlaState::IdentDefaultFont},
        {0, "1", true, true, &TWirlaState::ContactDefaultFont},
        {0, "[Wert]", false, false, &TWirlaState::TextDefaultFont},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts fresh, because the font name stored by the previous one would break the
        // check that the other three defaults are untouched. The language is set after the reset
        // so that it stays in force.
        ResetState();
        G.Language = uint8_t(c.language);
        std::unique_ptr<TText> t = c.contact ? std::make_unique<TKontakt>() : std::make_unique<TText>();
        t->SetTextAndFont(QString::fromUtf8(c.text), t->Font, 0, 30);
        t->Locked = c.locked;
        TTextDlg d(&parent);
        d.LoadFromText(*t);
        d.CB_Font->SetFontName(QStringLiteral("Courier New"));
        d.CB_Bold->setChecked(true);
        d.SE_mmHoehe->setValue(5);
        d.ApplyToText(*t);
        const TFontDefaults& got = G.*c.target;
        EXPECT_EQ(got.Name, QStringLiteral("Courier New"));
        EXPECT_EQ(got.Height, 8);  // never below 8
        EXPECT_EQ(got.Bold, 1);
        EXPECT_EQ(t->RoundedHeight(), 5);  // the text itself keeps 5
        // Walks through all four defaults and skips the expected one, so a font written to two
        // places fails even though the right place was also reached.
        for (auto member : {&TWirlaState::ValueDefaultFont, &TWirlaState::IdentDefaultFont,
                            &TWirlaState::ContactDefaultFont, &TWirlaState::TextDefaultFont})
            if (member != c.target) {
                EXPECT_NE((G.*member).Name, QStringLiteral("Courier New"));
            }
    }
}

TEST_F(PropertyDialogs, TextDialogLinkTargetMenu)
{
    TTextDlg d(&parent);
    // Catches message boxes and records them, so the test does not block on one and can count
    // them. The count stays at 1 later on, which proves that the second popup showed no message.
    pf::ui::ScopedMsgResponder box;
    // No supplier and no current target means there is nothing to put in the menu, and that is the
    // case in which the message appears instead.
    TextDialogServices().FillLinkTargets = {};
    d.Popup_LinkPopup();
    ASSERT_EQ(box.requests().size(), 1u);
    EXPECT_EQ(box.requests()[0].text, QStringLiteral("Es sind keine möglichen Ziele definiert."));

    // With a target set the menu has something to offer even without a supplier: the entry that
    // removes it. Only the part before the bar is shown in the label.
    d.LinkTargetClick(QStringLiteral("A | A 1"));
    EXPECT_EQ(d.L_LinkZiel->text(), QStringLiteral("A"));
    d.Popup_LinkPopup();  // remove item and separator, no message
    EXPECT_EQ(box.requests().size(), 1u);
    ASSERT_EQ(d.Popup_Link->actions().size(), 2);
    EXPECT_TRUE(d.Popup_Link->actions()[1]->isSeparator());
    d.Popup_Link->actions()[0]->trigger();
    EXPECT_TRUE(d.L_LinkZiel->text().isEmpty());

    TextDialogServices().FillLinkTargets = [](QMenu* m, TText*, const std::function<void(const QString&)>& pick) {
        QMenu* page = m->addMenu(QStringLiteral("Blatt 1"));
        // The action is triggered after the supplier has returned, so it captures pick by value.
        // The parameter is a reference and could be gone by then.
        page->addAction(QStringLiteral("Z2 | Z2 x"), [pick] { pick(QStringLiteral("Z2 | Z2 x")); });
    };
    // The target was removed above, so this popup has no remove entry and the page submenu is at
    // index 0. That also shows the menu is rebuilt each time, since index 0 held the remove entry
    // before.
    d.Popup_LinkPopup();
    d.Popup_Link->actions()[0]->menu()->actions()[0]->trigger();
    EXPECT_EQ(d.L_LinkZiel->text(), QStringLiteral("Z2"));
    // The services are shared by the whole program, so the test's supplier is taken out again
    // before the next test opens this menu.
    TextDialogServices().FillLinkTargets = {};
}

// A locked text keeps its text: the edit is disabled and the link part folded away.
TEST_F(PropertyDialogs, LockedTextOnlyEditsItsLook)
{
    TEditor page;
    auto t = text(QStringLiteral("[Wert]"), 24, 0);
    t->Locked = 1;
    auto dlg = MakeElementDialog(TDialogKind::Text, page);
    dlg->Fill(*t, false);
    auto* d = parent.findChild<TTextDlg*>();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->E_Text->isEnabled());
    EXPECT_TRUE(d->Folded());
    EXPECT_FALSE(d->B_Mehr->isEnabled());
    // The same dialog is filled a second time with an unlocked text. This checks the way back:
    // controls disabled for a locked text must be enabled again by the next fill.
    auto u = text(QStringLiteral("frei"), 24, 0);
    dlg->Fill(*u, false);
    EXPECT_TRUE(d->E_Text->isEnabled());
    EXPECT_TRUE(d->B_Mehr->isEnabled());
}

// The frame follows the memo on the page while the dialog is open; Cancel
// puts everything back.
TEST_F(PropertyDialogs, TextFrameFollowsTheDialogAndCancelRestores)
{
    TEditor page;
    auto frame = std::make_unique<TTextRect>();
    frame->SetRect({20, 20, 300, 200});
    frame->Lines = QStringList{QStringLiteral("Erste"), QStringLiteral("Zweite")};
    frame->Font.underline = true;
    frame->Alignment = 1;
    // Lines, font and alignment were assigned directly, so the derived lines are built and then
    // laid out by hand before the reference picture is taken.
    frame->BuildLines();
    frame->LayoutLines();
    // The raw pointer stays valid after the move, because the page takes over the unique_ptr while
    // the frame itself stays at the same address.
    TTextRect* f = frame.get();
    page.Elements().push_back(std::move(frame));
    const QImage before = renderPage(page);

    auto dlg = MakeElementDialog(TDialogKind::TextFrame, page);
    dlg->Fill(*f, false);
    auto* d = parent.findChild<TTextRectDlg*>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->CB_Ausrichtung->currentIndex(), 2);  // frame 1 (right) is list entry 2
    bool sawLive = false;
    QImage live;
    // Queued before Execute and run inside its event loop. The captured locals are still alive
    // then, since Execute does not return until the lambda has called reject.
    QTimer::singleShot(0, [&] {
        d->Memo1->setPlainText(QStringLiteral("Geändert\nzwei\ndrei"));
        // Read directly after setPlainText with no events processed in between, so the text must
        // reach the frame synchronously, while the dialog is still open.
        sawLive = f->Lines == QStringList{QStringLiteral("Geändert"), QStringLiteral("zwei"), QStringLiteral("drei")};
        live = renderPage(page);
        d->SE_mmHoehe->setValue(80);
        EXPECT_EQ(f->Font.height, 80);
        d->reject();
    });
    EXPECT_FALSE(dlg->Execute());
    EXPECT_TRUE(sawLive);
    // Shows that the live picture really was different. Without it the equality after Cancel would
    // also hold if the dialog had never touched the frame.
    EXPECT_GT(bt_test::differingPixels(before, live, 0), 100);
    EXPECT_EQ(f->Lines, (QStringList{QStringLiteral("Erste"), QStringLiteral("Zweite")}));
    EXPECT_EQ(f->Alignment, 1);
    EXPECT_TRUE(f->Font.underline);
    // Compares the picture and not only the fields, so the derived line layout has to be restored
    // as well as the text, alignment and font.
    EXPECT_EQ(bt_test::differingPixels(before, renderPage(page), 0), 0);

    // Typing after the dialog closed no longer reaches the frame.
    d->Memo1->setPlainText(QStringLiteral("danach"));
    EXPECT_EQ(f->Lines.value(0), QStringLiteral("Erste"));

    // OK keeps the edited state and sets the frame font default.
    QTimer::singleShot(0, [&] {
        d->Memo1->setPlainText(QStringLiteral("OK"));
        d->CB_Bold->setChecked(true);
        d->accept();
    });
    // The timer is already queued, but it fires only when events are processed, so the fill from
    // the restored frame comes first and the edits follow once Execute runs.
    dlg->Fill(*f, false);
    EXPECT_TRUE(dlg->Execute());
    dlg->Apply(*f);
    EXPECT_EQ(f->Lines, QStringList{QStringLiteral("OK")});
    // Bit 0 of the style bits is the one checked for bold, which the lambda ticked before
    // accepting.
    EXPECT_TRUE(FontStyleBits(f->Font) & 1);
    EXPECT_EQ(G.TextRectDefaultFont.Bold, 1);
}

// The page's text-frame command (with its own scratch-copy restore) on the
// same dialog: Cancel leaves the frame exactly as it was.
TEST_F(PropertyDialogs, TextFrameCommandCancelKeepsTheFrame)
{
    TEditor page;
    auto frame = std::make_unique<TTextRect>();
    frame->SetRect({20, 20, 300, 200});
    frame->Lines = QStringList{QStringLiteral("Alt")};
    frame->Font.underline = true;
    frame->BuildLines();
    frame->LayoutLines();
    TTextRect* f = frame.get();
    page.Elements().push_back(std::move(frame));
    // Copied before the command runs, to show that a cancelled edit leaves the frame font default
    // alone.
    const TFontDefaults defaults = G.TextRectDefaultFont;
    QTimer::singleShot(0, [this, f] {
        auto* d = parent.findChild<TTextRectDlg*>();
        ASSERT_TRUE(d);
        d->Memo1->setPlainText(QStringLiteral("Neu"));
        // Confirms that the frame was really changed while the dialog was open, so the old text
        // after the command is the result of a restore.
        EXPECT_EQ(f->Lines.value(0), QStringLiteral("Neu"));
        d->reject();
    });
    page.EditTextFrame(*f);
    EXPECT_EQ(f->Lines, QStringList{QStringLiteral("Alt")});
    EXPECT_TRUE(f->Font.underline);
    EXPECT_EQ(G.TextRectDefaultFont.Name, defaults.Name);
    // A cancelled command must leave no step to undo, although the frame was altered and put back
    // in between. The accepted run further down adds exactly one.
    EXPECT_TRUE(page.UndoStack.empty());

    QTimer::singleShot(0, [this] {
        auto* d = parent.findChild<TTextRectDlg*>();
        d->Memo1->setPlainText(QStringLiteral("Neu"));
        d->accept();
    });
    page.EditTextFrame(*f);
    EXPECT_EQ(f->Lines, QStringList{QStringLiteral("Neu")});
    EXPECT_EQ(page.UndoStack.size(), 1u);
}

TEST_F(PropertyDialogs, TextFrameDialogAppliesOnlyMarkedFields)
{
    struct Case {
        const char* name;
        std::function<void(TTextRectDlg&)> change;
        unsigned field;
    };
    const Case cases[] = {
        {"lines", [](TTextRectDlg& d) { d.Memo1->setPlainText(QStringLiteral("a\nb")); }, xfLines},
        {"height", [](TTextRectDlg& d) { d.SE_mmHoehe->setValue(66); }, xfHeight},
        {"bold", [](TTextRectDlg& d) { d.CB_Bold->setChecked(true); }, xfBold},
        {"alignment", [](TTextRectDlg& d) { d.CB_Ausrichtung->setCurrentIndex(1); }, xfAlignment},
        {"colour", [](TTextRectDlg& d) { d.CB_Farbe->SetColor(pf::clTeal); }, xfColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TTextRect>> frames;
        for (int i = 0; i < 3; ++i) {
            auto f = std::make_unique<TTextRect>();
            f->SetRect({0, 0, 200, 100});
            f->Lines = QStringList{QString::number(i)};
            // Heights 30, 40 and 50 differ from one another and from the 66 used by the height
            // case, so a frame that took over the first frame's height would be noticed.
            f->Font.height = 30 + 10 * i;
            f->Font.strikeOut = true;
            // The middle frame has code 1, which the dialog lists as entry 2. The alignment case
            // picks entry 1, frame code 2, which none of the three frames has at the start.
            f->Alignment = uint8_t(i == 1 ? 1 : 0);
            frames.push_back(std::move(f));
        }
        TTextRectDlg d(&parent);
        d.ManyElements = true;
        d.LoadFromTextFrame(*frames[0]);
        d.ResetChangeMarks();
        c.change(d);
        EXPECT_EQ(d.MarkedFields(), c.field);
        std::vector<TTextFrameValues> before;
        std::vector<TTextRect*> list;
        for (auto& f : frames) {
            before.push_back(ReadTextFrameValues(*f));
            list.push_back(f.get());
        }
        d.ApplyMarkedToTextFrames(list);
        for (size_t i = 0; i < frames.size(); ++i) {
            const TTextFrameValues got = ReadTextFrameValues(*frames[i]);
            EXPECT_EQ(got.Lines, c.field == xfLines ? QStringList({"a", "b"}) : before[i].Lines);
            EXPECT_EQ(got.Height, c.field == xfHeight ? 66 : before[i].Height);
            EXPECT_EQ(got.Bold, c.field == xfBold);
            EXPECT_EQ(got.AlignmentIndex, c.field == xfAlignment ? 1 : before[i].AlignmentIndex);
            EXPECT_EQ(got.Color, c.field == xfColor ? pf::clTeal : before[i].Color);
            EXPECT_TRUE(frames[i]->Font.strikeOut);
            // The built lines must match the stored ones after applying: two for "a\nb" and one
            // for the frames that kept their text. A stale line list would show up here.
            EXPECT_EQ(int(frames[i]->LineTexts.size()), got.Lines.size());
        }
    }
    // List and frame alignment codes.
    EXPECT_EQ(FrameAlignmentOf(1), 2);
    // The list and the frame swap the codes 1 and 2, so the same conversion leads back again.
    EXPECT_EQ(FrameAlignmentOf(2), 1);
    EXPECT_EQ(FrameAlignmentIndex(2), 1);
}

TEST_F(PropertyDialogs, TextFrameMemoScrollBarsFollowAlignment)
{
    TTextRectDlg d(&parent);
    TTextRect f;
    d.LoadFromTextFrame(f);
    EXPECT_EQ(d.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Changing the list entry is enough to switch the scroll bars; the frame is not loaded again.
    // Entry 1 takes away the horizontal bar and has the vertical one always shown.
    d.CB_Ausrichtung->setCurrentIndex(1);
    EXPECT_EQ(d.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(d.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(PropertyDialogs, ContactDialogFieldsAndFontButton)
{
    TEditor page;
    TKontakt k;
    k.SetTextAndFont(QStringLiteral("A1"), k.Font, 1, 18);
    k.ContactName = QStringLiteral("Pin");
    auto dlg = MakeElementDialog(TDialogKind::Contact, page);
    // The registry hands out the general dialog interface. The contact name, contact text and font
    // hook belong to TContactDialog, so the test needs the derived type.
    auto* c = dynamic_cast<TContactDialog*>(dlg.get());
    ASSERT_TRUE(c);
    int fontClicks = 0;
    c->OnFontClick = [&] { ++fontClicks; };
    dlg->Fill(k, false);
    EXPECT_EQ(c->ContactName(), QStringLiteral("Pin"));
    EXPECT_EQ(c->ContactText(), QStringLiteral("A1"));
    auto* d = parent.findChildren<TKontaktDlg*>().value(0);
    ASSERT_TRUE(d);
    // The button does not change the contact itself; it calls the hook, and the counter shows that
    // it does so once per click.
    d->Button1->click();
    EXPECT_EQ(fontClicks, 1);
    d->E_Name->setText(QStringLiteral("GND"));
    d->E_Text->setText(QStringLiteral("B2"));
    dlg->Apply(k);
    EXPECT_EQ(k.ContactName, QStringLiteral("GND"));
    EXPECT_EQ(k.Text, QStringLiteral("B2"));
    // The alignment 1 and height 18 set at the start must survive, since the dialog's two edits
    // concern only the name and the text.
    EXPECT_EQ(k.Alignment, 1);
    EXPECT_EQ(k.RoundedHeight(), 18);

    // While the symbol editor shows names, the name stands in the text's place.
    pf::ScopedValue names(G.ShowContactNames, uint8_t(1));
    // Writes the fields while names are shown. Text then carries the name VCC for display, and the
    // real text C3 goes to SavedText so that it is not lost.
    ApplyContactFields(k, QStringLiteral("VCC"), QStringLiteral("C3"));
    EXPECT_EQ(k.Text, QStringLiteral("VCC"));
    EXPECT_EQ(k.SavedText, QStringLiteral("C3"));
}

// ---------------------------------------------------------------- pen width, special form, label fonts

TEST_F(PropertyDialogs, PenWidthFixedOrPercent)
{
    TStrichstaerkeDlg d(&parent);
    EXPECT_TRUE(d.RB_Fest->isChecked());
    EXPECT_FALSE(d.SE_Prozent->isEnabled());
    // The two radio buttons exclude each other, so choosing the percentage also unchecks the fixed
    // width. The enabled state of the spin boxes has to follow that change.
    d.RB_Prozent->setChecked(true);
    EXPECT_FALSE(d.SE_Breite->isEnabled());
    EXPECT_FALSE(d.L_Einheit->isEnabled());
    EXPECT_TRUE(d.SE_Prozent->isEnabled());
    EXPECT_EQ(d.SE_Prozent->minimum(), 5);
    EXPECT_EQ(d.SE_Prozent->maximum(), 1000);

    G.Language = 2;
    // A second dialog is built after the language was changed, because the title is checked on a
    // newly built window and the first one was made under the old setting.
    TStrichstaerkeDlg fr(&parent);
    EXPECT_EQ(fr.windowTitle(), QStringLiteral("Adjust pen width"));  // French shows English
}

TEST_F(PropertyDialogs, PenWidthCommandReachesGroupsAndComponentsButNotTexts)
{
    TEditor page;
    auto group = std::make_unique<TGruppe>();
    group->Children.push_back(rect(4, 0, pf::clWhite));
    group->Children.push_back(text(QStringLiteral("t"), 30, 0));
    // Only the group is selected, not its children. The rectangle inside must still be reached,
    // which shows that the command descends into groups.
    group->SetSelected(true);
    auto loose = rect(5, 0, pf::clWhite);
    auto other = rect(10, 0, pf::clWhite);
    loose->SetSelected(true);
    // Taken before the elements are moved into the page. The objects stay where they are on the
    // heap, so the pointers remain good afterwards.
    TElement* inGroup = group->Children[0].get();
    TElement* sel = loose.get();
    TElement* unselected = other.get();
    page.Elements().push_back(std::move(group));
    page.Elements().push_back(std::move(loose));
    page.Elements().push_back(std::move(other));
    const size_t undo = page.UndoStack.size();
    // The function takes the place of running the dialog: it sets the controls and returns true
    // for OK or false for Cancel. At 150 percent the width 4 in the group becomes 6, and the
    // unselected 10 stays.
    ChangeSelectionPenWidth(page, &parent, [](TStrichstaerkeDlg& d) {
        d.RB_Prozent->setChecked(true);
        d.SE_Prozent->setValue(150);
        return true;
    });
    EXPECT_EQ(inGroup->Style.PenWidth, 6);
    EXPECT_EQ(sel->Style.PenWidth, 8);  // 7.5 rounds half to even
    EXPECT_EQ(unselected->Style.PenWidth, 10);
    // One step for the whole command, although it changed elements in two places of the page.
    EXPECT_EQ(page.UndoStack.size(), undo + 1);
    EXPECT_FALSE(PenWidthChoice().Fixed);
    EXPECT_EQ(PenWidthChoice().Percent, 150);

    // Cancel leaves the widths and the undo stack as they are. Had the remembered 150 percent been
    // applied again, the 8 would have become 12.
    ChangeSelectionPenWidth(page, &parent, [](TStrichstaerkeDlg&) { return false; });
    EXPECT_EQ(sel->Style.PenWidth, 8);
    EXPECT_EQ(page.UndoStack.size(), undo + 1);
}

TEST_F(PropertyDialogs, SpecialFormDialog)
{
    TVieleckDlg d(&parent);
    EXPECT_EQ(d.PageControl->currentIndex(), 1);  // the star page first
    const TSpecialShapeOptions p = d.Options();
    EXPECT_EQ(p.Corners, 5);
    EXPECT_EQ(p.StarDepth, 50);
    EXPECT_TRUE(p.StarAsArea);
    EXPECT_TRUE(p.PolygonAsArea);
    EXPECT_TRUE(p.TableFrame);
    EXPECT_FALSE(p.TableTexts);
    EXPECT_EQ(p.TextHeight, 80);
    EXPECT_FALSE(d.SE_TabTextHoehe->isEnabled());
    // The text height and its two labels are usable only while table texts are switched on, and
    // they start disabled because that option is off by default.
    d.CB_TabText->setChecked(true);
    EXPECT_TRUE(d.SE_TabTextHoehe->isEnabled());
    EXPECT_TRUE(d.L_TabTextHoehe->isEnabled());
    EXPECT_TRUE(d.L_TabProzent->isEnabled());

    // The dialog of the registry lives on: the page last chosen stays.
    TEditor page;
    auto dlg = MakeElementDialog(TDialogKind::SpecialShape, page);
    QTimer::singleShot(0, [this] {
        // The local dialog d is a child of the same parent and was built first, so the registry's
        // window is the second one in the list.
        auto* v = parent.findChildren<TVieleckDlg*>().value(1);
        ASSERT_TRUE(v);
        v->PageControl->setCurrentIndex(3);
        v->SE_SinusSchwingungen->setValue(4);
        v->accept();
    });
    EXPECT_TRUE(dlg->Execute());
    EXPECT_EQ(SpecialShapeOptions().Page, 3);
    EXPECT_EQ(SpecialShapeOptions().SinePeriods, 4);  // what the special-shape tool reads
    QTimer::singleShot(0, [this] {
        auto* v = parent.findChildren<TVieleckDlg*>().value(1);
        EXPECT_EQ(v->PageControl->currentIndex(), 3);
        v->reject();
    });
    // The dialog is requested from the registry again, and the page chosen in the previous run
    // must still be showing.
    EXPECT_FALSE(MakeElementDialog(TDialogKind::SpecialShape, page)->Execute());
    // The options are shared by the whole program, so the four sine periods and page 3 are put
    // back to their defaults.
    SpecialShapeOptions() = {};
}

TEST_F(PropertyDialogs, LabelFontsPreviewAndChosenFontKeepTheHeight)
{
    // Both pairs fit a factor of 1.3 with rounding: 24 gives 31.2 and so 31, and 16 gives 20.8 and
    // so 21. The later sizes agree, with 40 giving 52 and 20 giving 26.
    EXPECT_EQ(LabelPreviewPixels(24), 31);
    EXPECT_EQ(LabelPreviewPixels(16), 21);
    TBTFontDlg d(&parent);
    EXPECT_TRUE(d.RB_Markierte->isChecked());
    EXPECT_EQ(d.L_Bez->font().pixelSize(), 31);
    d.SE_Bez_mmHoehe->setValue(40);
    EXPECT_EQ(d.L_Bez->font().pixelSize(), 52);
    // The label stands above the rectangle, so its top moves up as the font grows: by the rounded
    // line height of 57 and a gap of 4. The contact label below follows the same rule without the
    // gap.
    EXPECT_EQ(d.L_Bez->y(), d.SH_Rect->y() - 57 - 4);  // 52 x 1.1 = 57.2
    d.SE_Kontakt_mmHoehe->setValue(20);
    EXPECT_EQ(d.L_Kontakt1->y(), d.Shape2->y() - 29);  // 26 x 1.1 = 28.6
    EXPECT_EQ(d.L_Kontakt2->font().pixelSize(), 26);

    auto saved = LabelFontChooser();
    // Replaces the font dialog and deliberately returns a height of 240. Name and italic must be
    // taken over, while the height stays at the 24 from the spin box and the preview at 31 pixels.
    LabelFontChooser() = [](QWidget*, pf::Font& f) {
        f.name = QStringLiteral("Courier New");
        f.height = 240;  // what the font dialog says about the size is ignored
        f.italic = true;
        return true;
    };
    d.B_Wert->click();
    LabelFontChooser() = saved;
    EXPECT_EQ(d.ValueFont().name, QStringLiteral("Courier New"));
    EXPECT_TRUE(d.ValueFont().italic);
    EXPECT_EQ(d.ValueFont().height, 24);
    EXPECT_EQ(d.L_Wert->font().pixelSize(), 31);
}

TEST_F(PropertyDialogs, LabelFontsCommandAppliesByScope)
{
    QTemporaryDir data;
    TForm1 form(data.path() + QStringLiteral("/"), 0);
    RegisterPropertyDialogs(form);
    EXPECT_TRUE(form.HasCommand(QStringLiteral("Beschriftung1")));
    EXPECT_TRUE(form.HasCommand(QStringLiteral("Strichstaerkeveraendern1")));
    ASSERT_TRUE(form.CurrentPage);

    auto comp = std::make_unique<TBauteil>();
    // The three labels get different heights, 30, 35 and 14, so that the dialog's controls show
    // which label each was filled from.
    comp->DesignatorLabel->SetTextAndFont(QStringLiteral("R1"), comp->DesignatorLabel->Font, 0, 30);
    comp->ValueLabel->SetTextAndFont(QStringLiteral("4k7"), comp->ValueLabel->Font, 2, 35);
    auto k = std::make_unique<TKontakt>();
    k->SetTextAndFont(QStringLiteral("1"), k->Font, 0, 14);
    // The contact is placed in a group inside the body, not directly in it. Reading its height 14
    // and writing 22 therefore both require a search through nested groups.
    auto inner = std::make_unique<TGruppe>();
    inner->Children.push_back(std::move(k));
    comp->Body->Children.push_back(std::move(inner));
    comp->Selected = 1;
    TBauteil* c = comp.get();
    form.CurrentPage->Elements().push_back(std::move(comp));

    ComponentLabelFontsCommand(form, [](TBTFontDlg& d) {
        // Prepared from the selected component.
        EXPECT_EQ(d.SE_Bez_mmHoehe->value(), 30);
        EXPECT_EQ(d.SE_Wert_mmHoehe->value(), 35);
        EXPECT_EQ(d.SE_Kontakt_mmHoehe->value(), 14);
        d.SE_Wert_mmHoehe->setValue(50);
        d.SE_Kontakt_mmHoehe->setValue(22);
        return true;
    });
    EXPECT_EQ(c->ValueLabel->RoundedHeight(), 50);
    // The new height goes through the label's font settings, so text and alignment are checked to
    // make sure they were not replaced on the way.
    EXPECT_EQ(c->ValueLabel->Text, QStringLiteral("4k7"));
    EXPECT_EQ(c->ValueLabel->Alignment, 2);
    // The designator height was not touched in the dialog and was loaded as 30, so it is written
    // back as 30.
    EXPECT_EQ(c->DesignatorLabel->RoundedHeight(), 30);
    auto* contact = static_cast<TKontakt*>(static_cast<TGruppe*>(c->Body->Children[0].get())->Children[0].get());
    EXPECT_EQ(contact->RoundedHeight(), 22);

    // Selected only: an unselected component keeps its labels.
    c->Selected = 0;
    // The scope button for the selection is the one checked at the start. With nothing selected
    // the accepted value 70 has no component to go to, and the label keeps 50.
    ComponentLabelFontsCommand(form, [](TBTFontDlg& d) {
        d.SE_Wert_mmHoehe->setValue(70);
        return true;
    });
    EXPECT_EQ(c->ValueLabel->RoundedHeight(), 50);
    ComponentLabelFontsCommand(form, [](TBTFontDlg& d) {
        // With the page as scope the selection no longer matters, so the same unselected component
        // now gets the height.
        d.RB_Seite->setChecked(true);
        d.SE_Wert_mmHoehe->setValue(70);
        return true;
    });
    EXPECT_EQ(c->ValueLabel->RoundedHeight(), 70);
    // Empties the dialog registry while the form it was registered for still exists; the form is
    // destroyed at the end of this function.
    ElementDialogs().clear();
}

TEST_F(PropertyDialogs, LinkTargetMenuListsTargetsOfEveryPage)
{
    QTemporaryDir data;
    TForm1 form(data.path() + QStringLiteral("/"), 0);
    RegisterPropertyDialogs(form);
    form.AddPage(QStringLiteral("Zweite"));
    ASSERT_EQ(form.Pages.size(), 2u);
    auto target = [](const QString& s) {
        auto t = text(s, 30, 0);
        t->IsLinkTarget = true;
        return t;
    };
    // Two targets are hidden in a group and entered in the wrong order, to test both the descent
    // into groups and the sorting.
    auto group = std::make_unique<TGruppe>();
    group->Children.push_back(target(QStringLiteral("X10")));
    group->Children.push_back(target(QStringLiteral("X2")));
    form.Pages[1]->Elements().push_back(std::move(group));
    // This text is itself marked as a target but is also the one being edited. It must be missing
    // from the menu, so that a text is not offered as its own target.
    auto edited = target(QStringLiteral("selbst"));
    TText* self = edited.get();
    form.Pages[1]->Elements().push_back(std::move(edited));
    form.Pages[1]->Elements().push_back(text(QStringLiteral("kein Ziel"), 30, 0));

    TTextDlg d(&parent);
    d.EditedText = self;
    pf::ui::ScopedMsgResponder box;
    d.Popup_LinkPopup();
    EXPECT_TRUE(box.requests().empty());
    ASSERT_EQ(d.Popup_Link->actions().size(), 1);  // the first page has no target
    QMenu* page = d.Popup_Link->actions()[0]->menu();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), QStringLiteral("2: Zweite"));
    ASSERT_EQ(page->actions().size(), 2);
    // A plain string comparison would put X10 before X2, because "1" sorts before "2". Natural
    // order compares the numbers 2 and 10.
    EXPECT_EQ(page->actions()[0]->text(), QStringLiteral("X2"));  // natural order
    EXPECT_EQ(page->actions()[1]->text(), QStringLiteral("X10"));
    page->actions()[1]->trigger();
    EXPECT_EQ(d.L_LinkZiel->text(), QStringLiteral("X10"));
    ElementDialogs().clear();
}

TEST_F(PropertyDialogs, ExtendedTextEntryInsertsAtTheSelection)
{
    TExTextDlg d(&parent);
    d.Edit1->setText(QStringLiteral("Stand: heute!"));
    // "Stand: " is seven characters long, so the selection covers the five letters of "heute". The
    // inserted variable replaces them and leaves the exclamation mark.
    d.Edit1->setSelection(7, 5);
    // The position in the item list is used as the position in the menu, so the two have to run in
    // parallel, separators included.
    const int date = int(FixedVariableItems().indexOf(QStringLiteral("<DATE>")));
    d.Popup_Variable->actions().at(date)->trigger();
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("Stand: <DATE>!"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("<DATE>"));
    EXPECT_TRUE(d.Popup_Variable->actions().at(8)->isSeparator());

    // Empty lists say so; blank rows do not count.
    pf::ui::ScopedMsgResponder box;
    // One empty row and one with only spaces: the list has two rows, but nothing to show, so the
    // message must appear as for an empty list.
    ExTextServices().UserVariables = [] { return QStringList{QString(), QStringLiteral("  ")}; };
    ExTextServices().TextConstants = [] { return QStringList{QString(), QStringLiteral(" Gruss ")}; };
    d.Popup_UserVarPopup();
    ASSERT_EQ(box.requests().size(), 1u);
    EXPECT_EQ(box.requests()[0].text, QStringLiteral("Es sind keine Anwender-Variablen definiert."));
    d.Popup_UserTextPopup();
    ASSERT_EQ(d.Popup_UserText->actions().size(), 1);
    EXPECT_EQ(d.Popup_UserText->actions()[0]->text(), QStringLiteral(" Gruss "));  // untrimmed
    // The supplier returns the bare name. The angle brackets in the expected <KUNDE> are added
    // when the entry is triggered.
    ExTextServices().UserVariables = [] { return QStringList{QStringLiteral("KUNDE")}; };
    d.Popup_UserVarPopup();
    d.Edit1->setText(QString());
    d.Popup_UserVar->actions()[0]->trigger();
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("<KUNDE>"));
    ExTextServices() = {};

    // From the text dialog's "..." button, on the edit's selection.
    TTextDlg t(&parent);
    t.E_Text->setText(QStringLiteral("abc"));
    t.E_Text->setSelection(1, 1);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<TExTextDlg*>(w); x && x->isVisible()) {
                EXPECT_EQ(x->Edit1->selectedText(), QStringLiteral("b"));
                x->InsertText(QStringLiteral("<TIME>"));
                x->accept();
            }
    });
    // click() does nothing on a disabled button, so the button is enabled explicitly before it is
    // pressed.
    t.B_ExText->setEnabled(true);
    t.B_ExText->click();
    // Only the selected "b" is replaced. The selection has to travel into the extended dialog and
    // the result back into the edit, leaving "a" and "c" in place.
    EXPECT_EQ(t.E_Text->text(), QStringLiteral("a<TIME>c"));
}

// ---------------------------------------------------------------- pictures

// Pictures of every dialog in German and a few in English and French, for
// looking at (build-check/screenshots/property_dialogs/).
TEST_F(PropertyDialogs, Screenshots)
{
    for (int lang : {0, 1, 2}) {
        G.Language = uint8_t(lang);
        const QString suffix = lang == 0 ? QStringLiteral("_de") : lang == 1 ? QStringLiteral("_en") : QStringLiteral("_fr");
        {
            // Built without a parent, so each dialog is a window of its own when it is shown and
            // grabbed.
            TLineDlg d;
            auto p = polyline(4, 2, 3, 5);
            d.LoadFromElement(*p);
            d.ManyElements = true;
            d.CB_Zweifarbig->setChecked(true);
            shoot(d, QStringLiteral("line") + suffix);
            if (lang == 0) {
                d.show();
                // The dialog is shown first, since the menu drops down from one of its buttons.
                // The events are then processed so that the menu is painted before it is grabbed.
                d.DropDown(d.SB_EndStyle);
                QApplication::processEvents();
                d.POP_StartStyle->grab().save(screenshotDir() + QStringLiteral("line_end_menu_de.png"));
                d.POP_StartStyle->hide();
                d.DropDown(d.SB_Style);
                QApplication::processEvents();
                d.POP_Style->grab().save(screenshotDir() + QStringLiteral("line_pattern_menu_de.png"));
                d.POP_Style->hide();
                d.hide();
            }
        }
        {
            TLuFDlg d;
            auto r = rect(5, 1, pf::clYellow);
            r->TwoColored = 1;
            r->Style.FillStyle = 7;
            d.LoadFromElement(*r);
            d.ManyElements = true;
            // The fixture's chooser answers with green, so the picture shows the dialog after a
            // change of the fill colour from yellow.
            d.P_FFarbe->click();
            shoot(d, QStringLiteral("fill") + suffix);
        }
        if (lang != 0)
            continue;
        {
            TTextDlg d;
            auto t = text(QStringLiteral("Beispieltext"), 40, 1);
            d.LoadFromText(*t);
            d.ManyElements = true;
            d.CB_Bold->setChecked(true);
            shoot(d, QStringLiteral("text") + suffix);
        }
        {
            TTextRectDlg d;
            TTextRect f;
            f.Lines = QStringList{QStringLiteral("Zeile eins"), QStringLiteral("Zeile zwei")};
            d.LoadFromTextFrame(f);
            shoot(d, QStringLiteral("textframe") + suffix);
        }
        {
            TKontaktDlg d;
            d.E_Name->setText(QStringLiteral("GND"));
            d.E_Text->setText(QStringLiteral("1"));
            shoot(d, QStringLiteral("contact") + suffix);
        }
        {
            TBTFontDlg d;
            shoot(d, QStringLiteral("labelfonts") + suffix);
        }
        {
            TStrichstaerkeDlg d;
            shoot(d, QStringLiteral("penwidth") + suffix);
        }
        {
            TExTextDlg d;
            d.Edit1->setText(QStringLiteral("Seite <PAGENO> von <PAGECOUNT>"));
            shoot(d, QStringLiteral("extext") + suffix);
        }
        {
            TVieleckDlg d;
            shoot(d, QStringLiteral("specialform_star") + suffix);
            d.PageControl->setCurrentIndex(2);
            shoot(d, QStringLiteral("specialform_table") + suffix);
        }
    }
    // French is the last language and the fill dialog the last picture taken in it, so this looks
    // for the final file of the loop.
    EXPECT_TRUE(QFile::exists(screenshotDir() + QStringLiteral("fill_fr.png")));
}

// The window's text, text-frame and picture tools reach their dialogs: a
// click places a text, a drawn frame opens its dialog, and the picture tool
// without a hook of its own shows the open dialog.
TEST_F(PropertyDialogs, DrawingToolsOfTheWindowOpenTheirDialogs)
{
    QTemporaryDir data;
    TForm1 form(data.path() + QStringLiteral("/"), 1);
    RegisterPropertyDialogs(form);
    TEditor& page = *form.CurrentPage;
    TPageTools& tools = page.Tools();
    // Plays a complete click: move to the point, press, then release with the same button. The
    // event is reused, and LeftHeld is cleared before the release because the button is up by
    // then.
    auto click = [&](TFloatPoint p, TPageButton b = TPageButton::Left) {
        TPageEvent ev;
        ev.Page = p;
        tools.Move(ev);
        ev.Button = b;
        ev.LeftHeld = b == TPageButton::Left;
        tools.Press(ev);
        ev.LeftHeld = false;
        tools.Release(ev);
    };
    // Queues the reaction to the next modal dialog, so it has to be called before the click that
    // opens it. It is a local function that hides the fixture's colour answer of the same name.
    auto answer = [](auto&& act) {
        // act is copied into the timer's function, because this helper has returned by the time
        // the timer fires. What act itself captures by reference belongs to the test and is still
        // alive.
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            act(*d);
        });
    };

    // Text: the first dialog starts from "Text..." and the text defaults.
    G.TextDefaultFont.Height = 55;
    tools.SetTool(ToolText);
    QString shown;
    answer([&](QDialog& d) {
        shown = static_cast<TTextDlg&>(d).E_Text->text();
        EXPECT_EQ(static_cast<TTextDlg&>(d).SE_mmHoehe->value(), 55);
        static_cast<TTextDlg&>(d).E_Text->setText(QStringLiteral("Hallo"));
        d.accept();
    });
    click({123, 46});
    EXPECT_EQ(shown, QStringLiteral("Text..."));
    ASSERT_EQ(page.Elements().size(), 1u);
    ASSERT_EQ(page.Elements()[0]->Kind, kText);
    auto& t = static_cast<TText&>(*page.Elements()[0]);
    EXPECT_EQ(t.Text, QStringLiteral("Hallo"));
    // The click at 123, 46 is placed at 120, 50, which is each coordinate rounded to the nearest
    // 10.
    EXPECT_EQ(t.Corners[0], (TFloatPoint{120, 50}));
    // The text must have a real width after the dialog, so its outline was computed from the new
    // text and not left empty.
    EXPECT_GT(t.GetBounds(nullptr).Right - t.GetBounds(nullptr).Left, 20);
    EXPECT_TRUE(t.Selected);
    EXPECT_EQ(page.UndoStack.size(), 1u);
    EXPECT_FALSE(page.MouseBusy) << "the release went to the dialog";
    // Cancel places nothing and records nothing.
    answer([](QDialog& d) { d.reject(); });
    click({300, 300});
    EXPECT_EQ(page.Elements().size(), 1u);
    EXPECT_EQ(page.UndoStack.size(), 1u);

    // Text frame: drawn, then its dialog opens for it.
    tools.SetTool(ToolTextFrame);
    answer([](QDialog& d) {
        static_cast<TTextRectDlg&>(d).Memo1->setPlainText(QStringLiteral("Zeile"));
        d.accept();
    });
    // The drag is written out because the click helper has no movement between press and release.
    // One event object is carried through all three steps.
    TPageEvent ev;
    ev.Page = {100, 200};
    ev.Button = TPageButton::Left;
    ev.LeftHeld = true;
    tools.Press(ev);
    // During the move no button changes, so Button is None, while LeftHeld stays true from the
    // press and marks this as a drag.
    ev.Button = TPageButton::None;
    ev.Page = {300, 300};
    tools.Move(ev);
    ev.Button = TPageButton::Left;
    ev.LeftHeld = false;
    tools.Release(ev);
    ASSERT_EQ(page.Elements().size(), 2u);
    ASSERT_EQ(page.Elements()[1]->Kind, kTextRect);
    EXPECT_EQ(static_cast<TTextRect&>(*page.Elements()[1]).Lines, QStringList{QStringLiteral("Zeile")});

    // Picture: the window's open dialog.
    QImage pic(6, 4, QImage::Format_RGB32);
    pic.fill(Qt::green);
    const QString file = data.filePath(QStringLiteral("p.bmp"));
    ASSERT_TRUE(pic.save(file, "BMP"));
    tools.SetTool(ToolPicture);
    // Set inside the queued function, so the test can tell a file dialog that was really opened
    // from a picture placed in some other way.
    bool dialogSeen = false;
    answer([&](QDialog& d) {
        dialogSeen = true;
        auto* fd = qobject_cast<QFileDialog*>(&d);
        ASSERT_TRUE(fd);
        fd->selectFile(file);
        // QFileDialog declares accept as protected, while it is public in QDialog. The cast makes
        // the call possible, and since accept is virtual the file dialog's own handling still
        // runs.
        static_cast<QDialog*>(fd)->accept();
    });
    const size_t steps = page.UndoStack.size();
    click({400, 100});
    EXPECT_TRUE(dialogSeen);
    ASSERT_EQ(page.Elements().size(), 3u);
    EXPECT_EQ(page.Elements()[2]->Kind, kPixelBitmap);
    EXPECT_EQ(page.UndoStack.size(), steps + 1);
    EXPECT_FALSE(page.MouseBusy);
    ElementDialogs().clear();
}

// The symbol editor's page draws texts and text frames as the main window's do.
TEST_F(PropertyDialogs, SymbolEditorTextToolsOpenTheirDialogs)
{
    QTemporaryDir data;
    TBauteilEditor editor(1, data.path() + QStringLiteral("/"));
    ASSERT_TRUE(editor.SymbolPage);
    TEditor& page = *editor.SymbolPage;
    // The symbol page may hold elements from the start, so the count is taken before and the new
    // text is expected as one more, at the end.
    const size_t before = page.Elements().size();
    TPageTools& tools = page.Tools();
    tools.SetTool(ToolText);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TTextDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->E_Text->setText(QStringLiteral("Pin"));
        d->accept();
    });
    TPageEvent ev;
    ev.Page = {200, 200};
    ev.Button = TPageButton::Left;
    ev.LeftHeld = true;
    // The press blocks or returns depending on when the dialog opens, and the queued function
    // answers it in either step, press or release.
    tools.Press(ev);
    ev.LeftHeld = false;
    tools.Release(ev);
    ASSERT_EQ(page.Elements().size(), before + 1);
    ASSERT_EQ(page.Elements().back()->Kind, kText);
    EXPECT_EQ(static_cast<TText&>(*page.Elements().back()).Text, QStringLiteral("Pin"));
    // No frame is drawn in this test, so the text frame tool is covered here only by this check.
    EXPECT_TRUE(tools.TextFrameDone);
    ElementDialogs().clear();
}
