// A symbol dragged from the library column of the main window and dropped on
// the page view: the page holds it, and the saved document shows it in
// wirla-harness dump. Runs offscreen and once more on an X server.
#include "library_fixtures.h"

#include "platform/ui/message_box.h"
#include "support/test_support.h"
#include "wirla/window/form1.h"
#include "wirla/library/library_panel.h"
#include "wirla/library/symbol_drop.h"
#include "wirla/page/page_tools.h"

#include "platform/ui/paint_box.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTemporaryDir>

namespace wirla {
namespace {

TEST(LibraryWindow, SymbolDroppedOnThePageIsPlacedAndSaved)
{
    // Declared first and so destroyed last: the folder is removed only after the form that works
    // in it is gone.
    QTemporaryDir dir;
    const QString data = dir.path() + "/data/";
    QDir().mkpath(data + "BIBO");
    // The library has to be on disk before the form and its panel exist, because the panel is
    // expected to list it without being told to reload.
    testlib::WriteLibrary(data + "BIBO", "LIB1.LIB", "Logik", 3);
    TForm1 form(data, 1);
    TLibraryPanel* panel = AttachLibraryPanel(form);
    form.resize(900, 600);
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(panel->CB_Bibo->currentText(), "Logik");
    ASSERT_EQ(panel->Library.Symbols.size(), 3u);
    EXPECT_GT(panel->width(), 100);

    // Set before the drop, because the expected centre below is computed with the zoom then in
    // force.
    form.CurrentPage->SetZoom(0.2f);
    panel->Library.SelectSymbol(1);
    // The events keep only a pointer to this object, so it has to outlive both of them.
    QMimeData mime;
    mime.setData(SymbolMimeType(), panel->Library.WriteMarked());
    const QPoint at(200, 150);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the handler's answer can be read from the event
    // right away.
    QApplication::sendEvent(form.PaintBox1, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.PaintBox1, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop ends once the drag has returned.
    EXPECT_TRUE(form.CurrentPage->Tools().DropInProgress());
    // Runs the queued end of the drop. The element list and its bounds are checked only after
    // this.
    QApplication::processEvents();
    EXPECT_FALSE(form.CurrentPage->Tools().DropInProgress());
    ASSERT_EQ(form.CurrentPage->Elements().size(), 1u);
    EXPECT_TRUE(form.DocumentModified);
    const TFloatRect b = form.CurrentPage->Elements()[0]->GetBounds(nullptr);
    // The event position counts from the corner of PaintBox1, while PixelToWorld takes pixels from
    // the page's origin. With an Origin of (20, 10), say, the pointer at (200, 150) becomes (180,
    // 140).
    const TFloatPoint world = form.CurrentPage->PixelToWorld(at - form.CurrentPage->Origin);
    // The symbol's centre may lie up to one grid step from the pointer on each axis.
    EXPECT_NEAR((b.Left + b.Right) / 2, world.X, form.CurrentPage->Page().GridStep);
    EXPECT_NEAR((b.Top + b.Bottom) / 2, world.Y, form.CurrentPage->Page().GridStep);

    // Anything else is refused by the page.
    QMimeData text;
    text.setText("x");
    QDragEnterEvent other(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.PaintBox1, &other);
    EXPECT_FALSE(other.isAccepted());

    const QString shots = QString::fromLocal8Bit(qgetenv("BT_SCREENSHOT_DIR"));
    if (!shots.isEmpty()) {
        // Changes the zoom, so it comes after the position checks.
        form.ZoomWholePage();
        QApplication::processEvents();
        form.RenderWindow().save(shots + "/wirla_window_with_library.png");
    }

    // The dropped symbol, still selected, copied back into the library.
    QAction* copy = form.findChild<QAction*>("BauteilBiboCopy");
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    EXPECT_EQ(panel->Library.Symbols.size(), 4u);
    // Read back from disk: the copy reaches the file without a separate save, 3 symbols plus 1.
    EXPECT_EQ(LoadLibraryFile(data + "BIBO/LIB1.LIB")->Elements.size(), 4u);

    const QString file = dir.path() + "/dropped.wry7";
    ASSERT_TRUE(form.SaveDocument(file, false, false, false));
    // A separate process reads the file, so the result depends on what was written and not on the
    // form's memory.
    const auto run = bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/wirla-harness"), {"dump", file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("component (")) << run.out.toStdString();
    if (!shots.isEmpty())
        bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/wirla-harness"),
                            {"render", file, shots + "/dropped_page.png", "--dpi", "50"});
    // Closing a modified document asks whether to save, and no responder is installed here to
    // answer.
    form.DocumentModified = false;
}

TEST(LibraryWindow, AFreshInstallationGetsItsLibraryFolders)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data/";
    // Installed before the form, so that messages shown while the form and panel are set up are
    // recorded too.
    pf::ui::ScopedMsgResponder msgs;
    TForm1 form(data, 1);
    TLibraryPanel* panel = AttachLibraryPanel(form);
    EXPECT_TRUE(msgs.requests().empty());
    EXPECT_TRUE(QDir(data + "BIBO/USER").exists());
    EXPECT_EQ(panel->CB_Bibo->count(), 0);
    // Stands in for the name prompt and must be set before the call that asks for a name.
    panel->ChooseName = [](const QString&) { return std::optional<QString>("Erste"); };
    panel->NeueSeiteerstellen();
    EXPECT_EQ(panel->CB_Bibo->currentText(), "Erste");
    // The chosen name is only the caption; the file gets a numbered name, LIB1.LIB in an empty
    // folder.
    EXPECT_TRUE(QFileInfo::exists(data + "BIBO/LIB1.LIB"));
}

}  // namespace
}  // namespace wirla
