// The page's edit commands: drawing order, groups, rotate about one centre,
// property dialogs through registered stand-ins (apply to all, the text
// frame's Cancel, the component whose body empties), node commands,
// alignment, pen width, recolouring and deletion.
#include "support/test_support.h"
#include "tools/wirla_text_fixtures.h"
#include "wirla/page/edit_commands.h"
#include "wirla/page/editor.h"
#include "wirla/page/element_dialogs.h"
#include "wirla/page/page_tools.h"
#include "platform/ui/message_box.h"
#include "wirla/elements/kreis.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

using namespace wirla;

namespace {

// Builds an open line straight from its nodes. Nothing is selected and no editor is involved, so
// the helper leaves no undo step.
std::unique_ptr<TPolyline> polyline(std::vector<TFloatPoint> pts)
{
    auto p = std::make_unique<TPolyline>();
    p->Points = std::move(pts);
    return p;
}

// Same as polyline(), but the outline is closed: the last node is joined to node 0, which
// InsertNode relies on when node 0 is the target.
std::unique_ptr<TPolygon> polygon(std::vector<TFloatPoint> pts)
{
    auto p = std::make_unique<TPolygon>();
    p->Points = std::move(pts);
    return p;
}

std::unique_ptr<TRechteck> rect(TFloatRect r)
{
    auto e = std::make_unique<TRechteck>();
    e->SetRect(r);
    return e;
}

// Gives a test its own editor on an empty page. The dialog table, the edit hooks and G live
// outside the editor, so the state is reset both before and after the test body.
struct EditFixture : ::testing::Test {
    void SetUp() override { ResetState(); }
    void TearDown() override
    {
        // The registered factories mostly capture locals of a test body by reference. They have to
        // go before another test could open a dialog through them.
        ElementDialogs().clear();
        EditHooks().AskValue = nullptr;
        ResetState();
    }
    // Appends to the end of the list, which is the top of the drawing order, and bypasses the
    // commands, so the undo stack stays as it was. The page owns the element; the returned pointer
    // holds only as long as that element stays there.
    TElement* add(std::unique_ptr<TElement> e, bool selected = false)
    {
        // Taken before the move, because e is empty afterwards.
        TElement* p = e.get();
        e->SetSelected(selected);
        ed.Elements().push_back(std::move(e));
        return p;
    }
    // DeleteSelection does nothing without this frame, so tests call it after they have changed
    // the selection by hand.
    void showFrame() { ed.Tools().ShowSelectionFrame(); }
    TEditor ed;
};

// A property dialog that sets the pen colour; Execute answers `ok`.
struct ColourDialog : TElementDialog {
    bool ok = true;
    bool forAll = true;
    TColor colour = pf::clRed;
    // The editor owns the dialog and the test never holds it, so what Fill was told has to be
    // written to a variable outside. Null means that nobody wants to know.
    bool* filledMany = nullptr;
    void Fill(TElement&, bool many) override
    {
        if (filledMany)
            *filledMany = many;
    }
    bool Execute() override { return ok; }
    void Apply(TElement& e) override { e.Style.PenColor = colour; }
    bool ChangesForAll() const override { return forAll; }
    // Does the same as Apply, so a test sees the new colour on the other elements whichever of the
    // two the editor calls for them.
    void ApplyMarked(TElement& e) override { e.Style.PenColor = colour; }
};

// A component dialog that empties the body of `target` when confirmed.
void emptyingDialog(TBauteil* target)
{
    // A local struct cannot use the parameter of the surrounding function, hence its own pointer,
    // which the factory sets before it hands the dialog over.
    struct EmptyingDialog : TElementDialog {
        TBauteil* target = nullptr;
        void Fill(TElement&, bool) override {}
        bool Execute() override { return true; }
        void Apply(TElement&) override { target->Body->Children.clear(); }
        // Keeps the other selected components out of the change. The tests that use this dialog
        // install no answer for a question about all marked elements.
        bool OnlyClickedChanged() const override { return true; }
    };
    // The pointer is captured by value because the factory is called after this function has
    // returned.
    ElementDialogs()[TDialogKind::Component] = [target](TEditor&) {
        auto d = std::make_unique<EmptyingDialog>();
        d->target = target;
        return d;
    };
}

}  // namespace

// The selected elements change their order among themselves as well as their place. A, B, C with A
// and B selected becomes C, B, A, and sending both to the back gives A, B, C again.
TEST_F(EditFixture, BringToFrontAndSendToBackReverseTheSelectedOrder)
{
    TElement* a = add(rect({0, 0, 100, 100}), true);
    TElement* b = add(rect({50, 50, 150, 150}), true);
    TElement* c = add(rect({300, 0, 400, 100}));
    ed.BringToFront();
    ASSERT_EQ(ed.Elements().size(), 3u);
    EXPECT_EQ(ed.Elements()[0].get(), c);
    EXPECT_EQ(ed.Elements()[1].get(), b);
    EXPECT_EQ(ed.Elements()[2].get(), a);  // A was below B and is now above it
    EXPECT_EQ(ed.UndoStack.size(), 1u);

    ed.SendToBack();
    EXPECT_EQ(ed.Elements()[0].get(), a);
    EXPECT_EQ(ed.Elements()[1].get(), b);
    EXPECT_EQ(ed.Elements()[2].get(), c);
}

// Form sheet elements at the start of the list form the background. The list sheet, plain, top
// becomes sheet, top, plain: "back" means directly behind the ordinary elements, never below the
// sheet.
TEST_F(EditFixture, SendToBackStaysBehindTheFormSheetRun)
{
    TElement* sheet = add(rect({0, 0, 10, 10}));
    sheet->SetFormSheet(true);
    add(rect({0, 0, 20, 20}));
    TElement* top = add(rect({0, 0, 30, 30}), true);
    ed.SendToBack();
    EXPECT_EQ(ed.Elements()[0].get(), sheet);
    EXPECT_EQ(ed.Elements()[1].get(), top);
}

