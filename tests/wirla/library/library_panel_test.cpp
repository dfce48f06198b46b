// The library column over a fixture folder: listing, choosing, the commands
// on library pages and symbols, and what is written to disk at once.
#include "library_fixtures.h"

#include "platform/ui/message_box.h"
#include "wirla/elements/geometry.h"
#include "wirla/library/library_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace wirla {
namespace {

class LibraryPanelTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<TLibraryPanel> panel;
    TWirlaSettings settings;

    void SetUp() override
    {
        folder = dir.path() + "/BIBO/";
        QDir().mkpath(folder);
        testlib::WriteLibrary(folder, "LIB1.LIB", "Transistoren", 7);
        testlib::WriteLibrary(folder, "LIB2.LIB", "Dioden", 5);
        settings.LibraryFolders = {{"Standard", folder}, {"Fehlt", dir.path() + "/missing/"}};
        settings.BiboColumns = 2;
        panel = std::make_unique<TLibraryPanel>(1);
        panel->Settings = &settings;
        panel->resize(190, 500);
        panel->show();
        panel->ApplySettings(settings);
    }
    QString chosenName() const { return panel->CB_Bibo->currentText(); }
};

TEST_F(LibraryPanelTest, ListsByNameAndLoadsTheChosenLibrary)
{
    ASSERT_EQ(panel->CB_Bibo->count(), 2);
    EXPECT_EQ(panel->CB_Bibo->itemText(0), "Dioden");
    EXPECT_EQ(chosenName(), "Dioden");
    EXPECT_EQ(panel->Library.Symbols.size(), 5u);
    panel->SB_BiboSeiteDownClick();
    EXPECT_EQ(panel->Library.Symbols.size(), 7u);
    panel->SB_BiboSeiteDownClick();  // already the last
    EXPECT_EQ(chosenName(), "Transistoren");
    EXPECT_EQ(settings.ActiveLibrary, 1);
}

TEST_F(LibraryPanelTest, ScreenshotsInTwoAndThreeColumns)
{
    panel->SB_BiboSeiteDownClick();
    const QString out = QString::fromLocal8Bit(qgetenv("BT_SCREENSHOT_DIR"));
    for (int columns : {2, 3}) {
        panel->SetColumns(columns);
        const QImage shot = panel->RenderPanel();
        ASSERT_FALSE(shot.isNull());
        // The separators of the columns are black where they cross the grid.
        const int w = panel->Library.CellWidth();
        const QPoint inView = panel->View->mapTo(panel.get(), QPoint(w, 5));
        EXPECT_EQ(shot.pixel(inView) & 0xFFFFFF, 0u) << columns;
        if (!out.isEmpty())
            shot.save(out + QStringLiteral("/library_panel_%1_columns.png").arg(columns));
    }
    panel->SetColumns(11);
    EXPECT_EQ(panel->Library.Columns, 3);
    EXPECT_EQ(settings.BiboColumns, 3);
}

TEST_F(LibraryPanelTest, NewLibraryPageNextToLib1AndLib2IsLib3)
{
    panel->ChooseName = [](const QString& text) {
        EXPECT_EQ(text, "New entry");
        return std::optional<QString>("Ätzteile");
    };
    panel->NeueSeiteerstellen();
    EXPECT_TRUE(QFileInfo::exists(folder + "LIB3.LIB"));
    EXPECT_EQ(ReadLibraryName(folder + "LIB3.LIB"), QString("Ätzteile"));
    EXPECT_EQ(chosenName(), QString("Ätzteile"));
    EXPECT_TRUE(panel->LibraryReady());
    EXPECT_TRUE(panel->Library.Symbols.empty());
    // Cancel changes nothing.
    panel->ChooseName = [](const QString&) { return std::optional<QString>(); };
    panel->NeueSeiteerstellen();
    EXPECT_FALSE(QFileInfo::exists(folder + "LIB4.LIB"));
}

