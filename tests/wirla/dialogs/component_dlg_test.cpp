// The component dialog: the values it reads and writes (headless), the
// change marks of a multi-edit, the contact list, the registry entry the
// page's component command opens, and its picture.
#include "platform/ui/message_box.h"
#include "wirla/gui_test_helpers.h"
#include "wirla/dialogs/component_dlg.h"
#include "wirla/page/editor.h"
#include "wirla/page/element_dialogs.h"
#include "wirla/dialogs/symbol_editor.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/component_values.h"
#include "wirla/elements/rechteck.h"
#include "wirla/elements/text_rect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace wirla;
using testgui::OutputDir;
using testgui::WhenModal;

namespace {

// Builds small components in memory and pushes values through three layers: the load and apply
// functions on TComponentValues, the TBauteilDlg widgets, and the element dialog that
// MakeElementDialog returns for a page. The modal tests queue their clicks with WhenModal before
// Execute, because Execute does not return until the dialog closes. The global G and the
// ContactListShown flag outlive a single dialog, so the fixture resets them. A component made here
// owns one rectangle and the requested contacts, named K0, K1 and so on with the texts 1, 2 and so
// on.
std::unique_ptr<TBauteil> component(const QString& ident, const QString& value, int contacts)
{
    auto c = std::make_unique<TBauteil>();
    auto r = std::make_unique<TRechteck>();
    r->SetRect({100, 100, 300, 220});
    c->Body->Children.push_back(std::move(r));
    for (int i = 0; i < contacts; ++i) {
        auto k = std::make_unique<TKontakt>();
        k->ContactName = QStringLiteral("K%1").arg(i);
        k->SetText(QStringLiteral("%1").arg(i + 1));
        k->SetPosition({float(120 + 80 * i), 230});
        c->Body->Children.push_back(std::move(k));
    }
    c->DesignatorLabel->SetText(ident);
    c->DesignatorLabel->SetPosition({100, 5});
    c->ValueLabel->SetText(value);
    c->ValueLabel->SetPosition({100, 40});
    c->LibraryCaption = QStringLiteral("Widerstand");
    c->PartsListText = QStringLiteral("1 %");
    return c;
}

// Gives each test the same start: global state reset, contact list folded, and the component
// dialog registered so that MakeElementDialog can find it.
class ComponentDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetState();
        // The flag is shared between dialogs and a click on B_Kontakte sets it, so without this
        // line one test's unfolded list could open unfolded in the next.
        ContactListShown() = false;
        RegisterComponentDialog();
    }
    void TearDown() override { ResetState(); }
};

// ---------------------------------------------------------------- headless

TEST_F(ComponentDlgTest, ValuesRoundTripAndTheIdentifierChangeIsReported)
{
    // One row is a component before the edit, the two values the dialog hands back, and what must
    // come out: the reported change and the text of the designator label.
    struct Case {
        bool autoBefore;
        const char* prefixBefore;
        int numberBefore;
        const char* labelBefore;
        bool autoAfter;
        const char* identifier;
        bool changed;
        const char* label;
    };
    // With numbering on, the label is the identifier followed by the number, so prefix C with
    // number 12 gives C12. A component that had no number yet keeps 0 and shows R0.
    const Case cases[] = {
        {false, "", 0, "R7", false, "R7", false, "R7"},      // nothing changed
        {false, "", 0, "R7", false, "R9", true, "R9"},       // a new text
        {true, "R", 12, "R12", true, "R", false, "R12"},     // the prefix stays
        {true, "R", 12, "R12", true, "C", true, "C12"},      // a new prefix: the caller renumbers
        {false, "", 0, "R7", true, "R", true, "R0"},         // numbering switched on
        {true, "R", 12, "R12", false, "R", false, "R"},      // switched off: the label shows the text
    };
    for (const Case& k : cases) {
        auto c = component(k.labelBefore, "10k", 0);
        c->AutoNumbering = k.autoBefore;
        c->DesignatorPrefix = k.prefixBefore;
        c->SetNumber(k.numberBefore);
        TComponentValues v = LoadComponentValues(*c, {});
        // The identifier field has two meanings: the bare prefix R while numbering is on, the
        // whole label R7 while it is off.
        EXPECT_EQ(v.Identifier, k.autoBefore ? k.prefixBefore : k.labelBefore);
        v.AutoNumbering = k.autoAfter;
        v.Identifier = k.identifier;
        // The result follows the identifier field and not the label: in the last row the label
        // goes from R12 to R, yet no change is reported because the field held R before and after.
        EXPECT_EQ(ApplyComponentValues(v, *c, {}), k.changed) << k.labelBefore << " -> " << k.identifier;
        EXPECT_EQ(c->DesignatorLabel->Text, k.label);
        EXPECT_EQ(c->ValueLabel->Text, "10k") << "the caller sets the value";
        EXPECT_EQ(c->LibraryCaption, "Widerstand");
        EXPECT_EQ(c->PartsListText, "1 %");
    }
}