// With no element or a single one the command must leave both the page and the undo stack alone.
// With two it moves the elements themselves into the group, which the pointer comparison with
// `only` shows.
TEST_F(EditFixture, GroupingNeedsTwoElements)
{
    ed.GroupSelection();
    EXPECT_TRUE(ed.Elements().empty());

    TElement* only = add(rect({0, 0, 10, 10}), true);
    ed.GroupSelection();
    ASSERT_EQ(ed.Elements().size(), 1u);
    EXPECT_EQ(ed.Elements()[0].get(), only);
    EXPECT_TRUE(ed.UndoStack.empty());

    add(rect({20, 0, 30, 10}), true);
    add(rect({40, 0, 50, 10}));
    ed.GroupSelection();
    // Two of three elements went into the group. The unselected third one is now at index 0 and
    // the group follows it on top.
    ASSERT_EQ(ed.Elements().size(), 2u);
    auto& g = static_cast<TGruppe&>(*ed.Elements()[1]);
    ASSERT_EQ(g.Kind, kGruppe);
    EXPECT_EQ(g.Children.size(), 2u);
    EXPECT_EQ(g.Children[0].get(), only);
    EXPECT_TRUE(g.Selected);

    // The members return at the group's place in their old order, so the list is third, only,
    // second, and they are selected again.
    ed.UngroupSelection();
    ASSERT_EQ(ed.Elements().size(), 3u);
    EXPECT_EQ(ed.Elements()[1].get(), only);
    EXPECT_TRUE(only->Selected);
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Elements()[1]->Kind, kGruppe);
}

// The centre must be kept between two turns of the same selection. The bounds give (200, 130) at
// first, but after 45 degrees the middle of the new bounding box lies about 21 units away, so a
// centre computed afresh would make the line wander with each turn.
TEST_F(EditFixture, TwoRotationsOf45AreOneOf90AboutTheSameCentre)
{
    G.GridSnapOn = 0;
    auto* p = static_cast<TPolyline*>(add(polyline({{100, 100}, {300, 100}, {300, 160}}), true));
    showFrame();
    ed.RotateSelection(45);
    const TFloatPoint centre = ed.TransformCentre;
    ed.RotateSelection(45);
    EXPECT_EQ(ed.TransformCentre, centre);
    EXPECT_FLOAT_EQ(centre.X, 200);
    EXPECT_FLOAT_EQ(centre.Y, 130);

    // The reference is turned once by 90 degrees without the editor. The tolerance below takes up
    // the rounding of two float rotations against one.
    TPolyline once;
    once.Points = {{100, 100}, {300, 100}, {300, 160}};
    once.RotateAbout(centre, M_PI / 2);
    ASSERT_EQ(p->Points.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(p->Points[i].X, once.Points[i].X, 0.01);
        EXPECT_NEAR(p->Points[i].Y, once.Points[i].Y, 0.01);
    }
    EXPECT_EQ(ed.UndoStack.size(), 2u);

    // Another selection takes its own centre.
    p->SetSelected(false);
    // The new rectangle spans 1000 to 1100, so a centre of 1050 proves that the stored (200, 130)
    // was dropped when the selection changed.
    add(rect({1000, 1000, 1100, 1100}), true);
    ed.MirrorSelectionH();
    EXPECT_FLOAT_EQ(ed.TransformCentre.X, 1050);
}

// The AskValue hook takes the place of the input box. It receives the caption, the start value and
// both limits, and returns the entered value or nullopt for Cancel.
TEST_F(EditFixture, RotateAndScaleDialogsTakeTheEnteredValue)
{
    G.GridSnapOn = 0;
    auto* r = static_cast<TRechteck*>(add(rect({100, 100, 200, 150}), true));
    QString asked;
    EditHooks().AskValue = [&](const QString& caption, double start, double lo, double hi) -> std::optional<double> {
        asked = caption + QStringLiteral(" %1 %2 %3").arg(start).arg(lo).arg(hi);
        return 200;
    };
    ed.ScaleDialog();
    EXPECT_EQ(asked, QStringLiteral("Skalieren auf ... % 100 20 500"));
    EXPECT_EQ(LastScalePercent, 200);
    // 200 % doubles the rectangle away from its top left corner: the width of 100 makes the right
    // edge 100 + 200 = 300, the height of 50 makes the bottom 100 + 100 = 200.
    const TFloatRect b = r->GetBounds(nullptr);
    EXPECT_FLOAT_EQ(b.Left, 100);
    EXPECT_FLOAT_EQ(b.Right, 300);
    EXPECT_FLOAT_EQ(b.Bottom, 200);

    EditHooks().AskValue = [&](const QString& caption, double, double, double) -> std::optional<double> {
        asked = caption;
        return std::nullopt;
    };
    // Switches the captions to English; the scale caption above was asked for in German.
    G.Language = 1;
    ed.RotateDialog();
    EXPECT_EQ(asked, QStringLiteral("Rotate ... °"));
    // The one step is that of the scaling. A cancelled rotation must not add another.
    EXPECT_EQ(ed.UndoStack.size(), 1u);
    // The last percentage outlives the editor, so the 200 entered here is taken back by hand.
    LastScalePercent = 100;
}

// Three elements are selected, but the rectangle is not of the line family. The clicked line
// changes in any case, the other line only after a Yes, and the rectangle not at all.
TEST_F(EditFixture, PropertyDialogAppliesToTheFamilyOnlyWhenConfirmed)
{
    auto* a = add(polyline({{0, 0}, {100, 0}}), true);
    auto* b = add(polyline({{0, 50}, {100, 50}}), true);
    auto* other = add(rect({0, 0, 10, 10}), true);
    bool many = false;
    ElementDialogs()[TDialogKind::Line] = [&](TEditor&) {
        auto d = std::make_unique<ColourDialog>();
        // Has to be set in the factory, since the editor creates, fills and destroys the dialog
        // within one EditLine call.
        d->filledMany = &many;
        return d;
    };
    {
        pf::ui::ScopedMsgResponder no(pf::ui::No);
        ed.EditLine(*a);
        ASSERT_EQ(no.requests().size(), 1u);
        EXPECT_EQ(no.requests()[0].text, QStringLiteral("Änderungen für alle markierten Elemente übernehmen?"));
    }
    // Fill hears that several elements are concerned before the question is asked, so the later No
    // does not alter this value.
    EXPECT_TRUE(many);
    EXPECT_EQ(a->Style.PenColor, pf::clRed);
    EXPECT_EQ(b->Style.PenColor, pf::clBlack);
    {
        pf::ui::ScopedMsgResponder yes(pf::ui::Yes);
        ed.EditLine(*a);
    }
    EXPECT_EQ(b->Style.PenColor, pf::clRed);
    EXPECT_EQ(other->Style.PenColor, pf::clBlack);
    // One step for each confirmed dialog, whether it changed one line or both.
    EXPECT_EQ(ed.UndoStack.size(), 2u);
}

