// The symbol editor: the body of a component on its own page with the two
// placeholders and the origin marker, contacts added with the contact tool,
// undo, OK and Cancel, and what is stored back into the component.
#include "platform/scoped_value.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "wirla/gui_test_helpers.h"
#include "wirla/page/page_tools.h"
#include "wirla/dialogs/symbol_editor.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/rechteck.h"
#include "wirla/elements/text_rect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <cmath>

using namespace wirla;

namespace {

// A component whose body is a rectangle from (x, y), 20 x 12 mm, with
// `contacts` contacts and, when given, a free text of the body.
std::unique_ptr<TBauteil> component(float x, float y, int contacts, const QString& bodyText = {})
{
    auto c = std::make_unique<TBauteil>();
    auto r = std::make_unique<TRechteck>();
    // Lengths are in tenths of a millimetre: 200 by 120 here is the 20 x 12 mm named above.
    r->SetRect({x, y, x + 200, y + 120});
    c->Body->Children.push_back(std::move(r));
    for (int i = 0; i < contacts; ++i) {
        auto k = std::make_unique<TKontakt>();
        // The name (P1, P2) and the text (pin1, pin2) differ on purpose, so a test can tell which
        // of the two was stored back.
        k->ContactName = QStringLiteral("P%1").arg(i + 1);
        k->SetText(QStringLiteral("pin%1").arg(i + 1));
        k->SavedText = k->Text;
        // The contacts sit 10 units below the rectangle's bottom edge at y + 120, 80 units apart:
        // with x = 100 the first is at 120 and the second at 200.
        k->SetPosition({x + 20 + 80 * i, y + 130});
        c->Body->Children.push_back(std::move(k));
    }
    if (!bodyText.isEmpty()) {
        auto t = std::make_unique<TText>();
        t->SetText(bodyText);
        t->SetPosition({x + 20, y + 40});
        c->Body->Children.push_back(std::move(t));
    }
    // The two labels belong to the component and are not pushed into Body->Children, so neither
    // textsOf nor bodyBytes on the body sees them.
    c->DesignatorLabel->SetText(QStringLiteral("R7"));
    c->DesignatorLabel->SetPosition({x, y - 95});
    c->ValueLabel->SetText(QStringLiteral("10k"));
    c->ValueLabel->SetPosition({x, y - 60});
    return c;
}

// Looks at the top level of the list only. The pointers are borrowed from the list, so they must
// not be used after an element has been erased or replaced.
std::vector<TText*> textsOf(const TElementList& list)
{
    std::vector<TText*> out;
    for (const auto& e : list)
        if (e->Kind == kText)
            out.push_back(static_cast<TText*>(e.get()));
    return out;
}

// Serialises the body so that two states can be compared byte for byte, without a tolerance.
// Positions of the labels have to be checked separately.
QByteArray bodyBytes(const TBauteil& c)
{
    pf::BinaryWriter w;
    WriteElements(w, c.Body->Children);
    return w.data();
}

class SymbolEditorTest : public ::testing::Test {
protected:
    // G is shared by the whole program, so it is reset on both sides of a test; otherwise a
    // changed colour or flag would leak into the next one.
    void SetUp() override { ResetState(); }
    void TearDown() override { ResetState(); }

    // Languages are 0 German, 1 English and 2 French, as the expected texts below show. The
    // question about saving is replaced by a counter with a fixed answer, so no message box can
    // block a test. The callback captures the fixture, which therefore has to outlive the editor.
    std::unique_ptr<TBauteilEditor> make(int language)
    {
        auto ed = std::make_unique<TBauteilEditor>(language, dir.path() + QStringLiteral("/data/"));
        ed->AskSaveChanges = [this] {
            ++questions;
            return answerYes;
        };
        return ed;
    }