TEST_F(ComponentDlgTest, TextsAreCutTo250Characters)
{
    auto c = component("R1", "1", 1);
    // The list holds pointers to contacts that the component still owns, so c has to outlive it.
    const auto contacts = CollectKontakte(c->Body->Children);
    TComponentValues v = LoadComponentValues(*c, contacts);
    // 400 characters lie above both limits checked below, so each text is really cut.
    const QString longText(400, u'x');
    v.Identifier = v.PartsListText = v.Caption = longText;
    v.Contacts[0] = {longText, longText};
    ApplyComponentValues(v, *c, contacts);
    EXPECT_EQ(c->DesignatorLabel->Text.size(), 250);
    EXPECT_EQ(c->PartsListText.size(), 250);
    EXPECT_EQ(c->LibraryCaption.size(), 250);
    // Contacts have a limit of their own, 255 for name and text; the 250 holds for the texts of
    // the component itself.
    EXPECT_EQ(static_cast<TKontakt*>(contacts[0])->ContactName.size(), 255);
    EXPECT_EQ(static_cast<TKontakt*>(contacts[0])->Text.size(), 255);
    // The value is not written by ApplyComponentValues, so its cut is checked through the separate
    // function.
    SetValueText(*c, longText);
    EXPECT_EQ(c->ValueLabel->Text.size(), 250);
}

TEST_F(ComponentDlgTest, ClearingTheParentFlagDetachesTheChildrenAndGivesANewId)
{
    auto parent = component("U1", "7400", 0);
    auto a = component("U1", "7400", 0), b = component("U1", "7400", 0);
    parent->IsParent = true;
    // The link has two sides, the parent's list and each child's Parent pointer, and both must be
    // set up here so that the test can see both being cleared. The list does not own a and b; the
    // unique pointers do.
    parent->Children = {a.get(), b.get()};
    a->SetParent(parent.get());
    b->SetParent(parent.get());
    // Remembered before the change, since applying the cleared flag replaces the id in place.
    const int32_t oldId = parent->Id;
    TComponentValues v = LoadComponentValues(*parent, {});
    EXPECT_TRUE(v.AcceptChildren);
    v.AcceptChildren = false;
    ApplyComponentValues(v, *parent, {});
    EXPECT_FALSE(parent->IsParent);
    EXPECT_TRUE(parent->Children.empty());
    EXPECT_NE(parent->Id, oldId);
    EXPECT_EQ(a->Parent, nullptr);
    EXPECT_EQ(b->Parent, nullptr);

    // A child shows no parent flag and never takes one, marked or not.
    auto child = component("U2", "7400", 0);
    auto p2 = component("U2", "7400", 0);
    // This is a contradictory state on purpose: marked as a parent while having a parent itself.
    // Loading must let the existing parent win and report false.
    child->IsParent = true;
    child->SetParent(p2.get());
    EXPECT_FALSE(LoadComponentValues(*child, {}).AcceptChildren);
    TComponentValues cv;
    cv.AcceptChildren = true;
    // The mark asks for the flag to be set, but a component with a parent refuses it.
    ApplyMarkedComponentValues(cv, MarkAcceptChildren, *child);
    EXPECT_FALSE(child->IsParent);
    child->IsParent = true;
    // The flag is not marked this time and still gets cleared, so applying any mark to a child
    // also restores the rule that a child is no parent.
    ApplyMarkedComponentValues(cv, MarkValue, *child);
    EXPECT_FALSE(child->IsParent);
    // p2 was declared later and is destroyed first, which would leave the child pointing at a dead
    // parent during its own destruction.
    child->SetParent(nullptr);
}

