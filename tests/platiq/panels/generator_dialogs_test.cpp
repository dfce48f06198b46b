// The generator dialogs and the element commands as the program attaches
// them to the main window; screenshots of every dialog with its preview.
#include "platform/ui/message_box.h"
#include "platform/surface.h"
#include "platiq/editor/element_commands.h"
#include "platiq/editor/form1_test_support.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/undo.h"
#include "platiq/panels/bt_wizard_dlg.h"
#include "on_dialog.h"
#include "platiq/editor/board_tools.h"
#include "platiq/panels/generator_wiring.h"
#include "platiq/panels/kachel2_dlg.h"
#include "platiq/editor/preview_paint.h"
#include "platiq/panels/vieleck_dlg.h"
#include "platiq/panels/vorlage_dlg.h"
#include "platform/ui/paint_box.h"
#include "shared/wert_eingabe_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <QElapsedTimer>
#include <QToolButton>

using namespace plq;

namespace {

// BT_SOURCE_DIR must expand to a string literal, since it is joined to the path at compile time.
// The trailing slash lets the tests append bare file names.
const QString Fixtures = QStringLiteral(BT_SOURCE_DIR "/tests/fixtures/templates/");


// Adds the generator wiring to the main window fixture. Tests that only need a dialog call Open
// and construct it themselves; tests of commands or services call OpenWired.
class GeneratorTest : public FormTest {
protected:
    void TearDown() override
    {
        // The wiring was attached to the form, so it has to go while the form still exists; the
        // base class tears the window down afterwards.
        wiring_.reset();
        FormTest::TearDown();
    }
    TForm1& OpenWired(int language = 0)
    {
        TForm1& form = Open(language);
        wiring_ = AttachGenerators(form);
        return form;
    }
    // The tests mark elements directly: the window's command states follow
    // first, as they do after every marking in the view.
    void Trigger(const char* name)
    {
        f().UpdateCommandStates();
        f().Action(QString::fromLatin1(name))->trigger();
    }
    template <typename T>
    T& Dialog()
    {
        T* d = f().findChild<T*>();
        EXPECT_NE(d, nullptr);
        return *d;
    }

