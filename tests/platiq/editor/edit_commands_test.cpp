// Delete with the label rules, delete outside the board, the context name,
// and the command states with the help line and key legend.
#include "../model/model_test_support.h"
#include "platiq/editor/command_states.h"
#include "platiq/editor/edit_commands.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/platine.h"
#include "platiq/model/undo.h"

#include <algorithm>

using namespace plq;
using mt::P;

namespace {

// Fixture with an empty project and a square board. G.Objekte owns the elements, and the pointers
// the helpers return are only borrowed: after an undo or redo the tests look elements up by index
// instead.
class EditTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ResetProject();
        NewProject();
        // Set after NewProject, so that the size holds whatever the new project starts with. The
        // board extends from the origin to the right and downwards, so points on it have a
        // positive x and a negative y.
        G.PlatineWidth = 1000000;
        G.PlatineHeight = 1000000;
    }
    void TearDown() override
    {
        ResetProject();
        ModelTest::TearDown();
    }
    TObjekt* Add(std::unique_ptr<TObjekt> o) { return G.Objekte.Add(std::move(o)); }
    // A label is an ordinary text that carries a component number and a label bit in Form. It
    // needs no pointer to its component; the shared ComponentId ties them together.
    TObjekt* Label(int16_t component, uint8_t form)
    {
        TObjekt* t = Add(mt::Text(0, 0, {}));
        t->ComponentId = component;
        t->Form = form;
        return t;
    }
    // A connection is stored at both ends. Writing only one side would make LinksSymmetric fail
    // before the tested command has done anything.
    static void Link(TObjekt* a, TObjekt* b)
    {
        a->Links.push_back(b);
        b->Links.push_back(a);
    }
    static bool LinksSymmetric()
    {
        // IndexOf comes first on purpose: a link to a removed element ends the check there, before
        // the pointer is followed. The count must be exactly 1, so a doubled link back fails as
        // well.
        for (TObjekt* o : G.Objekte)
            for (TObjekt* l : o->Links)
                if (G.Objekte.IndexOf(l) < 0 || std::count(l->Links.begin(), l->Links.end(), o) != 1)
                    return false;
        return true;
    }
    // Handed to DeleteSelection, which decides itself whether and when to call it. The length of
    // UndoList then tells how many snapshots were taken.
    std::function<void()> undo = [] { PushUndo(); };
};

// The label bits of component texts.
constexpr uint8_t IdLabel = 1;
// Passed as Form to Label(); the assertion in the first label test confirms that the model
// recognises both values.
constexpr uint8_t ValueLabel = 2;

}  // namespace

TEST_F(EditTest, DeleteTakesItsSnapshotBeforeUnlinkingPads)
{
    TObjekt* a = Add(mt::Pad(0, 0, 10000, 4000));
    TObjekt* b = Add(mt::Pad(50000, 0, 10000, 4000));
    TObjekt* c = Add(mt::Pad(90000, 0, 10000, 4000));
    Link(a, b);
    Link(b, c);
    // The middle pad of the chain a - b - c goes, so links have to be removed from both
    // neighbours.
    b->Selected = 1;
    EXPECT_EQ(DeleteSelection(undo), 1);
    EXPECT_EQ(UndoList().size(), 1u);
    EXPECT_TRUE(a->Links.empty() && c->Links.empty());
    ASSERT_TRUE(UndoStep());
    ASSERT_EQ(G.Objekte.Count(), 3);
    EXPECT_EQ(G.Objekte[0]->Links.size(), 1u);
    // Index 1 is the deleted pad again, with both its links. A snapshot taken after the unlinking
    // would bring it back with none.
    EXPECT_EQ(G.Objekte[1]->Links.size(), 2u);
    EXPECT_TRUE(LinksSymmetric());
    ASSERT_TRUE(RedoStep());
    // After the redo the middle pad is gone again; a neighbour still pointing at it would fail the
    // IndexOf test.
    EXPECT_TRUE(LinksSymmetric());
}