TEST_F(ComponentDlgTest, ContactRowsGoBackIntoTheContactsAndOntoTheClipboardAsLines)
{
    auto c = component("X1", "", 2);
    const auto contacts = CollectKontakte(c->Body->Children);
    // A copy and not a reference, because the contact itself is about to be changed.
    const pf::Font before = static_cast<TKontakt*>(contacts[1])->Font;
    // Rows and contacts are matched by position: row 1 goes into contacts[1], so both lists must
    // keep the same order.
    StoreContactRows({{"A", "GND"}, {"B", "VCC"}}, contacts);
    auto* k = static_cast<TKontakt*>(contacts[1]);
    EXPECT_EQ(k->ContactName, "B");
    EXPECT_EQ(k->Text, "VCC");
    EXPECT_EQ(k->Font.name, before.name);
    // Each row is name, tab, text and a carriage return with line feed, the last row included.
    EXPECT_EQ(ContactRowsText({{"A", "GND"}, {"B", "VCC"}}), "A\tGND\r\nB\tVCC\r\n");
}

// ------------------------------------------------------------------ dialog

TEST_F(ComponentDlgTest, CaptionsInThreeLanguages)
{
    struct Case {
        int language;
        const char* title;
        const char* parent;
        const char* editor;
        const char* clipboard;
    };
    for (const Case& k : {Case{0, "Bauteileigenschaften", "Parent (akzeptiere Childs)", "&Editor...", "Zwischenablage"},
                          Case{1, "Component properties", "Parent (accept childs)", "&Editor...", "Clipboard"},
                          Case{2, "Propriétés composants", "Parent (accept enfants)", "Editeur...", "Presse-papiers"}}) {
        TBauteilDlg dlg(k.language);
        // The expected texts are UTF-8 in the source, which matters for the accents of the French
        // title.
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(k.title));
        EXPECT_EQ(dlg.CB_AcceptChilds->text(), QString::fromUtf8(k.parent));
        EXPECT_EQ(dlg.B_Editor->text(), QString::fromUtf8(k.editor));
        EXPECT_EQ(dlg.B_Clipboard->text(), QString::fromUtf8(k.clipboard));
        EXPECT_FALSE(dlg.E_Wert->accessibleName().isEmpty());
    }
}

TEST_F(ComponentDlgTest, ChangeMarksOnlyWhileSeveralAreEdited)
{
    auto c = component("R1", "1k", 0);
    TBauteilDlg dlg(0);
    dlg.LoadFromComponent(*c);
    dlg.ResetChangeMarks();
    // QLineEdit sends textEdited for typing but not for setText, so the test emits it by hand to
    // stand for a user's key press. With MultiEdit still off it must leave no mark.
    emit dlg.E_Wert->textEdited(QStringLiteral("2k"));
    EXPECT_FALSE(dlg.AnyChangeMarked());
    dlg.MultiEdit = true;
    dlg.E_Wert->setText(QStringLiteral("2k"));
    emit dlg.E_Wert->textEdited(QStringLiteral("2k"));
    dlg.RB_Nachfragen->click();
    // Compared for equality, so a mark set by accident on some other field would fail here too.
    EXPECT_EQ(dlg.ChangeMarks(), uint32_t(MarkValue | MarkAskOnDrop));
    // A mark is visible as a background colour in the style sheet; resetting has to empty the
    // sheet again, as checked below.
    EXPECT_NE(dlg.E_Wert->styleSheet().indexOf("#a6caf0"), -1);
    dlg.ResetChangeMarks();
    EXPECT_FALSE(dlg.AnyChangeMarked());
    EXPECT_TRUE(dlg.E_Wert->styleSheet().isEmpty());
}

