// The design-rule-check panel, the selector and their docking at the main
// window's right edge, with pictures of them in build-check/screenshots/.
#include "platform/ini_file.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/form1_test_support.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/model/selector_keys.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/drc_dlg.h"
#include "platiq/panels/selector_dlg.h"
#include "platiq/panels/side_panels.h"
#include "shared/scroll_box_ex.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPointer>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

using namespace plq;

namespace {

// Creates the folder below the current working directory if needed; mkpath also succeeds when it
// is already there. The returned path ends in a slash, so callers append a bare file name.
QString Shots()
{
    const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + u'/';
}

// Coordinates are 10000 units to the millimetre, with y negative inside the board. The drill is
// passed as a radius: 4000 shows up in the selector as 0.80 mm. The list takes over the pad, and
// the returned pointer serves only for looking at it until the element is deleted from G.Objekte.
TObjekt* AddPad(double x, double y, double outer, double drill, uint8_t layer = 1)
{
    auto p = NewObjekt();
    InitPad(*p, MakeFPoint(x, y), layer, outer, drill, PadRound);
    return G.Objekte.Add(std::move(p));
}

// Unlike the drill of AddPad, w and h are full side lengths: 15000 by 20000 is listed as 1.50 x
// 2.00 mm.
TObjekt* AddSmd(double x, double y, int32_t w, int32_t h)
{
    auto p = NewObjekt();
    InitSmdPad(*p, MakeFPoint(x, y), w, h, 1);
    return G.Objekte.Add(std::move(p));
}

// The points run along the track's centre line, so two parallel tracks whose y differs by 2500
// have 0.25 mm between their centres, and the copper gap is smaller than that.
TObjekt* AddTrack(std::vector<TFPoint> points, int32_t width, uint8_t layer = 1)
{
    auto t = NewObjekt();
    InitTrack(*t, width, layer);
    t->Points = std::move(points);
    return G.Objekte.Add(std::move(t));
}

// Fixture that opens the main window with the DRC panel and the selector attached. A test calls
// OpenWired first, since Drc(), Sel() and HostX() need the window and the wiring. Elements then go
// straight into the global G.Objekte, and the tests drive the panels through actions, widgets and
// handlers and read the result back from G and the widgets.
class SidePanelTest : public FormTest {
protected:
    // The wiring was attached to the form by reference, so it is released before the base class
    // tears the window down.
    void TearDown() override
    {
        wiring_.reset();
        FormTest::TearDown();
    }
    // Language 1 gives the English texts the tests compare, such as "Entries", and 0 the German
    // ones, such as "Einträge". A test that opens a second window resets wiring_ first, because
    // the assignment here would drop the old wiring only after the new window and its wiring
    // exist.
    TForm1& OpenWired(int language = 1, QSize size = QSize(1200, 800))
    {
        TForm1& form = Open(language, size);
        wiring_ = AttachSidePanels(form);
        return form;
    }
    // A board with a few errors of every kind the panel lists.
    void BuildErrorBoard()
    {
        // Both drills have a radius of 0.4 mm and their centres lie 1.2 mm apart, which leaves 1.2
        // - 0.8 = 0.4 mm between the holes.
        AddPad(100000, -100000, 8000, 4000);
        AddPad(112000, -100000, 8000, 4000);                                         // drills too close
        // The hole is 0.2 mm across, and the ring is 2500 - 1000 = 1500 units, or 0.15 mm, wide.
        // One pad thus gives two different errors.
        AddPad(200000, -150000, 2500, 1000);                                         // drill too small, thin ring
        AddTrack({MakeFPoint(50000, -300000), MakeFPoint(350000, -300000)}, 1000);  // too thin
        AddTrack({MakeFPoint(50000, -302500), MakeFPoint(350000, -302500)}, 2500);  // too close to it
        AddSmd(300000, -100000, 30000, 30000);
        AddPad(300000, -100000, 6000, 3000);  // a drill on the SMD pad
        f().RepaintBoard();
    }
    TDRC_Dlg& Drc() { return wiring_->Drc(); }
    TSelector& Sel() { return wiring_->Selector(); }
    // x() is relative to the parent widget, so comparing two hosts gives their left-to-right order
    // only once the layout has run; the tests call processEvents before they compare. The name
    // must belong to an existing host, as the result of findChild is used directly.
    int HostX(const char* name) { return f().findChild<QWidget*>(QString::fromLatin1(name))->x(); }

