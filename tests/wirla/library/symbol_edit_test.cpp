// Editing a library symbol: "Edit component..." opens the component dialog
// for the marked symbol, its editor button the symbol editor, and what the
// editor stored is written into the library file at once.
#include "library_fixtures.h"
#include "wirla/gui_test_helpers.h"

#include "wirla/dialogs/component_dlg.h"
#include "wirla/dialogs/symbol_editor.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/rechteck.h"
#include "wirla/elements/text_rect.h"
#include "wirla/library/library_files.h"
#include "wirla/library/library_panel.h"
#include "wirla/library/symbol_edit.h"
#include "wirla/page/element_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace wirla {
namespace {

class SymbolEditTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder, file;
    std::unique_ptr<TLibraryPanel> panel;
    TWirlaSettings settings;

    void SetUp() override
    {
        ResetState();
        RegisterComponentDialog();
        folder = dir.path() + "/BIBO/";
        QDir().mkpath(folder);
        file = testlib::WriteLibrary(folder, "LIB1.LIB", "Passiv", 3);
        settings.LibraryFolders = {{"Standard", folder}};
        panel = std::make_unique<TLibraryPanel>(0);
        panel->Settings = &settings;
        panel->resize(190, 500);
        panel->show();
        panel->ApplySettings(settings);
        panel->Library.SelectSymbol(1);
    }
    void TearDown() override
    {
        // Later tests of the library must not meet a dialog waiting for them.
        ElementDialogs().clear();
        ResetState();
    }

    TBauteil& symbol(int i) { return static_cast<TBauteil&>(*panel->Library.Symbols[size_t(i)]); }

    // The dialog opens its editor, which runs `script` and closes with OK.
    void editWithEditor(const std::function<void(TBauteilEditor&)>& script, const QString& value)
    {
        scriptEditor(script, value);
        panel->EditSymbol();
    }
    void scriptEditor(const std::function<void(TBauteilEditor&)>& script, const QString& value)
    {
        testgui::WhenModal<TBauteilDlg>([this, script, value](TBauteilDlg& d) {
            EXPECT_TRUE(d.LibrarySymbol);
            d.E_Wert->setText(value);
            d.MakeSymbolEditor = [this, script] {
                auto ed = std::make_unique<TBauteilEditor>(0, dir.path() + QStringLiteral("/data/"));
                TBauteilEditor* raw = ed.get();
                QTimer::singleShot(0, raw, [raw, script] {
                    script(*raw);
                    raw->CloseWithOk();
                });
                return ed;
            };
            d.B_Editor->click();
        });
    }
};

TEST_F(SymbolEditTest, TwoContactsAddedInTheEditorAreStoredAsK0AndK1InTheLibraryFile)
{
    panel->UpdateLibraryMenu();
    EXPECT_TRUE(panel->A_EditSymbol->isEnabled());
    editWithEditor(
        [](TBauteilEditor& ed) {
            for (int i = 0; i < 2; ++i) {
                ed.AddContact();
                for (TElement* e : CollectKontakte(ed.SymbolPage->Elements()))
                    if (e->Selected)
                        e->MoveBy({float(200 + 60 * i), 300});
                ed.SymbolPage->MovingSelection = 0;
                ed.SymbolPage->Tool = 0;
                ed.SymbolPage->DeselectAll();
            }
        },
        QStringLiteral("47k"));
    const std::unique_ptr<TPage> page = LoadLibraryFile(file);
    ASSERT_EQ(page->Elements.size(), 3u);
    ASSERT_EQ(page->Elements[1]->Kind, kBauteil);
    const auto& symbol = static_cast<const TBauteil&>(*page->Elements[1]);
    EXPECT_EQ(symbol.ValueLabel->Text, "47k");
    const auto contacts = CollectKontakte(symbol.Body->Children);
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(static_cast<TKontakt*>(contacts[0])->ContactName, "K0");
    EXPECT_EQ(static_cast<TKontakt*>(contacts[0])->Text, "0");
    EXPECT_EQ(static_cast<TKontakt*>(contacts[1])->ContactName, "K1");
    EXPECT_EQ(static_cast<TKontakt*>(contacts[1])->Text, "1");
    // The other symbols are as they were.
    EXPECT_TRUE(CollectKontakte(static_cast<const TBauteil&>(*page->Elements[0]).Body->Children).empty());
    // No temporary file is left beside the library.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"LIB1.LIB"});
}