// Two selected components, only the value edited: only the value of both
// changes, through the registry entry the page's command opens.
TEST_F(ComponentDlgTest, MultiEditOfOnlyTheValueChangesOnlyTheValues)
{
    TEditor page;
    auto a = component("R1", "1k", 1), b = component("C4", "100n", 0);
    // The second component differs from the first in numbering, visibility and parts-list
    // settings, so a value that leaks over from the first one shows up in the checks at the end.
    b->AutoNumbering = true;
    b->DesignatorPrefix = QStringLiteral("C");
    b->SetNumber(4);
    b->ShowValue = false;
    b->InPartsList = false;
    auto dlg = MakeElementDialog(TDialogKind::Component, page);
    ASSERT_NE(dlg, nullptr);
    // The second argument says that several elements are selected, which arrives in the dialog as
    // MultiEdit.
    dlg->Fill(*a, true);
    WhenModal<TBauteilDlg>([](TBauteilDlg& d) {
        EXPECT_TRUE(d.MultiEdit);
        d.E_Wert->setText(QStringLiteral("4k7"));
        emit d.E_Wert->textEdited(QStringLiteral("4k7"));
        d.OKBtn->click();
    });
    ASSERT_TRUE(dlg->Execute());
    EXPECT_TRUE(dlg->ChangesForAll());
    // The component that filled the dialog takes the values through Apply, the others through
    // ApplyMarked, which writes just the marked fields. IdentifierChanged is asked after each,
    // since it speaks of the component applied last.
    dlg->Apply(*a);
    EXPECT_FALSE(dlg->IdentifierChanged());
    dlg->ApplyMarked(*b);
    EXPECT_FALSE(dlg->IdentifierChanged());
    EXPECT_FALSE(dlg->EditorAccepted());
    EXPECT_FALSE(dlg->ParentSettingChanged());
    EXPECT_EQ(a->ValueLabel->Text, "4k7");
    EXPECT_EQ(b->ValueLabel->Text, "4k7");
    EXPECT_EQ(a->DesignatorLabel->Text, "R1");
    EXPECT_EQ(b->DesignatorLabel->Text, "C4");
    EXPECT_TRUE(b->AutoNumbering);
    EXPECT_EQ(b->DesignatorPrefix, "C");
    // The flags without a mark keep what b had, although the dialog was filled from a.
    EXPECT_FALSE(b->ShowValue);
    EXPECT_FALSE(b->InPartsList);
    EXPECT_TRUE(b->ShowDesignator);
    EXPECT_EQ(b->LibraryCaption, "Widerstand");
    // The contact still has its text from component(), 1 for the first one, so Apply did not
    // disturb the contact list.
    EXPECT_EQ(static_cast<TKontakt*>(CollectKontakte(a->Body->Children)[0])->Text, "1");
}

TEST_F(ComponentDlgTest, ContactListFoldsClipboardAndCellEdit)
{
    auto c = component("R1", "1k", 2);
    TBauteilDlg dlg(1);
    // The contacts are handed over before loading, which turns them into the rows of the table.
    dlg.Contacts = CollectKontakte(c->Body->Children);
    dlg.LoadFromComponent(*c);
    ASSERT_EQ(dlg.SG_Kontakte->rowCount(), 2);
    // Column 0 is the contact's name and column 1 its text; contact 1 is therefore K1 with text 2.
    EXPECT_EQ(dlg.SG_Kontakte->item(1, 0)->text(), "K1");
    EXPECT_EQ(dlg.SG_Kontakte->item(1, 1)->text(), "2");
    EXPECT_TRUE(dlg.B_Kontakte->isEnabled());
    EXPECT_FALSE(dlg.ContactsUnfolded());
    dlg.B_Kontakte->click();
    EXPECT_TRUE(dlg.ContactsUnfolded());
    // The click also stores the state in the shared flag, which the next dialog reads when it is
    // shown.
    EXPECT_TRUE(ContactListShown());

    // The edit button works on the current cell, so the text column of the first row has to be
    // chosen first.
    dlg.SG_Kontakte->setCurrentCell(0, 1);
    // Stands in for the modal text editor. A table cell has no partial selection to pass on, hence
    // start 0 and length 0.
    dlg.EditExtendedText = [](const QString& text, int start, int length) -> std::optional<QString> {
        EXPECT_EQ(text, "1");
        EXPECT_EQ(start, 0);
        EXPECT_EQ(length, 0);
        return QStringLiteral("GND");
    };
    dlg.B_KontaktEdit->click();
    EXPECT_EQ(dlg.SG_Kontakte->item(0, 1)->text(), "GND");
    {
        // Answers the message box with OK so that the click returns, and records what was asked.
        // The block limits it to this one click.
        pf::ui::ScopedMsgResponder responder(pf::ui::Ok);
        dlg.B_Clipboard->click();
        ASSERT_EQ(responder.requests().size(), 1u);
        EXPECT_EQ(responder.requests()[0].text, "The contact data is now in the clipboard");
        EXPECT_EQ(responder.requests()[0].icon, pf::ui::MsgIcon::Information);
    }
    // GND is already on the clipboard although nothing has been applied yet, so the text comes
    // from the table's rows.
    EXPECT_EQ(QApplication::clipboard()->text(), "K0\tGND\r\nK1\t2\r\n");
    dlg.ApplyToComponent(*c);
    EXPECT_EQ(static_cast<TKontakt*>(dlg.Contacts[0])->Text, "GND");

    // Without contacts the list cannot unfold.
    auto bare = component("R2", "", 0);
    TBauteilDlg none(0);
    none.LoadFromComponent(*bare);
    EXPECT_FALSE(none.B_Kontakte->isEnabled());
    EXPECT_FALSE(none.SG_Kontakte->isEnabled());
    // The shared flag is still true from the click above, so showing this dialog would unfold the
    // list if the lack of contacts did not prevent it.
    none.show();
    EXPECT_FALSE(none.ContactsUnfolded());
    none.hide();
}