// A dialog may write to the frame while it is open, so returning false from Execute is not enough
// to leave the frame unchanged. The opening lines have to come back, and without an undo step.
TEST_F(EditFixture, TextFrameCancelPutsTheOpeningValuesBack)
{
    auto frame = fixtures::MakeFrame({QStringLiteral("one"), QStringLiteral("two")}, {0, 0, 300, 200}, 0, 40);
    TTextRect* f = frame.get();
    add(std::move(frame), true);
    // A dialog that shows its changes on the frame while it is open.
    struct FrameDialog : TElementDialog {
        TTextRect* target = nullptr;
        QStringList lines;
        // Keeps the opening lines. Apply writes just these, so filling first and applying after a
        // Cancel gives the old text again.
        void Fill(TElement& e, bool) override { lines = static_cast<TTextRect&>(e).Lines; }
        bool Execute() override
        {
            // Plays the live preview: the frame on the page really holds "changed" when the dialog
            // reports Cancel.
            target->Lines = {QStringLiteral("changed")};
            target->BuildLines();
            return false;
        }
        void Apply(TElement& e) override
        {
            auto& t = static_cast<TTextRect&>(e);
            t.Lines = lines;
            t.BuildLines();
            t.LayoutLines();
        }
    };
    ElementDialogs()[TDialogKind::TextFrame] = [&](TEditor&) {
        auto d = std::make_unique<FrameDialog>();
        d->target = f;
        return d;
    };
    ed.EditElementAt(QPoint(-1000, -1000));  // nothing there: the only selected element
    EXPECT_EQ(f->Lines, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // LineTexts is derived from Lines and had shrunk to the one preview line. Two entries show
    // that it was rebuilt too, not just the source text put back.
    EXPECT_EQ(f->LineTexts.size(), 2u);
    EXPECT_TRUE(ed.UndoStack.empty());
}

// The contact is locked for as long as its font dialog is open and gets its former state back
// afterwards. Fill is the moment at which the test can look at the flag.
TEST_F(EditFixture, ContactFontEditsTheTextLocked)
{
    auto* k = static_cast<TKontakt*>(add(fixtures::MakeContact(QStringLiteral("A"), QStringLiteral("1"), {0, 0}), true));
    uint8_t lockedSeen = 0;
    struct TextDialog : ColourDialog {
        uint8_t* seen = nullptr;
        void Fill(TElement& e, bool) override { *seen = e.Locked; }
    };
    ElementDialogs()[TDialogKind::Text] = [&](TEditor&) {
        auto d = std::make_unique<TextDialog>();
        d->seen = &lockedSeen;
        return d;
    };
    ed.EditContactFont(*k);
    EXPECT_EQ(lockedSeen, 1);
    EXPECT_EQ(k->Locked, 0);
    EXPECT_EQ(k->Style.PenColor, pf::clRed);
    // The outline is marked for rebuilding although this dialog changed no more than the pen
    // colour.
    EXPECT_TRUE(k->OutlineDirty);
}

// A component whose body the dialog empties is removed alone: only it is
// selected while OnBeforeRemove fires, so the family links of the other
// selected components are kept.
TEST_F(EditFixture, EmptiedComponentIsAnnouncedAlone)
{
    auto* c = static_cast<TBauteil*>(add(fixtures::MakeResistor({0, 0}, QStringLiteral("R"), 1, QStringLiteral("1k")), true));
    auto* parent = static_cast<TBauteil*>(add(fixtures::MakeResistor({300, 0}, QStringLiteral("R"), 2, QStringLiteral("2k")), true));
    auto* child = static_cast<TBauteil*>(add(fixtures::MakeResistor({600, 0}, QStringLiteral("R"), 3, QStringLiteral("3k"))));
    // The family link is kept on both sides, Parent in the child and Children in the parent. The
    // test sets both by hand, and the hook below walks from the parent's side.
    parent->IsParent = true;
    child->SetParent(parent);
    parent->Children.push_back(child);
    emptyingDialog(c);
    std::vector<TElement*> going;
    ed.OnBeforeRemove = [&](TEditor* page) {
        going.clear();
        for (const auto& e : page->Elements())
            if (e->Selected)
                going.push_back(e.get());
        // What the main window does: detach the links of what goes.
        for (TElement* e : going)
            if (e->Kind == kBauteil)
                for (TBauteil* k : static_cast<TBauteil*>(e)->Children)
                    k->SetParent(nullptr);
    };
    ed.EditComponent(*c);
    // Two components were selected when the dialog opened. Had the parent still been selected
    // here, the hook would have detached the child from a parent that stays.
    ASSERT_EQ(going.size(), 1u);
    EXPECT_EQ(going[0], c);
    ASSERT_EQ(ed.Elements().size(), 2u);
    EXPECT_EQ(child->Parent, parent);
    // The narrowed selection is temporary: the component that stays must be selected again
    // afterwards.
    EXPECT_TRUE(parent->Selected);
    EXPECT_EQ(ed.UndoStack.size(), 1u);
    // The hook captures a local by reference while the editor outlives the test body, so it is
    // removed here.
    ed.OnBeforeRemove = nullptr;
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Elements().size(), 3u);
}

// A component edited inside a group whose body the dialog empties goes
// from the group.
TEST_F(EditFixture, EmptiedComponentInsideAGroupIsRemoved)
{
    auto g = std::make_unique<TGruppe>();
    auto inner = fixtures::MakeResistor({0, 0}, QStringLiteral("R"), 1, QStringLiteral("1k"));
    // The pointer is taken before the component moves into the group. It names an element that is
    // not in the page's own list, so EditComponent has to find the owning list itself.
    TBauteil* c = inner.get();
    g->Children.push_back(std::move(inner));
    g->Children.push_back(rect({300, 0, 400, 50}));
    auto* group = static_cast<TGruppe*>(add(std::move(g), true));
    emptyingDialog(c);
    int announced = 0;
    ed.OnBeforeRemove = [&](TEditor*) { ++announced; };
    ed.EditComponent(*c);
    EXPECT_EQ(announced, 1);
    // The group stays on the page and stays selected although a single member is left. It is not
    // dissolved.
    ASSERT_EQ(group->Children.size(), 1u);
    EXPECT_EQ(group->Children[0]->Kind, kRechteck);
    EXPECT_TRUE(group->Selected);
    ed.OnBeforeRemove = nullptr;
    ASSERT_TRUE(ed.Undo());
    // The group is fetched from the page again instead of through the old pointer, since undo may
    // have put other objects there.
    EXPECT_EQ(static_cast<TGruppe&>(*ed.Elements()[0]).Children.size(), 2u);
}

