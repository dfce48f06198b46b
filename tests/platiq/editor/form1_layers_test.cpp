// Board tabs, board commands, layer buttons, the active layer, ground
// planes, template buttons and blinking.
#include "form1_test_support.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/objekt.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/undo.h"

#include <QAction>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

using namespace plq;
using pf::ui::ScopedMsgResponder;

namespace {

// The glyph of a layer button.
QImage Glyph(QToolButton* b) { return b->icon().pixmap(b->iconSize()).toImage(); }

// Samples the middle and the lower left end of the line, so a glyph that carries the mark colour
// at one of the two points alone does not count as struck through.
bool StruckThrough(QToolButton* b)
{
    // The line runs from (4, 14) to (18, 0); its middle is (11, 7).
    const QImage g = Glyph(b);
    // Masking with 0xFFFFFF drops the alpha byte of the QRgb value, so that just red, green and
    // blue are compared.
    return (g.pixel(11, 7) & 0xFFFFFF) == (G.MarkColor & 0xFFFFFF) &&
           (g.pixel(4, 14) & 0xFFFFFF) == (G.MarkColor & 0xFFFFFF);
}

// A template dialog that holds pictures for both sides.
struct FakeTemplates : TTemplateDialog {
    // Indexed directly by the side number. The tests fill 1 and 2 and leave 0 unused; callers must
    // stay within 0 to 2, as the index is not checked.
    TTemplateSide sides[3];
    bool GetSide(int side, TTemplateSide& out) const override
    {
        // Reports success for every side, so a test expresses a missing picture through an empty
        // File and not through the return value.
        out = sides[side];
        return true;
    }
    void SetSide(int side, const TTemplateSide& values) override { sides[side] = values; }
};

}  // namespace

// Opens the window in language 0, German, which is why the tests built on this fixture expect
// German names and messages.
class BoardTabTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        Open(0, QSize(1000, 700));
    }
};

TEST_F(BoardTabTest, EachBoardKeepsItsOwnView)
{
    // Copying makes the copy the current board, so the calls that follow act on board B until the
    // tab changes. The copy starts without zoom history, and the command marks the project as
    // modified but adds no undo step.
    f().Platinekopieren1Click();
    ASSERT_EQ(Project.Platinen.size(), 2u);
    EXPECT_EQ(f().TabSet->count(), 2);
    EXPECT_EQ(f().TabSet->tabText(1), "Kopie von Platine 1 ");
    EXPECT_EQ(f().TabSet->currentIndex(), 1);
    EXPECT_TRUE(CurrentBoard()->ZoomHistory.empty());
    EXPECT_TRUE(UndoList().empty());
    EXPECT_EQ(G.Modified, 1);

    // Board B gets its own zoom, grid, layer and zero point.
    f().SetZoom(400000, 300000, 0.004);
    // Read back from the window instead of being worked out here, to be compared once board B has
    // been left and entered again.
    const QPoint scrollB = f().ScrollPosition();
    // Lengths count 10000 units to the millimetre, so 25400 is the 2.54 mm that the grid button
    // shows further down.
    f().SetGrid(25400);
    f().RB_K1Click(1);
    f().RcksetzenObenLinks1Click();

    // Changing the tab runs the board switch: G holds the view values of the current board, so
    // they must now be those of board A, untouched by what was set on B.
    f().TabSet->setCurrentIndex(0);
    EXPECT_EQ(Project.CurrentPlatine, 0);
    EXPECT_DOUBLE_EQ(G.Zoom, 0.001);
    EXPECT_EQ(G.Raster, 12700);
    EXPECT_EQ(G.ActiveLayer, 3);
    EXPECT_TRUE(f().LayerRadios[3]->isChecked());
    // The default board is 1000000 units high and y is negative going down, so this is its lower
    // left corner. Board B was reset to the upper left corner, which is {0, 0}.
    EXPECT_EQ(G.Nullpunkt, (TPoint{0, -1000000}));

    f().TabSet->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(G.Zoom, 0.004);
    EXPECT_EQ(f().ScrollPosition(), scrollB);
    EXPECT_EQ(G.Raster, 25400);
    EXPECT_EQ(G.ActiveLayer, 1);
    EXPECT_TRUE(f().LayerRadios[1]->isChecked());
    EXPECT_EQ(G.Nullpunkt, (TPoint{0, 0}));
    EXPECT_EQ(f().SB_Raster->text().trimmed(), "2.54 mm");

    // The view paints once the switch is over.
    f().UpdateBoardView();
    // Nothing may be left to paint after UpdateBoardView, which carries out the painting that the
    // switch had put off.
    EXPECT_FALSE(f().PaintBox1->pending());
}