    QTemporaryDir dir;
    int questions = 0;
    bool answerYes = false;
};

TEST_F(SymbolEditorTest, TheWindowIsTheMainWindowConfiguredForOneSymbol)
{
    G.PageColor = 0x123456;  // a value the running program set
    auto ed = make(1);
    EXPECT_EQ(G.PageColor, 0x123456u) << "opening the editor must not reset the program's values";
    EXPECT_TRUE(ed->IsSymbolEditor);
    EXPECT_TRUE(ed->WillsteNeu());
    EXPECT_FALSE(ed->AutoSave());
    // The window is never shown in this test, so isVisible() would be false for every child
    // widget. isHidden() is true only for a widget that was hidden itself.
    EXPECT_TRUE(ed->Blatt_Tabs->isHidden());
    // An ASSERT, because front() on an empty list in the next check would be undefined behaviour.
    ASSERT_EQ(ed->Pages.size(), 1u);
    EXPECT_EQ(ed->SymbolPage, ed->Pages.front().get());
    ASSERT_NE(ed->TB_OK, nullptr);
    EXPECT_EQ(ed->TB_OK->toolTip(), "OK");
    EXPECT_EQ(ed->TB_Cancel->toolTip(), "Cancel");
    EXPECT_EQ(ed->TB_Kontakt->toolTip(), "Contact");
    EXPECT_EQ(ed->Bauteileditor1->title(), "&Component editor");
    EXPECT_EQ(ed->SpeichernundBeenden1->text(), "&Save and Close");
    EXPECT_EQ(ed->windowTitle(), "Component editor");
    for (const char* hidden : {"Datei1", "Blatt1", "Information1"}) {
        QMenu* m = ed->findChild<QMenu*>(QLatin1String(hidden));
        ASSERT_NE(m, nullptr) << hidden;
        // The visible flag of the menu's action does not depend on the window being shown, so it
        // can be read here directly.
        EXPECT_FALSE(m->menuAction()->isVisible()) << hidden;
    }
}

// An anchor plus origin offset off the grid: the marker stands on the
// nearest grid point, the body is shifted by the same rounding, and OK
// without a change stores the offset, the body and the labels as they were.
TEST_F(SymbolEditorTest, OffGridOriginSnapsAndStoresTheSameOffsetWhenNothingMoved)
{
    auto c = component(123.4f, 56.7f, 2);
    c->OriginOffset = {3.3f, -1.2f};
    c->SymbolGrid = 25;
    // Anchor and label corners are copied before loading, because StoreComponent later writes into
    // this same component and would overwrite the values to compare with.
    const TFloatPoint anchor = c->GetAnchor();
    const std::array<TFloatPoint, 4> ident = c->DesignatorLabel->Corners, value = c->ValueLabel->Corners;
    auto ed = make(0);
    ed->LoadComponent(*c, false);
    EXPECT_EQ(ed->SymbolPage->Page().GridStep, 25);
    EXPECT_EQ(ed->SymbolPage->SymbolEditorMode, 1);
    EXPECT_EQ(ed->SymbolPage->Page().PageWidth, 300);
    const TFloatPoint m = ed->OriginMarker.Position;
    // An exact comparison works here: multiples of 25 of this size have no rounding error in a
    // float, and a marker left between grid points would give a remainder.
    EXPECT_DOUBLE_EQ(std::fmod(double(m.X), 25.0), 0.0);
    EXPECT_DOUBLE_EQ(std::fmod(double(m.Y), 25.0), 0.0);
    // The body's top-left lies near 10 mm, 10 mm (less than a grid step off).
    const TFloatRect b = c->GetBounds(nullptr);
    // The bounds are in the component's own coordinates; adding Shift turns them into page
    // coordinates, where 100 units are the 10 mm.
    EXPECT_NEAR(b.Left + ed->Shift.X, 100, 25);
    EXPECT_NEAR(b.Top + ed->Shift.Y, 100, 25);
    // The marker is the component's reference point on the page.
    EXPECT_NEAR(m.X, anchor.X + 3.3f + ed->Shift.X, 1e-3);
    EXPECT_NEAR(m.Y, anchor.Y - 1.2f + ed->Shift.Y, 1e-3);

    {
        // Raises the flag for this block only and puts the old value back at its end. The contacts
        // then go through a relock with names switched on, and the store below must still bring
        // back their real texts.
        const pf::ScopedValue names(G.ShowContactNames, uint8_t(1));
        ed->RelockPlaceholders();
    }
    ed->StoreComponent(*c);
    EXPECT_NEAR(c->OriginOffset.X, 3.3f, 1e-3);
    EXPECT_NEAR(c->OriginOffset.Y, -1.2f, 1e-3);
    EXPECT_NEAR(c->GetAnchor().X, anchor.X, 1e-3);
    EXPECT_NEAR(c->GetAnchor().Y, anchor.Y, 1e-3);
    EXPECT_EQ(c->SymbolGrid, 25);
    for (int i = 0; i < 4; ++i) {
        // The corners have been through the shift to the page and back in float arithmetic, so
        // they are compared within 0.05 units, that is 0.005 mm, and not for equality.
        EXPECT_NEAR(c->DesignatorLabel->Corners[size_t(i)].X, ident[size_t(i)].X, 0.05) << i;
        EXPECT_NEAR(c->DesignatorLabel->Corners[size_t(i)].Y, ident[size_t(i)].Y, 0.05) << i;
        EXPECT_NEAR(c->ValueLabel->Corners[size_t(i)].X, value[size_t(i)].X, 0.05) << i;
        EXPECT_NEAR(c->ValueLabel->Corners[size_t(i)].Y, value[size_t(i)].Y, 0.05) << i;
    }
    // The labels keep their own texts; the contacts their real texts.
    EXPECT_EQ(c->DesignatorLabel->Text, "R7");
    EXPECT_EQ(c->ValueLabel->Text, "10k");
    const auto contacts = CollectKontakte(c->Body->Children);
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(static_cast<TKontakt*>(contacts[0])->Text, "pin1");
    EXPECT_EQ(static_cast<TKontakt*>(contacts[1])->ContactName, "P2");
}

TEST_F(SymbolEditorTest, TheOriginMarkerAndThePlaceholdersMoveTheStoredReferenceAndLabels)
{
    auto c = component(200, 200, 0);
    auto ed = make(0);
    ed->LoadComponent(*c, false);
    const TFloatPoint valueBefore = c->ValueLabel->Corners[0];
    // The helper sets no origin offset, so moving the marker by 50 must come back as an offset of
    // 50, 0. The value label has to follow its placeholder by 30, 10 alone: moving the marker must
    // not drag the labels along.
    ed->OriginMarker.Position.X += 50;
    ed->Placeholder(TPlaceholder::Value)->MoveBy({30, 10});
    ed->StoreComponent(*c);
    EXPECT_NEAR(c->OriginOffset.X, 50, 1e-3);
    EXPECT_NEAR(c->OriginOffset.Y, 0, 1e-3);
    EXPECT_NEAR(c->ValueLabel->Corners[0].X, valueBefore.X + 30, 0.05);
    EXPECT_NEAR(c->ValueLabel->Corners[0].Y, valueBefore.Y + 10, 0.05);
}

TEST_F(SymbolEditorTest, ContactToolNamesContactsByCountInEachLanguage)
{
    struct Case {
        int language;
        const char* first;
        const char* second;
    };
    // Numbering starts at zero with the count of contacts: on a body without contacts the first
    // gets number 0 and the second number 1. Only the letter depends on the language.
    for (const Case& k : {Case{0, "K0", "K1"}, Case{1, "C0", "C1"}, Case{2, "C0", "C1"}}) {
        auto c = component(100, 100, 0);
        auto ed = make(k.language);
        ed->LoadComponent(*c, false);
        {
            const pf::ScopedValue names(G.ShowContactNames, uint8_t(1));
            for (int i = 0; i < 2; ++i) {
                // The new contact is left selected, which is how the loop below finds it. The test
                // moves it itself instead of sending a mouse click.
                ed->AddContact();
                // Placed where the user would click it down.
                for (TElement* e : CollectKontakte(ed->SymbolPage->Elements()))
                    if (e->Selected)
                        e->MoveBy({float(300 + 100 * i), 500});
                // Ends the placing by hand, in place of the click that would finish it. The
                // selection has to be empty before the next pass, since a first contact still
                // selected there would be moved a second time, by 400, 500.
                ed->SymbolPage->Tools().Cancel();
                ed->SymbolPage->MovingSelection = 0;
                ed->SymbolPage->Tool = 0;
                ed->SymbolPage->DeselectAll();
            }
            const auto shown = CollectKontakte(ed->SymbolPage->Elements());
            ASSERT_EQ(shown.size(), 2u);
            // While the editor is open a contact shows its name in a frame.
            EXPECT_EQ(static_cast<TKontakt*>(shown[0])->DisplayText, k.first);
            EXPECT_TRUE(static_cast<TKontakt*>(shown[0])->Framed);
            EXPECT_EQ(static_cast<TKontakt*>(shown[0])->Font.height, G.ContactDefaultFont.Height);
        }
        // Storing happens after the names flag has gone back to its old value. Each contact then
        // carries both parts: the name with its letter, such as K0, and the bare number as its
        // text.
        ed->StoreComponent(*c);
        const auto stored = CollectKontakte(c->Body->Children);
        ASSERT_EQ(stored.size(), 2u) << k.language;
        EXPECT_EQ(static_cast<TKontakt*>(stored[0])->ContactName, k.first);
        EXPECT_EQ(static_cast<TKontakt*>(stored[0])->Text, "0");
        EXPECT_EQ(static_cast<TKontakt*>(stored[1])->ContactName, k.second);
        EXPECT_EQ(static_cast<TKontakt*>(stored[1])->Text, "1");
    }
}

// The placeholders are known by identity: after undo and redo exactly they
// are locked again, and a body text that reads like one stays in the body.
TEST_F(SymbolEditorTest, PlaceholdersStayLockedAfterUndoAndALookalikeBodyTextSurvivesOk)
{
    struct Case {
        int language;
        const char* ident;
        const char* value;
    };
    for (const Case& k : {Case{0, "[Bez]", "[Wert]"}, Case{1, "[ID]", "[Value]"}, Case{2, "[ID]", "[Valeur]"}}) {
        // The body gets a free text with the same wording as the value placeholder of this
        // language, so comparing texts could not tell the two apart.
        auto c = component(100, 100, 1, QString::fromLatin1(k.value));
        auto ed = make(k.language);
        ed->LoadComponent(*c, false);
        TEditor& page = *ed->SymbolPage;
        ASSERT_NE(ed->Placeholder(TPlaceholder::Identifier), nullptr);
        EXPECT_EQ(ed->Placeholder(TPlaceholder::Identifier)->Text, k.ident);
        EXPECT_EQ(ed->Placeholder(TPlaceholder::Value)->Text, k.value);

        // Each PushUndo records the state before the move that follows it, which gives two steps:
        // one for the undo and redo pair in the loop, and one still left for the direct Undo after
        // it.
        page.PushUndo();
        page.Elements().front()->MoveBy({50, 0});
        page.PushUndo();
        page.Elements().front()->MoveBy({50, 0});
        ed->UndoCommand();
        for (bool redo : {false, true}) {
            if (redo)
                ed->RedoCommand();
            // Both placeholders are looked up again after each step, so the test does not rely on
            // an element pointer surviving an undo or redo.
            TText* ident = ed->Placeholder(TPlaceholder::Identifier);
            TText* value = ed->Placeholder(TPlaceholder::Value);
            ASSERT_NE(ident, nullptr) << k.language << redo;
            ASSERT_NE(value, nullptr) << k.language << redo;
            EXPECT_EQ(ident->Locked, 1);
            EXPECT_EQ(value->Locked, 1);
            int lookalikes = 0;
            for (TText* t : textsOf(page.Elements()))
                if (t->Text == k.value && t != value) {
                    ++lookalikes;
                    EXPECT_EQ(t->Locked, 0) << "the body text is no placeholder";
                }
            EXPECT_EQ(lookalikes, 1);
        }
        // An undo straight through the stack, as the window's own command does.
        page.Undo();
        EXPECT_EQ(ed->Placeholder(TPlaceholder::Value)->Locked, 1);

        ed->StoreComponent(*c);
        const auto texts = textsOf(c->Body->Children);
        // Exactly one text also means that neither placeholder has slipped into the stored body.
        ASSERT_EQ(texts.size(), 1u) << "the body's own text must survive OK";
        EXPECT_EQ(texts[0]->Text, k.value);
    }
}

TEST_F(SymbolEditorTest, ACopiedPlaceholderIsAnOrdinaryText)
{
    auto c = component(100, 100, 0);
    auto ed = make(0);
    ed->LoadComponent(*c, false);
    TEditor& page = *ed->SymbolPage;
    page.DeselectAll();
    // The placeholder is the whole selection when the elements are written, which plays the part
    // of a copy; reading the same bytes back into the page is the paste.
    ed->Placeholder(TPlaceholder::Value)->SetSelected(true);
    pf::BinaryWriter w;
    page.WriteElements(w, true);
    pf::BinaryReader r{QByteArrayView(w.data())};
    page.ReadElements(r);
    // The pasted element is taken from the end of the list. It is moved 300 units down so that it
    // does not lie on top of the placeholder it came from.
    page.Elements().back()->MoveBy({0, 300});
    page.OnChange(&page);  // a paste ends with a change of the page
    TText* copy = static_cast<TText*>(page.Elements().back().get());
    EXPECT_EQ(copy->Locked, 0);
    EXPECT_FALSE(PlaceholderOf(*copy).has_value());
    // One round of undo and redo before storing, so the copy must remain an ordinary text through
    // that as well.
    page.PushUndo();
    page.Undo();
    page.Redo();
    ed->StoreComponent(*c);
    const auto texts = textsOf(c->Body->Children);
    // The copy goes into the body as its one text, while the placeholder it was made from stays
    // out.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text, "[Wert]");
}

// A placeholder copied out of the editor and pasted into a body later keeps
// its record's bytes; opening that body again must not take it for one.
TEST_F(SymbolEditorTest, AnEarlierCopyOfAPlaceholderInTheBodyStaysAText)
{
    auto first = component(100, 100, 0);
    auto ed = make(0);
    ed->LoadComponent(*first, false);
    pf::BinaryWriter w;
    // Saves the element directly instead of through the page's paste. The mark travels in the
    // record, so the loaded copy still counts as a placeholder, which the assertion below confirms
    // before the real check starts.
    ed->Placeholder(TPlaceholder::Value)->SaveToStream(w);
    auto copy = std::make_unique<TText>();
    pf::BinaryReader r{QByteArrayView(w.data())};
    copy->LoadFromStream(r);
    ASSERT_TRUE(PlaceholderOf(*copy).has_value());

    auto c = component(100, 100, 0);
    c->Body->Children.push_back(std::move(copy));
    auto second = make(0);
    second->LoadComponent(*c, false);
    // has_value() adds 0 or 1 for each element. The editor's own two give 2; a total of 3 would
    // mean that the old copy in the body had kept its mark.
    int placeholders = 0;
    for (const auto& e : second->SymbolPage->Elements())
        placeholders += PlaceholderOf(*e).has_value();
    EXPECT_EQ(placeholders, 2);
    second->StoreComponent(*c);
    const auto texts = textsOf(c->Body->Children);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text, "[Wert]");
}

