// Workflows of the assembled program, driven as a user drives them: real
// menu items and tool buttons, mouse and key events with their modifiers on
// the page view, the dialogs answered while they are shown; no hook is set
// by the test. Each ends at what the user sees or what is saved.
#include "wirla/app/attach_all.h"
#include "wirla/window/form1.h"
#include "wirla/page/page_tools.h"
#include "wirla/dialogs/settings_dialog.h"
#include "wirla/dialogs/special_form_dialog.h"
#include "wirla/dialogs/ex_text_dialog.h"
#include "wirla/dialogs/text_dialogs.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/document.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/text_rect.h"
#include "wirla/gui_test_helpers.h"

#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "shared/scroll_box_ex.h"
#include "support/test_support.h"
#include "tools/wirla_text_fixtures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace wirla {
namespace {

using testgui::WhenModal;

// Each test runs against a window built over its own temporary data folder. SetUp makes the
// folder; a test that needs settings writes them before start(), which builds, attaches and shows
// the form, and only after that do page(), view() and the mouse helpers have something to work on.
// Tests think in page points, view() turns these into view pixels, and the click and drag helpers
// let the event queue run, so a check can follow at once. A dialog handler is armed with WhenModal
// before the action that opens the dialog. Settings are checked both on the form and in G, which
// lives outside it.
class Workflow : public ::testing::Test {
protected:
    // Declared before the form, so that on destruction the form goes first and its folder
    // afterwards.
    QTemporaryDir dir;
    QString data;
    std::unique_ptr<TForm1> form;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash is needed: file names are appended straight to this string, as in
        // writeSettings().
        data = dir.filePath(QStringLiteral("data/"));
        QDir().mkpath(data);
    }
    // A test may already have reset the form to look at what it left on disk; a second reset does
    // nothing.
    void TearDown() override { form.reset(); }