TEST_F(BoardTabTest, DeletingAndMovingBoards)
{
    {
        // Answers the message boxes raised within its scope and records them, so the test neither
        // blocks nor needs a user.
        ScopedMsgResponder info;
        f().Platinelschen1Click();
        ASSERT_EQ(info.requests().size(), 1u);
        EXPECT_EQ(info.requests()[0].text, "Die letzte Platine kann nicht gelöscht werden.");
        EXPECT_EQ(Project.Platinen.size(), 1u);
    }
    // Each call copies the current board. The second therefore copies the first copy, which gives
    // the doubled "Kopie von Kopie von Platine 1" expected below.
    f().Platinekopieren1Click();
    f().Platinekopieren1Click();
    ASSERT_EQ(f().TabSet->count(), 3);
    // Copying has set the flag, so it is cleared to show what the delete command does to it by
    // itself.
    G.Modified = 0;
    {
        ScopedMsgResponder cancel(pf::ui::Cancel);
        f().Platinelschen1Click();
        ASSERT_EQ(cancel.requests().size(), 1u);
        EXPECT_EQ(cancel.requests()[0].text, "Möchten Sie die Platine \"Kopie von Kopie von Platine 1\" wirklich löschen?");
        EXPECT_EQ(cancel.requests()[0].buttons, unsigned(pf::ui::Ok | pf::ui::Cancel));
        EXPECT_EQ(Project.Platinen.size(), 3u);
        EXPECT_EQ(G.Modified, 1) << "even a cancelled delete marks the project";
    }
    {
        ScopedMsgResponder ok(pf::ui::Ok);
        f().Platinelschen1Click();
        EXPECT_EQ(Project.Platinen.size(), 2u);
        EXPECT_EQ(f().TabSet->count(), 2);
        // Compared with the project's own index instead of a fixed number: the rule is that tab
        // bar and project agree on the current board after a deletion.
        EXPECT_EQ(f().TabSet->currentIndex(), Project.CurrentPlatine);
    }
    f().TabSet->setCurrentIndex(0);
    G.Modified = 0;
    f().Action("Platinenachlinks1")->trigger();
    EXPECT_EQ(G.Modified, 0) << "already first: nothing";
    // The board moves from place 0 to 1 and stays current, so index, selected tab and tab text
    // must move together.
    f().Action("Platinenachrechts1")->trigger();
    EXPECT_EQ(Project.CurrentPlatine, 1);
    EXPECT_EQ(f().TabSet->currentIndex(), 1);
    EXPECT_EQ(f().TabSet->tabText(1), "Platine 1 ");
    EXPECT_EQ(G.Modified, 1);
}

class LayerTest : public BoardTabTest {};