TEST_F(SymbolEditorTest, CancelAsksToSaveInEachLanguageAndYesStores)
{
    struct Case {
        int language;
        const char* text;
    };
    for (const Case& k :
         {Case{0, "Änderungen speichern?"}, Case{1, "Save changes?"}, Case{2, "Sauvegarder changements ?"}}) {
        for (pf::ui::MsgButton answer : {pf::ui::No, pf::ui::Yes}) {
            auto c = component(100, 100, 0);
            // Built without make(), so that AskSaveChanges is not replaced and the real message
            // box is requested. The responder answers it and records what was asked.
            auto ed = std::make_unique<TBauteilEditor>(k.language, dir.path() + QStringLiteral("/data/"));
            ed->LoadComponent(*c, false);
            pf::ui::ScopedMsgResponder responder(answer);
            // Execute does not return until the window is closed, so the trigger is queued
            // beforehand and fires once the event loop runs. The editor as context object drops
            // the timer if the editor is destroyed first.
            QTimer::singleShot(0, ed.get(), [&] { ed->TB_Cancel->trigger(); });
            const bool ok = ed->Execute();
            ASSERT_EQ(responder.requests().size(), 1u);
            EXPECT_EQ(responder.requests()[0].text, QString::fromUtf8(k.text));
            EXPECT_EQ(responder.requests()[0].caption, "Wirla");
            EXPECT_EQ(responder.requests()[0].buttons, unsigned(pf::ui::Yes | pf::ui::No));
            EXPECT_EQ(responder.requests()[0].icon, pf::ui::MsgIcon::Question);
            // Both runs leave through Cancel; the answer alone decides the result, true for Yes
            // and false for No.
            EXPECT_EQ(ok, answer == pf::ui::Yes);
            EXPECT_FALSE(ed->isVisible());
        }
    }
}