TEST_F(EditTest, LabelsAreNeverDeletedAloneButGoWithTheirComponent)
{
    TObjekt* body = Add(mt::Pad(0, 0, 10000, 4000));
    body->ComponentId = 4;
    TObjekt* id = Label(4, IdLabel);
    TObjekt* value = Label(4, ValueLabel);
    ASSERT_TRUE(IsComponentIdText(*id) && IsComponentValueText(*value));
    id->Selected = value->Selected = 1;
    // Both labels are selected but no body element is, so the result is 0 and the undo callback
    // must not run.
    EXPECT_EQ(DeleteSelection(undo), 0);
    EXPECT_EQ(G.Objekte.Count(), 3);
    EXPECT_TRUE(UndoList().empty()) << "nothing deleted, no step";

    id->Selected = value->Selected = 0;
    body->Selected = 1;
    // The result counts the labels that go along: one selected pad plus two unselected texts gives
    // 3.
    EXPECT_EQ(DeleteSelection(undo), 3) << "the unselected labels go with the last body element";
    EXPECT_TRUE(G.Objekte.Empty());
    // The refused attempt left no step and the second one a single step for three elements, so one
    // undo brings the component back whole.
    EXPECT_EQ(UndoList().size(), 1u);
}

TEST_F(EditTest, ALabelStaysWhileItsComponentHasABody)
{
    TObjekt* p1 = Add(mt::Pad(0, 0, 10000, 4000));
    TObjekt* p2 = Add(mt::Pad(50000, 0, 10000, 4000));
    p1->ComponentId = p2->ComponentId = 2;
    Label(2, IdLabel);
    p1->Selected = 1;
    // The second pad still carries component 2, so only the selected pad goes, and pad and label
    // remain out of three elements.
    EXPECT_EQ(DeleteSelection(undo), 1);
    EXPECT_EQ(G.Objekte.Count(), 2);
}

TEST_F(EditTest, DeleteDoesNothingInTheConnectionAndAutorouteTools)
{
    Add(mt::Pad(0, 0, 10000, 4000))->Selected = 1;
    // The pad is selected and could be deleted in another tool; the 0 comes from the tool mode
    // alone.
    for (const uint8_t mode : {9, 11}) {
        G.ToolMode = mode;
        EXPECT_EQ(DeleteSelection(undo), 0);
    }
    EXPECT_EQ(G.Objekte.Count(), 1);
}

TEST_F(EditTest, DeleteOutsideBoardTakesWholeGroupsOutsideOnly)
{
    // The three situations: one pad on the board, group 1 wholly outside it, and group 2 across
    // the left edge with pads at x = -50000 and x = 50000.
    TObjekt* in = Add(mt::Pad(100000, -100000, 10000, 4000));
    TObjekt* out1 = Add(mt::Pad(-300000, 100000, 10000, 4000));
    TObjekt* out2 = Add(mt::Pad(-200000, 100000, 10000, 4000));
    out1->Groups = out2->Groups = {1};
    TObjekt* edge1 = Add(mt::Pad(-50000, -100000, 10000, 4000));
    TObjekt* edge2 = Add(mt::Pad(50000, -100000, 10000, 4000));
    edge1->Groups = edge2->Groups = {2};
    // With false the function only asks: it reports that something lies outside, and the count
    // stays at 5.
    EXPECT_TRUE(DeleteOutsideBoard(false));
    EXPECT_EQ(G.Objekte.Count(), 5);
    EXPECT_TRUE(DeleteOutsideBoard(true));
    // Group 1 is gone. The pad edge1 lies outside too but stays, because its group reaches onto
    // the board.
    ASSERT_EQ(G.Objekte.Count(), 3);
    EXPECT_EQ(G.Objekte[0], in);
    EXPECT_EQ(G.Objekte[1], edge1);
    // Asked again, the answer is no, although edge1 is still out there: the question follows the
    // same group rule as the deletion.
    EXPECT_FALSE(DeleteOutsideBoard(false));
    // Mark must be back at 0 on the elements that stay, after the deletion as well as after the
    // mere question.
    for (const TObjekt* o : G.Objekte)
        EXPECT_EQ(o->Mark, 0);
}