TEST_F(ComponentDlgTest, DotsButtonsEditTheFieldWithItsSelection)
{
    auto c = component("R1", "1k", 0);
    TBauteilDlg dlg(0);
    dlg.MultiEdit = true;
    dlg.LoadFromComponent(*c);
    // Selects the R of R1, which the editor callback must receive as start 0 and length 1.
    dlg.E_Bezeichner->setSelection(0, 1);
    dlg.EditExtendedText = [](const QString& text, int start, int length) -> std::optional<QString> {
        EXPECT_EQ(text, "R1");
        EXPECT_EQ(start, 0);
        EXPECT_EQ(length, 1);
        // The returned text replaces the whole field and not just the selected part.
        return QStringLiteral("<PARENT_ID>");
    };
    dlg.B_ExTextBez->click();
    EXPECT_EQ(dlg.E_Bezeichner->text(), "<PARENT_ID>");
    // A text that comes back from the editor counts as a user's change and is marked, without any
    // textEdited from the test.
    EXPECT_EQ(dlg.ChangeMarks(), uint32_t(MarkIdentifier));
    // No value means that the editor was cancelled, so the field keeps its text.
    dlg.EditExtendedText = [](const QString&, int, int) -> std::optional<QString> { return std::nullopt; };
    dlg.B_ExTextWert->click();
    EXPECT_EQ(dlg.E_Wert->text(), "1k");
}

// The editor button: the symbol editor opens on the component, and its OK
// closes the dialog at once with OK, the body stored and the dialog's
// values applied; Apply then sets only the value.
TEST_F(ComponentDlgTest, EditorAcceptedStoresTheBodyAndClosesTheDialog)
{
    QTemporaryDir dir;
    TEditor page;
    auto a = component("R1", "1k", 0);
    auto dlg = MakeElementDialog(TDialogKind::Component, page);
    dlg->Fill(*a, false);
    WhenModal<TBauteilDlg>([&dir](TBauteilDlg& d) {
        // Typed before the editor opens, because accepting the editor closes the dialog and leaves
        // no later chance to enter values.
        d.E_Wert->setText(QStringLiteral("22k"));
        d.E_Bezeichner->setText(QStringLiteral("R5"));
        d.MakeSymbolEditor = [&dir] {
            auto ed = std::make_unique<TBauteilEditor>(0, dir.path() + QStringLiteral("/data/"));
            // Ownership goes to the dialog with the return, so the timer keeps a plain pointer. As
            // the timer's context object, the editor also cancels the call if it is destroyed
            // first.
            TBauteilEditor* raw = ed.get();
            QTimer::singleShot(0, raw, [raw] {
                // Both globals are changed while the editor is open and must be back at 0 once the
                // dialog has closed.
                EXPECT_EQ(G.ShowContactNames, 1);
                EXPECT_EQ(G.InsertContext, 2);
                raw->AddContact();
                raw->CloseWithOk();
            });
            return ed;
        };
        d.B_Editor->click();
    });
    ASSERT_TRUE(dlg->Execute());
    EXPECT_TRUE(dlg->EditorAccepted());
    EXPECT_FALSE(dlg->ChangesForAll());
    EXPECT_EQ(G.ShowContactNames, 0);
    EXPECT_EQ(G.InsertContext, 0);
    dlg->Apply(*a);
    // The change from R1 to R5 must still be reported here, although the dialog closed early
    // through the editor.
    EXPECT_TRUE(dlg->IdentifierChanged());
    EXPECT_EQ(a->ValueLabel->Text, "22k");
    EXPECT_EQ(a->DesignatorLabel->Text, "R5");
    // Collected after Apply, because the body now holds what the editor stored; the component
    // started without contacts.
    const auto contacts = CollectKontakte(a->Body->Children);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(static_cast<TKontakt*>(contacts[0])->ContactName, "K0");
    EXPECT_EQ(static_cast<TKontakt*>(contacts[0])->Text, "0");
}