TEST_F(SymbolEditorTest, OkClosesWithoutAQuestion)
{
    auto c = component(100, 100, 0);
    auto ed = make(0);
    ed->LoadComponent(*c, false);
    // Queued before Execute for the same reason as in the Cancel test. The counter installed by
    // make() then shows that closing this way asked nothing.
    QTimer::singleShot(0, ed.get(), [&] { ed->SpeichernundBeenden1->trigger(); });
    EXPECT_TRUE(ed->Execute());
    EXPECT_EQ(questions, 0);
}

TEST_F(SymbolEditorTest, RestoreGivesBackTheBodyExactly)
{
    auto c = component(123.4f, 56.7f, 2, QStringLiteral("x"));
    const QByteArray before = bodyBytes(*c);
    const auto ident = c->DesignatorLabel->Corners, value = c->ValueLabel->Corners;
    auto ed = make(0);
    ed->LoadComponent(*c, false);
    // The page is damaged on purpose. Handing its present elements back would lose one, so the
    // restore has to bring back the body as it was before loading.
    ed->SymbolPage->Elements().erase(ed->SymbolPage->Elements().begin());
    ed->RestoreComponent(*c);
    // Byte equality is stricter than the tolerances used after StoreComponent: even a rounding
    // difference from shifting the body to the page and back would fail here.
    EXPECT_EQ(bodyBytes(*c), before);
    // The labels never went onto the page: they stay where they were.
    EXPECT_EQ(c->DesignatorLabel->Corners, ident);
    EXPECT_EQ(c->ValueLabel->Corners, value);
}