TEST_F(EditTest, SelectConnectedFollowsTheCopperFromTheElementUnderThePoint)
{
    G.Zoom = 0.001;
    G.ActiveLayer = 1;
    TObjekt* a = Add(mt::Pad(100000, -100000, 10000, 4000));
    // The track ends on the centres of both pads and so joins them; the fourth pad touches
    // nothing.
    TObjekt* t = Add(mt::Track({P(100000, -100000), P(300000, -100000)}, 4000));
    TObjekt* b = Add(mt::Pad(300000, -100000, 10000, 4000));
    TObjekt* apart = Add(mt::Pad(500000, -100000, 10000, 4000));
    apart->Selected = 1;
    // The point is the middle of the track, away from both pads, so the pads are reached through
    // the copper. Without Shift the earlier selection of the fourth pad is dropped.
    EXPECT_EQ(SelectConnectedAt(P(200000, -100000), false), 3);
    EXPECT_TRUE(a->Selected && t->Selected && b->Selected && !apart->Selected);
    apart->Selected = 1;
    // The result is the size of the whole selection: the three connected elements plus the one
    // selected by hand. Without Shift, a point on empty board clears it.
    EXPECT_EQ(SelectConnectedAt(P(700000, -100000), true), 4) << "nothing under the point, Shift keeps";
    EXPECT_EQ(SelectConnectedAt(P(700000, -100000), false), 0);
}

TEST_F(EditTest, UndoAndRedoRestoreBoardSizeAndZeroPoint)
{
    Add(mt::Pad(0, 0, 10000, 4000));
    // The snapshot is taken before the changes. The changed state is never pushed, so UndoStep has
    // to save it itself for RedoStep to return to it.
    PushUndo();
    G.PlatineWidth = 500000;
    G.PlatineHeight = 400000;
    G.Nullpunkt = {1234, -5678};
    G.Objekte.Clear();
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(G.PlatineWidth, 1000000);
    EXPECT_EQ(G.PlatineHeight, 1000000);
    EXPECT_EQ(G.Objekte.Count(), 1);
    ASSERT_TRUE(RedoStep());
    EXPECT_EQ(G.PlatineWidth, 500000);
    EXPECT_EQ(G.Nullpunkt.x, 1234);
    EXPECT_EQ(G.Nullpunkt.y, -5678);
    EXPECT_TRUE(G.Objekte.Empty());
}

TEST_F(EditTest, ContextNamePrefersTheElementUnderThePointer)
{
    TObjekt* a = Add(mt::Pad(0, 0, 10000, 4000));
    TObjekt* b = Add(mt::Pad(0, 0, 10000, 4000));
    Add(mt::Pad(0, 0, 10000, 4000));
    b->Name = "R7";
    b->Selected = 1;
    a->Name = "C1";
    // The pad under the pointer wins even though another one is selected.
    EXPECT_EQ(ContextName(0), "C1");
    // Element 2 has no name, so the selected pad supplies it; -1 stands for no element under the
    // pointer and takes the same way.
    EXPECT_EQ(ContextName(2), "R7");
    EXPECT_EQ(ContextName(-1), "R7");
    b->Selected = 0;
    EXPECT_EQ(ContextName(-1), "");
    // The number is 0 for German, 1 for English and 2 for French. It is not interchangeable with
    // G.Language, where the crosshair test gets English labels for 2.
    EXPECT_EQ(SelectNameCaption("R7", 0), "Markiere: R7");
    EXPECT_EQ(SelectNameCaption("R7", 1), "Select: R7");
    EXPECT_EQ(SelectNameCaption("R7", 2), QString::fromUtf8("Sélectionnez: R7"));
}

// --- Command states ---

TEST_F(EditTest, AnEmptyBoardEnablesNoEditCommand)
{
    const TCommandStates s = ComputeCommandStates(G.Objekte, {});
    // Going through CommandItems covers commands added later without a change here. SeveralBoards
    // is left out because it depends on the number of boards, not on the elements.
    for (const TCommandItem& item : CommandItems()) {
        if (item.Flag != TCommandFlag::SeveralBoards) {
            EXPECT_FALSE(CommandFlag(s, item.Flag)) << item.Name;
        }
    }
}

