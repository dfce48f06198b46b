// The library column over a fixture folder: listing, choosing, the commands
// on library pages and symbols, and what is written to disk at once.
#include "library_fixtures.h"

#include "platform/ui/message_box.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/state.h"
#include "wirla/library/library_panel.h"
#include "wirla/library/symbol_drop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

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

TEST_F(LibraryPanelTest, CtrlWheelStepsLibrariesAndTheZoomGoesBackToThePage)
{
    const double keptZoom = G.ZoomX;
    panel->CurrentPageZoom = [] { return 2.5; };
    auto wheel = [this](int dy, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton) {
        QWheelEvent ev(QPointF(20, 20), panel->View->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, dy), buttons, mods,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel->View, &ev);
    };
    G.ZoomX = G.ZoomY = 0.3;
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(chosenName(), "Transistoren");
    EXPECT_EQ(panel->Library.Symbols.size(), 7u);
    EXPECT_DOUBLE_EQ(G.ZoomX, 2.5);
    EXPECT_DOUBLE_EQ(G.ZoomY, 2.5);
    wheel(-120, Qt::ControlModifier);  // already the last
    EXPECT_EQ(chosenName(), "Transistoren");
    wheel(120, Qt::ControlModifier, Qt::LeftButton);  // a button held: nothing
    EXPECT_EQ(chosenName(), "Transistoren");
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(chosenName(), "Dioden");

    // Without Ctrl the symbols scroll by a fifth of the visible height.
    panel->SetColumns(1);
    QScrollBar* bar = panel->ScrollBox_Bibo->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    wheel(-120, Qt::NoModifier);
    const int fifth = panel->ScrollBox_Bibo->viewport()->height() / 5;
    EXPECT_EQ(bar->value(), std::min(fifth, bar->maximum()));
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(chosenName(), "Dioden");
    G.ZoomX = G.ZoomY = keptZoom;
}

TEST_F(LibraryPanelTest, ChildPopupAndTheHiddenLibraryMenu)
{
    TBibo& b = panel->Library;
    TBauteil* p = testlib::AddFamily(b.Elements(), b.Elements().begin(), 2);
    LinkComponents(b.Elements(), 0);
    b.RebuildSymbolList();
    panel->AdjustHeight();
    ASSERT_EQ(b.Symbols[0], p);
    const QRect cell = b.CellRect(0);
    auto move = [this](QPoint at) {
        QMouseEvent ev(QEvent::MouseMove, QPointF(at), panel->View->mapToGlobal(QPointF(at)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panel->View, &ev);
    };
    move(cell.center());
    EXPECT_TRUE(b.IsMarked(p));
    EXPECT_FALSE(panel->P_BiboChilds->isVisible());
    // On the marker in the bottom-right corner: beside the cell, as high as it.
    move(QPoint(cell.right() - 3, cell.bottom() - 3));
    ASSERT_TRUE(panel->P_BiboChilds->isVisible());
    EXPECT_EQ(panel->P_BiboChilds->pos(), panel->View->mapToGlobal(QPoint(cell.right() + 1, cell.top())));
    EXPECT_EQ(panel->P_BiboChilds->height(), b.CellHeight(0) + 1);
    panel->PB_BiboChilds->flush();
    QCoreApplication::processEvents();
    QImage pop(panel->P_BiboChilds->size(), QImage::Format_RGB32);
    pf::Canvas canvas(pop);
    EXPECT_EQ(panel->P_BiboChilds->width(), b.PaintChildPopup(canvas, pop.width(), pop.height()));
    if (const QString out = QString::fromLocal8Bit(qgetenv("BT_SCREENSHOT_DIR")); !out.isEmpty())
        pop.save(out + QStringLiteral("/library_child_popup.png"));
    // A symbol without children has no pop-up; leaving the panel hides it.
    move(b.CellRect(1).bottomRight() - QPoint(3, 3));
    EXPECT_FALSE(panel->P_BiboChilds->isVisible());
    move(QPoint(cell.right() - 3, cell.bottom() - 3));
    EXPECT_TRUE(panel->P_BiboChilds->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel->View, &leave);
    EXPECT_FALSE(panel->P_BiboChilds->isVisible());

    // The hidden main menu holds the panel's commands, before the help menu.
    QMainWindow window;
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&?"));
    QMenu* menu = AddLibraryMenu(window, *panel);
    ASSERT_EQ(window.menuBar()->actions().size(), 2);
    EXPECT_EQ(window.menuBar()->actions()[0], menu->menuAction());
    EXPECT_EQ(window.menuBar()->actions()[1], help->menuAction());
    EXPECT_FALSE(menu->menuAction()->isVisible());
    EXPECT_EQ(menu->title(), "&Library");
    EXPECT_TRUE(menu->actions().contains(panel->A_NewSymbol));
    EXPECT_TRUE(menu->actions().contains(panel->A_DeletePage));
    // Opening it refreshes what may run: a symbol is marked.
    panel->A_DeleteSymbol->setEnabled(false);
    emit menu->aboutToShow();
    EXPECT_TRUE(panel->A_DeleteSymbol->isEnabled());
    EXPECT_TRUE(panel->A_NewSymbol->isEnabled());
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
    // One column: rows as high as their symbols; names as hints: no captions.
    panel->SetColumns(1);
    panel->SetColumns(0);
    EXPECT_EQ(panel->Library.Columns, 1);
    if (!out.isEmpty())
        panel->RenderPanel().save(out + QStringLiteral("/library_panel_1_column.png"));
    panel->SetColumns(2);
    panel->SB_HintClick();
    EXPECT_TRUE(settings.BiboHint);
    if (!out.isEmpty())
        panel->RenderPanel().save(out + QStringLiteral("/library_panel_hints.png"));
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

// A page that takes the dragged symbol tells the panel, which erases the
// marker of a drop inside it; a page that refuses (a drawing runs) does not.
TEST_F(LibraryPanelTest, PageTakingTheDragErasesTheDropMarker)
{
    TBibo& b = panel->Library;
    b.SelectSymbol(1);
    const QByteArray stream = b.WriteMarked();
    ASSERT_FALSE(stream.isEmpty());
    const QRect marker(5, 5, 10, 10);

    TEditor busy;
    busy.DrawingInProgress = 1;
    panel->DropMarker = marker;
    EXPECT_FALSE(DragSymbolOver(busy, stream, {500, 500}, &b));
    EXPECT_EQ(panel->DropMarker, marker);

    TEditor page;
    EXPECT_TRUE(DragSymbolOver(page, stream, {500, 500}, &b));
    EXPECT_FALSE(panel->DropMarker.isValid());
    EXPECT_FALSE(page.Elements().empty());
    // Every further move over the page: still nothing left in the panel.
    panel->DropMarker = marker;
    EXPECT_TRUE(DragSymbolOver(page, stream, {800, 600}, &b));
    EXPECT_FALSE(panel->DropMarker.isValid());
    EndSymbolDrag(page, false);
    EXPECT_TRUE(page.Elements().empty());
    // A page as the source has nothing to erase.
    page.DragSourceMoved();

    // Over a page (a copy) the drag cursor is blank; inside the panel (a
    // move) it stays the ordinary one.
    QDrag drag(panel->View);
    SetPageDragCursor(drag);
    const QImage blank = drag.dragCursor(Qt::CopyAction).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(blank.isNull());
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            ASSERT_EQ(qAlpha(blank.pixel(x, y)), 0);
    EXPECT_TRUE(drag.dragCursor(Qt::MoveAction).isNull());
}

}  // namespace
}  // namespace wirla