TEST_F(ComponentDlgTest, EditorCancelledClosesTheDialogWithCancel)
{
    QTemporaryDir dir;
    TEditor page;
    auto a = component("R1", "1k", 1);
    pf::BinaryWriter before;
    // The body is written out as bytes, so the comparison at the end covers everything that is
    // saved and not just a few chosen fields.
    WriteElements(before, a->Body->Children);
    auto dlg = MakeElementDialog(TDialogKind::Component, page);
    dlg->Fill(*a, false);
    // Has to exist before Execute: cancelling a changed symbol asks whether to save, and No
    // discards the changes.
    pf::ui::ScopedMsgResponder responder(pf::ui::No);
    WhenModal<TBauteilDlg>([&dir](TBauteilDlg& d) {
        d.MakeSymbolEditor = [&dir] {
            auto ed = std::make_unique<TBauteilEditor>(0, dir.path() + QStringLiteral("/data/"));
            TBauteilEditor* raw = ed.get();
            QTimer::singleShot(0, raw, [raw] {
                // Removing an element makes the symbol differ from the one loaded; this is the
                // change that the question is about.
                raw->SymbolPage->Elements().erase(raw->SymbolPage->Elements().begin());
                raw->CloseWithCancel();
            });
            return ed;
        };
        d.B_Editor->click();
    });
    EXPECT_FALSE(dlg->Execute());
    EXPECT_FALSE(dlg->EditorAccepted());
    ASSERT_EQ(responder.requests().size(), 1u);
    EXPECT_EQ(responder.requests()[0].text, QString::fromUtf8("Änderungen speichern?"));
    pf::BinaryWriter after;
    WriteElements(after, a->Body->Children);
    // The element was removed from the editor's page alone, so the component's own body is byte
    // for byte the same.
    EXPECT_EQ(after.data(), before.data());
}

// Look at <build>/test-output/wirla_component_dialog.png after a change of
// the dialog's layout.
TEST_F(ComponentDlgTest, ScreenshotOfTheDialog)
{
    auto c = component("R12", "4k7", 3);
    TBauteilDlg dlg(0);
    dlg.Contacts = CollectKontakte(c->Body->Children);
    dlg.MultiEdit = true;
    dlg.LoadFromComponent(*c);
    // Set before show, which reads the flag and unfolds the list.
    ContactListShown() = true;
    dlg.show();
    // Marks the value field so that the picture also shows a change mark.
    emit dlg.E_Wert->textEdited(QStringLiteral("4k7"));
    // Pending layout and paint events are worked off before the picture is taken.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(dlg.ContactsUnfolded());
    const QImage shot = dlg.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(OutputDir() + QStringLiteral("/wirla_component_dialog.png")));
    EXPECT_GT(shot.width(), shot.height());
    dlg.SetContactsUnfolded(false);
    // Folding hides the list; the window is then fitted to what is left so that the second picture
    // is narrower.
    dlg.adjustSize();
    const QImage folded = dlg.grab().toImage();
    EXPECT_TRUE(folded.save(OutputDir() + QStringLiteral("/wirla_component_dialog_folded.png")));
    EXPECT_LT(folded.width(), shot.width());
    dlg.hide();
}

}  // namespace