TEST_F(LibraryPanelTest, CopyAndRenameLibraryPages)
{
    panel->ChooseName = [](const QString&) { return std::optional<QString>("Dioden 2"); };
    panel->BibliothekSeitekopieren();
    EXPECT_EQ(ReadLibraryName(folder + "LIB3.LIB"), "Dioden 2");
    EXPECT_EQ(panel->Library.Symbols.size(), 5u);
    EXPECT_EQ(ReadLibraryName(folder + "LIB2.LIB"), "Dioden");
    // Renamed to the name of another library: the renamed one stays chosen.
    panel->ChooseName = [](const QString&) { return std::optional<QString>("Transistoren"); };
    panel->Seiteumbenennen();
    EXPECT_EQ(ReadLibraryName(folder + "LIB3.LIB"), "Transistoren");
    EXPECT_EQ(panel->LibraryFiles[panel->CB_Bibo->currentIndex()], folder + "LIB3.LIB");
}

TEST_F(LibraryPanelTest, ReorderAndSymbolCommandsAreSavedAtOnce)
{
    const QString path = folder + "LIB2.LIB";
    auto names = [&] {
        auto page = LoadLibraryFile(path);
        std::vector<float> lefts;
        for (auto& e : page->Elements)
            lefts.push_back(e->GetBounds(nullptr).Right - e->GetBounds(nullptr).Left);
        return lefts;
    };
    const auto before = names();
    panel->Library.SelectSymbol(3);
    panel->MoveMarkedTo(0);
    const auto after = names();
    ASSERT_EQ(after.size(), 5u);
    EXPECT_FLOAT_EQ(after[0], before[3]);
    EXPECT_FLOAT_EQ(after[1], before[0]);

    panel->CopySymbol();
    EXPECT_EQ(names().size(), 6u);
    {
        pf::ui::ScopedMsgResponder cancel(pf::ui::Cancel);
        panel->DeleteSymbol();
    }
    EXPECT_EQ(names().size(), 6u);
    {
        pf::ui::ScopedMsgResponder ok(pf::ui::Ok);
        panel->DeleteSymbol();
        ASSERT_EQ(ok.requests().size(), 1u);
        EXPECT_EQ(ok.requests()[0].text, "Delete component from the library?");
    }
    EXPECT_EQ(names().size(), 5u);
    panel->NewSymbol();
    EXPECT_EQ(names().size(), 6u);
}

TEST_F(LibraryPanelTest, VanishedFileLoadsTheFirstLibraryInstead)
{
    panel->SB_BiboSeiteDownClick();
    QFile::remove(folder + "LIB1.LIB");  // "Transistoren", chosen
    pf::ui::ScopedMsgResponder msgs;
    panel->CB_BiboChange();
    ASSERT_EQ(msgs.requests().size(), 1u);
    EXPECT_EQ(msgs.requests()[0].text, "The selected library file can not be found.");
    // The first library is chosen and loaded: its symbols are on show, and
    // a symbol command writes them back, not an empty page.
    EXPECT_EQ(chosenName(), "Dioden");
    EXPECT_TRUE(panel->LibraryReady());
    EXPECT_EQ(panel->Library.Symbols.size(), 5u);
    panel->CopySymbol();
    EXPECT_EQ(LoadLibraryFile(folder + "LIB2.LIB")->Elements.size(), 5u);  // nothing marked: nothing copied

    // The last file gone too: nothing is chosen and nothing may write.
    QFile::remove(folder + "LIB2.LIB");
    panel->CB_BiboChange();
    EXPECT_FALSE(panel->LibraryReady());
    panel->UpdateLibraryMenu();
    EXPECT_FALSE(panel->A_NewSymbol->isEnabled());
    EXPECT_FALSE(panel->A_DeletePage->isEnabled());
    EXPECT_TRUE(panel->A_NewPage->isEnabled());
    EXPECT_FALSE(panel->SaveLibrary());
    EXPECT_FALSE(QFileInfo::exists(folder + "LIB2.LIB"));
}