TEST_F(SymbolEditTest, CancelInTheDialogLeavesTheLibraryFileAsItWas)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    testgui::WhenModal<TBauteilDlg>([](TBauteilDlg& d) {
        d.E_Wert->setText(QStringLiteral("changed"));
        d.CancelBtn->click();
    });
    panel->EditSymbol();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(SymbolEditTest, ASymbolWhoseBodyWasEmptiedLeavesTheLibrary)
{
    editWithEditor(
        [](TBauteilEditor& ed) {
            auto& list = ed.SymbolPage->Elements();
            std::erase_if(list, [](const std::unique_ptr<TElement>& e) { return !e->Locked; });
        },
        QStringLiteral("x"));
    EXPECT_EQ(panel->Library.Symbols.size(), 2u);
    EXPECT_EQ(LoadLibraryFile(file)->Elements.size(), 2u);
}

// The command runs for the chosen symbol alone: a component of the library
// that carries a selection flag is not edited with it.
TEST_F(SymbolEditTest, OnlyTheChosenSymbolIsEditedAndOkWithoutAChangeIsNoChange)
{
    // No repaint of the panel meanwhile: laying out moves the symbols.
    panel->hide();
    TBauteil& other = symbol(0);
    TBauteil& chosen = symbol(1);
    other.SetSelected(true);
    const QString otherValue = other.ValueLabel->Text;
    testgui::WhenModal<TBauteilDlg>([](TBauteilDlg& d) {
        EXPECT_FALSE(d.MultiEdit);
        EXPECT_TRUE(d.LibrarySymbol);
        d.OKBtn->click();
    });
    EXPECT_FALSE(EditLibrarySymbol(panel->Library, &chosen));

    testgui::WhenModal<TBauteilDlg>([](TBauteilDlg& d) {
        d.E_Wert->setText(QStringLiteral("220R"));
        d.OKBtn->click();
    });
    EXPECT_TRUE(EditLibrarySymbol(panel->Library, &chosen));
    EXPECT_EQ(chosen.ValueLabel->Text, QStringLiteral("220R"));
    EXPECT_EQ(other.ValueLabel->Text, otherValue);
    EXPECT_TRUE(chosen.SelectedInLibrary) << "still the panel's chosen symbol";
    EXPECT_FALSE(chosen.Selected);
    EXPECT_TRUE(panel->Library.UndoStack.empty()) << "the panel keeps no history";
    EXPECT_TRUE(panel->Library.PreChangeSnapshot.isEmpty());
}

// A library symbol numbered automatically takes the highest number of its
// prefix in the library, without adding one.
TEST_F(SymbolEditTest, NumberingInTheLibraryAddsNoOne)
{
    panel->hide();
    TBauteil& other = symbol(0);
    other.AutoNumbering = true;
    other.DesignatorPrefix = QStringLiteral("R");
    other.SetNumber(4);
    testgui::WhenModal<TBauteilDlg>([](TBauteilDlg& d) {
        d.E_Bezeichner->setText(QStringLiteral("R"));
        d.RB_AutoNum->setChecked(true);
        d.OKBtn->click();
    });
    ASSERT_TRUE(EditLibrarySymbol(panel->Library, &symbol(1)));
    EXPECT_EQ(symbol(1).Number, 4);
    EXPECT_EQ(symbol(1).DesignatorLabel->Text, QStringLiteral("R4"));
}