// While the form sheet is edited, the body's texts leave that layer for the
// dialog and come back; the symbol editor may give the body new texts
// meanwhile; undo brings the component back with its texts on the layer.
TEST_F(EditFixture, FormSheetTextsOfAComponentComeBackAfterTheDialog)
{
    auto* c = static_cast<TBauteil*>(add(fixtures::MakeResistor({0, 0}, QStringLiteral("R"), 1, QStringLiteral("1k")), true));
    c->SetFormSheet(true);
    // Set directly, so that the component, already on the form sheet, belongs to the layer being
    // edited when the dialog opens.
    ed.EditingFormSheet = 1;
    struct BodyDialog : TElementDialog {
        TBauteil* target = nullptr;
        bool newBody = false;
        std::vector<bool>* layerDuringCall = nullptr;
        void Fill(TElement&, bool) override {}
        bool Execute() override
        {
            // Execute runs between the two layer changes, so this records what the dialog sees:
            // contacts taken off the form sheet.
            for (TElement* k : CollectKontakte(target->Body->Children))
                layerDuringCall->push_back(k->FormSheet);
            if (newBody) {
                // What the symbol editor does on OK: a body read afresh, on C's layer.
                pf::BinaryWriter w;
                // Writing and reading back yields new objects, so pointers to the old texts are no
                // longer valid. The editor must collect the contacts again after the dialog if
                // they are to return to the layer.
                WriteElements(w, target->Body->Children);
                target->Body->Children.clear();
                pf::BinaryReader r(w.data());
                ReadElements(r, target->Body->Children, {});
                target->Body->SetFormSheet(target->FormSheet);
            }
            return true;
        }
        void Apply(TElement&) override {}
        bool OnlyClickedChanged() const override { return true; }
    };
    std::vector<bool> layerDuringCall;
    bool newBody = false;
    ElementDialogs()[TDialogKind::Component] = [&](TEditor&) {
        auto d = std::make_unique<BodyDialog>();
        d->target = c;
        // Read when the factory is called, not when it is registered, so the loop below can switch
        // between the two kinds of dialog.
        d->newBody = newBody;
        d->layerDuringCall = &layerDuringCall;
        return d;
    };
    auto contactsOnSheet = [](TBauteil& b) {
        const auto ks = CollectKontakte(b.Body->Children);
        // all_of is true for an empty range. Without the first condition a body that lost its
        // contacts would pass.
        return !ks.empty() && std::all_of(ks.begin(), ks.end(), [](TElement* k) { return k->FormSheet != 0; });
    };
    // The first pass keeps the body, the second replaces it while the dialog is open.
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        newBody = replace;
        layerDuringCall.clear();
        ed.EditComponent(*c);
        // The resistor has two contacts, and both were off the layer during the call.
        EXPECT_EQ(layerDuringCall, (std::vector<bool>{false, false}));
        EXPECT_TRUE(contactsOnSheet(*c));
    }
    // Takes back the second pass. The component is then looked up in the list, because c may no
    // longer be the one on the page.
    ASSERT_TRUE(ed.Undo());
    ASSERT_EQ(ed.Elements()[0]->Kind, kBauteil);
    EXPECT_TRUE(contactsOnSheet(static_cast<TBauteil&>(*ed.Elements()[0])));
}

// Building a component wraps the selected elements in a body and adds two labels; exploding
// returns the elements but not the labels. With nothing selected the command leaves the page
// empty.
TEST_F(EditFixture, ComponentFromSelection)
{
    ed.MakeComponent();
    EXPECT_TRUE(ed.Elements().empty());
    add(rect({100, 200, 300, 400}), true);
    add(polyline({{100, 200}, {0, 0}}));
    ed.MakeComponent();
    // The unselected line stays at index 0, and the component takes the place on top.
    ASSERT_EQ(ed.Elements().size(), 2u);
    auto& c = static_cast<TBauteil&>(*ed.Elements()[1]);
    ASSERT_EQ(c.Kind, kBauteil);
    EXPECT_EQ(c.Body->Children.size(), 1u);
    EXPECT_TRUE(c.Selected);
    // The labels are placed from the top edge of the selection at 200: the value 60 above it at
    // 140, the designator 95 above it at 105.
    EXPECT_FLOAT_EQ(c.ValueLabel->Corners[0].Y, 140);
    EXPECT_FLOAT_EQ(c.DesignatorLabel->Corners[0].Y, 105);
    EXPECT_EQ(c.ValueLabel->Font.height, G.ValueDefaultFont.Height);

    ed.Tools().ShowSelectionFrame();
    ed.ExplodeComponent();
    // The component is replaced by its rectangle alone, so the count is still two.
    ASSERT_EQ(ed.Elements().size(), 2u);
    EXPECT_EQ(ed.Elements()[1]->Kind, kRechteck);
    EXPECT_TRUE(ed.Elements()[1]->Selected);
}