    // Owns the attachment: resetting it takes the commands, the panel services and the paint hook
    // back.
    std::unique_ptr<TGeneratorWiring> wiring_;
};

// The list takes ownership of the pad. The returned pointer is for marking and reading only and
// must not be deleted.
TObjekt* AddSmd(double x, double y)
{
    auto pad = NewObjekt();
    InitSmdPad(*pad, MakeFPoint(x, y), 10000, 20000, 1);
    return G.Objekte.Add(std::move(pad));
}

// Before the attachment the tiling command is disabled, and afterwards the services and the paint
// hook are filled. The reset must clear all three pointers, or later code would call into dialogs
// that are gone.
TEST_F(GeneratorTest, CommandsAndServicesAreAttachedAndTakenBack)
{
    TForm1& form = Open(1);
    EXPECT_FALSE(form.Action("Kacheln2")->isEnabled());
    wiring_ = AttachGenerators(form);
    for (const char* name : {"Kacheln1", "Kacheln2", "BauteilAssistent1", "Bauteil1", "Benennen1", "MarkiereNamen1",
                             "Vorlage1", "TB_Vorlage"})
        EXPECT_TRUE(form.Action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(form.SB_Vorlage->isEnabled());
    EXPECT_NE(GetPanelServices().Templates, nullptr);
    EXPECT_NE(GetPanelServices().Generators, nullptr);
    EXPECT_TRUE(bool(BoardPaintHooks.PaintTemplate));
    wiring_.reset();
    EXPECT_EQ(GetPanelServices().Templates, nullptr);
    EXPECT_EQ(GetPanelServices().Generators, nullptr);
    EXPECT_FALSE(bool(BoardPaintHooks.PaintTemplate));
}

// 3 x 2 tiles make six elements in total, because the original pad counts as the first tile. All
// six share one outermost group and stay selected, and a single undo brings back the lone pad.
TEST_F(GeneratorTest, TilingCommandPlacesOneGroupAsOneUndoStep)
{
    OpenWired(0);
    TObjekt* pad = AddRoundPad(100000, -100000, 1);
    pad->Selected = 1;
    const size_t undo = UndoList().size();
    // The handler has to be in place before the command is triggered, because the command does not
    // return until the dialog is closed.
    OnDialog<TKachel2Dlg> act([](TKachel2Dlg& dlg) {
        EXPECT_EQ(dlg.MaxTiles, 3000);
        dlg.SE_X->SetValue(3);
        dlg.SE_XEditChange(dlg.SE_X);
        dlg.SE_Y->SetValue(2);
        dlg.SE_XEditChange(dlg.SE_Y);
        Shot(dlg, QStringLiteral("kacheln_de.png"));
        dlg.OKBtn->click();
    });
    Trigger("Kacheln2");
    EXPECT_EQ(act.seen, 1);
    ASSERT_EQ(G.Objekte.Count(), 6);
    EXPECT_EQ(UndoList().size(), undo + 1);
    const int32_t group = OutermostGroup(*G.Objekte[0]);
    EXPECT_GT(group, 0);
    for (const TObjekt* o : G.Objekte) {
        EXPECT_EQ(OutermostGroup(*o), group);
        EXPECT_TRUE(o->Selected);
    }
    // The last tile is two columns right and one row down at the preset spacing of 25400 units
    // (2.54 mm): 100000 + 2 x 25400 = 150800 and -100000 - 25400 = -125400.
    EXPECT_NEAR(G.Objekte[5]->Pos.x, 150800, 0.5);
    EXPECT_NEAR(G.Objekte[5]->Pos.y, -125400, 0.5);
    f().TB_UndoClick();
    EXPECT_EQ(G.Objekte.Count(), 1);
}

// The tile limit is 3000 divided by the number of selected elements. The board holds 200 elements
// here, but only 97 tracks and 3 pads are selected, so the limit is 3000 / 100 = 30; counting the
// whole board would give 15.
TEST_F(GeneratorTest, TilingDialogLimitsAndPadChooser)
{
    Open(0);
    TKachel2Dlg dlg(&f());
    // 100 selected elements: at most 30 tiles.
    for (int i = 0; i < 97; ++i)
        AddRoundPad(500000 + i * 1000, -500000)->Selected = 0;
    for (int i = 0; i < 100; ++i) {
        auto t = NewObjekt();
        InitTrack(*t, 2000, 1);
        AddObjektPoint(*t, MakeFPoint(0, 0));
        AddObjektPoint(*t, MakeFPoint(1000, 0));
        t->Selected = i < 97 ? 1 : 0;
        G.Objekte.Add(std::move(t));
    }
    // Three selected pads around the centre of (0 .. 40000, -20000 .. 0).
    AddSmd(40000, 0)->Selected = 1;
    AddSmd(0, -20000)->Selected = 1;
    AddSmd(20000, -10000 + 10000)->Selected = 1;
    dlg.FormShow();
    EXPECT_EQ(dlg.MaxTiles, 30);
    EXPECT_EQ(dlg.P_MaxKacheln->text(), QStringLiteral("Maximal 30 Kacheln"));
    // The value edited last is the one that gives way. With 5 rows fixed first, 10 columns would
    // need 50 tiles, so the columns drop to 30 / 5 = 6 and the rows stay.
    dlg.SE_Y->SetValue(5);
    dlg.SE_XEditChange(dlg.SE_Y);
    dlg.SE_X->SetValue(10);
    dlg.SE_XEditChange(dlg.SE_X);
    EXPECT_EQ(dlg.SE_X->GetValue(), 6);
    EXPECT_EQ(dlg.SE_Y->GetValue(), 5);

    dlg.RB_Kreisfoermig->setChecked(true);
    dlg.SE_Anzahl->SetValue(5);
    dlg.SE_Winkel->SetValue(15);
    dlg.UpdateAngleRange();
    // Five copies at 15° span four steps, hence 60° and not 75°.
    EXPECT_EQ(dlg.P_Winkel->text(), QStringLiteral("Winkelbereich: 60 °"));
    // Only the pads of the selection can be chosen; the 97 selected tracks are left out.
    ASSERT_EQ(dlg.PadList.size(), 3u);
    EXPECT_TRUE(dlg.SB_PadPlus->isEnabled());
    EXPECT_EQ(dlg.L_Pads->text(), QStringLiteral("1/3"));
    const TFPoint c = SelectionCentre();
    std::vector<QString> seen;
    // Stepping past the last pad wraps to the first, and the step back below wraps from the first
    // to the last.
    for (int i = 0; i < 3; ++i) {
        dlg.ChoosePad(1);
        seen.push_back(dlg.L_Pads->text());
    }
    EXPECT_EQ(seen, (std::vector<QString>{"2/3", "3/3", "1/3"}));
    dlg.ChoosePad(-1);
    EXPECT_EQ(dlg.L_Pads->text(), QStringLiteral("3/3"));
    // Pad 3 sits at (20000, 0): X to the right, Y downwards, in mm.
    EXPECT_NEAR(dlg.SE_MP_XOffset->GetValue(), (20000 - c.x) / 10000, 0.005);
    EXPECT_NEAR(dlg.SE_MP_YOffset->GetValue(), (c.y - 0) / 10000, 0.005);
    dlg.B_CenterClick();
    EXPECT_EQ(dlg.SE_MP_XOffset->GetValue(), 0);
    // Without turning, the start point and the pad chooser are off.
    dlg.CB_Mitdrehen->setChecked(false);
    EXPECT_FALSE(dlg.SB_PadPlus->isEnabled());
    EXPECT_FALSE(dlg.B_Center->isEnabled());
    EXPECT_FALSE(dlg.SE_X->Enabled());
}

// Offsets run from the centre of the selection to the chosen pad in mm, with Y counted downwards
// although board Y grows upwards. The second pad lies 20000 units right of the centre and 10000
// above it, which gives 2.0 and -1.0.
TEST_F(GeneratorTest, PadTwoMillimetresRightAndOneAboveGivesItsOffsets)
{
    Open(0);
    TKachel2Dlg dlg(&f());
    AddSmd(0, 0)->Selected = 1;
    AddSmd(40000, 20000)->Selected = 1;  // the centre is (20000, 10000)
    dlg.FormShow();
    dlg.RB_Kreisfoermig->setChecked(true);
    dlg.ChoosePad(1);
    EXPECT_NEAR(dlg.SE_MP_XOffset->GetValue(), 2.0, 1e-6);
    EXPECT_NEAR(dlg.SE_MP_YOffset->GetValue(), -1.0, 1e-6);
    // No pads among the selection: the chooser stays off.
    for (TObjekt* o : G.Objekte)
        o->Kind = KindTrack;
    dlg.FormShow();
    EXPECT_TRUE(dlg.PadList.empty());
    EXPECT_FALSE(dlg.SB_PadMinus->isEnabled());
    // The label shows the index plus one, so an empty list reads 1/0. A step through the empty
    // list must leave the index at 0.
    EXPECT_EQ(dlg.L_Pads->text(), QStringLiteral("1/0"));
    dlg.ChoosePad(1);
    EXPECT_EQ(dlg.PadIndex, 0);
}

// Each pattern decides which spacing and count boxes can be edited and brings its own preset
// number of pins. Boxes a pattern does not use must be disabled, not just ignored.
TEST_F(GeneratorTest, WizardEnablesTheBoxesOfThePattern)
{
    Open(0);
    TBTWizardDlg dlg(&f());
    struct Case {
        int pattern;
        bool v, y, x;
        const char* total;
    } cases[] = {
        {0, false, false, false, "8"}, {1, false, true, false, "16"}, {2, true, true, true, "32"},
        {3, false, false, false, "16"}, {4, false, true, false, "32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        dlg.CB_Typ->setCurrentIndex(c.pattern);
        // The presets are loaded again after every change of pattern, so that the total belongs to
        // this pattern and not to counts left over from the one before.
        dlg.B_DefaultClick();
        EXPECT_EQ(dlg.SE_VAnz->Enabled(), c.v);
        EXPECT_EQ(dlg.SE_Y->Enabled(), c.y);
        EXPECT_EQ(dlg.SE_X->Enabled(), c.x);
        EXPECT_EQ(dlg.L_Total->text(), QString::fromLatin1(c.total));
    }
    // Switching to SMD swaps which pad size boxes are active. The pads are then built into a list
    // of the test's own, so the board stays empty; the last pattern of the table still applies and
    // gives 32.
    dlg.SB_SMD->click();
    EXPECT_TRUE(dlg.SE_SMDX->Enabled());
    EXPECT_FALSE(dlg.SE_XPad->Enabled());
    TObjektList pads;
    dlg.BuildPads(pads);
    EXPECT_EQ(pads.Count(), 32);
    EXPECT_EQ(pads[0]->Kind, KindSmdPad);
    EXPECT_EQ(pads[0]->Layer, G.ActiveLayer);
}

// The page that is showing decides which shape is built and which checks apply at closing, so each
// part turns to its page first.
TEST_F(GeneratorTest, SpecialShapesRoundTurnsAndRefuseWhatDoesNotFit)
{
    Open(0);
    pf::ui::ScopedMsgResponder boxes;
    TVielEckDlg dlg(&f());
    dlg.PageControl->setCurrentIndex(1);
    dlg.SE_Spirale_Umdrehungen->SetValue(2.6f);
    // The exit handler is called by hand, as nothing here moves the focus. It rounds to half
    // turns, 2.6 to 2.5, and the spiral then has 10 elements, four to a turn.
    dlg.SE_Spirale_UmdrehungenExit();
    EXPECT_FLOAT_EQ(dlg.SE_Spirale_Umdrehungen->GetValue(), 2.5f);
    TObjektList spiral;
    dlg.BuildShape(spiral);
    EXPECT_EQ(spiral.Count(), 10);
    EXPECT_FALSE(dlg.L_Spirale_DM->text().isEmpty());

    // A frame wider than the 160 x 100 mm board.
    dlg.PageControl->setCurrentIndex(2);
    // 200 mm cannot fit on a board 160 mm wide, so closing is refused with one message. At 100 mm
    // the same query passes and also works out the zoom for the view size set below.
    dlg.SE_Breite->SetValue(200);
    EXPECT_FALSE(dlg.FormCloseQuery());
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("Obekt zu groß für die momentane Arbeitsfläche."));
    dlg.SE_Breite->SetValue(100);
    dlg.ViewClientSize = QSize(1020, 520);
    EXPECT_TRUE(dlg.FormCloseQuery());
    // The frame is 100 x 50 mm (plus its line): the height rules.
    EXPECT_NEAR(dlg.FitZoom, 500.0 / 504000, 1e-7);
    dlg.B_AutosizeClick();
    // Autosize leaves 5.08 mm in each direction for the edge: 160 - 5.08 = 154.92 and 100 - 5.08 =
    // 94.92.
    EXPECT_NEAR(dlg.SE_Breite->GetValue(), 154.92, 0.01);
    EXPECT_NEAR(dlg.SE_Hoehe->GetValue(), 94.92, 0.01);
}

// An empty list and a track of width 0 with a single point both have an extent of zero, from which
// no scale can be computed. The preview must then paint only the background.
TEST_F(GeneratorTest, PreviewOfAShapeWithoutExtentStaysEmpty)
{
    Open(0);
    pf::ui::PaintBox box;
    box.resize(100, 100);
    pf::Surface pixels(QSize(100, 100));
    TObjektList list;
    PaintPreview(pixels, list, &box);
    auto t = NewObjekt();
    InitTrack(*t, 0, 1);
    AddObjektPoint(*t, MakeFPoint(5000, 5000));
    list.Add(std::move(t));
    PaintPreview(pixels, list, &box);
    // Board colours keep red in the lowest byte and blue in the third, the reverse of Qt's order,
    // so the channels are taken apart before the comparison.
    const QRgb background = qRgb(int(G.Colors[0] & 0xFF), int((G.Colors[0] >> 8) & 0xFF), int(G.Colors[0] >> 16));
    EXPECT_EQ(CountPixels(pixels.image(), background), 100 * 100);
}

// Side numbers start at 1 while the Sides array and the pages start at 0: side 2 is Sides[1] on
// page 1. Loading or removing one side must leave the other as it was.
TEST_F(GeneratorTest, TemplateSidesLoadAndRemoveIndependently)
{
    Open(0);
    pf::ui::ScopedMsgResponder boxes;
    TVorlageDlg dlg(&f());
    int repaints = 0;
    dlg.OnRepaint = [&repaints] { ++repaints; };
    // The active layer belongs to side 2, the visible page is side 1's.
    G.ActiveLayer = 3;
    dlg.DateiLaden(1, Fixtures + "mono600.bmp");
    dlg.DateiLaden(2, Fixtures + "colour118cm.jpg");
    TTemplateSide s1, s2;
    ASSERT_TRUE(dlg.GetSide(1, s1));
    ASSERT_TRUE(dlg.GetSide(2, s2));
    EXPECT_EQ(s1.Dpi, 600);
    EXPECT_EQ(s2.Dpi, 300);
    EXPECT_TRUE(s1.Shown && s2.Shown);
    EXPECT_TRUE(dlg.Sides[0].SE_DPI->isEnabled());
    // isHidden is asked rather than isVisible because the dialog itself is never shown, and in Qt
    // a child of a window that is not shown is not visible whatever its own setting.
    EXPECT_FALSE(dlg.Sides[0].P_Farbe->isHidden()) << "a two-colour picture shows its colour";
    EXPECT_TRUE(dlg.Sides[1].P_Farbe->isHidden()) << "a colour picture has none";
    EXPECT_EQ(repaints, 0) << "the visible page's side is not the active layer's";
    dlg.PageControl1->setCurrentIndex(1);
    // Now the visible page and the active layer 3 belong to the same side, so a changed offset
    // does ask for a repaint.
    dlg.Sides[1].SE_XOffset->setValue(5);
    EXPECT_EQ(repaints, 1);
    dlg.RemoveTemplate(1);
    // A removed side can still be read: GetSide succeeds and reports it as not shown and without a
    // file.
    ASSERT_TRUE(dlg.GetSide(1, s1));
    EXPECT_FALSE(s1.Shown);
    EXPECT_TRUE(s1.File.isEmpty());
    EXPECT_TRUE(dlg.Bitmap(1).isNull());
    EXPECT_FALSE(dlg.Sides[0].SE_DPI->isEnabled());
    EXPECT_FALSE(dlg.Sides[0].CB_Vorlage->isEnabled());
    ASSERT_TRUE(dlg.GetSide(2, s2));
    EXPECT_TRUE(s2.Shown);
    EXPECT_FALSE(dlg.Bitmap(2).isNull());

    // A file found nowhere keeps the side as it was.
    dlg.DateiLaden(2, QStringLiteral("/nirgends/scan.jpg"));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("Die Vorlagen-Datei \"/nirgends/scan.jpg\" existiert nicht."));
    EXPECT_FALSE(dlg.Bitmap(2).isNull());
    // A file that is no picture.
    dlg.DateiLaden(2, QStringLiteral(BT_SOURCE_DIR "/README.md"));
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_TRUE(boxes.requests()[1].text.endsWith(QStringLiteral("\" kann nicht geladen werden.")));
}

// Checks the template where it ends up on the rendered board, so the resolution, the offset in
// tenths of a mm and the replaced colour are tested together.
TEST_F(GeneratorTest, TemplateShowsUnderTheBoardAtItsSizeAndOffset)
{
    OpenWired(1);
    // The cast is unchecked and relies on the wiring having registered a TVorlageDlg as the
    // template service.
    auto* dlg = static_cast<TVorlageDlg*>(GetPanelServices().Templates);
    ASSERT_NE(dlg, nullptr);
    G.ActiveLayer = 1;
    dlg->DateiLaden(1, Fixtures + "mono600.bmp");
    TTemplateSide s;
    // The side is read first and written back whole, so the file, the resolution and the shown
    // state survive while offset and colour change.
    dlg->GetSide(1, s);
    s.OffsetX = 20;  // 2 mm right
    s.OffsetY = 10;  // 1 mm down
    s.Color = 0x0000FF;  // red
    dlg->SetSide(1, s);
    // 40 x 20 pixels at 600 dpi are 1.693 x 0.847 mm; at 30 px/mm that is
    // 50.8 x 25.4 screen pixels from (60, 30). The black rectangle of the
    // picture (pixels 5..20, 5..15) is red.
    const QImage view = RenderBoardImage(30);
    view.save(ShotPath(QStringLiteral("template_on_board.png")));
    auto red = [&view](int x, int y) { return view.pixel(x, y) == qRgb(255, 0, 0); };
    EXPECT_TRUE(red(74, 43)) << "inside the rectangle (x = 76 is a grid line)";
    EXPECT_FALSE(red(60 + 2, 30 + 2)) << "the white of the picture is the background";
    EXPECT_FALSE(red(60 + 13 * 127 / 100, 20)) << "nothing above the offset";
    // The limits start inside out. If no red pixel turns up they stay that way and the comparisons
    // below fail, so a missing picture cannot pass.
    int left = view.width(), top = view.height(), right = -1, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (red(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Pixels 5 to 20 of the picture: 60 + 5 x 1.27 = 66.35 to 60 + 21 x 1.27 = 86.67.
    EXPECT_NEAR(left, 66, 1);
    EXPECT_NEAR(right, 86, 1);
    // Vertically the rectangle runs from 30 + 5 x 1.27 = 36.35 to 30 + 16 x 1.27 = 50.32.
    EXPECT_NEAR(top, 36, 1);
    EXPECT_NEAR(bottom, 50, 1);
    // The anti-aliased view draws it the same way.
    G.Antialias = 1;
    const QImage smooth = RenderBoardImage(30);
    EXPECT_EQ(smooth.pixel(74, 43), qRgb(255, 0, 0));
    EXPECT_NE(smooth.pixel(62, 32), qRgb(255, 0, 0));
    G.Antialias = 0;
    // Layer 3 shows the bottom side, which has no template.
    G.ActiveLayer = 3;
    EXPECT_EQ(CountPixels(RenderBoardImage(30), qRgb(255, 0, 0)), 0);
}

// One name goes to all selected elements in a single undo step. Outer blanks are trimmed and the
// inner one is kept; with no name set beforehand, the edit field starts empty.
TEST_F(GeneratorTest, NamingAndSelectingByName)
{
    OpenWired(0);
    TObjekt* a = AddRoundPad(0, 0);
    TObjekt* b = AddRoundPad(50000, 0);
    TObjekt* c = AddRoundPad(90000, 0);
    a->Selected = b->Selected = 1;
    OnDialog<shared::TWertEingabeDlg> act([](shared::TWertEingabeDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Benennen"));
        EXPECT_TRUE(dlg.Edit1->text().isEmpty());
        dlg.Edit1->setText(QStringLiteral("  GND net  "));
        dlg.OKBtn->click();
    });
    const size_t undo = UndoList().size();
    Trigger("Benennen1");
    EXPECT_EQ(act.seen, 1);
    EXPECT_EQ(a->Name, QStringLiteral("GND net"));
    EXPECT_EQ(b->Name, QStringLiteral("GND net"));
    EXPECT_TRUE(c->Name.isEmpty());
    EXPECT_EQ(UndoList().size(), undo + 1);

    // Select by name takes in what was not selected and drops the rest.
    c->Name = QStringLiteral("GND net");
    a->Selected = 1;
    b->Selected = 0;
    b->Name = QStringLiteral("gnd net");
    // The menu is opened and closed just to refresh the caption, which is expected to follow the
    // name of the selected element when the menu pops up.
    f().PopupMenu->popup(QPoint(0, 0));
    f().PopupMenu->hide();
    EXPECT_EQ(f().Action("MarkiereNamen1")->text(), QStringLiteral("Markiere: GND net"));
    Trigger("MarkiereNamen1");
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(b->Selected) << "names compare case-sensitively";
    EXPECT_TRUE(c->Selected);
}

// Directions are 1 right, 2 left, 3 down and 4 up. A step is one grid unit of 12700, or a tenth of
// it, 1270, with Ctrl.
TEST_F(GeneratorTest, NudgeAndMirrorQuestion)
{
    Open(0);
    G.Raster = 12700;
    TObjekt* pad = AddRoundPad(100000, -100000);
    pad->Selected = 1;
    struct Case {
        int direction;
        bool ctrl;
        double dx, dy;
    } cases[] = {{1, true, 1270, 0}, {2, false, -12700, 0}, {3, false, 0, -12700}, {4, true, 0, 1270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        const TFPoint before = pad->Pos;
        EXPECT_EQ(NudgeSelection(c.direction, c.ctrl, {}), 1);
        EXPECT_NEAR(pad->Pos.x - before.x, c.dx, 0.01);
        EXPECT_NEAR(pad->Pos.y - before.y, c.dy, 0.01);
    }
    // A collected rubber-band end follows.
    auto track = NewObjekt();
    InitTrack(*track, 2000, 1);
    AddObjektPoint(*track, pad->Pos);
    AddObjektPoint(*track, MakeFPoint(0, 0));
    TObjekt* t = G.Objekte.Add(std::move(track));
    // The callback names the track ends that hang on the moved pad. They are plain pointers into
    // the track's points, so that list must not grow until the move is done; afterwards the
    // collected points are cleared.
    NudgeSelection(1, false, [t] {
        G.RubberBandPoints = {&t->Points[0]};
        G.FollowedTracks = {t};
    });
    EXPECT_TRUE(t->Points[0] == pad->Pos);
    EXPECT_TRUE(G.RubberBandPoints.empty());

    // Part of a component asks nothing; a whole one asks.
    TObjekt* other = AddRoundPad(0, -50000);
    other->Selected = 1;
    MakeComponentFromSelection();
    int asked = 0;
    auto ask = [&asked](const QString& q) {
        ++asked;
        EXPECT_TRUE(q.startsWith(QStringLiteral("Beim Spiegeln")));
        return false;
    };
    // The refusal here is the answer of the callback passed on. With one of the two pads
    // deselected, only part of the component would be mirrored, so the next call agrees without
    // asking and the count stays at 1.
    EXPECT_FALSE(ConfirmComponentMirror(ask));
    other->Selected = 0;
    EXPECT_TRUE(ConfirmComponentMirror(ask));
    EXPECT_EQ(asked, 1);
}

// A fixed item is checked even when the angle is slightly off, as with 45.04. An angle that
// matches none, such as 22.5, goes to item 4, the user's own value, which is kept to three
// decimals.
TEST_F(GeneratorTest, RotationAnglePopup)
{
    EXPECT_EQ(CheckedRotationItem(90), 0);
    EXPECT_EQ(CheckedRotationItem(45.04), 1);
    EXPECT_EQ(CheckedRotationItem(15), 2);
    EXPECT_EQ(CheckedRotationItem(22.5), 4);
    EXPECT_EQ(UserAngleCaption(22.5), QStringLiteral("22.5° ..."));
    EXPECT_DOUBLE_EQ(RoundUserAngle(12.34567), 12.346);

    OpenWired(1);
    auto* menu = f().findChild<QMenu*>(QStringLiteral("WinkelPopup"));
    ASSERT_NE(menu, nullptr);
    OnDialog<shared::TWertEingabeDlg> act([](shared::TWertEingabeDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Rotational angle [°]"));
        dlg.Edit1->setText(QStringLiteral("-12.34567"));
        dlg.OKBtn->click();
    });
    // The last item opens the input dialog. The rounded angle, sign included, goes both to the
    // current rotation and to the settings, where it is remembered as the user's value.
    menu->actions().last()->trigger();
    EXPECT_EQ(act.seen, 1);
    EXPECT_DOUBLE_EQ(G.RotationAngle, -12.346);
    EXPECT_DOUBLE_EQ(f().Settings().UserRotationAngle, -12.346);
    // Fixed items apply at once, without a dialog.
    menu->actions()[2]->trigger();
    EXPECT_DOUBLE_EQ(G.RotationAngle, 15);
}

// Each dialog with its preview, in German and English, for looking at.
TEST_F(GeneratorTest, Screenshots)
{
    // Each language needs a window of its own, so everything is built and taken down again inside
    // the loop.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        OpenWired(language);
        const QString suffix = language == 0 ? QStringLiteral("_de.png") : QStringLiteral("_en.png");
        TObjekt* pad = AddSmd(100000, -100000);
        pad->Selected = 1;
        TObjekt* p2 = AddRoundPad(115000, -100000);
        p2->Selected = 1;
        auto* shapes = f().findChild<TVielEckDlg*>();
        ASSERT_NE(shapes, nullptr);
        for (int page = 0; page < 3; ++page) {
            shapes->PageControl->setCurrentIndex(page);
            if (page == 0)
                shapes->CB_Strahlen->setChecked(true);
            shapes->show();
            // The window needs its layout before the preview is drawn, because the picture is
            // fitted to the size of the box. The same order holds for the other dialogs below.
            QApplication::processEvents();
            shapes->Preview();
            Shot(*shapes, QStringLiteral("spezialformen_%1").arg(page) + suffix);
            shapes->hide();
        }
        auto* wizard = f().findChild<TBTWizardDlg*>();
        ASSERT_NE(wizard, nullptr);
        wizard->CB_Typ->setCurrentIndex(2);
        wizard->SB_SMD->click();
        wizard->show();
        QApplication::processEvents();
        wizard->Recompute();
        Shot(*wizard, QStringLiteral("bauteilassistent") + suffix);
        wizard->hide();
        auto* tiling = f().findChild<TKachel2Dlg*>();
        ASSERT_NE(tiling, nullptr);
        tiling->show();
        QApplication::processEvents();
        tiling->RB_Kreisfoermig->setChecked(true);
        tiling->SE_Anzahl->SetValue(6);
        tiling->SE_Winkel->SetValue(30);
        tiling->UpdateAngleRange();
        tiling->Preview();
        Shot(*tiling, QStringLiteral("kacheln_kreis") + suffix);
        tiling->RB_Kacheln->setChecked(true);
        tiling->SE_Y->SetValue(2);
        tiling->SE_XEditChange(tiling->SE_Y);
        Shot(*tiling, QStringLiteral("kacheln") + suffix);
        tiling->hide();
        auto* templates = f().findChild<TVorlageDlg*>();
        ASSERT_NE(templates, nullptr);
        templates->DateiLaden(1, Fixtures + "mono600.bmp");
        templates->show();
        QApplication::processEvents();
        Shot(*templates, QStringLiteral("vorlage") + suffix);
        templates->hide();
        // The wiring goes before the window, as in TearDown. The resets then clear the board and
        // the global state, or the second pass would start with the pads of the first.
        wiring_.reset();
        Close();
        ResetProject();
        ResetState();
    }
}

}  // namespace

namespace {

// A component dialog that records its calls and answers as told.
struct FakeComponentDialog : TComponentDialog {
    int loads = 0, shows = 0, stores = 0;
    // -1 marks that nothing has been loaded yet; 0 cannot serve, as it stands for an element
    // without a component.
    int32_t lastComponent = -1;
    // What ShowModal returns: 1 for OK, 0 for Cancel.
    int answer = 1;
    // Like the dialog: without a number, the selection's component.
    void LoadComponent(TObjektList& list, int32_t component) override
    {
        ++loads;
        // The first selected element that has a component number settles it; selected elements
        // without one leave it at 0 and the search goes on. A number passed in by the caller is
        // never replaced.
        for (const TObjekt* o : list)
            if (component == 0 && o->Selected)
                component = o->ComponentId;
        lastComponent = component;
        FoundComponent = int16_t(component);
    }
    void EnableBreakUp(bool on) override { breakUp = on; }
    bool breakUp = false;
    int ShowModal() override
    {
        ++shows;
        return answer;
    }
    void StoreTexts() override { ++stores; }
};

TEST_F(GeneratorTest, ComponentCommandEditsOrCreatesAComponent)
{
    OpenWired(0);
    FakeComponentDialog dialog;
    // The services are copied and only the component dialog is exchanged, so the ones set by the
    // wiring stay in use.
    TPanelServices services = GetPanelServices();
    services.ComponentDialog = &dialog;
    SetPanelServices(services);
    TObjekt* a = AddRoundPad(0, 0);
    TObjekt* b = AddRoundPad(50000, 0);
    a->Selected = b->Selected = 1;

    // Without a component: asked, then made one; Cancel in the dialog undoes it all.
    {
        pf::ui::ScopedMsgResponder boxes(pf::ui::Ok);
        // The question about making a component is answered with Ok, but the dialog that follows
        // is cancelled. Both elements must then be back without a component number.
        dialog.answer = 0;
        Trigger("Bauteil1");
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text,
                  QStringLiteral("Möchten Sie die aus den markierten Elementen ein Bauteil erstellen ?"));
        EXPECT_EQ(dialog.stores, 1);
        EXPECT_EQ(dialog.shows, 1);
        EXPECT_FALSE(dialog.breakUp) << "a component being made is not offered for breaking up";
        ASSERT_EQ(G.Objekte.Count(), 2);
        EXPECT_EQ(G.Objekte[0]->ComponentId, 0) << "undone";
    }
    // Confirmed: one component.
    {
        pf::ui::ScopedMsgResponder boxes(pf::ui::Ok);
        // After the undo the elements are reached through the list and marked again, rather than
        // through the pointers taken before it.
        for (TObjekt* o : G.Objekte)
            o->Selected = 1;
        dialog.answer = 1;
        Trigger("Bauteil1");
        EXPECT_NE(G.Objekte[0]->ComponentId, 0);
        EXPECT_EQ(G.Objekte[0]->ComponentId, G.Objekte[1]->ComponentId);
    }
    // On a component: no question, one undo step that Cancel drops.
    {
        pf::ui::ScopedMsgResponder boxes(pf::ui::Ok);
        const size_t undo = UndoList().size();
        dialog.answer = 0;
        // The pads now belong to a component, so the command goes straight to the dialog and
        // offers to break it up. Cancel leaves the undo list at its old length, while OK adds
        // exactly one step.
        Trigger("Bauteil1");
        EXPECT_TRUE(boxes.requests().empty());
        EXPECT_TRUE(dialog.breakUp);
        EXPECT_EQ(dialog.lastComponent, G.Objekte[0]->ComponentId);
        EXPECT_EQ(UndoList().size(), undo);
        dialog.answer = 1;
        Trigger("Bauteil1");
        EXPECT_EQ(UndoList().size(), undo + 1);
    }
    // The fake dialog lives on this test's stack, so the services must drop it before it is
    // destroyed.
    services.ComponentDialog = nullptr;
    SetPanelServices(services);
}

// OK puts the pads into the clipboard and hands over to the paste command, which starts placing.
// The pad already selected on the board must not get in: the clipboard holds just the 16 of the
// pattern.
TEST_F(GeneratorTest, WizardOkStartsPlacingItsPads)
{
    OpenWired(1);
    int pastes = 0;
    QObject::connect(f().Action(QStringLiteral("Einfgen1")), &QAction::triggered, [&pastes] { ++pastes; });
    AddRoundPad(0, 0)->Selected = 1;
    OnDialog<TBTWizardDlg> act([](TBTWizardDlg& dlg) {
        dlg.CB_Typ->setCurrentIndex(3);
        dlg.B_DefaultClick();
        dlg.OKBtn->click();
    });
    Trigger("BauteilAssistent1");
    EXPECT_EQ(act.seen, 1);
    EXPECT_EQ(pastes, 1);
    EXPECT_EQ(G.ToolMode, ModePlaceGroup) << "placing follows the pointer";
    ASSERT_EQ(G.ClipboardObjekte.Count(), 16);
    for (const TObjekt* o : G.ClipboardObjekte)
        EXPECT_TRUE(o->Selected);
    EXPECT_EQ(G.Objekte.Count(), 1) << "the board itself is unchanged until placed";
    // Cancel starts nothing.
    f().SelectStandardTool();
    OnDialog<TBTWizardDlg> cancel([](TBTWizardDlg& dlg) { dlg.CancelBtn->click(); });
    Trigger("BauteilAssistent1");
    EXPECT_EQ(pastes, 1);
}

// Layer 4 belongs to the bottom side, so the command has to open the dialog on its second page.
TEST_F(GeneratorTest, TemplateCommandOpensTheActiveSideAndKeepsTheFolder)
{
    OpenWired(0);
    // With a common folder for all file kinds switched off, the template folder is looked up and
    // stored under its own entry.
    f().Settings().EqualDir = false;
    f().Settings().LastDirs[FolderVorlage] = QStringLiteral("/start/here");
    G.ActiveLayer = 4;
    QString chooserFolder;
    OnDialog<TVorlageDlg> act([&chooserFolder](TVorlageDlg& dlg) {
        EXPECT_EQ(dlg.PageControl1->currentIndex(), 1);
        // Stands in for the file chooser, which would wait for a user. It notes the folder it was
        // offered and returns a fixture picture.
        dlg.ChooseFile = [&chooserFolder](QWidget*, const QString& folder) {
            chooserFolder = folder;
            return Fixtures + "grey72.jpg";
        };
        dlg.Sides[1].B_Laden->click();
        dlg.OKBtn->click();
    });
    G.Modified = 0;
    Trigger("Vorlage1");
    EXPECT_EQ(act.seen, 1);
    EXPECT_EQ(chooserFolder, QStringLiteral("/start/here"));
    // The remembered folder is that of the chosen file and is kept without a trailing slash.
    EXPECT_EQ(f().Settings().LastDirs[FolderVorlage] + "/", Fixtures);
    EXPECT_EQ(G.Modified, 1);
    TTemplateSide side;
    ASSERT_TRUE(GetPanelServices().Templates->GetSide(2, side));
    EXPECT_EQ(side.Dpi, 72);
    EXPECT_EQ(side.File, Fixtures + "grey72.jpg");
    EXPECT_TRUE(f().SB_NurVorlage->isVisible()) << "the template buttons show for the bottom side";
}

// The values are set while the board is empty and become too large once 1000 elements are
// selected. FormShow then puts them back to 1 instead of cutting them down to the limit: 10 x 10
// becomes 1 x 1 and a count of 50 becomes 1, not 3. The start offset goes back to 0 as well.
TEST_F(GeneratorTest, TilingDialogResetsWhatNoLongerFits)
{
    Open(0);
    TKachel2Dlg dlg(&f());
    dlg.SE_X->SetValue(10);
    dlg.SE_Y->SetValue(10);
    dlg.SE_Anzahl->SetValue(50);
    dlg.SE_MP_XOffset->SetValue(3);
    // 1000 selected elements: 3 tiles at most.
    for (int i = 0; i < 1000; ++i)
        AddRoundPad(i * 100, 0)->Selected = 1;
    dlg.FormShow();
    EXPECT_EQ(dlg.MaxTiles, 3);
    EXPECT_EQ(dlg.SE_X->GetValue(), 1);
    EXPECT_EQ(dlg.SE_Y->GetValue(), 1);
    EXPECT_EQ(dlg.SE_Anzahl->Max(), 3);
    EXPECT_EQ(dlg.SE_Anzahl->GetValue(), 1);
    EXPECT_EQ(dlg.SE_MP_XOffset->GetValue(), 0);
    EXPECT_EQ(dlg.L_Pads->text(), QStringLiteral("1/1000"));
}

}  // namespace

// Lets the window run until `done` holds, five seconds at most.
bool RunUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    // qWait keeps processing events, so timers and dialogs go on working between the checks.
    while (!done() && clock.elapsed() < 5000)
        QTest::qWait(10);
    // Asked once more, so that a condition met during the last wait still counts after the time is
    // up.
    return done();
}