TEST_F(LayerTest, VisibilityButtons)
{
    // LayerButtons and LayerRadios are indexed by the layer number from 1, LayerVisible from 0.
    // Layer 1 is thus LayerButtons[1] but LayerVisible[0].
    QToolButton* k1 = f().LayerButtons[1];
    EXPECT_FALSE(StruckThrough(k1));
    EXPECT_EQ(Glyph(k1).pixel(0, 14) & 0xFFFFFF, 0u) << "the background colour";

    // The active layer's button does nothing.
    f().SB_K1Click(3);
    // Layer 3 is active after the start, so the click leaves its entry, index 2, at 1.
    EXPECT_EQ(CurrentBoard()->Platine.LayerVisible[2], 1);

    // Hiding a layer unselects its elements with their group companions.
    TObjekt* onK1 = AddRoundPad(100000, -100000, 1);
    TObjekt* partner = AddRoundPad(200000, -100000, 3);
    TObjekt* other = AddRoundPad(300000, -100000, 3);
    // Group 5 ties the pad on layer 1 to a pad on layer 3. The third pad is on layer 3 too but has
    // no group, so it alone may stay selected when layer 1 is hidden.
    onK1->Groups = {5};
    partner->Groups = {5};
    for (TObjekt* o : {onK1, partner, other})
        o->Selected = 1;
    f().SB_K1Click(1);
    EXPECT_EQ(CurrentBoard()->Platine.LayerVisible[0], 0);
    EXPECT_TRUE(StruckThrough(k1));
    EXPECT_EQ(onK1->Selected, 0);
    EXPECT_EQ(partner->Selected, 0);
    EXPECT_EQ(other->Selected, 1);

    // Making a hidden layer active shows it again.
    f().LayerRadios[1]->click();
    EXPECT_EQ(G.ActiveLayer, 1);
    EXPECT_EQ(CurrentBoard()->Platine.LayerVisible[0], 1);
    EXPECT_FALSE(StruckThrough(k1));
    EXPECT_FALSE(f().LayerRadios[3]->isChecked());
}

TEST_F(LayerTest, GroundPlaneButton)
{
    f().RB_K1Click(2);
    EXPECT_FALSE(f().SB_AutoMasse->isEnabled()) << "no ground plane on silkscreen";
    // Calls the handler directly, past the disabled button, so the handler itself has to refuse
    // layer 2. AutoMasse keeps one byte for each of the seven layers, and all must stay 0.
    f().SB_AutoMasseMouseDown();
    EXPECT_EQ(G.AutoMasse, (std::array<uint8_t, 7>{}));

    f().RB_K1Click(1);
    EXPECT_TRUE(f().SB_AutoMasse->isEnabled());
    EXPECT_FALSE(f().SE_FreistanzOffset->isVisibleTo(&f()));
    G.Modified = 0;
    f().SB_AutoMasseMouseDown();
    EXPECT_EQ(G.AutoMasse[0], 1);
    EXPECT_EQ(G.Modified, 1);
    EXPECT_TRUE(f().SE_FreistanzOffset->isVisibleTo(&f()));
    // The panel grows from 38 to 90 pixels to make room for the clearance field, which appears
    // just while the active layer has a ground plane.
    EXPECT_EQ(f().P_AutoMasse->width(), 90);
    f().SB_AutoMasseMouseDown();
    EXPECT_EQ(G.AutoMasse[0], 0);
    EXPECT_EQ(f().P_AutoMasse->width(), 38);
}

TEST_F(LayerTest, ClearanceFieldSetsTheSelection)
{
    TObjekt* a = AddRoundPad(100000, -100000);
    TObjekt* b = AddRoundPad(200000, -100000);
    a->Selected = 1;
    f().SE_FreistanzOffset->SetValue(0.5f);
    // Set beforehand so that the check below can show that a change by the user clears it.
    f().SE_FreistanzOffset->Mixed = 1;
    f().SE_FreistanzOffsetChange();
    // 0.5 mm times 10000 units gives 5000. The value goes to the selected pad and also becomes the
    // default clearance, while the unselected pad keeps its own.
    EXPECT_EQ(a->Clearance, 5000);
    EXPECT_NE(b->Clearance, 5000);
    EXPECT_EQ(G.DefaultClearance, 5000);
    EXPECT_EQ(f().LastClearance, 5000);
    EXPECT_EQ(f().SE_FreistanzOffset->Mixed, 0);

    // While this flag is set, the change handler returns without effect. Otherwise filling the
    // field from the window would write 0.3 mm, or 3000 units, into the selected pad.
    f().ToolPanelUpdating = 1;
    f().SE_FreistanzOffset->SetValue(0.3f);
    f().SE_FreistanzOffsetChange();
    EXPECT_EQ(a->Clearance, 5000) << "the window's own writes change nothing";
}