    // The settings file the program finds at start.
    void writeSettings(const QByteArray& general)
    {
        // Callers pass bare key=value lines, each ending in CR LF; the section header is put in
        // front here. This has to happen before start().
        bt_test::writeAll(data + QStringLiteral("WIRLA70.INI"), "[General]\r\n" + general);
    }
    // The program as `main` builds it, shown.
    void start()
    {
        // Language 1 is English; AttachAll must follow before the window is shown, since it adds
        // the parts that the tool buttons and menus lead to.
        form = std::make_unique<TForm1>(data, 1);
        AttachAll(*form);
        form->resize(1100, 800);
        form->show();
        // The page is painted once the start-up delay is over.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->CurrentPage->PaintLocked; }, 5000));
        // With the whole page in view, the page points used by the tests map to pixels that the
        // mouse can reach.
        form->ZoomWholePage();
        settle();
    }
    static void settle()
    {
        // Handling one event can post others, such as a repaint after a change, so the queue is
        // run three times rather than once.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Looked up anew on each call, so it follows the form's current page. Valid only after
    // start().
    TEditor& page() { return *form->CurrentPage; }
    // A document of these pages, written and opened the way the user opens one.
    void openDocument(std::vector<TElementList> pages)
    {
        // The elements are turned into file bytes and read back, so pointers taken before this
        // call do not lead to the objects in the form. Fetch those with element() afterwards.
        TDocument doc;
        for (size_t i = 0; i < pages.size(); ++i) {
            auto p = std::make_unique<TPage>();
            p->PageName = QStringLiteral("Blatt %1").arg(i + 1);
            p->Elements = std::move(pages[i]);
            doc.Pages.push_back(std::move(p));
        }
        const QString file = dir.filePath(QStringLiteral("opened.wry7"));
        bt_test::writeAll(file, WriteDocument(doc, TContainerKind::Document));
        ASSERT_TRUE(form->OpenFile(file));
        settle();
        form->ZoomWholePage();
        settle();
    }
    // A page holding a text at `textAt` and a line, opened.
    void openTextAndLine(TFloatPoint textAt, std::vector<TFloatPoint> points)
    {
        // The order is relied on by the callers: the text is element 0 and the line element 1.
        std::vector<TElementList> pages(1);
        pages[0].push_back(fixtures::MakeText(QStringLiteral("Label"), textAt, 40));
        auto line = std::make_unique<TPolyline>();
        line->ApplyDefaults();
        line->Points = std::move(points);
        pages[0].push_back(std::move(line));
        openDocument(std::move(pages));
    }
    // A wrong index throws from at() and a wrong type throws from the reference cast, so a
    // mistaken test stops here instead of working on the wrong object.
    template <typename T>
    T& element(size_t i, size_t pageIndex = 0)
    {
        return dynamic_cast<T&>(*form->Pages[pageIndex]->Elements().at(i));
    }
    // The view pixel of a page point.
    QPoint view(TFloatPoint p) { return page().WorldToPixel(p) + page().Origin; }

    // widgetForAction returns null for an action that is not on the bar asked, so modeButton() and
    // toolButton() cannot stand in for one another. click() fails on such a null.
    QWidget* modeButton(const char* name) { return form->TB_Modus->widgetForAction(form->Act(QLatin1String(name))); }
    QWidget* toolButton(const char* name) { return form->ToolBar1->widgetForAction(form->Act(QLatin1String(name))); }
    void click(QWidget* w, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, mods);
        settle();
    }
    // A left drag on the page view from a to b (view pixels).
    void drag(QPoint a, QPoint b, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* v = form->PaintBox1;
        // The pointer is brought to the start first, as with a real mouse, so the press does not
        // come from a place the view has never seen.
        hover(a);
        QTest::mousePress(v, Qt::LeftButton, mods, a);
        // The modifiers stay held while the pointer moves.
        for (int i = 1; i <= 4; ++i) {
            // Four equal steps, the last one exactly on b. For a drag 120 pixels down they lie 30,
            // 60, 90 and 120 below a, so the release adds no further movement.
            const QPointF p = a + (b - a) * i / 4;
            // Built by hand because QTest::mouseMove takes no modifiers. For a move, Qt expects
            // NoButton as the cause and the held button in the button state.
            QMouseEvent move(QEvent::MouseMove, p, v->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
            QApplication::sendEvent(v, &move);
        }
        QTest::mouseRelease(v, Qt::LeftButton, mods, b);
        settle();
    }
    void clickPage(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        hover(at);
        QTest::mouseClick(form->PaintBox1, Qt::LeftButton, mods, at);
        settle();
    }
    // The pointer over the view without a button.
    void hover(QPoint at)
    {
        // Unlike the moves in drag(), the button state is empty too, so the view cannot take this
        // for dragging.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), form->PaintBox1->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form->PaintBox1, &move);
    }
    QImage viewPixels()
    {
        // Pending painting is brought into the picture before it is read. The copy keeps its
        // contents when the view paints again, which a before-and-after comparison needs.
        form->PaintBox1->flush();
        return form->PaintBox1->pixels().image().copy();
    }
};

// ---------------------------------------------------------------- special form

TEST_F(Workflow, TheSpecialFormToolOpensItsDialogAndDrawsTheShapeChosen)
{
    start();
    // A table of four columns and two rows with cell labels.
    bool asked = false;
    // Armed before the click, because the click returns only when the dialog has been closed;
    // afterwards there would be nothing left to answer.
    WhenModal<TVieleckDlg>([&](TVieleckDlg& d) {
        asked = true;
        // Index 2 is the table tab; the star further down uses index 1.
        d.PageControl->setCurrentIndex(2);
        d.SE_TabSpalten->setValue(4);
        d.SE_TabZeilen->setValue(2);
        d.CB_TabText->setChecked(true);
        d.accept();
    });
    click(modeButton("TB_Vieleck"));
    ASSERT_TRUE(asked) << "choosing the tool opens the special-form dialog";
    EXPECT_EQ(page().Tool, ToolSpecialShape);
    // Accepting the dialog only chooses the shape. The drag gives it its place and size.
    drag(view({200, 200}), view({1000, 600}));
    ASSERT_EQ(page().Elements().size(), 1u);
    auto* table = dynamic_cast<TGruppe*>(page().Elements()[0].get());
    ASSERT_TRUE(table) << "a table is a group";
    // The frame, three column and one row lines, eight cell labels.
    ASSERT_EQ(table->Children.size(), 13u);
    QStringList labels;
    for (const auto& c : table->Children)
        if (c->Kind == kText)
            labels << static_cast<TText&>(*c).Text;
    // The letter counts columns and the digit rows. The list also fixes the order of the children:
    // down one column, then on to the next.
    EXPECT_EQ(labels, (QStringList{"A1", "A2", "B1", "B2", "C1", "C2", "D1", "D2"}));
    const TFloatRect b = table->GetBounds(nullptr);
    // The corners pass through whole view pixels on their way to the page, so the edges are
    // compared within 10 page units.
    EXPECT_NEAR(b.Left, 200, 10);
    EXPECT_NEAR(b.Right, 1000, 10);

    // A seven-pointed star drawn as a line: the outline closes on itself.
    page().DeselectAll();
    WhenModal<TVieleckDlg>([&](TVieleckDlg& d) {
        d.PageControl->setCurrentIndex(1);
        d.SE_SternZacken->setValue(7);
        d.RB_SternLinie->setChecked(true);
        d.accept();
    });
    click(modeButton("TB_Vieleck"));
    drag(view({1200, 200}), view({1800, 800}));
    ASSERT_EQ(page().Elements().size(), 2u);
    ASSERT_EQ(page().Elements()[1]->Kind, kPolyline);
    const auto& star = static_cast<TPolyline&>(*page().Elements()[1]).Points;
    // Seven tips and seven inner corners make 14 points, and the first is repeated at the end to
    // close the line: 15.
    ASSERT_EQ(star.size(), 15u);
    EXPECT_EQ(star.front().X, star.back().X);
    EXPECT_EQ(star.front().Y, star.back().Y);

    // Cancel: no special shape, the selection tool again.
    WhenModal<TVieleckDlg>([](TVieleckDlg& d) { d.reject(); });
    click(modeButton("TB_Vieleck"));
    EXPECT_EQ(page().Tool, ToolSelect);
    EXPECT_TRUE(form->Act(QStringLiteral("TB_Standard"))->isChecked());

    // The table is saved as drawn.
    const QString file = dir.filePath(QStringLiteral("shapes.wry7"));
    // Stays in force to the end of the test, so a question raised by saving gets "No" instead of
    // blocking.
    pf::ui::ScopedMsgResponder no(pf::ui::No);
    ASSERT_TRUE(form->SaveDocument(file, false, false, false));
    // A separate program reads the file, so the check rests on what was written and not on the
    // form's memory. The star holds no text, so the eight text lines come from the table's labels.
    const auto run = bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/wirla-harness"), {QStringLiteral("dump"), file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count(QStringLiteral("      text ")), 8) << run.out.toStdString();
}

// ------------------------------------------------------------ text frame live

TEST_F(Workflow, TypingInTheTextFrameDialogChangesTheFrameOnThePageAtOnce)
{
    start();
    click(modeButton("TB_TextRect"));
    bool changedBeforeOk = false;
    QStringList linesWhileOpen;
    // The drag below opens this dialog and returns once it is accepted. What is seen meanwhile is
    // kept in the two variables above and checked afterwards.
    WhenModal<TTextRectDlg>([&](TTextRectDlg& d) {
        // Lets the page paint the new frame first; otherwise its first appearance could count as a
        // change made by typing.
        QApplication::processEvents();
        const QImage before = viewPixels();
        // With everything selected, the typed text replaces what the memo held, so the frame must
        // end up with exactly one line.
        d.Memo1->selectAll();
        QTest::keyClicks(d.Memo1, QStringLiteral("Netzteil 12 V"));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QImage after = viewPixels();
        // Any colour difference counts, but more than 50 pixels must differ, so a few stray ones
        // do not pass for text.
        changedBeforeOk = bt_test::differingPixels(before, after, 0) > 50;
        // The frame is already the page's last element while the dialog is open. Were it not, the
        // list would stay empty and the check after the drag would fail.
        auto* frame = dynamic_cast<TTextRect*>(form->CurrentPage->Elements().back().get());
        if (frame)
            linesWhileOpen = frame->Lines;
        d.accept();
    });
    drag(view({300, 300}), view({1500, 700}));
    EXPECT_EQ(linesWhileOpen, QStringList{QStringLiteral("Netzteil 12 V")});
    EXPECT_TRUE(changedBeforeOk) << "the page shows the typed text while the dialog is open";
    ASSERT_EQ(page().Elements().size(), 1u);
    EXPECT_EQ(static_cast<TTextRect&>(*page().Elements()[0]).Lines, QStringList{QStringLiteral("Netzteil 12 V")});
}

// -------------------------------------------------------- parent/child in tabs

TEST_F(Workflow, AHighlightedFamilyShowsItsPagesInBlueTabs)
{
    start();
    // A parent on the first page, its child on the second, a third page without either.
    std::vector<TElementList> pages(3);
    auto parent = fixtures::MakeResistor({800, 800}, QStringLiteral("U"), 1, QStringLiteral("7400"));
    parent->IsParent = true;
    auto child = fixtures::MakeResistor({800, 800}, QStringLiteral("U"), 1, QString());
    // The child is tied to its parent by Id, which has to be read before the parent is moved into
    // its page.
    child->ParentId = parent->Id;
    pages[0].push_back(std::move(parent));
    pages[1].push_back(std::move(child));
    openDocument(std::move(pages));
    ASSERT_EQ(form->CurrentIndex(), 0);
    TBauteil* parentPtr = &element<TBauteil>(0);
    // Only ParentId was set above; the pointer checked here comes from reading the file, and it
    // reaches across pages.
    ASSERT_EQ(element<TBauteil>(0, 1).Parent, parentPtr) << "linked on reading";

    // Parent/child colouring on with its tool button, then a click on the parent.
    click(toolButton("TB_ShowParentChild"));
    ASSERT_TRUE(G.ParentChildColouring);
    // Aiming at the middle of the body's bounds makes the click hit the part without relying on
    // fixed coordinates.
    const TFloatRect body = parentPtr->Body->GetBounds(nullptr);
    clickPage(view({(body.Left + body.Right) / 2, (body.Top + body.Bottom) / 2}));
    ASSERT_TRUE(parentPtr->Selected);
    EXPECT_EQ(form->Blatt_Tabs->tabTextColor(0), QColor(Qt::blue));
    EXPECT_EQ(form->Blatt_Tabs->tabTextColor(1), QColor(Qt::blue)) << "the child's page";
    // The page without family members must stay black, or colouring all tabs alike would pass.
    EXPECT_EQ(form->Blatt_Tabs->tabTextColor(2), QColor(Qt::black));
    if (const QString shots = QString::fromLocal8Bit(qgetenv("BT_SCREENSHOT_DIR")); !shots.isEmpty()) {
        form->RenderWindow().save(shots + QStringLiteral("/wirla_family_tabs.png"));
        form->SaveDocument(shots + QStringLiteral("/family.wry7"), false, false, false);
    }

    // A click on the empty page takes the highlight away.
    clickPage(view({3000, 2000}));
    EXPECT_FALSE(parentPtr->Selected);
    EXPECT_EQ(form->Blatt_Tabs->tabTextColor(1), QColor(Qt::black));

    // With the colouring off, no tab is blue whatever is selected.
    clickPage(view({(body.Left + body.Right) / 2, (body.Top + body.Bottom) / 2}));
    // The part is selected again first, so that switching the button off is the only thing that
    // can turn the tab black.
    EXPECT_EQ(form->Blatt_Tabs->tabTextColor(1), QColor(Qt::blue));
    click(toolButton("TB_ShowParentChild"));
    EXPECT_FALSE(G.ParentChildColouring);
    EXPECT_EQ(form->Blatt_Tabs->tabTextColor(1), QColor(Qt::black));
}

// --------------------------------------------------------------- Shift

TEST_F(Workflow, ShiftKeepsTextsUprightWhenRotatingAndMirrorsTheirLetters)
{
    start();
    openTextAndLine({500, 500}, {{400, 700}, {900, 700}});
    auto& text = element<TText>(0);
    auto& poly = element<TPolyline>(1);
    // Copies, while text and poly are references to the live elements; the later comparisons need
    // the state before any turning.
    const auto corners = text.Corners;
    const auto points = poly.Points;

    form->Act(QStringLiteral("Allesmarkieren1"))->trigger();
    settle();
    ASSERT_TRUE(text.Selected && poly.Selected);
    ASSERT_TRUE(form->Act(QStringLiteral("TB_Rotieren"))->isEnabled());
    // Rotate by 90° with Shift held: the line turns, the text keeps its box.
    click(toolButton("TB_Rotieren"), Qt::ShiftModifier);
    EXPECT_NE(poly.Points, points) << "the drawing turns";
    // Exact equality means more than upright: the corners have neither turned nor moved with the
    // line.
    EXPECT_EQ(text.Corners, corners) << "the text stays upright";
    // Without Shift the text turns with it.
    click(toolButton("TB_Rotieren"));
    EXPECT_NE(text.Corners, corners);

    // Mirroring with Shift mirrors the letters; without, the text stays readable.
    ASSERT_FALSE(text.IsMirrored());
    // The steps build on one another: a plain mirror leaves IsMirrored false, the next with Shift
    // makes it true, and the top-bottom one with Shift makes it false again.
    click(toolButton("TB_SpiegelnH"));
    EXPECT_FALSE(text.IsMirrored());
    click(toolButton("TB_SpiegelnH"), Qt::ShiftModifier);
    EXPECT_TRUE(text.IsMirrored());
    // Top-bottom with Shift mirrors the letters once more.
    click(toolButton("TB_SpiegelnV"), Qt::ShiftModifier);
    EXPECT_FALSE(text.IsMirrored()) << "mirrored twice is readable again";
}

// The same rule as for the rotate button, but reached through the page tools' mouse handling,
// where Shift has to count while the drag is under way.
TEST_F(Workflow, ShiftHeldWhileTurningTheSelectionWithItsHandlesKeepsTextsUpright)
{
    start();
    openTextAndLine({800, 800}, {{700, 1000}, {1500, 1000}});
    auto& text = element<TText>(0);
    auto& poly = element<TPolyline>(1);
    const auto corners = text.Corners;
    const auto points = poly.Points;

    form->Act(QStringLiteral("Allesmarkieren1"))->trigger();
    settle();
    // A click on the selection shows the rotate handles; the top-left one turns it.
    TPageTools& tools = page().Tools();
    // Halfway along the line, which runs from 700 to 1500 at height 1000, so the click surely
    // meets a selected element.
    const QPoint onLine = view({1100, 1000});
    clickPage(onLine);
    ASSERT_TRUE(tools.RotateShearMode);
    // The click must switch the handles without dropping the selection; otherwise the drag would
    // turn just one element or none.
    ASSERT_TRUE(poly.Selected && text.Selected);
    // The frame is in page points, so its corner goes through view() before the mouse can use it.
    // It is copied because turning may change the original.
    const TFloatRect frame = tools.Frame.Bounds;
    const QPoint corner = view({frame.Left, frame.Top});
    drag(corner, corner + QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_NE(poly.Points, points) << "the drawing turns";
    EXPECT_EQ(text.Corners, corners) << "the text stays upright";
}

// ---------------------------------------------------------- status bar settings

TEST_F(Workflow, TheStatusBarShowsTheSettingsFileFromTheStart)
{
    // Angles are kept in tenths of a degree: 150 is shown as 15° and 300 as 30°. Grid snap, both
    // angles and the parent/child switch differ from the defaults checked in the next test, so a
    // bar showing defaults fails.
    writeSettings("RasterFang=0\r\nGummiband=0\r\nAnschlussFang=0\r\nWinkelFang=150\r\nDrehWinkelFang=300\r\n"
                  "ShowParentChild=1\r\n");
    start();
    EXPECT_FALSE(form->SB_Rasterfang->isChecked());
    EXPECT_FALSE(form->SB_Gummiband->isChecked());
    EXPECT_FALSE(form->SB_AnschlussFang->isChecked());
    EXPECT_EQ(form->SB_Winkelfang->text(), QStringLiteral("15°"));
    EXPECT_EQ(form->SB_Drehwinkelfang->text(), QStringLiteral("30°"));
    EXPECT_TRUE(form->Act(QStringLiteral("TB_ShowParentChild"))->isChecked());
    EXPECT_TRUE(G.ParentChildColouring);
    // One click turns a switch on, and the page snaps as the bar says.
    click(form->SB_Rasterfang);
    // Button and G must change together. Had the file reached only one of them at the start, the
    // first click would leave them opposite.
    EXPECT_TRUE(form->SB_Rasterfang->isChecked());
    EXPECT_TRUE(G.GridSnapOn);
    click(form->SB_Gummiband);
    EXPECT_TRUE(G.RubberBandMode);
    // The parent/child button's first click turns the colouring off.
    click(toolButton("TB_ShowParentChild"));
    EXPECT_FALSE(G.ParentChildColouring);
}

TEST_F(Workflow, WithoutASettingsFileTheRotationSnapShowsWhatIsUsed)
{
    start();
    // The value in use and the text on the bar are checked side by side: 150 tenths must read 15°.
    EXPECT_EQ(G.RotateAngleSnap, 150);
    EXPECT_EQ(form->SB_Drehwinkelfang->text(), QStringLiteral("15°"));
    EXPECT_EQ(form->SB_Winkelfang->text(), QStringLiteral("45°"));
    EXPECT_TRUE(form->SB_Rasterfang->isChecked());
    EXPECT_FALSE(form->Act(QStringLiteral("TB_ShowParentChild"))->isChecked());
}

// --------------------------------------------------------------- pictures

TEST_F(Workflow, InsertPictureOpensInTheLastPictureFolderAndRemembersTheNewOne)
{
    const QString first = dir.filePath(QStringLiteral("fotos"));
    const QString second = dir.filePath(QStringLiteral("scans"));
    QDir().mkpath(first);
    QDir().mkpath(second);
    QImage pic(40, 20, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(second + QStringLiteral("/plan.bmp"), "BMP"));
    // The setting carries a trailing slash, while absolutePath() in the check below gives the
    // folder without one.
    writeSettings("Bitmap_Verz=" + first.toUtf8() + "/\r\n");
    start();

    QString shownFolder;
    WhenModal<QFileDialog>([&](QFileDialog& d) {
        shownFolder = d.directory().absolutePath();
        // The full path takes the dialog out of the folder it opened in, which is what makes a new
        // folder to remember.
        d.selectFile(second + QStringLiteral("/plan.bmp"));
        // accept() is protected in QFileDialog but public in QDialog. The call through the base is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog&>(d).accept();
    });
    form->Act(QStringLiteral("Bildeinfgen1"))->trigger();
    settle();
    EXPECT_EQ(shownFolder, first);
    ASSERT_EQ(page().Elements().size(), 1u);
    EXPECT_EQ(page().Elements()[0]->Kind, kPixelBitmap);

    // The new folder is kept in the settings file and used at the next start.
    {
        // The inserted picture has not been saved, so closing may ask about it; "No" lets the
        // window close.
        pf::ui::ScopedMsgResponder no(pf::ui::No);
        form->close();
    }
    // The first form is gone before the file is read and the second one starts, so the folder can
    // reach the new form only through the settings file.
    form.reset();
    EXPECT_TRUE(bt_test::readAll(data + QStringLiteral("WIRLA70.INI")).contains("Bitmap_Verz=" + second.toUtf8() + "/"));
    start();
    // Emptied so that the second check cannot rest on what the first dialog left behind.
    shownFolder.clear();
    WhenModal<QFileDialog>([&](QFileDialog& d) {
        shownFolder = d.directory().absolutePath();
        d.reject();
    });
    form->Act(QStringLiteral("Bildeinfgen1"))->trigger();
    settle();
    EXPECT_EQ(shownFolder, second);
}

// ------------------------------------------------------- keep file information

struct FileIdentity {
    // The inode tells whether a name still leads to the same file, and the link count how many
    // names share it.
    ino_t Inode = 0;
    mode_t Mode = 0;
    nlink_t Links = 0;
};
FileIdentity identity(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits, so the mode can be compared directly with a value such as
    // 0640. If stat fails, the check above reports it and zeros are returned.
    return {st.st_ino, st.st_mode & 07777, st.st_nlink};
}

TEST_F(Workflow, KeepingFileInformationSavesIntoTheFileItsHardLinksShare)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "Dateiinfo=1" : "Dateiinfo=0");
        writeSettings(keep ? "Dateiinfo=1\r\n" : "Dateiinfo=0\r\n");
        start();
        // The flag becomes 1 or 0 in the name, giving plan1 and link1, then plan0 and link0, so
        // the second round does not meet the first round's files.
        const QString file = dir.filePath(QStringLiteral("plan%1.wry7").arg(keep));
        const QString link = dir.filePath(QStringLiteral("link%1.wry7").arg(keep));
        {
            pf::ui::ScopedMsgResponder no(pf::ui::No);
            ASSERT_TRUE(form->SaveDocument(file, false, false, false));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        // From here two names share one inode. Writing into the file shows through both; replacing
        // the file under one name leaves the other with the old contents.
        ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
        const QByteArray before = bt_test::readAll(file);
        const FileIdentity was = identity(file);
        ASSERT_TRUE(form->OpenFile(file));
        settle();

        // A rectangle drawn with the mouse, then "Save".
        click(modeButton("TB_Rect"));
        drag(view({300, 300}), view({900, 700}));
        ASSERT_EQ(page().Elements().size(), 1u);
        form->Act(QStringLiteral("Speichern"))->trigger();
        settle();
        const QByteArray saved = bt_test::readAll(file);
        // The round needs a real change: with equal contents, the link could not show which way
        // the file was saved.
        ASSERT_NE(saved, before);
        const FileIdentity now = identity(file);
        if (keep) {
            EXPECT_EQ(bt_test::readAll(link), saved) << "the hard link sees the new contents";
            EXPECT_EQ(now.Inode, was.Inode);
            EXPECT_EQ(now.Mode, mode_t(0640));
            EXPECT_EQ(now.Links, nlink_t(2));
        } else {
            // A new file replaced the name: the link keeps the old contents.
            EXPECT_EQ(bt_test::readAll(link), before);
            // The link keeps the old inode in use, so its number cannot have been given to the new
            // file by chance.
            EXPECT_NE(now.Inode, was.Inode);
        }
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("plan%1*").arg(keep)}, QDir::Files),
                  QStringList{QStringLiteral("plan%1.wry7").arg(keep)})
            << "no temporary file is left beside it";
        EXPECT_FALSE(form->DocumentModified);
        // Answers a question that taking down the form might raise. The form goes here, before the
        // next round writes its settings and starts another.
        pf::ui::ScopedMsgResponder no(pf::ui::No);
        form.reset();
    }
}