// The node commands take their target from NodePopupElement and NodePopupIndex. A command clears
// the index when it is done, so both are set again before the next one.
TEST_F(EditFixture, NodePopupAndNodeCommands)
{
    auto* line = static_cast<TPolyline*>(add(polyline({{0, 0}, {100, 0}, {100, 100}, {200, 100}})));
    line->EndStyle = 2;
    line->StartStyle = 1;
    line->Style.PenWidth = 7;
    ed.NodePopupElement = line;
    ed.NodePopupIndex = 1;
    TNodePopupState s = ed.PrepareNodePopup();
    EXPECT_TRUE(s.DeleteEnabled);
    EXPECT_TRUE(s.SplitVisible && s.SplitEnabled);
    ed.SplitLine();
    EXPECT_EQ(ed.NodePopupIndex, -1);
    ASSERT_EQ(ed.Elements().size(), 2u);
    auto& rest = static_cast<TPolyline&>(*ed.Elements()[1]);
    // The split node belongs to both halves: four nodes cut at node 1 give lines of two and three
    // nodes that meet at (100, 0).
    EXPECT_EQ(line->Points, (std::vector<TFloatPoint>{{0, 0}, {100, 0}}));
    // The cut makes two new ends, and these get style 0. The outer ends keep theirs, so the 2
    // moves to the second line while the 1 stays on the first.
    EXPECT_EQ(line->EndStyle, 0);
    EXPECT_EQ(line->StartStyle, 1);
    EXPECT_EQ(rest.Points, (std::vector<TFloatPoint>{{100, 0}, {100, 100}, {200, 100}}));
    EXPECT_EQ(rest.EndStyle, 2);
    EXPECT_EQ(rest.StartStyle, 0);
    EXPECT_EQ(rest.Style.PenWidth, 7);

    // At the minimum node count "Knoten entfernen" is disabled and deleting does nothing.
    ed.NodePopupElement = line;
    ed.NodePopupIndex = 0;
    // The first half now has two nodes, the fewest a line can have, and node 0 is an end, where
    // there is nothing to split.
    s = ed.PrepareNodePopup();
    EXPECT_FALSE(s.DeleteEnabled);
    EXPECT_FALSE(s.SplitEnabled);
    ed.DeleteNode();
    EXPECT_EQ(line->Points.size(), 2u);
    // A polygon needs three nodes, so a triangle cannot lose one. Splitting is not offered for
    // polygons at all, whereas for the line it was visible but disabled.
    auto* tri = static_cast<TPolygon*>(add(polygon({{0, 0}, {100, 0}, {50, 80}})));
    ed.NodePopupElement = tri;
    ed.NodePopupIndex = 2;
    s = ed.PrepareNodePopup();
    EXPECT_FALSE(s.DeleteEnabled);
    EXPECT_FALSE(s.SplitVisible);
    // A refused command must not leave an undo step that would seem to do nothing.
    const size_t steps = ed.UndoStack.size();
    ed.DeleteNode();
    EXPECT_EQ(tri->Points.size(), 3u);
    EXPECT_EQ(ed.UndoStack.size(), steps);

    // A polygon's node 0 gets the midpoint of the closing segment.
    ed.NodePopupElement = tri;
    ed.NodePopupIndex = 0;
    ed.InsertNode();
    ASSERT_EQ(tri->Points.size(), 4u);
    // The closing segment runs from (50, 80) to (0, 0), with its middle at (25, 40). The new node
    // takes index 0 and the old node 0 moves to 1.
    EXPECT_EQ(tri->Points[0], (TFloatPoint{25, 40}));
    ed.NodePopupElement = tri;
    ed.NodePopupIndex = 0;
    EXPECT_TRUE(ed.PrepareNodePopup().DeleteEnabled);
    ed.DeleteNode();
    EXPECT_EQ(tri->Points.size(), 3u);

    // A removed element is no pop-up target any more.
    ed.NodePopupElement = reinterpret_cast<TElement*>(0x10);
    ed.NodePopupIndex = 1;
    EXPECT_FALSE(ed.PrepareNodePopup().DeleteEnabled);
    ed.DeleteNode();
}

TEST_F(EditFixture, StraightenAndAlignNodes)
{
    G.GridSnapOn = 1;
    auto* line = static_cast<TPolyline*>(add(polyline({{0, 0}, {100.4f, 7}, {96, 200}, {300, 190}})));
    // Straightening and aligning work on the whole line, so no node index is set.
    ed.NodePopupElement = line;
    ed.StraightenLine();
    // Horizontal, vertical, and the last two segments at a right angle.
    EXPECT_EQ(line->Points[1], (TFloatPoint{100, 0}));
    // X = 100 comes from node 1 and Y = 190 from the last node, which makes the middle segment
    // vertical and the last one horizontal.
    EXPECT_EQ(line->Points[2], (TFloatPoint{100, 190}));
    ed.NodePopupElement = line;
    line->Points[3] = {303, 187};
    ed.AlignNodesToGrid();
    // Both coordinates go to the nearest multiple of ten: 303 down to 300, 187 up to 190.
    EXPECT_EQ(line->Points[3], (TFloatPoint{300, 190}));
}

// The reference is the selected element lowest in the drawing order, not the outermost one. C
// starts further left at 10, yet all three end at A's 100.
TEST_F(EditFixture, AlignLeftMovesAllButTheLowest)
{
    TElement* a = add(rect({100, 0, 200, 50}), true);
    TElement* b = add(rect({300, 100, 350, 150}), true);
    TElement* c = add(rect({10, 100, 20, 150}), true);
    ed.AlignSelection(3);
    EXPECT_FLOAT_EQ(a->GetBounds(nullptr).Left, 100);
    EXPECT_FLOAT_EQ(b->GetBounds(nullptr).Left, 100);
    EXPECT_FLOAT_EQ(c->GetBounds(nullptr).Left, 100);
    // Mode 6 aligns the top edges, mode 3 the left ones. B moves from 100 up to A's 0.
    ed.AlignSelection(6);
    EXPECT_FLOAT_EQ(b->GetBounds(nullptr).Top, 0);
}

TEST_F(EditFixture, PenWidthFixedAndPercent)
{
    auto* r = add(rect({0, 0, 10, 10}), true);
    r->Style.PenWidth = 5;
    auto* t = add(fixtures::MakeText(QStringLiteral("x"), {0, 0}, 40), true);
    const int textPen = t->Style.PenWidth;
    // With false as the first argument the width is a percentage of the present one, here 150. A
    // text in the selection keeps its pen.
    ed.SetSelectionPenWidth(false, 0, 150);
    EXPECT_EQ(r->Style.PenWidth, 8);  // 7.5 to the even neighbour
    EXPECT_EQ(t->Style.PenWidth, textPen);
    // The short call sets a fixed width, and this too is one undo step.
    ed.SetSelectionPenWidth(3);
    EXPECT_EQ(r->Style.PenWidth, 3);
    EXPECT_EQ(ed.UndoStack.size(), 2u);
}