TEST_F(LibraryPanelTest, MissingFolderAndUnreadableFiles)
{
    {
        pf::ui::ScopedMsgResponder msgs;
        panel->SelectLibraryFolder(1);
        ASSERT_EQ(msgs.requests().size(), 1u);
        EXPECT_EQ(msgs.requests()[0].text, "The library-folder \"" + dir.path() + "/missing/\" does not exist.");
    }
    EXPECT_EQ(panel->CB_Bibo->count(), 0);
    panel->UpdateLibraryMenu();
    EXPECT_FALSE(panel->A_NewPage->isEnabled());
    EXPECT_FALSE(panel->A_NewSymbol->isEnabled());

    QFile bad(folder + "LIB9.LIB");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("WIRLA");
    bad.close();
    pf::ui::ScopedMsgResponder msgs;
    panel->SelectLibraryFolder(0);
    EXPECT_EQ(panel->CB_Bibo->count(), 2);
    ASSERT_EQ(msgs.requests().size(), 1u);
    EXPECT_TRUE(msgs.requests()[0].text.contains("LIB9.LIB"));
}

TEST_F(LibraryPanelTest, DeletingLibraryPages)
{
    pf::ui::ScopedMsgResponder yes(pf::ui::Yes);
    panel->SB_BiboSeiteDownClick();
    panel->Seitelschen();
    EXPECT_FALSE(QFileInfo::exists(folder + "LIB1.LIB"));
    EXPECT_EQ(panel->CB_Bibo->count(), 1);
    EXPECT_EQ(chosenName(), "Dioden");
    EXPECT_TRUE(panel->LibraryReady());
    // The last one is refused.
    panel->Seitelschen();
    EXPECT_TRUE(QFileInfo::exists(folder + "LIB2.LIB"));
    EXPECT_EQ(yes.requests().back().text, "You can not delete the last page of the library.");
}

TEST_F(LibraryPanelTest, AFailedDeleteKeepsThePage)
{
    testlib::WriteLibrary(folder, "LIB3.LIB", "Zener", 1);
    panel->ListLibraries();
    panel->CB_Bibo->setCurrentIndex(2);
    panel->CB_BiboChange();
    ASSERT_EQ(chosenName(), "Zener");
    // The file is replaced by a folder of that name meanwhile: it cannot be removed as a file.
    QFile::remove(folder + "LIB3.LIB");
    QDir().mkpath(folder + "LIB3.LIB/x");
    pf::ui::ScopedMsgResponder yes(pf::ui::Yes);
    panel->Seitelschen();
    EXPECT_EQ(panel->CB_Bibo->count(), 3);
    EXPECT_EQ(chosenName(), "Zener");
    EXPECT_TRUE(yes.requests().back().text.contains("can not be deleted"));
}

}  // namespace
}  // namespace wirla

namespace wirla {
namespace {

TEST_F(LibraryPanelTest, ScrolledDownTheLastCellsArePainted)
{
    testlib::WriteLibrary(folder, "LIB3.LIB", "Zzz lang", 40);
    panel->ListLibraries();
    panel->CB_Bibo->setCurrentIndex(2);
    panel->CB_BiboChange();
    ASSERT_EQ(panel->Library.Symbols.size(), 40u);
    QScrollBar* bar = panel->ScrollBox_Bibo->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const QImage shot = panel->RenderPanel();
    // The last symbol's cell, in panel coordinates: its rectangle is drawn.
    const QRect cell = panel->Library.CellRect(39);
    const QRect inPanel(panel->View->mapTo(panel.get(), cell.topLeft()), cell.size());
    int dark = 0;
    for (int y = std::max(0, inPanel.top() + 2); y < std::min(shot.height(), inPanel.bottom() - 2); ++y)
        for (int x = inPanel.left() + 2; x < inPanel.right() - 2; ++x)
            dark += (shot.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(dark, 20);
}

}  // namespace
}  // namespace wirla