// ----------------------------------------- the text dialog's settings, Cancel

TEST_F(Workflow, CancelInTheTextDialogsSettingsChangesNothing)
{
    bt_test::writeAll(data + QStringLiteral("USERTEXT.DAT"), "Apfel\r\n");
    start();
    // Setting the variables comes first and clearing the flag second, so that any later change to
    // the flag stems from the dialogs.
    form->UserVars.SetList({QStringLiteral("projekt|alt")});
    form->DocumentModified = false;
    const QStringList constants = form->TextConstants.Texts;
    bool settingsShown = false;
    // Each inner handler is armed while the dialog around it is open, just before the button that
    // opens the next one. The dialogs then close from the inside out.
    WhenModal<TTextDlg>([&](TTextDlg& text) {
        WhenModal<TExTextDlg>([&](TExTextDlg& ex) {
            WhenModal<TOptionsDlg>([&](TOptionsDlg& d) {
                settingsShown = true;
                EXPECT_EQ(d.CurrentPageIndex(), 4);
                d.B_AddClick();
                // A filled new row makes a pending edit for Cancel to throw away. The table takes
                // ownership of the item.
                d.SG_Texte->setItem(d.SG_Texte->rowCount() - 1, 0, new QTableWidgetItem(QStringLiteral("Birne")));
                d.reject();
            });
            ex.Button1->click();
            ex.reject();
        });
        text.B_ExText->click();
        text.reject();
    });
    click(modeButton("TB_Text"));
    clickPage(view({500, 500}));
    // Without this, the checks below would also pass if the settings dialog had never opened.
    EXPECT_TRUE(settingsShown);
    // The file is compared byte for byte, and the lists in memory separately, since either could
    // change without the other.
    EXPECT_EQ(bt_test::readAll(data + QStringLiteral("USERTEXT.DAT")), QByteArray("Apfel\r\n"));
    EXPECT_EQ(form->TextConstants.Texts, constants);
    EXPECT_EQ(form->UserVars.GetList(), QStringList{QStringLiteral("projekt|alt")});
    EXPECT_FALSE(form->DocumentModified);
    EXPECT_TRUE(page().Elements().empty());
}

}  // namespace
}  // namespace wirla