// The tool may open its dialog only after the trigger has returned, so both runs wait until the
// dialog was seen and the tool mode has settled.
TEST_F(GeneratorTest, TheSpecialShapeToolPlacesTheShapeOfTheDialog)
{
    StartWithoutMacroPanel();
    TForm1& form = OpenWired(1);
    ASSERT_TRUE(form.Action("SB_Vieleck")->isEnabled());
    {
        // Kept in a scope of its own so that this handler is gone before the next one is set up to
        // press OK in the same dialog.
        OnDialog<TVielEckDlg> act([](TVielEckDlg& dlg) { dlg.CancelBtn->click(); });
        Trigger("SB_Vieleck");
        ASSERT_TRUE(RunUntil([&] { return act.seen == 1 && G.ToolMode == ModeStandard; }));
        EXPECT_TRUE(form.Action("SB_Standard")->isChecked()) << "Cancel returns to the standard tool";
    }
    OnDialog<TVielEckDlg> act([](TVielEckDlg& dlg) { dlg.OKBtn->click(); });
    Trigger("SB_Vieleck");
    ASSERT_TRUE(RunUntil([&] { return act.seen == 1 && G.ToolMode == ModePlaceGroup; }));
    EXPECT_FALSE(G.ClipboardObjekte.Empty()) << "the shape waits in the clipboard to be placed";
}