TEST_F(SymbolEditorTest, TheOriginMarkerIsDraggedOntoTheGrid)
{
    auto c = component(100, 100, 1);
    auto ed = make(1);
    ed->resize(900, 650);
    ed->LoadComponent(*c, false);
    ed->show();
    // Several rounds of events let the window finish its layout before the page's origin and zoom
    // are read for the mouse positions.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ed->PaintBox1->flush();
    TEditor& page = *ed->SymbolPage;
    const TFloatPoint start = ed->OriginMarker.Position;
    const double z = page.Zoom();
    // Converts page units to paint box pixels: the page's origin plus the position times the zoom.
    auto device = [&](TFloatPoint p) {
        return QPointF(page.Origin.x() + p.X * z, page.Origin.y() + p.Y * z);
    };
    // sendEvent delivers at once, so the marker can be checked right after the last call. As in
    // Qt's own events, a move names no changed button but lists the held ones, and a release no
    // longer lists the button let go.
    auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent ev(type, p, ed->PaintBox1->mapToGlobal(p), b, held, Qt::NoModifier);
        QApplication::sendEvent(ed->PaintBox1, &ev);
    };
    const QPointF from = device(start);
    // The drag covers 23 by 41 page units, scaled to pixels. The marker has to end 20 and 40 units
    // from its start, on the grid and not under the pointer.
    const QPointF to = from + QPointF(23 * z, 41 * z);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    const TFloatPoint end = ed->OriginMarker.Position;
    EXPECT_NEAR(end.X, start.X + 20, 1e-3);
    EXPECT_NEAR(end.Y, start.Y + 40, 1e-3);
    // The four elements are the rectangle, one contact and the two placeholders. The marker is not
    // among them.
    EXPECT_EQ(page.Elements().size(), 4u) << "the press went to the marker, not to the page";
    ed->hide();
}