namespace wirla {
namespace {

// The symbols fill the width the scroll box shows, also when the column got
// its size before it was shown (as when the main window docks it).
TEST_F(LibraryPanelTest, SymbolsFollowTheWidthOfTheScrollBox)
{
    TLibraryPanel late(1);
    late.Settings = &settings;
    late.ApplySettings(settings);
    late.resize(240, 500);
    late.show();
    QApplication::processEvents();
    const int shown = late.ScrollBox_Bibo->viewport()->width();
    EXPECT_GT(shown, 150);
    EXPECT_EQ(late.View->width(), shown);
    EXPECT_EQ(late.Library.PanelWidth, shown);

    panel->resize(300, 500);
    QApplication::processEvents();
    EXPECT_EQ(panel->View->width(), panel->ScrollBox_Bibo->viewport()->width());
}

}  // namespace
}  // namespace wirla

namespace wirla {
namespace {

// Damaged library files, cut short or with bytes changed, are listed,
// chosen, painted, marked and dragged without harm, and choosing one never
// writes to it.
TEST_F(LibraryPanelTest, DamagedLibraryFilesDoNoHarm)
{
    // A family (a parent with two child parts) and plain symbols.
    auto page = testlib::LibraryPage("Schaden", 3);
    testlib::AddFamily(page->Elements, page->Elements.end(), 2);
    const QString path = folder + "LIB3.LIB";
    SaveLibraryFile(path, *page);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    ASSERT_GT(good.size(), 100);

    std::vector<QByteArray> cases;
    for (qsizetype n = 0; n < good.size(); n += 9)
        cases.push_back(good.left(n));
    for (qsizetype at = 0; at < good.size(); at += 5)
        for (char v : {char(0xFF), char(0x80)}) {
            QByteArray b = good;
            b[at] = v;
            cases.push_back(b);
        }
    pf::ui::ScopedMsgResponder msgs;
    for (size_t i = 0; i < cases.size(); ++i) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(cases[i]);
        out.close();
        panel->ListLibraries();
        const int index = int(panel->LibraryFiles.indexOf(path));
        if (index < 0)
            continue;
        panel->CB_Bibo->setCurrentIndex(index);
        panel->CB_BiboChange();
        panel->View->repaintNow();
        TBibo& b = panel->Library;
        for (int s = 0; s < int(b.Symbols.size()); ++s) {
            b.SelectSymbol(s);
            (void)b.WriteMarked();
        }
        if (b.Symbols.size() > 1) {
            panel->UpdateChildPopup(int(b.Symbols.size()) - 1, b.CellRect(int(b.Symbols.size()) - 1).bottomRight());
            QImage pop(60, 40, QImage::Format_RGB32);
            pf::Canvas canvas(pop);
            (void)b.PaintChildPopup(canvas, pop.width(), pop.height());
        }
        QFile back(path);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        ASSERT_EQ(back.readAll(), cases[i]) << "case " << i;
    }
    panel->HideChildPopup();
}

}  // namespace
}  // namespace wirla
