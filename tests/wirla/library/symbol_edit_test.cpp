// Editing a library symbol: "Edit component..." opens the component dialog
// for the marked symbol, its editor button the symbol editor, and what the
// editor stored is written into the library file at once.
#include "library_fixtures.h"
#include "wirla/gui_test_helpers.h"

#include "wirla/editor/component_dlg.h"
#include "wirla/editor/element_dialogs.h"
#include "wirla/editor/symbol_editor.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/text_rect.h"
#include "wirla/library/library_files.h"
#include "wirla/library/library_panel.h"
#include "wirla/library/symbol_edit.h"

#include <gtest/gtest.h>

#include <QAction>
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
        panel->OnEditSymbol = [this](TElement* s) { return EditLibrarySymbol(panel->Library, s); };
        panel->Library.SelectSymbol(1);
    }
    void TearDown() override { ResetState(); }

    // The dialog opens its editor, which runs `script` and closes with OK.
    void editWithEditor(const std::function<void(TBauteilEditor&)>& script, const QString& value)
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
        panel->EditSymbol();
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

TEST_F(SymbolEditTest, NothingHappensForAMissingSymbolOrDialog)
{
    EXPECT_FALSE(EditLibrarySymbol(panel->Library, nullptr));
    ElementDialogs().erase(TDialogKind::Component);
    EXPECT_FALSE(EditLibrarySymbol(panel->Library, panel->Library.SelectedSymbol()));
}

}  // namespace
}  // namespace wirla