TEST_F(LayerTest, TemplateButtons)
{
    EXPECT_FALSE(f().SB_NurVorlage->isVisibleTo(&f())) << "no template dialog";
    FakeTemplates templates;
    templates.sides[1].File = "top.bmp";
    templates.sides[2].File = "bottom.bmp";
    templates.sides[1].Shown = 1;
    // Works on a copy of the services and puts it back, so the other entries stay as they were and
    // just the template dialog is replaced.
    TPanelServices services = GetPanelServices();
    services.Templates = &templates;
    SetPanelServices(services);
    for (const auto& [layer, visible] : {std::pair{1, true}, {2, true}, {3, true}, {4, true}, {7, false}}) {
        f().RB_K1Click(layer);
        EXPECT_EQ(f().SB_NurVorlage->isVisibleTo(&f()), visible) << layer;
        EXPECT_EQ(f().SB_HideVorlage->isVisibleTo(&f()), visible) << layer;
    }
    // Layer 3 takes its picture from side 2, so emptying that file hides the button although side
    // 1 still has one.
    templates.sides[2].File.clear();
    f().RB_K1Click(3);
    EXPECT_FALSE(f().SB_NurVorlage->isVisibleTo(&f()));

    // Holding "Ausblenden" hides the shown templates, releasing shows them.
    f().SB_HideVorlageMouseDown();
    EXPECT_EQ(templates.sides[1].Shown, 0);
    f().SB_HideVorlageMouseUp();
    EXPECT_EQ(templates.sides[1].Shown, 1);

    // "Exklusiv" paints without layers and keeps the visibility.
    const auto visible = CurrentBoard()->Platine.LayerVisible;
    f().SB_NurVorlageMouseDown();
    EXPECT_EQ(f().NurVorlageTag, 1);
    EXPECT_EQ(CurrentBoard()->Platine.LayerVisible, visible);
    f().SB_NurVorlageMouseUp(true);
    EXPECT_EQ(f().NurVorlageTag, 0);
    // The fake is a local variable. The services must let go of it before the test ends, or they
    // would keep a pointer to a destroyed object.
    services.Templates = nullptr;
    SetPanelServices(services);
}

TEST_F(LayerTest, TheSelectionBlinksOnlyInTheTestTool)
{
    TObjekt* a = AddRoundPad(100000, -100000);
    a->Selected = 1;
    // The timer handler is called by hand, so the phase advances by exactly one step per call and
    // the test does not depend on time.
    f().BlinkTimerTimer();
    EXPECT_EQ(f().BlinkPhase, 0) << "not in the standard tool";
    G.ToolMode = 8;
    f().BlinkTimerTimer();
    EXPECT_EQ(f().BlinkPhase, 1);
    EXPECT_EQ(G.SelectionColor, HighlightColor()) << "the darker colour only while painting";
    // Blinking must leave the selection and the marks of the elements alone; it shows in the phase
    // and the colour used while painting.
    EXPECT_EQ(a->Selected, 1);
    EXPECT_EQ(a->Mark, 0);
    f().BlinkTimerTimer();
    EXPECT_EQ(f().BlinkPhase, 0);
    G.BlinkTest = 0;
    f().BlinkTimerTimer();
    EXPECT_EQ(f().BlinkPhase, 0);
    G.ToolMode = 0;
}

TEST_F(LayerTest, InnerLayersShowTheirColumns)
{
    EXPECT_FALSE(f().LayerButtons[5]->isVisibleTo(&f()));
    G.InnerLayers = 1;
    // Setting G.InnerLayers alone does not change the window; this call brings the buttons and
    // radios in line with it.
    f().ShowInnerLayerControls();
    EXPECT_TRUE(f().LayerButtons[5]->isVisibleTo(&f()));
    EXPECT_TRUE(f().LayerRadios[6]->isVisibleTo(&f()));
    // Layer 5 is made active on purpose before its column goes away, since a layer without
    // controls must not remain active.
    f().RB_K1Click(5);
    G.InnerLayers = 0;
    f().ShowInnerLayerControls();
    EXPECT_EQ(G.ActiveLayer, 3) << "without inner layers K2 becomes active";
    EXPECT_TRUE(f().LayerRadios[3]->isChecked());
}