TEST_F(EditTest, CommandStatesFollowSelectionAndState)
{
    TObjekt* g1 = Add(mt::Pad(0, 0, 10000, 4000));
    TObjekt* g2 = Add(mt::Pad(0, 0, 10000, 4000));
    g1->Groups = g2->Groups = {3};
    TObjekt* loose = Add(mt::Track({P(0, 0), P(1, 1)}));
    TObjekt* c1 = Add(mt::Pad(0, 0, 10000, 4000));
    TObjekt* c2 = Add(mt::Pad(0, 0, 10000, 4000));
    c1->ComponentId = 1;
    c2->ComponentId = 2;
    struct Case {
        std::vector<TObjekt*> selected;
        int mode;
        bool canEdit, canGroup, inGroup;
    };
    // Grouping needs at least two units, where a whole group, a component or a loose element
    // counts as one: g1 and g2 together are one unit, g1 and the track are two. Modes 9 and 11
    // switch editing and grouping off, but InGroup goes on describing the selection.
    const Case cases[] = {
        {{}, 0, false, false, false},
        {{g1, g2}, 0, true, false, true},  // one group: nothing to group
        {{g1, loose}, 0, true, true, true},
        {{c1, c2}, 0, true, true, false},  // two components
        {{c1}, 0, true, false, false},
        {{g1, loose}, 9, false, false, true},
        {{g1, loose}, 11, false, false, true},
    };
    for (const Case& c : cases) {
        for (TObjekt* o : G.Objekte)
            o->Selected = 0;
        for (TObjekt* o : c.selected)
            o->Selected = 1;
        TCommandInputs in;
        in.ToolMode = c.mode;
        const TCommandStates s = ComputeCommandStates(G.Objekte, in);
        EXPECT_EQ(s.CanEdit, c.canEdit) << c.selected.size() << " mode " << c.mode;
        EXPECT_EQ(s.CanGroup, c.canGroup) << c.selected.size() << " mode " << c.mode;
        EXPECT_EQ(s.InGroup, c.inGroup) << c.selected.size() << " mode " << c.mode;
        // HasElements looks at the list and not at the selection, so it holds for the case with
        // nothing selected too.
        EXPECT_TRUE(s.HasElements);
    }
    // The redo input keeps its default, which must mean that there is nothing to redo.
    TCommandInputs in;
    in.ClipboardEmpty = false;
    in.UndoEmpty = false;
    in.BoardCount = 2;
    TCommandStates s = ComputeCommandStates(G.Objekte, in);
    EXPECT_TRUE(s.HasClip && s.CanUndo && !s.CanRedo && s.SeveralBoards && !s.HasLinks);
    // A link on one side is enough for HasLinks. It is cleared again at the end, so that no
    // one-way link is left for the teardown.
    g1->Links.push_back(c1);
    s = ComputeCommandStates(G.Objekte, in);
    EXPECT_TRUE(s.HasLinks);
    g1->Links.clear();
}