// The sixteen custom colours go from the file to the colour dialog and back. The letter gives the
// slot, ColorA for 0 and ColorB for 1.
TEST_F(EditFixture, ColouringUsesTheCustomColoursFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("WIRLA_COLORS.DAT"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first line is not a colour. It stands for foreign content that must survive when the
        // file is rewritten. The block closes the file before the editor reads it.
        f.write("Other=1\r\nColorB=00FF00\r\n");
    }
    EditHooks().CustomColorsFile = file;
    std::vector<TColor> seen;
    EditHooks().ChooseColor = [&](TColor, std::vector<TColor>& custom) -> std::optional<TColor> {
        seen = custom;
        // The list comes by reference, so a slot defined in the dialog reaches the editor this
        // way, separately from the colour returned for the elements.
        custom[0] = 0x123456;
        return pf::clBlue;
    };
    auto* r = add(rect({0, 0, 10, 10}), true);
    ed.ColorizeSelection();
    EXPECT_EQ(r->Style.PenColor, pf::clBlue);
    ASSERT_EQ(seen.size(), 16u);
    // ColorA is missing from the file, and -1 marks the unused slot.
    EXPECT_EQ(seen[0], -1);
    EXPECT_EQ(seen[1], 0x00FF00);
    const std::vector<TColor> back = ReadCustomColors(file);
    EXPECT_EQ(back[0], 0x123456);
    EXPECT_EQ(back[1], 0x00FF00);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Existing lines keep their order and the new key is added after them. What follows is left
    // open, as only the beginning is compared.
    EXPECT_TRUE(f.readAll().startsWith("Other=1\r\nColorB=00FF00\r\nColorA=123456\r\n"));
    // The path lies in a temporary folder and the hook refers to a local, so neither may remain
    // set after this test.
    EditHooks().CustomColorsFile.clear();
    EditHooks().ChooseColor = nullptr;
}

TEST_F(EditFixture, DeleteNeedsTheFrameAndKeepsLockedElements)
{
    add(rect({0, 0, 10, 10}), true);
    TElement* locked = add(rect({0, 0, 20, 20}), true);
    locked->Locked = 1;
    // Both elements are selected but no frame is shown, so nothing is deleted.
    ed.DeleteSelection();
    EXPECT_EQ(ed.Elements().size(), 2u);
    int announced = 0;
    ed.OnBeforeRemove = [&](TEditor*) { ++announced; };
    showFrame();
    ed.DeleteSelection();
    ASSERT_EQ(ed.Elements().size(), 1u);
    // A locked element stays although it is selected, while the unlocked one beside it goes.
    EXPECT_EQ(ed.Elements()[0].get(), locked);
    // Announced once for the whole command that deleted something.
    EXPECT_EQ(announced, 1);
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Elements().size(), 2u);
}

TEST_F(EditFixture, ListsDescendIntoGroupsAndBodies)
{
    auto g = std::make_unique<TGruppe>();
    g->Children.push_back(fixtures::MakeFrame({QStringLiteral("a")}, {0, 0, 100, 100}, 0, 30));
    g->Children.push_back(fixtures::MakeText(QStringLiteral("t"), {0, 0}, 30));
    add(std::move(g));
    add(fixtures::MakeFrame({QStringLiteral("b")}, {0, 0, 100, 100}, 0, 30));
    add(fixtures::MakeResistor({0, 0}, QStringLiteral("R"), 4, QStringLiteral("1k")), true);
    // Kinds are chosen by a bit mask, one bit per kind. The result is two because the frame inside
    // the group counts as well as the one on the page.
    EXPECT_EQ(TEditor::CollectByKind(ed.Elements(), 1u << kTextRect, false).size(), 2u);
    EXPECT_EQ(TEditor::CollectByKind(ed.Elements(), uint16_t(1u << kGruppe), false).size(), 1u);
    // The component's labels are also of kind kText, but they are left out: the single hit is the
    // text inside the group.
    EXPECT_EQ(ed.CollectTexts().size(), 1u);
    EXPECT_EQ(ed.CollectComponents().size(), 1u);
    EXPECT_EQ(ed.MaxComponentNumber(QStringLiteral("R")), 4);
    // Selected only: the component's two labels and its body's members.
    const auto labels = TEditor::LabelElements(ed.Elements(), true);
    ASSERT_GE(labels.size(), 4u);
    EXPECT_TRUE(labels[0]->Kind == kText && static_cast<TText*>(labels[0])->IsValueLabel);

    QStringList contacts;
    ed.Page().PageName = QStringLiteral("P1");
    ed.ListContacts(contacts);
    ASSERT_EQ(contacts.size(), 2);
    // One line per contact with tab-separated fields, starting with the page name and the
    // component's designator.
    EXPECT_TRUE(contacts[0].startsWith(QStringLiteral("P1\tR4\t")));
}

TEST_F(EditFixture, FormSheetLayer)
{
    add(rect({0, 0, 10, 10}));
    TElement* sheet = add(rect({0, 0, 20, 20}));
    sheet->SetFormSheet(true);
    // The index is that of the last element in the run at the start of the list. The sheet element
    // sits at 1 behind an ordinary one, so there is no such run yet.
    EXPECT_EQ(ed.LastFormSheetIndex(), -1);
    // Switching on moves the form sheet elements to the front, which makes the run and gives index
    // 0.
    ed.SetFormSheetEditing(true);
    EXPECT_EQ(ed.Elements()[0].get(), sheet);
    EXPECT_EQ(ed.LastFormSheetIndex(), 0);
    // While the form sheet is edited, selecting all means all of that layer; the ordinary element
    // stays unselected.
    ed.SelectAll();
    EXPECT_TRUE(sheet->Selected);
    EXPECT_FALSE(ed.Elements()[1]->Selected);
    TFloatRect r;
    ASSERT_TRUE(ed.GetLayerBounds(r));
    EXPECT_FLOAT_EQ(r.Right, 20);
    ed.SetFormSheetEditing(false);
    ed.DeleteFormSheet();
    ASSERT_EQ(ed.Elements().size(), 1u);
    EXPECT_FALSE(ed.Elements()[0]->FormSheet);
}