// The emptied symbol leaves the panel's list and marks at once; its child
// part stays in the library as a symbol of its own.
TEST_F(SymbolEditTest, AnEmptiedSymbolLeavesNoMarkOrCellBehind)
{
    panel->hide();
    TBauteil& parent = symbol(1);
    TBauteil& child = symbol(2);
    parent.IsParent = true;
    child.SetParent(&parent);
    parent.Children.push_back(&child);
    panel->Library.RebuildSymbolList();
    ASSERT_EQ(panel->Library.Symbols.size(), 2u);
    panel->Library.SelectSymbol(1);
    TElement* going = &parent;
    scriptEditor(
        [](TBauteilEditor& ed) {
            std::erase_if(ed.SymbolPage->Elements(), [](const std::unique_ptr<TElement>& e) { return !e->Locked; });
        },
        QStringLiteral("x"));
    ASSERT_TRUE(EditLibrarySymbol(panel->Library, going));
    EXPECT_EQ(panel->Library.Elements().size(), 2u);
    EXPECT_FALSE(panel->Library.IsMarked(going));
    ASSERT_EQ(panel->Library.Symbols.size(), 2u);
    EXPECT_EQ(panel->Library.Symbols[1], &child);
    EXPECT_EQ(child.Parent, nullptr);
}

// "New component..." makes a component of a 20 mm square and opens its
// dialog; the library file gets the new symbol at once, even after Cancel.
TEST_F(SymbolEditTest, NewSymbolIsASquareComponentWithItsDialog)
{
    panel->Library.Elements()[0]->SetSelected(true);
    testgui::WhenModal<TBauteilDlg>([](TBauteilDlg& d) {
        EXPECT_FALSE(d.MultiEdit);
        EXPECT_TRUE(d.LibrarySymbol);
        d.E_Bezeichner->setText(QStringLiteral("U"));
        d.RB_AutoNum->setChecked(true);
        d.E_Wert->setText(QStringLiteral("LM358"));
        d.E_Beschreibung->setText(QStringLiteral("Dual op amp"));
        d.OKBtn->click();
    });
    panel->NewSymbol();
    std::unique_ptr<TPage> page = LoadLibraryFile(file);
    ASSERT_EQ(page->Elements.size(), 4u);
    ASSERT_EQ(page->Elements[3]->Kind, kBauteil);
    const auto& made = static_cast<const TBauteil&>(*page->Elements[3]);
    EXPECT_EQ(made.ValueLabel->Text, QStringLiteral("LM358"));
    EXPECT_EQ(made.DesignatorLabel->Text, QStringLiteral("U0"));
    EXPECT_EQ(made.LibraryCaption, QStringLiteral("Dual op amp"));
    ASSERT_EQ(made.Body->Children.size(), 1u);
    EXPECT_EQ(made.Body->Children[0]->Kind, kRechteck);
    // A 20 mm square (the panel has moved it into its cell since), the value
    // label 6 mm above it.
    const TFloatRect body = made.Body->Children[0]->GetBounds(nullptr);
    EXPECT_NEAR(body.Right - body.Left, 200, 1e-3);
    EXPECT_NEAR(body.Bottom - body.Top, 200, 1e-3);
    EXPECT_NEAR(made.ValueLabel->Corners[0].Y, body.Top - 60, 1e-3);
    for (const auto& e : panel->Library.Elements())
        EXPECT_FALSE(e->Selected);
    EXPECT_EQ(panel->Library.SelectedSymbol(), nullptr);
    EXPECT_TRUE(panel->Library.UndoStack.empty());

    testgui::WhenModal<TBauteilDlg>([](TBauteilDlg& d) { d.CancelBtn->click(); });
    panel->NewSymbol();
    EXPECT_EQ(LoadLibraryFile(file)->Elements.size(), 5u);
    EXPECT_EQ(panel->Library.Symbols.size(), 5u);
}

TEST_F(SymbolEditTest, NothingHappensForAMissingSymbolOrDialog)
{
    EXPECT_FALSE(EditLibrarySymbol(panel->Library, nullptr));
    // An element that is not the library's.
    TBauteil stranger;
    EXPECT_FALSE(EditLibrarySymbol(panel->Library, &stranger));
    ElementDialogs().erase(TDialogKind::Component);
    EXPECT_FALSE(EditLibrarySymbol(panel->Library, panel->Library.SelectedSymbol()));
}

}  // namespace
}  // namespace wirla