TEST_F(EditTest, StatusHelpAndKeyLegend)
{
    // The flags pile up on the same state, which tests their rank: Moving overrides the frame text
    // of ButtonHeld, and NodeCursor overrides both.
    THelpState h;
    EXPECT_EQ(StatusHelpText(h, 1), "EDIT:  Click, select, move, delete, copy or paste objects");
    h.ButtonHeld = true;
    EXPECT_EQ(StatusHelpText(h, 1), "EDIT:  Draw a frame to select objects");
    h.Moving = true;
    EXPECT_EQ(StatusHelpText(h, 0),
              QString::fromUtf8("STANDARD:  Objekte anklicken, markieren, verschieben, löschen, kopieren, einfügen."));
    h.NodeCursor = true;
    EXPECT_EQ(StatusHelpText(h, 1), "EDIT:  Click and move nodes, use right mouse button to delete nodes");
    for (const int mode : {4, 10, 16})
        EXPECT_TRUE(StatusHelpText({.ToolMode = mode}, 0).isEmpty());
    EXPECT_EQ(StatusHelpText({.ToolMode = 9, .ConnectStarted = true}, 1),
              "CONNECTION:  Select second pad for connection, abort with right mouse button");
    EXPECT_EQ(StatusHelpText({.ToolMode = 12}, 2),
              "COLLER:  Placez avec un clic gauche de souris, sortir avec clic droit de souris");

    // With 0 as the first argument the second flag alone is not enough and the third is needed;
    // with 1 the legend depends on the second flag.
    EXPECT_FALSE(KeyLegend(0, true, false, false, false, 0).Shown);
    EXPECT_TRUE(KeyLegend(0, true, true, false, false, 0).Shown);
    EXPECT_FALSE(KeyLegend(1, false, false, false, false, 0).Shown);
    TKeyLegend k = KeyLegend(1, true, false, true, false, 1);
    EXPECT_TRUE(k.Shown && k.ShiftItems && k.SpaceItems);
    EXPECT_EQ(k.CtrlText, " = Grid off   ");
    // The last flag shows the legend even with the second one off, but then without the Shift and
    // Space items.
    k = KeyLegend(3, false, false, false, true, 2);
    EXPECT_TRUE(k.Shown && !k.ShiftItems && !k.SpaceItems);
    EXPECT_EQ(k.CtrlText, QString::fromUtf8(" = Réglage fin   "));
    EXPECT_EQ(HelpTopic("TBezWertDlg"), 47);
    EXPECT_EQ(HelpTopic("TGerberImport_Dlg"), 66);
    // An unknown dialog name gives topic 0, and topic 0 leads to the index page, so help has
    // somewhere to open for a dialog without an entry.
    EXPECT_EQ(HelpTopic("TNothing"), 0);
    EXPECT_EQ(HelpPageOf(0), "index");
    EXPECT_EQ(HelpPageOf(45), "45");
}

TEST_F(EditTest, SpinEditsLoseTheirMarkingWhenTheirKindLeavesTheSelection)
{
    TObjekt* track = G.Objekte.Add(mt::Track({P(0, 0), P(10000, 0)}));
    TObjekt* pad = G.Objekte.Add(mt::Pad(20000, 0, 5000, 2000));
    TObjekt* smd = G.Objekte.Add(mt::Smd(40000, 0, 5000, 8000));
    struct Case {
        std::vector<TObjekt*> selected;
        bool autoGround;
        std::vector<int> unmarked;
    };
    // Edit 0 belongs to tracks, 1 and 2 to round pads, 3 and 4 to SMD pads; the list names those
    // whose kind is not selected. A selected pad therefore leaves 0, 3 and 4. The entry -1 is
    // added only when autoGround is on and nothing is selected.
    const Case cases[] = {
        {{}, false, {0, 1, 2, 3, 4}},
        {{}, true, {0, 1, 2, 3, 4, -1}},
        {{track}, true, {1, 2, 3, 4}},
        {{pad}, false, {0, 3, 4}},
        {{smd}, true, {0, 1, 2}},
        {{track, pad, smd}, true, {}},
    };
    for (const Case& c : cases) {
        for (TObjekt* o : G.Objekte)
            o->Selected = std::find(c.selected.begin(), c.selected.end(), o) != c.selected.end();
        const TCommandStates s = ComputeCommandStates(G.Objekte, {});
        EXPECT_EQ(SpinEditsToUnmark(s, c.autoGround), c.unmarked) << c.selected.size() << " " << c.autoGround;
    }
    // The tool buttons use the same numbering, so the edits for the kind a tool draws can be
    // looked up; a button that draws nothing gives an empty list.
    EXPECT_EQ(SpinEditsOfToolButton("SB_Polygon"), std::vector<int>{0});
    EXPECT_EQ(SpinEditsOfToolButton("SB_Circle"), (std::vector<int>{1, 2}));
    EXPECT_EQ(SpinEditsOfToolButton("SB_SMDPad"), (std::vector<int>{3, 4}));
    EXPECT_TRUE(SpinEditsOfToolButton("SB_Zoom").empty());
}