TEST_F(EditFixture, DoubleClickOnAGroupEditsItsElementUnderThePoint)
{
    ed.SetZoom(1);
    auto g = std::make_unique<TGruppe>();
    g->Children.push_back(rect({0, 0, 100, 100}));
    g->Children.push_back(polyline({{300, 50}, {500, 50}}));
    TElement* line = g->Children[1].get();
    add(std::move(g));
    // Neither of the two kinds registered below, so the value cannot pass for a dialog that was
    // opened.
    TDialogKind opened = TDialogKind::PenWidth;
    TElement* filled = nullptr;
    // The kind is captured by value because the loop variable changes, while the test's own
    // variables are captured by reference to bring the result out.
    for (TDialogKind k : {TDialogKind::Line, TDialogKind::OutlineFill})
        ElementDialogs()[k] = [&, k](TEditor&) {
            struct Probe : ColourDialog {
                TElement** seen = nullptr;
                // Stores the address of the element, which shows that the dialog was filled from
                // the group's member and not from the group.
                void Fill(TElement& e, bool) override { *seen = &e; }
                bool Execute() override { return false; }
            };
            auto d = std::make_unique<Probe>();
            d->seen = &filled;
            opened = k;
            return d;
        };
    // The middle of the line, which runs from 300 to 500 at height 50.
    ed.EditElementAt(QPoint(400, 50));
    EXPECT_EQ(opened, TDialogKind::Line);
    EXPECT_EQ(filled, line);
    ed.EditElementAt(QPoint(100, 50));  // the rectangle's right edge
    EXPECT_EQ(opened, TDialogKind::OutlineFill);
}

TEST_F(EditFixture, PictureInsertedReplacedAndUndone)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.bmp")), second = dir.filePath(QStringLiteral("second.bmp"));
    QImage red(4, 4, QImage::Format_RGB32), blue(6, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    ASSERT_TRUE(red.save(first, "BMP"));
    ASSERT_TRUE(blue.save(second, "BMP"));
    QString chosen = first;
    QString error;
    // Stands in for the file dialog. It reads `chosen` at the time of the call, so assigning to
    // that variable selects the next file.
    ed.Tools().ChoosePicture = [&] { return chosen; };
    ed.Tools().ShowError = [&](const QString& m) { error = m; };
    ed.InsertPicture();
    ASSERT_EQ(ed.Elements().size(), 1u);
    auto& b = static_cast<TPixelBitmap&>(*ed.Elements()[0]);
    EXPECT_EQ(b.Picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(b.Selected);

    chosen = second;
    // No element lies at this point, so the selected picture, just inserted, is the one that gets
    // the new file.
    ed.EditElementAt(QPoint(-500, -500));
    EXPECT_EQ(static_cast<TPixelBitmap&>(*ed.Elements()[0]).Picture.pixelColor(0, 0), QColor(Qt::blue));
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(static_cast<TPixelBitmap&>(*ed.Elements()[0]).Picture.pixelColor(0, 0), QColor(Qt::red));

    // A file that cannot be read changes nothing but the folder.
    const QString broken = dir.filePath(QStringLiteral("sub/broken.bmp"));
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Begins like a bitmap but has no usable header, so the file exists and opens and reading the
    // picture is what fails.
    f.write("BMnonsense");
    f.close();
    chosen = broken;
    const size_t steps = ed.UndoStack.size();
    ed.InsertPicture();
    EXPECT_EQ(ed.Elements().size(), 1u);
    EXPECT_EQ(ed.UndoStack.size(), steps);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ed.Tools().PictureFolder, dir.filePath(QStringLiteral("sub")));
}

// New numbers continue after the highest one in use for the prefix, selected or not. R9 is not
// edited, yet it makes the two renamed components R10 and R11.
TEST_F(EditFixture, ComponentDialogNumbersWhatItRenamed)
{
    auto* c = static_cast<TBauteil*>(add(fixtures::MakeResistor({0, 0}, QStringLiteral("R"), 1, QStringLiteral("1k")), true));
    auto* d = static_cast<TBauteil*>(add(fixtures::MakeResistor({300, 0}, QStringLiteral("R"), 2, QStringLiteral("1k")), true));
    add(fixtures::MakeResistor({600, 0}, QStringLiteral("R"), 5, QStringLiteral("1k")));
    auto* child = static_cast<TBauteil*>(add(fixtures::MakeResistor({900, 0}, QStringLiteral("R"), 9, QStringLiteral("1k"))));
    struct RenameDialog : TElementDialog {
        bool* acceptChildren = nullptr;
        void Fill(TElement&, bool) override {}
        bool Execute() override { return true; }
        // Changes nothing by itself, so the new numbers and labels can only come from the editor's
        // reaction to IdentifierChanged.
        void Apply(TElement&) override {}
        bool ChangesForAll() const override { return true; }
        void SetAcceptChildrenEnabled(bool on) override { *acceptChildren = on; }
        bool IdentifierChanged() const override { return true; }
    };
    bool accept = false;
    ElementDialogs()[TDialogKind::Component] = [&](TEditor&) {
        auto dlg = std::make_unique<RenameDialog>();
        dlg->acceptChildren = &accept;
        return dlg;
    };
    {
        pf::ui::ScopedMsgResponder yes(pf::ui::Yes);
        ed.EditComponent(*c);
    }
    // No edited component is a child of another, so the box for accepting children is enabled.
    EXPECT_TRUE(accept);
    EXPECT_EQ(c->Number, 10);
    EXPECT_EQ(d->Number, 11);
    EXPECT_EQ(c->DesignatorLabel->Text, QStringLiteral("R10"));
    EXPECT_EQ(ed.UndoStack.size(), 1u);
    // The snapshot kept for the undo step must be used up when the command ends.
    EXPECT_TRUE(ed.PreChangeSnapshot.isEmpty());

    // A child among the edited ones keeps the parent box locked; without
    // automatic numbering the label shows the identifier text.
    child->SetSelected(true);
    child->SetParent(d);
    d->IsParent = true;
    d->Children.push_back(child);
    c->AutoNumbering = false;
    c->DesignatorPrefix = QStringLiteral("X7");
    {
        pf::ui::ScopedMsgResponder no(pf::ui::No);
        ed.EditComponent(*c);
    }
    EXPECT_FALSE(accept);
    // Without automatic numbering the component gives up its number: 10 becomes 0, and the label
    // is the prefix alone.
    EXPECT_EQ(c->Number, 0);
    EXPECT_EQ(c->DesignatorLabel->Text, QStringLiteral("X7"));
    EXPECT_EQ(d->Number, 11);  // only C changed after the No
}