    std::unique_ptr<TSidePanelWiring> wiring_;
};

// Shows and hides panels in varied order and compares the x positions of their hosts, then checks
// that the actions' ticks follow what is visible, whether a panel was closed by an action, by its
// own button or by ShowSidePanel.
TEST_F(SidePanelTest, PanelsDockInTheirOrderWhicheverAreShown)
{
    TForm1& form = OpenWired();
    EXPECT_TRUE(form.Action("TB_DRC")->isEnabled());
    EXPECT_TRUE(form.Action("Selector1")->isEnabled());
    // Properties shown, component list hidden: the selector comes left of
    // the properties panel, the DRC panel right of it.
    ShowSidePanel(form, "P_Eigenschaften", nullptr, true);
    form.Action("TB_Selector")->trigger();
    form.Action("DRCCheck1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(SidePanelVisible(form, "P_Selector"));
    EXPECT_TRUE(SidePanelVisible(form, "P_DRC"));
    EXPECT_EQ(Drc().Panel1->parentWidget()->objectName(), QStringLiteral("P_DRC"));
    EXPECT_LT(HostX("P_Selector"), HostX("P_Eigenschaften"));
    EXPECT_LT(HostX("P_Eigenschaften"), HostX("P_DRC"));
    EXPECT_TRUE(form.Action("DRCCheck1")->isChecked());
    // The macro panel hidden and shown again is back at the far right.
    ShowSidePanel(form, "P_Makro", nullptr, true);
    ShowSidePanel(form, "P_Makro", nullptr, false);
    ShowSidePanel(form, "P_Makro", nullptr, true);
    QApplication::processEvents();
    EXPECT_LT(HostX("P_DRC"), HostX("P_Makro"));
    // The panel's own hide button.
    Drc().SB_DRCFenster->click();
    EXPECT_FALSE(SidePanelVisible(form, "P_DRC"));
    EXPECT_FALSE(form.Action("TB_DRC")->isChecked());
    // The options menu ticks the panels that stand, however they were shown.
    QMenu* options = form.Action("Optionen1")->menu();
    // The ticks are refreshed when the menu is about to open. Emitting the signal runs that
    // refresh without a popup, which would need user input to close again.
    emit options->aboutToShow();
    for (const char* on : {"Eigenschaften2", "Selector1", "Makrofenster1"})
        EXPECT_TRUE(form.Action(on)->isChecked()) << on;
    for (const char* off : {"DRCCheck1", "Bauteile1"})
        EXPECT_FALSE(form.Action(off)->isChecked()) << off;
    // Every header's own close button.
    for (const char* button : {"SB_Selector", "SB_Makros", "SB_Eigenschaften"}) {
        auto* b = form.findChild<QToolButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        EXPECT_FALSE(b->toolTip().isEmpty()) << button;
        b->click();
    }
    for (const char* host : {"P_Selector", "P_Makro", "P_Eigenschaften"})
        EXPECT_FALSE(SidePanelVisible(form, host)) << host;
    emit options->aboutToShow();
    for (const char* off : {"Eigenschaften2", "Selector1", "Makrofenster1"})
        EXPECT_FALSE(form.Action(off)->isChecked()) << off;
}

TEST_F(SidePanelTest, ACompleteRunListsMarksAndZooms)
{
    TForm1& form = OpenWired(1);
    BuildErrorBoard();
    form.Action("TB_DRC")->trigger();
    Drc().B_KomplettClick();
    // This is a reference to the panel's own list, not a copy, so its size is compared with the
    // list box before the board is switched.
    const auto& errors = Drc().Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(Drc().LB_Errors->count(), int(errors.size()));
    EXPECT_EQ(Drc().PB_Fortschritt->format(), QString::number(errors.size()) + " Entries");
    EXPECT_TRUE(Drc().B_SelectAll->isEnabled());
    EXPECT_EQ(Drc().LB_Errors->selectedItems().size(), int(errors.size()));
    QStringList texts;
    for (int k = 0; k < Drc().LB_Errors->count(); ++k)
        texts << Drc().LB_Errors->item(k)->text();
    for (const char* t : {"Drillings too close", "Drilling too small", "Annular ring too thin", "Track too thin",
                          "Distance", "Drilling on SMD pad"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t;
    // A run selects every line in the error list but must leave the selection of the board's
    // elements alone.
    for (const TObjekt* o : G.Objekte)
        EXPECT_FALSE(o->Selected);
    // Double click on a line: the view zooms to that error.
    const double before = G.Zoom;
    // ZoomToDrcError is called directly in place of a real double click. It works on the list's
    // current row, so the row has to be set first.
    Drc().LB_Errors->setCurrentRow(0);
    wiring_->ZoomToDrcError();
    EXPECT_GT(G.Zoom, before);
    // Another board: the list belongs to the old one and goes.
    form.BoardSwitched();
    EXPECT_EQ(Drc().LB_Errors->count(), 0);
    EXPECT_FALSE(Drc().B_SelectAll->isEnabled());
}

TEST_F(SidePanelTest, EmptyBoardAndEscape)
{
    TForm1& form = OpenWired(0);
    form.Action("TB_DRC")->trigger();
    Drc().B_KomplettClick();
    EXPECT_EQ(Drc().PB_Fortschritt->format(), QStringLiteral("0 Einträge"));
    EXPECT_FALSE(Drc().B_SelectAll->isEnabled());
    // Escape pressed while the check runs: it stops, and nothing it used
    // is left behind.
    BuildErrorBoard();
    // Set to a known value so that the check after the aborted run can tell whether the active
    // layer was left as it was.
    G.ActiveLayer = 1;
    // The key press is posted, not sent: it waits in the queue until the running check processes
    // events. With sendEvent it would be handled before B_KomplettClick starts and there would be
    // no run to stop.
    QCoreApplication::postEvent(Drc().LB_Errors, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    Drc().B_KomplettClick();
    EXPECT_TRUE(Drc().Aborted());
    // An aborted run still reports a count, and it must match the errors found up to that point,
    // however many those are.
    EXPECT_EQ(Drc().PB_Fortschritt->format(), QString::number(Drc().Errors().size()) + " Einträge");
    for (const TObjekt* o : G.Objekte) {
        EXPECT_FALSE(o->Selected);
        EXPECT_FALSE(o->OutlineCache);
        EXPECT_FALSE(o->GrownOutlineCache);
    }
    EXPECT_EQ(G.ActiveLayer, 1);
    EXPECT_EQ(G.ChamferCorners, 0);
    EXPECT_EQ(G.PadGrowing, 0);
    EXPECT_EQ(G.Busy, 0);
}

// Changes settings in both panels, closes the window, reads the stored values straight from the
// ini file and then opens a second window to see them loaded. Checking the file in between tells a
// fault in saving from one in loading.
TEST_F(SidePanelTest, SettingsSurviveARestart)
{
    OpenWired();
    TDrcRules rules = Drc().Rules();
    EXPECT_NEAR(rules.CopperMM, 0.15, 1e-6);
    rules.CopperMM = 0.25;
    rules.DrillMax = false;
    rules.MaskOutsidePads = false;
    Drc().SetRules(rules);
    Sel().CB_Typ->setCurrentIndex(SelSmdPads);
    Sel().CB_Layer->setCurrentIndex(SelAllLayers);
    Sel().TB_AutoZoom->setValue(8);
    Close();
    // The first wiring goes before the file is read and before the second window opens, so the
    // values seen later cannot come from the old panels.
    wiring_.reset();
    {
        pf::IniFile ini(SettingsFile());
        // 0.25 mm is stored as 0.25 x 10000 = 2500. The fallback passed to each read differs from
        // the expected value, so a missing key fails the test instead of passing by its default.
        EXPECT_EQ(ini.ReadInteger("DRC", "WKupfer", 0), 2500);
        EXPECT_FALSE(ini.ReadBool("DRC", "BohrMax", true));
        EXPECT_EQ(ini.ReadInteger("Selector", "TYP", -1), SelSmdPads);
        EXPECT_EQ(ini.ReadInteger("Selector", "ZOOM", -1), 8);
    }
    OpenWired();
    const TDrcRules again = Drc().Rules();
    EXPECT_NEAR(again.CopperMM, 0.25, 1e-6);
    EXPECT_FALSE(again.DrillMax);
    EXPECT_FALSE(again.MaskOutsidePads);
    EXPECT_TRUE(again.SilkOnPad);
    EXPECT_EQ(Sel().CB_Typ->currentIndex(), SelSmdPads);
    EXPECT_EQ(Sel().CB_Layer->currentIndex(), SelAllLayers);
    EXPECT_EQ(Sel().TB_AutoZoom->value(), 8);
}

TEST_F(SidePanelTest, ChoosingInTheSelectorSelectsOnTheBoard)
{
    TForm1& form = OpenWired();
    TObjekt* a = AddPad(100000, -100000, 8000, 4000);
    TObjekt* b = AddPad(200000, -100000, 8000, 4000);
    // A drill radius of 5000 makes a 1.00 mm hole, so this pad forms the second group beside the
    // two 0.80 mm ones.
    TObjekt* c = AddPad(300000, -100000, 8000, 5000);
    form.Action("TB_Selector")->trigger();
    ASSERT_EQ(Sel().TV1->topLevelItemCount(), 2);
    EXPECT_EQ(Sel().P_Anzahl->text(), QStringLiteral("3 Elements"));
    QTreeWidgetItem* drills08 = Sel().TV1->topLevelItem(0);
    EXPECT_EQ(drills08->text(0), QStringLiteral("0.80 mm   x 2"));
    Sel().TV1->setCurrentItem(drills08);
    EXPECT_TRUE(a->Selected && b->Selected);
    EXPECT_FALSE(c->Selected);
    EXPECT_EQ(Sel().SelectionShown, 1);
    // Two entries of one group with Ctrl: exactly those; an entry of
    // another group does not join them.
    drills08->setExpanded(true);
    Sel().TV1->setCurrentItem(drills08->child(1));
    // The Select flag adds to the entries already chosen, as a click with Ctrl does, while
    // ClearAndSelect further down replaces them. Child 0 stands for the first pad and child 1 for
    // the second.
    Sel().TV1->setCurrentItem(drills08->child(0), 0, QItemSelectionModel::Select);
    EXPECT_TRUE(a->Selected && b->Selected);
    Sel().TV1->setCurrentItem(drills08->child(0), 0, QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(b->Selected);
}

// Covers the two signals a Ctrl click can cause, the tree's selection change and the mouse
// release. ChangeHandled links them: a handled change sets it, the next release uses it up and
// does nothing else, and a release that finds it at 0 makes the choice itself.
TEST_F(SidePanelTest, OneGroupOpenAndCtrlReleaseChoosesOnce)
{
    TForm1& form = OpenWired();
    AddPad(100000, -100000, 8000, 4000);
    AddPad(200000, -100000, 8000, 5000);
    form.Action("TB_Selector")->trigger();
    QTreeWidgetItem* first = Sel().TV1->topLevelItem(0);
    QTreeWidgetItem* second = Sel().TV1->topLevelItem(1);
    first->setExpanded(true);
    second->setExpanded(true);
    EXPECT_FALSE(first->isExpanded());
    // A change handled by the tree is not run again by the Ctrl release.
    int zooms = 0;
    // Replaces the callback that runs after a choice, so the counter shows how often a choice was
    // really carried out.
    Sel().OnSelect = [&] { ++zooms; };
    Sel().TV1->setCurrentItem(second->child(0));
    EXPECT_EQ(zooms, 1);
    QWidget* viewport = Sel().TV1->viewport();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    // The event goes to the viewport because item views receive their mouse events there, not on
    // the tree widget itself.
    QApplication::sendEvent(viewport, &release);
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(Sel().ChangeHandled, 0);
    // Without a change before it, the release chooses.
    QApplication::sendEvent(viewport, &release);
    EXPECT_EQ(zooms, 2);
}

TEST_F(SidePanelTest, AfterADeleteEveryWayOfChoosingUsesARebuiltTree)
{
    TForm1& form = OpenWired();
    AddPad(100000, -100000, 8000, 4000);
    TObjekt* b = AddPad(200000, -100000, 8000, 4000);
    form.Action("TB_Selector")->trigger();
    QTreeWidgetItem* group = Sel().TV1->topLevelItem(0);
    group->setExpanded(true);
    Sel().TV1->setCurrentItem(group->child(1));
    // The other pad goes; the window marks the tree outdated.
    form.SaveUndoStep();
    // Removes the first pad, so b stays valid and becomes element 0. The tree still holds entries
    // for both pads until it is rebuilt.
    G.Objekte.Delete(0);
    EXPECT_TRUE(Sel().Outdated());
    // Keyboard focus and the slider choose through the tree: both rebuild
    // it first (the sanitizer build catches any use of the freed pad).
    Sel().TV1Enter();
    EXPECT_FALSE(Sel().Outdated());
    EXPECT_EQ(Sel().TV1->topLevelItem(0)->text(0), QStringLiteral("0.80 mm   x 1"));
    EXPECT_TRUE(b->Selected);
    // This deletes the pad behind b, so the pointer must not be used from here on. No undo step is
    // saved this time, which is why the tree is marked by hand.
    G.Objekte.Delete(0);
    Sel().MarkOutdated();
    Sel().TB_AutoZoom->setValue(7);
    EXPECT_FALSE(Sel().Outdated());
    EXPECT_EQ(Sel().TV1->topLevelItemCount(), 0);
    EXPECT_EQ(Sel().SelectionShown, 0);
    // Even a tree nobody marked: an entry of a gone element selects nothing.
    AddPad(100000, -100000, 8000, 4000);
    Sel().BuildTree();
    Sel().TV1->topLevelItem(0)->setExpanded(true);
    G.Objekte.Delete(0);
    // The entry is still in the tree although its element is gone. Choosing it has to check
    // against the current list before touching the element.
    Sel().TV1->setCurrentItem(Sel().TV1->topLevelItem(0)->child(0));
    EXPECT_EQ(G.Objekte.Count(), 0);
}

TEST_F(SidePanelTest, TheUnitSwitchReachesBothPanels)
{
    TForm1& form = OpenWired();
    AddPad(100000, -100000, 8000, 4000);
    // A radius of 4025 is a 0.805 mm hole. In millimetres it falls into the 0.80 group, but in mil
    // the two holes read 31.5 and 31.7, so switching the unit splits one group into two.
    AddPad(200000, -100000, 8000, 4025);
    form.Action("TB_Selector")->trigger();
    form.Action("TB_DRC")->trigger();
    EXPECT_EQ(Sel().TV1->topLevelItemCount(), 1);
    form.SB_EinheitClick();
    EXPECT_TRUE(Drc().SE_Kupfer->MIL());
    EXPECT_EQ(Sel().TV1->topLevelItemCount(), 2);
    // The rule is the same length in either unit.
    EXPECT_NEAR(Drc().Rules().CopperMM, 0.15, 0.0002);
    form.SB_EinheitClick();
    EXPECT_FALSE(Drc().SE_Kupfer->MIL());
    EXPECT_EQ(Sel().TV1->topLevelItemCount(), 1);
}

TEST_F(SidePanelTest, DrcErrorZoomRectangles)
{
    // 0.1 mm error: grown by 0.2 mm on every side to 0.5 mm.
    TDrcErrorZoom z = DrcErrorZoom({100000, -101000, 101000, -100000}, 1600000, 1000000, 520, 520, false);
    ASSERT_TRUE(z.Zoom);
    // The 520 pixel view keeps a margin of 20, leaving 500 pixels for 5000 units. The centre's x
    // is the middle of 98000 and 103000, and its y comes back with the sign turned to positive.
    EXPECT_DOUBLE_EQ(z.Value, 500.0 / 5000);
    EXPECT_EQ(z.Centre.x, 100500);
    EXPECT_EQ(z.Centre.y, 100500);
    // 0.05 mm: under 0.5 mm, no zoom.
    EXPECT_FALSE(DrcErrorZoom({100000, -100500, 100500, -100000}, 1600000, 1000000, 520, 520, false).Zoom);
    // At the left edge: clipped to x = 0.
    z = DrcErrorZoom({0, -110000, 10000, -100000}, 1600000, 1000000, 520, 520, false);
    ASSERT_TRUE(z.Zoom);
    // The error is 10000 wide and grows by twice its size on each side, from -20000 to 30000.
    // Clipping the left side to 0 leaves 0 to 30000 with its middle at 15000; in the mirrored view
    // this is measured from the board's other edge.
    EXPECT_EQ(z.Centre.x, 15000);
    z = DrcErrorZoom({0, -110000, 10000, -100000}, 1600000, 1000000, 520, 520, true);
    EXPECT_EQ(z.Centre.x, 1600000 - 15000);
    // The mirrored position is range minus position minus visible width: 2000 - 300 - 800 = 900.
    EXPECT_EQ(MirroredScrollPosition(2000, 300, 800), 900);
}

// Starts with a board that uses inner layers and has one of them active, then applies properties
// with inner layers off. The tracks on layers 5 and 6 go, the one on layer 1 stays, and the active
// layer moves to 3 because 5 no longer exists.
TEST_F(SidePanelTest, InnerLayersOffDeletesTheirElements)
{
    TForm1& form = OpenWired();
    G.InnerLayers = 1;
    form.ShowInnerLayerControls();
    form.SetActiveLayer(5);
    AddTrack({MakeFPoint(0, 0), MakeFPoint(10000, 0)}, 2000, 5);
    AddTrack({MakeFPoint(0, 0), MakeFPoint(10000, 0)}, 2000, 6);
    AddTrack({MakeFPoint(0, 0), MakeFPoint(10000, 0)}, 2000, 1);
    G.AutoMasse[4] = 1;
    ApplyBoardProperties(form, 100, 80, QStringLiteral("  Main  "), false);
    EXPECT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(G.AutoMasse[4], 0);
    EXPECT_EQ(G.InnerLayers, 0);
    EXPECT_EQ(G.ActiveLayer, 3);
    // The size is given in millimetres and stored in board units, so 100 becomes 100 x 10000 =
    // 1000000. The name loses its surrounding blanks.
    EXPECT_EQ(G.PlatineWidth, 1000000);
    EXPECT_EQ(G.PlatineHeight, 800000);
    EXPECT_EQ(CurrentBoard()->Name, QStringLiteral("Main"));
    EXPECT_EQ(G.Modified, 1);
}

TEST_F(SidePanelTest, BoardPropertiesUnselectsEverything)
{
    TForm1& form = OpenWired();
    TObjekt* a = AddPad(100000, -100000, 8000, 4000);
    a->Selected = 1;
    form.Action("Platinengrsse1")->trigger();
    EXPECT_FALSE(a->Selected);
    EXPECT_TRUE(SidePanelVisible(form, "P_Eigenschaften"));
}

// The board point's pixel on the view.
QRgb BoardPixel(TForm1& form, double x, double y)
{
    form.UpdateBoardView();
    const TFPoint s = WorldToScreen(MakeFPoint(x, y));
    return form.PaintBox1->pixels().image().pixel(int(std::lround(s.x)), int(std::lround(s.y)));
}

TEST_F(SidePanelTest, ScreenshotsOfTheDockedPanelsAndTheMarkers)
{
    StartWithoutMacroPanel();
    TForm1& form = OpenWired(1, QSize(1400, 860));
    BuildErrorBoard();
    form.Action("TB_Selector")->trigger();
    form.Action("TB_DRC")->trigger();
    form.SetZoom(200000, 150000, 0.002);
    Drc().B_KomplettClick();
    QApplication::processEvents();
    form.RepaintBoard();
    EXPECT_TRUE(form.grab().toImage().save(Shots() + "platiq_drc_docked.png"));
    // The hatch is fixed to the board: a board point keeps its pixel colour
    // when the view scrolls by a step that is not a multiple of the pattern.
    const TDrcError* thin = nullptr;
    for (const TDrcError& e : Drc().Errors())
        if (e.Text == TDrcText::TrackTooThin)
            thin = &e;
    ASSERT_TRUE(thin);
    // Copied by value, so the later samples do not depend on the error list that thin points into.
    const TRect m = thin->Marker;
    std::vector<QRgb> before;
    // At a zoom of 0.002 pixels per unit, 500 units are one pixel. The 40 samples therefore run
    // along 40 neighbouring pixels of one row inside the marker, enough to cross several hatch
    // lines.
    for (int k = 0; k < 40; ++k)
        before.push_back(BoardPixel(form, m.Left + 3000 + k * 500, m.Top + 2000));
    // The colour number holds red in its lowest byte, then green, then blue, so it is taken apart
    // before it can be compared with a QRgb.
    const QColor outline = QColor(G.Colors[7] & 0xFF, (G.Colors[7] >> 8) & 0xFF, (G.Colors[7] >> 16) & 0xFF);
    EXPECT_GT(std::count(before.begin(), before.end(), outline.rgb()), 2) << "hatch lines in the marker";
    form.SetScrollPosition(form.ScrollPosition() + QPoint(13, 5));
    form.RepaintBoard();
    std::vector<QRgb> after;
    for (int k = 0; k < 40; ++k)
        after.push_back(BoardPixel(form, m.Left + 3000 + k * 500, m.Top + 2000));
    EXPECT_EQ(before, after);
    EXPECT_TRUE(form.PaintBox1->pixels().image().save(Shots() + "platiq_drc_markers_scrolled.png"));
    form.SetZoom(200000, 150000, 0.004);
    form.RepaintBoard();
    EXPECT_TRUE(form.PaintBox1->pixels().image().save(Shots() + "platiq_drc_markers_zoomed.png"));
    // Only the chosen lines are marked.
    Drc().LB_Errors->clearSelection();
    form.SetZoom(200000, 150000, 0.002);
    form.RepaintBoard();
    std::vector<QRgb> unmarked;
    for (int k = 0; k < 40; ++k)
        unmarked.push_back(BoardPixel(form, m.Left + 3000 + k * 500, m.Top + 2000));
    EXPECT_EQ(std::count(unmarked.begin(), unmarked.end(), outline.rgb()), 0) << "none now";
}

TEST_F(SidePanelTest, ScreenshotsOfTheSelectorTree)
{
    TForm1& form = OpenWired(1, QSize(1200, 800));
    AddPad(100000, -100000, 8000, 4000);
    AddPad(200000, -100000, 8000, 4025);
    AddSmd(300000, -100000, 15000, 20000);
    // The same pad turned by 90 degrees. The selector lists the shorter side first, so both end up
    // in the one group "1.50 x 2.00 mm   x 2".
    AddSmd(400000, -100000, 20000, 15000);
    form.Action("TB_Selector")->trigger();
    Sel().TV1->topLevelItem(0)->setExpanded(true);
    QApplication::processEvents();
    EXPECT_EQ(Sel().TV1->topLevelItem(0)->text(0), QStringLiteral("0.80 mm   x 2"));
    Sel().Panel1->grab().save(Shots() + "platiq_selector_drills_mm.png");
    G.UnitMil = 1;
    // Setting G.UnitMil directly bypasses the window's unit switch, so the tree has to be rebuilt
    // by hand.
    Sel().BuildTree();
    ASSERT_EQ(Sel().TV1->topLevelItemCount(), 2);
    EXPECT_EQ(Sel().TV1->topLevelItem(1)->text(0), QStringLiteral("31.7 mil   x 1"));
    Sel().Panel1->grab().save(Shots() + "platiq_selector_drills_mil.png");
    G.UnitMil = 0;
    Sel().CB_Typ->setCurrentIndex(SelSmdPads);
    ASSERT_EQ(Sel().TV1->topLevelItemCount(), 1);
    EXPECT_EQ(Sel().TV1->topLevelItem(0)->text(0), QStringLiteral("1.50 x 2.00 mm   x 2"));
    Sel().TV1->topLevelItem(0)->setExpanded(true);
    QApplication::processEvents();
    Sel().Panel1->grab().save(Shots() + "platiq_selector_smd.png");
    // The whole panel in each language.
    for (int language : {0, 2}) {
        G.Language = uint8_t(language);
        Drc().Translate();
        Sel().Translate();
        // The first trigger shows the panel for the picture and the second hides it again, so each
        // language starts from the same state.
        form.Action("TB_DRC")->trigger();
        QApplication::processEvents();
        Drc().Panel1->grab().save(Shots() + QString("platiq_drc_panel_%1.png").arg(language));
        form.Action("TB_DRC")->trigger();
    }
}

}  // namespace

namespace {

// Stand-ins of the properties panel, the component list and the component
// dialog, counting what the window asks of them.
// The contents go to the window, which deletes them with its hosts.
struct FakeProperties : TPropertiesPanel {
    QPointer<QLabel> content = new QLabel(QStringLiteral("properties"));
    // Once docked, the label may already have been deleted along with its host. The QPointer is
    // then null and the delete does nothing; a label that was not docked is freed here.
    ~FakeProperties() override { delete content.data(); }
    int shown = 0;
    void ShowSelection() override { ++shown; }
    QWidget* DockContent() override { return content; }
};

struct FakeComponents : TComponentListPanel {
    QPointer<QLabel> content = new QLabel(QStringLiteral("components"));
    ~FakeComponents() override { delete content.data(); }
    int rebuilt = 0;
    int32_t width = 200;
    void RebuildList() override { ++rebuilt; }
    int32_t GetOptBreite() override { return width; }
    QWidget* DockContent() override { return content; }
};

// Answers at once instead of waiting for a user: 1 stands for OK and 0 for Cancel. loaded keeps
// the component number the window passed in.
struct FakeComponentDialog : TComponentDialog {
    int answer = 0;
    int32_t loaded = -1;
    void LoadComponent(TObjektList&, int32_t component) override { loaded = component; }
    int ShowModal() override { return answer; }
};

class CallbackTest : public SidePanelTest {
protected:
    void SetUp() override
    {
        SidePanelTest::SetUp();
        saved_ = GetPanelServices();
    }
    void TearDown() override
    {
        SidePanelTest::TearDown();
        SetPanelServices(saved_);
    }
    void Register()
    {
        // Starts from the current set and replaces three entries, so services registered by then,
        // for instance while the window was opened, stay in place.
        TPanelServices s = GetPanelServices();
        s.Properties = &properties;
        s.ComponentList = &components;
        s.ComponentDialog = &dialog;
        SetPanelServices(s);
    }
    FakeProperties properties;
    FakeComponents components;
    FakeComponentDialog dialog;

private:
    TPanelServices saved_;
};

}  // namespace

TEST_F(CallbackTest, PropertiesAndComponentPanelsDockWhatTheyOffer)
{
    TForm1& form = OpenWired();
    Register();
    form.Action("TB_Eigenschaften")->trigger();
    EXPECT_EQ(properties.content->parentWidget()->objectName(), QStringLiteral("P_Eigenschaften"));
    EXPECT_EQ(properties.shown, 1);
    // Busy changing elements itself: not asked to show the selection.
    properties.ExternalUpdate = 1;
    form.RefreshPropertiesPanel();
    EXPECT_EQ(properties.shown, 1);
    properties.ExternalUpdate = 0;
    form.Action("TB_Bauteile")->trigger();
    EXPECT_EQ(components.Shown, 1);
    EXPECT_EQ(components.rebuilt, 1);
    QApplication::processEvents();
    EXPECT_LT(HostX("P_Bauteile"), HostX("P_Eigenschaften"));
    FitComponentListWidth(form);
    EXPECT_EQ(f().findChild<QWidget*>("P_Bauteile")->contentsRect().width(), 200);
    form.Action("Bauteile1")->trigger();
    EXPECT_EQ(components.Shown, 0);
    // The context menu's command shows a hidden panel (and flashes it).
    form.Action("TB_Eigenschaften")->trigger();
    EXPECT_FALSE(SidePanelVisible(form, "P_Eigenschaften"));
    form.Action("Eigenschaften1")->trigger();
    EXPECT_TRUE(SidePanelVisible(form, "P_Eigenschaften"));
    // Before a change: one undo step, with the panel's flag set meanwhile
    // and cleared after.
    const size_t undo = CurrentBoard()->UndoList.size();
    PropertiesBeforeChange(form);
    // ExternalUpdate is back at 0 after the call; left set, it would keep the properties panel
    // from showing any later selection, as the refresh above demonstrates.
    EXPECT_EQ(CurrentBoard()->UndoList.size(), undo + 1);
    EXPECT_EQ(properties.ExternalUpdate, 0);
}

TEST_F(CallbackTest, ComponentEditOkKeepsTheStepCancelDropsIt)
{
    TForm1& form = OpenWired();
    Register();
    components.CurrentComponent = 7;
    const size_t undo = CurrentBoard()->UndoList.size();
    dialog.answer = 1;
    EditComponentFromList(form);
    EXPECT_EQ(dialog.loaded, 7);
    EXPECT_EQ(components.rebuilt, 1);
    EXPECT_EQ(CurrentBoard()->UndoList.size(), undo + 1);
    dialog.answer = 0;
    EditComponentFromList(form);
    EXPECT_EQ(components.rebuilt, 1);
    // Still one more than at the start: that step belongs to the edit confirmed with OK, and the
    // cancelled one has left none behind.
    EXPECT_EQ(CurrentBoard()->UndoList.size(), undo + 1);
}

TEST_F(CallbackTest, PhotoViewOfTheOtherSideMirrorsTheScrollPosition)
{
    TForm1& form = OpenWired();
    form.SetZoom(200000, 150000, 0.004);
    form.SetScrollPosition(QPoint(300, 200));
    // Both are needed for the expected value. Mirroring twice gives range - (range - 300 - client)
    // - client = 300, so going back to the first side restores the old position exactly, while y
    // is not touched.
    const int range = form.ScrollBoxEx1->Range().width(), client = form.ScrollBoxEx1->ClientWidth();
    G.RealAnsichtOn = 1;
    PhotoViewChanged(form, true, false);
    EXPECT_EQ(G.RealAnsichtUnten, 1);
    EXPECT_EQ(form.ScrollPosition(), QPoint(range - 300 - client, 200));
    // The same side again: nothing moves.
    PhotoViewChanged(form, true, false);
    EXPECT_EQ(form.ScrollPosition(), QPoint(range - 300 - client, 200));
    PhotoViewChanged(form, false, false);
    EXPECT_EQ(form.ScrollPosition(), QPoint(300, 200));
}