// Look at <build>/test-output/wirla_symbol_editor.png after a change of
// the window's layout.
TEST_F(SymbolEditorTest, ScreenshotOfTheEditorWindow)
{
    // The other languages too: look at wirla_symbol_editor_1.png and _2.png.
    for (const int language : {1, 2}) {
        auto c = component(100, 100, 2);
        auto ed = make(language);
        // Clears a maximised or full-screen state, so that the fixed size set next decides the
        // size of the picture.
        ed->setWindowState(Qt::WindowNoState);
        ed->resize(900, 650);
        ed->LoadComponent(*c, false);
        ed->show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        // save() returns false when the file cannot be written, so a missing output directory
        // fails the test too.
        EXPECT_TRUE(ed->RenderWindow().save(testgui::OutputDir() + QStringLiteral("/wirla_symbol_editor_%1.png").arg(language)));
        ed->hide();
    }
    ResetState();
    auto c = component(100, 100, 2);
    auto ed = make(0);
    ed->setWindowState(Qt::WindowNoState);
    ed->resize(900, 650);
    ed->LoadComponent(*c, false);
    // Raised before RelockPlaceholders and kept until the test ends, so that it holds for the
    // relock and for the rendering.
    const pf::ScopedValue names(G.ShowContactNames, uint8_t(1));
    ed->RelockPlaceholders();
    ed->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QImage shot = ed->RenderWindow();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(testgui::OutputDir() + QStringLiteral("/wirla_symbol_editor.png")));
    // The form-sheet colour marks the symbol page.
    const QRect view(ed->PaintBox1->mapTo(ed.get(), QPoint(0, 0)), ed->PaintBox1->size());
    const TColor bg = G.FormSheetColor;
    // A TColor has red in its lowest byte, then green, then blue: 0x0000FF is pure red. QColor
    // takes the three in that same order.
    const QColor want(int(bg & 0xFF), int(bg >> 8 & 0xFF), int(bg >> 16 & 0xFF));
    int hits = 0;
    // Samples every seventh pixel in both directions inside the paint box. A view of 700 x 500
    // pixels would give 100 x 72 = 7200 samples, so the limit of 100 leaves ample room for the
    // symbol and anything else drawn over the background.
    for (int y = view.top(); y < view.bottom(); y += 7)
        for (int x = view.left(); x < view.right(); x += 7)
            hits += shot.pixelColor(x, y) == want;
    EXPECT_GT(hits, 100);
    ed->hide();
}

}  // namespace