TEST_F(EditFixture, LabelFontsOfSelectedComponents)
{
    auto* c = static_cast<TBauteil*>(add(fixtures::MakeResistor({0, 0}, QStringLiteral("R"), 1, QStringLiteral("1k")), true));
    auto* other = static_cast<TBauteil*>(add(fixtures::MakeResistor({300, 0}, QStringLiteral("R"), 2, QStringLiteral("2k"))));
    pf::Font ident, value, contact;
    ident.name = value.name = contact.name = QStringLiteral("Courier New");
    ident.height = 50;
    value.height = 30;
    contact.height = 12;
    // Remembered beforehand, as the unselected resistor has to keep the height it was made with.
    const int otherHeight = other->ValueLabel->RoundedHeight();
    // The fonts go in the order designator, value, contacts. Three different heights make a mix-up
    // show in the checks below.
    ed.SetComponentLabelFonts(ident, value, contact, true);
    EXPECT_EQ(c->DesignatorLabel->RoundedHeight(), 50);
    EXPECT_EQ(c->DesignatorLabel->Text, QStringLiteral("R1"));
    EXPECT_EQ(c->ValueLabel->RoundedHeight(), 30);
    EXPECT_EQ(c->ValueLabel->Font.name, QStringLiteral("Courier New"));
    for (TElement* k : CollectKontakte(c->Body->Children))
        EXPECT_EQ(static_cast<TText*>(k)->RoundedHeight(), 12);
    EXPECT_EQ(other->ValueLabel->RoundedHeight(), otherHeight);
    EXPECT_EQ(ed.UndoStack.size(), 1u);
}

// Every command that changes the page is one undo step: undo gives back the
// page exactly as it was, redo the changed one.
TEST_F(EditFixture, EveryPageCommandIsOneUndoStep)
{
    EditHooks().AskValue = [](const QString&, double start, double, double) { return std::optional<double>(150); };
    EditHooks().ChooseColor = [](TColor, std::vector<TColor>&) { return std::optional<TColor>(pf::clBlue); };
    QTemporaryDir dir;
    EditHooks().CustomColorsFile = dir.filePath(QStringLiteral("colors.dat"));
    G.GridSnapOn = 1;
    // The page as bytes, magnetic lines included, since the "new line" case changes nothing else.
    // Comparing bytes finds differences that a check of single fields would miss.
    auto bytes = [this] {
        pf::BinaryWriter w;
        ed.WriteElements(w, false);
        ed.WriteMagneticLines(w);
        return w.data();
    };
    // The page: a rectangle, a four-node polyline, a polygon and a component,
    // the first two selected unless a case chooses otherwise.
    auto build = [this] {
        // Each case starts with an empty stack, so the expected size is 1 whatever ran before.
        ed.ClearUndo();
        ed.Elements().clear();
        ed.Page().Lines = {};
        add(rect({100, 100, 200, 150}), true);
        // The second node lies off the grid at (403, 107). Otherwise "nodes to grid" would find
        // nothing to change.
        auto* line = static_cast<TPolyline*>(add(polyline({{300, 100}, {403, 107}, {400, 200}, {500, 200}}), true));
        line->EndStyle = 2;
        add(polygon({{600, 100}, {700, 100}, {650, 180}, {610, 170}}));
        add(fixtures::MakeResistor({800, 300}, QStringLiteral("R"), 1, QStringLiteral("1k")));
        showFrame();
    };
    // Selects one element by its index in build(): 0 rectangle, 1 line, 2 polygon, 3 component. A
    // node from 0 up also makes it the target of the node commands.
    auto only = [this](size_t i, int node = -1) {
        ed.DeselectAll();
        ed.Elements()[i]->SetSelected(true);
        showFrame();
        if (node >= 0) {
            ed.NodePopupElement = ed.Elements()[i].get();
            ed.NodePopupIndex = node;
        }
    };
    struct Case {
        const char* name;
        std::function<void()> select;
        std::function<void()> run;
    };
    // The selections are chosen so that something must change: the lowest element goes to the
    // front, and the polygon, with two elements below it, goes to the back.
    const Case cases[] = {
        {"rotate", {}, [this] { ed.RotateSelection(45); }},
        {"mirror h", {}, [this] { ed.MirrorSelectionH(); }},
        {"mirror v", {}, [this] { ed.MirrorSelectionV(); }},
        {"scale", {}, [this] { ed.ScaleDialog(); }},
        {"to front", [&] { only(0); }, [this] { ed.BringToFront(); }},
        {"to back", [&] { only(2); }, [this] { ed.SendToBack(); }},
        {"group", {}, [this] { ed.GroupSelection(); }},
        {"delete", {}, [this] { ed.DeleteSelection(); }},
        {"align", {}, [this] { ed.AlignSelection(3); }},
        {"pen width", {}, [this] { ed.SetSelectionPenWidth(9); }},
        {"colour", {}, [this] { ed.ColorizeSelection(); }},
        {"explode", [&] { only(3); }, [this] { ed.ExplodeComponent(); }},
        {"nudge", {}, [this] { ed.Tools().Nudge(1, false); }},
        {"delete node", [&] { only(1, 2); }, [this] { ed.DeleteNode(); }},
        {"split", [&] { only(1, 1); }, [this] { ed.SplitLine(); }},
        {"insert node", [&] { only(2, 0); }, [this] { ed.InsertNode(); }},
        {"nodes to grid", [&] { only(1, 0); }, [this] { ed.AlignNodesToGrid(); }},
        {"straighten", [&] { only(1, 0); }, [this] { ed.StraightenLine(); }},
        {"new line", {}, [this] { ed.Tools().AddVerticalLine(); }},
    };
    for (const Case& c : cases) {
        build();
        // An empty std::function throws when called, and {} in the table means that the selection
        // from build() is kept.
        if (c.select)
            c.select();
        // Taken after the selection has been made, so the comparison sees the command alone.
        const QByteArray before = bytes();
        c.run();
        const QByteArray after = bytes();
        // Guards the checks that follow: a command without effect would make undo and redo look
        // right for nothing.
        EXPECT_NE(after, before) << c.name << " changed nothing";
        EXPECT_EQ(ed.UndoStack.size(), 1u) << c.name;
        // A failed undo ends the whole test, since the comparisons after it would mean nothing; a
        // mere difference is reported and the next case still runs.
        ASSERT_TRUE(ed.Undo()) << c.name;
        EXPECT_EQ(bytes(), before) << c.name << ": undo";
        ASSERT_TRUE(ed.Redo()) << c.name;
        EXPECT_EQ(bytes(), after) << c.name << ": redo";
    }
}
