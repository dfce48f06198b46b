// The main window's command surface at work: every control runs a handler,
// the selection enables the commands, a polyline being drawn locks the
// window, keys and the space-bar zoom, the duplicate repeat, the angle and
// grid pop-ups, the rulers and their guide lines, the wheel, and pictures
// of every menu in the three languages (saved to BT_SCREENSHOT_DIR when set).
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "shared/scroll_box_ex.h"
#include "wirla/window/form1.h"
#include "wirla/page/page_tools.h"
#include "wirla/window/rulers.h"
#include "platform/canvas.h"
#include "wirla/elements/rechteck.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

using namespace wirla;

namespace {

// Commands other units attach by name (print, export, lists, dialogs...).
const QStringList kAttachedNames{
    "Explorer1", "Drucken1", "BitmapExport1", "Zwischenablage1", "TB_Suche", "Blatteinrichten1", "Blattladen1",
    "Blattspeichernunter1", "Hintergrundladen1", "Hintergrundspeichern1", "Formblattentfernen1", "TB_AutoNum",
    "TB_SList", "ParentChildListeerstellen1", "Kontaktlisteerstellen1", "Linklisteerstellen1",
    "Strichstaerkeveraendern1", "Grundeinstellungen1", "SB_LineDefault", "SB_FillDefault", "BauteilBiboCopy",
    "Beschriftung1", "TB_ShowParentChild"};

// Runs the tests on a shown English window at zoom 1, with input sent straight to its widgets. The
// editor pointer is the page that was current at set-up: it does not follow a page switch and must
// not be used once the window is gone.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process. Setting it before the window is built
        // gives number texts made through it a decimal point on any machine.
        QLocale::setDefault(QLocale::c());
        ResetState();
        form = make(1);
        ed = form->CurrentPage;
    }
    void TearDown() override
    {
        // The window is destroyed before the globals are reset. A test may have moved it away
        // already; resetting the empty pointer then does nothing.
        form.reset();
        ResetState();
    }
    // The events are processed first so that the layout has its final size, then painting is
    // unlocked. The flush at the end leaves no paint of the page box waiting when a test starts to
    // read it.
    std::unique_ptr<TForm1> make(int language)
    {
        auto f = std::make_unique<TForm1>(dir.filePath(QStringLiteral("data%1/").arg(language)), language);
        f->resize(1000, 700);
        f->show();
        QApplication::processEvents();
        f->CurrentPage->PaintLocked = 0;
        f->CurrentPage->SetZoom(1);
        f->RefreshPage();
        f->PaintBox1->flush();
        return f;
    }
    // Adds a rectangle 100 wide and 50 high in page units. The page owns it and the returned
    // pointer is for looking at it. Just the flag is set here, so a test that checks commands has
    // to call UpdateEditCommands itself.
    TRechteck* addRect(float x, float y, bool selected)
    {
        auto r = std::make_unique<TRechteck>();
        r->SetRect({x, y, x + 100, y + 50});
        r->Selected = selected;
        TRechteck* raw = r.get();
        ed->Elements().push_back(std::move(r));
        return raw;
    }
    QAction* act(const char* name) const { return form->Act(QLatin1String(name)); }
    // An action that is not found counts as off, so a false result does not prove that the name
    // exists.
    bool enabled(const char* name) const { return act(name) && act(name)->isEnabled(); }
    // Converts a page point to paint box pixels with the present origin and zoom: at zoom 2, x =
    // 100 lies 200 pixels right of the origin. The result is out of date after scrolling or
    // zooming.
    QPointF px(float x, float y) const { return QPointF(ed->Origin.x() + x * ed->Zoom(), ed->Origin.y() + y * ed->Zoom()); }
    // Here b is the button that changed and held the buttons down afterwards. A press therefore
    // passes the button in both, a release passes it in b alone, and a move in held alone. The
    // event is handled before the call returns.
    void mouse(QWidget* w, QEvent::Type type, QPointF p, Qt::MouseButton b, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent ev(type, p, w->mapToGlobal(p), b, held, mods);
        QApplication::sendEvent(w, &ev);
    }
    void click(float x, float y, Qt::MouseButton b = Qt::LeftButton)
    {
        const QPointF p = px(x, y);
        // The pointer arrives before the button goes down, as with a real mouse, so code that
        // follows the hover position is up to date at the press.
        mouse(form->PaintBox1, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        mouse(form->PaintBox1, QEvent::MouseButtonPress, p, b, b);
        mouse(form->PaintBox1, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
    }
    void key(QEvent::Type type, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent ev(type, k, mods, QString(), repeat);
        QApplication::sendEvent(form->PaintBox1, &ev);
    }
    void press(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        key(QEvent::KeyPress, k, mods);
        key(QEvent::KeyRelease, k, mods);
    }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    TEditor* ed = nullptr;
};

TEST_F(MainWindow, EveryControlRunsAHandlerAndUnattachedOnesAreOff)
{
    int checked = 0;
    for (QAction* a : form->findChildren<QAction*>()) {
        const QString name = a->objectName();
        // Grid and angle entries, entries with a tag and submenu titles are left out here, as are
        // separators and unnamed actions.
        if (name.isEmpty() || a->isSeparator() || a->menu() || name.startsWith("Raster") || name.startsWith("Winkel") ||
            a->property("tag").isValid())
            continue;
        const QString handler = form->HandlerOf(name);
        // The file and page commands built with the window connect themselves.
        static const QStringList builtIn{"Neu1", "Oeffnen", "Speichern", "Speichernunter", "AlsVorlageSpeichern1",
                                         "Beenden1", "NeuesBlatt1", "Blattkopieren2", "Blattlschen1", "Sortieren2",
                                         "NeuesBlatt2", "Blattkopieren1", "Blattlschen2", "Sortieren1", "Info1"};
        if (builtIn.contains(name))
            continue;
        // The name is that of the control, while the list holds handler names; several controls
        // can share one handler, so the two may differ.
        EXPECT_TRUE(form->IsOwnCommand(name) || kAttachedNames.contains(handler)) << name.toStdString();
        if (!form->IsOwnCommand(name)) {
            EXPECT_FALSE(a->isEnabled()) << name.toStdString();
            ++checked;
        }
    }
    // Guards against a loop that skipped nearly everything and so passed without checking much.
    EXPECT_GT(checked, 20);
    // Attaching a handler turns the command on and runs it.
    int runs = 0;
    form->SetCommand("Grundeinstellungen1", [&runs] { ++runs; });
    EXPECT_TRUE(enabled("Grundeinstellungen1"));
    act("Grundeinstellungen1")->trigger();
    // The command is attached under one name, yet the menu item and the tool button both come on,
    // because they lead to the same handler. Triggering the menu item adds 10 to the 1 from
    // before, which gives 11.
    form->SetCommand("TB_SList", [&runs] { runs += 10; });
    EXPECT_TRUE(enabled("Stcklisteerstellen1"));
    EXPECT_TRUE(enabled("TB_SList"));
    act("Stcklisteerstellen1")->trigger();
    EXPECT_EQ(runs, 11);
}

TEST_F(MainWindow, SelectionEnablesTheCommands)
{
    addRect(100, 100, false);
    addRect(300, 100, false);
    form->UpdateEditCommands(ed);
    for (const char* n : {"TB_Cut", "TB_Copy", "TB_Delete", "TB_Rotieren", "TB_SpiegelnH", "TB_GruppEin",
                          "TB_GruppAus", "Ausschneiden2", "Gruppebilden1"})
        EXPECT_FALSE(enabled(n)) << n;
    EXPECT_TRUE(enabled("Allesmarkieren1"));
    EXPECT_TRUE(enabled("ZoomElemente1"));

    // One marked element is enough for cutting, turning and mirroring, but grouping needs a second
    // one. Dissolving a component stays off, as a plain rectangle is none.
    ed->Elements()[0]->Selected = 1;
    form->UpdateEditCommands(ed);
    for (const char* n : {"TB_Cut", "Kopieren1", "Lschen1", "TB_Rotieren", "Rotieren1", "Skalieren2", "TB_SpiegelnV",
                          "Bauteilerstellen1", "ZoommarkierteElemente1"})
        EXPECT_TRUE(enabled(n)) << n;
    EXPECT_FALSE(enabled("TB_GruppEin"));
    EXPECT_FALSE(enabled("Bauteilauflsen1"));
    ed->Elements()[1]->Selected = 1;
    form->UpdateEditCommands(ed);
    EXPECT_TRUE(enabled("TB_GruppEin"));
    EXPECT_TRUE(enabled("TB_Ausrichten"));
    const QString shots = QString::fromLocal8Bit(qgetenv("BT_SCREENSHOT_DIR"));
    if (!shots.isEmpty()) {
        form->TB_ModeClick(0);
        // Both are marked again after the tool change, so the picture shows a selection whatever
        // that change did to it.
        ed->Elements()[0]->Selected = 1;
        ed->Elements()[1]->Selected = 1;
        form->UpdateEditCommands(ed);
        form->PaintBox1->repaintNow();
        form->RenderWindow().save(shots + "/wirla_window_selection_en.png");
    }

    // A marked magnetic line alone enables only delete.
    ed->DeselectAll();
    // The elements were deselected just before, so the marked line alone can be the reason that
    // delete is on.
    ed->Page().Lines.Vertical = {500};
    ed->Tools().VerticalMarked = {1};
    form->UpdateEditCommands(ed);
    EXPECT_TRUE(enabled("TB_Delete"));
    EXPECT_TRUE(enabled("Loeschen1"));
    EXPECT_FALSE(enabled("TB_Cut"));
    EXPECT_FALSE(enabled("TB_Rotieren"));
}

TEST_F(MainWindow, TextOnTheClipboardEnablesPaste)
{
    // The clipboard is shared by the whole process, so what an earlier test left there has to go
    // before the first check.
    QApplication::clipboard()->clear();
    form->UpdateEditCommands(ed);
    EXPECT_FALSE(enabled("TB_Paste"));
    QApplication::clipboard()->setText(QStringLiteral("R1"));
    // Gives a change notice that is still queued the chance to arrive before the commands are
    // worked out again.
    QApplication::processEvents();
    form->UpdateEditCommands(ed);
    EXPECT_TRUE(enabled("TB_Paste"));
    EXPECT_TRUE(enabled("Einfuegen1"));
    EXPECT_TRUE(enabled("Einfgen1"));
    QApplication::clipboard()->clear();
}

TEST_F(MainWindow, UndoAndRedoRelinkTheComponentsOfAllPages)
{
    int relinks = 0;
    form->OnRelinkParents = [&relinks] { ++relinks; };
    // The undo step is stored while the page is still empty. Undo therefore ends with no element,
    // and redo brings the one rectangle back.
    ed->PushUndo();
    addRect(100, 100, false);
    form->UpdateEditCommands(ed);
    EXPECT_TRUE(enabled("TB_Undo"));
    EXPECT_FALSE(enabled("TB_Redo"));
    act("TB_Undo")->trigger();
    EXPECT_TRUE(ed->Elements().empty());
    EXPECT_EQ(relinks, 1);
    EXPECT_TRUE(G.LoadedComponents.empty());
    // UpdateEditCommands is not called after the trigger: undoing has to refresh the commands by
    // itself, and the menu items must follow as well as the tool buttons.
    EXPECT_FALSE(enabled("Undo"));
    EXPECT_TRUE(enabled("Redo"));
    act("Redo")->trigger();
    EXPECT_EQ(ed->Elements().size(), 1u);
    EXPECT_EQ(relinks, 2);
}

TEST_F(MainWindow, ADrawnPolylineLocksTheWindowUntilItEnds)
{
    form->TB_ModeClick(5);
    EXPECT_EQ(ed->Tool, ToolPolyline);
    EXPECT_EQ(form->L_Hint1->text(), QStringLiteral("Lines: Click to create line edges, end with RIGHT mouse button."));
    click(100, 100);
    // The second click sets an edge and does not finish the polyline; the drawing goes on with no
    // button held, which is why the window has to be locked.
    click(300, 100);
    ASSERT_TRUE(ed->DrawingInProgress);
    for (QAction* a : form->menuBar()->actions())
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(form->ToolBar1->isEnabled());
    EXPECT_FALSE(form->TB_Modus->isEnabled());
    EXPECT_FALSE(form->Blatt_Tabs->isEnabled());
    // Short-cuts of the menu items are off with their menus.
    for (const char* n : {"Neu1", "Oeffnen", "Speichern", "Rotieren", "Inhalt1"})
        EXPECT_FALSE(enabled(n)) << n;
    // Holding Space while drawing does not switch to zoom.
    key(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(ed->Tool, ToolPolyline);
    key(QEvent::KeyRelease, Qt::Key_Space);
    press(Qt::Key_Escape);
    EXPECT_FALSE(ed->DrawingInProgress);
    for (QAction* a : form->menuBar()->actions())
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(form->ToolBar1->isEnabled());
    EXPECT_TRUE(form->Blatt_Tabs->isEnabled());
    for (const char* n : {"Neu1", "Oeffnen", "Speichern", "Inhalt1"})
        EXPECT_TRUE(enabled(n)) << n;
}

TEST_F(MainWindow, SpaceBarZoomsAndReturnsToTheTool)
{
    form->TB_ModeClick(2);
    ASSERT_EQ(ed->Tool, ToolRect);
    key(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(ed->Tool, ToolZoom);
    EXPECT_TRUE(act("TB_Zoom")->isChecked());
    EXPECT_TRUE(form->SpaceZoomActive);
    key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true);  // auto-repeat changes nothing
    // Holding a key down makes the system send pairs of release and press marked as repeats. If a
    // repeated release counted, the tool would jump back while the bar is still down.
    key(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_EQ(ed->Tool, ToolZoom);
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(ed->Tool, ToolRect);
    EXPECT_TRUE(act("TB_Rect")->isChecked());
    EXPECT_FALSE(form->SpaceZoomActive);
    EXPECT_EQ(form->L_Hint1->text(), QStringLiteral("Rectangle: Click startpoint, draw rectangle, release mousebutton"));
}

TEST_F(MainWindow, KeysNudgeZoomAndDelete)
{
    TRechteck* r = addRect(100, 100, true);
    // The rectangle was marked by its flag alone, so the selection frame is asked for here before
    // the arrow keys move anything.
    ed->Tools().ShowSelectionFrame();
    form->UpdateEditCommands(ed);
    const float x0 = r->Corners[0].X;
    press(Qt::Key_Right);
    EXPECT_FLOAT_EQ(r->Corners[0].X, x0 + ed->GridStep());
    press(Qt::Key_Left);
    EXPECT_FLOAT_EQ(r->Corners[0].X, x0);
    const float z = ed->Zoom();
    // The keypad modifier is what tells this plus from the one on the main keyboard, which is
    // tried further down and must leave the zoom alone.
    press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_GT(ed->Zoom(), z);
    press(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_FLOAT_EQ(ed->Zoom(), z);
    press(Qt::Key_Plus);  // the main keyboard's plus is not the window's
    EXPECT_FLOAT_EQ(ed->Zoom(), z);
    // The page is 2970 by 2100 units, one pixel each at zoom 1, and the window is 1000 by 700.
    // Showing the whole page therefore needs a zoom below 1.
    press(Qt::Key_F5);
    EXPECT_LT(ed->Zoom(), z);
    EXPECT_EQ(form->Act("TB_ZoomFunction")->property("lastZoom").toString(), QStringLiteral("ZoomBlatt1"));
    // While pasted elements are placed only Escape acts.
    ed->Tool = ToolPlacing;
    const float placed = ed->Zoom();
    press(Qt::Key_F6);
    EXPECT_FLOAT_EQ(ed->Zoom(), placed);
}

TEST_F(MainWindow, CtrlClickOnDuplicateRepeatsUntilAnotherTool)
{
    addRect(100, 100, true);
    form->UpdateEditCommands(ed);
    // The click goes to the button and not to the action, because triggering an action carries no
    // Ctrl key along.
    auto* button = form->ToolBar1->findChild<QToolButton*>("TB_Duplizieren");
    ASSERT_NE(button, nullptr);
    const QPointF c(button->width() / 2, button->height() / 2);
    mouse(button, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    mouse(button, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_TRUE(act("TB_Duplizieren")->isChecked());
    EXPECT_TRUE(ed->DuplicateRepeat);
    // Choosing another tool has to end both the pressed look and the repeat flag; if one stayed,
    // the button and the page would disagree.
    form->SelectStandardTool();
    EXPECT_FALSE(act("TB_Duplizieren")->isChecked());
    EXPECT_FALSE(ed->DuplicateRepeat);
    // A plain click does not stay down.
    ed->Elements()[0]->Selected = 1;
    form->UpdateEditCommands(ed);
    mouse(button, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
    mouse(button, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(act("TB_Duplizieren")->isChecked());
}

TEST_F(MainWindow, AngleSnapPopups)
{
    auto german = make(0);
    // The target decides which value the shared pop-up sets: 0 is the snap of turning, 1 the angle
    // snap itself. Both are kept in tenths of a degree, and 0 means off.
    german->AngleTarget = 0;
    german->WinkelPopupClick(0);
    EXPECT_EQ(G.RotateAngleSnap, 0);
    EXPECT_EQ(german->SB_Drehwinkelfang->text(), QStringLiteral("Aus"));
    // Takes the place of the input dialog, so nothing waits for a user. It also checks the caption
    // and the limits that the window passes.
    german->AskValue = [](const QString& caption, double, double min, double max) -> std::optional<double> {
        EXPECT_EQ(caption, QStringLiteral("Drehwinkelfang ... °"));
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, 90);
        return 22.5;
    };
    // The argument -1 asks for a free value. The answer 22.5 degrees is stored as 225.
    german->WinkelPopupClick(-1);
    EXPECT_EQ(G.RotateAngleSnap, 225);
    EXPECT_EQ(german->SB_Drehwinkelfang->text(), QStringLiteral("22.5°"));
    // The check marks are brought up to date when the menu is about to show, so sending the signal
    // is enough and no menu has to open.
    emit german->Popup_Winkel->aboutToShow();
    EXPECT_TRUE(german->Act("NEditWinkelFang")->isChecked());
    EXPECT_FALSE(german->Act("Aus1")->isChecked());
    // The angle snap itself, chosen from the list.
    german->AngleTarget = 1;
    german->WinkelPopupClick(150);
    EXPECT_EQ(G.AngleSnap, 150);
    EXPECT_EQ(german->SB_Winkelfang->text(), QStringLiteral("15°"));
    emit german->Popup_Winkel->aboutToShow();
    EXPECT_TRUE(german->Act("Winkel150")->isChecked());
    EXPECT_FALSE(german->Act("NEditWinkelFang")->isChecked());
    german.reset();
    form->AngleTarget = 0;
    form->WinkelPopupClick(0);
    EXPECT_EQ(form->SB_Drehwinkelfang->text(), QStringLiteral("Off"));
}

TEST_F(MainWindow, GridPopupAndLabels)
{
    // Steps are in tenths of a millimetre on paper and the label is multiplied by the scale: 25
    // gives 2.5 mm, times 2 is 5 mm. Further down, step 10 at scale 1 gives 1 mm.
    ed->Page().GridStep = 25;
    ed->Page().Scale = 2;
    emit form->Popup_Raster->aboutToShow();
    QAction* item = form->Act("Raster25");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(item->text(), QStringLiteral("5 mm"));
    EXPECT_FALSE(form->Act("Raster10")->isChecked());
    ed->Page().Scale = 1;
    form->PopupRasterClick(10);
    EXPECT_EQ(ed->GridStep(), 10);
    EXPECT_EQ(form->L_Raster->text(), QStringLiteral("Grid:     1 mm"));
    ed->Page().Scale = 0.5;
    form->ShowScaleLabels();
    EXPECT_EQ(form->L_Massstab->text(), QStringLiteral("1:0.5"));
    EXPECT_EQ(form->L_Einheit->text(), QStringLiteral("mm"));
    // The zoom label and the zoom entered there.
    form->AskValue = [](const QString& caption, double start, double min, double max) -> std::optional<double> {
        EXPECT_EQ(caption, QStringLiteral("Zoom factor:"));
        EXPECT_DOUBLE_EQ(start, 3.33);
        EXPECT_DOUBLE_EQ(min, 0.17);
        EXPECT_DOUBLE_EQ(max, 99.9);
        return 6.66;
    };
    ed->SetZoom(1);
    EXPECT_EQ(form->L_Zoomfaktor->text(), QStringLiteral("Zoom:   3.33"));
    const QPointF c(5, 5);
    mouse(form->L_Zoomfaktor, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
    mouse(form->L_Zoomfaktor, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
    EXPECT_FLOAT_EQ(ed->Zoom(), 2);
}

TEST_F(MainWindow, WheelZoomsAboutTheCursorWithinTheLimits)
{
    auto wheel = [&](int dy) {
        const QPointF p(200, 150);
        QWheelEvent ev(p, form->PaintBox1->mapToGlobal(p), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->PaintBox1, &ev);
    };
    ed->SetZoom(1);
    form->RefreshPage();
    wheel(120);
    EXPECT_FLOAT_EQ(ed->Zoom(), 1.2f);
    wheel(-120);
    EXPECT_FLOAT_EQ(ed->Zoom(), 1);
    // One notch multiplies by 1.2, which would give 32.4 here; the result is cut to the upper
    // limit of 30 and stays there on the next notch.
    ed->SetZoom(27);
    wheel(120);
    EXPECT_FLOAT_EQ(ed->Zoom(), 30);
    wheel(120);
    EXPECT_FLOAT_EQ(ed->Zoom(), 30);
    // This is the lower limit already, so a notch back must not divide it by 1.2 again.
    ed->SetZoom(0.05f);
    wheel(-120);
    EXPECT_FLOAT_EQ(ed->Zoom(), 0.05f);
}

// The number of a long tick under the unit at the ruler's end is left out,
// while the one before it stays: "350" and "mm" ran into one text.
TEST(WirlaRuler, NoNumberRunsIntoTheUnit)
{
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        TRulerView view;
        view.Zoom = 0.2;
        view.Length = 2000;
        std::vector<TRulerTick> labelled;
        // Collects the numbered ticks past the first 150 pixels, in the order the ruler lists
        // them. The second one is put under the unit, and the first stands free before it.
        for (const TRulerTick& t : RulerTicks(view))
            if (!t.Label.isEmpty() && t.Pos > 150)
                labelled.push_back(t);
        ASSERT_GE(labelled.size(), 2u);
        const TRulerTick last = labelled[1], before = labelled[0];

        // The text widths come from a small scratch image with the font set to Arial, in height 14
        // for the horizontal and 12 for the vertical ruler. They have to match what the ruler
        // draws, or the pixel ranges below would miss the numbers.
        QImage probe(10, 10, QImage::Format_RGB32);
        pf::Canvas m(probe);
        pf::Font f;
        f.name = QStringLiteral("Arial");
        f.height = horizontal ? 14 : 12;
        m.setFont(f);
        const int unitWidth = m.textWidth(QStringLiteral(" mm "));
        const int labelWidth = m.textWidth(last.Label);
        // The unit starts at the tick, so the number's first half would stand
        // before it.
        view.Length = last.Pos + unitWidth;
        const QSize size = horizontal ? QSize(view.Length, 22) : QSize(22, view.Length);
        QImage img(size, QImage::Format_RGB32);
        pf::Canvas c(img);
        PaintRuler(c, size, horizontal, view, QStringLiteral("mm"), true, true);
        // Text pixels in the label band along [from, to) of the ruler.
        auto ink = [&](int from, int to) {
            int n = 0;
            for (int a = from; a < to; ++a)
                for (int b = 3; b < 14; ++b)
                    n += qGray(horizontal ? img.pixel(a, b) : img.pixel(b, a)) < 128;
            return n;
        };
        // The range ends just short of the tick, so its own line is not taken for text. The number
        // is centred on the tick; its left half would show up here if it were drawn.
        EXPECT_EQ(ink(last.Pos - labelWidth / 2 - 1, last.Pos - 1), 0);
        EXPECT_GT(ink(before.Pos - labelWidth / 2, before.Pos + labelWidth / 2), 0);
    }
}

TEST_F(MainWindow, RulerTicksAndGuideLines)
{
    ed->SetZoom(0.2f);
    form->RefreshPage();
    // With the page scrolled to its start, the tick positions below are fixed numbers.
    form->ScrollBox_Editor->SetHorzPosition(0);
    form->ScrollBox_Editor->SetVertPosition(0);
    // The pixels are read directly from the paint box, so the ruler has to be painted at the new
    // zoom first.
    form->PB_Horz->repaintNow();
    const QImage& ruler = form->PB_Horz->pixels().image();
    const int h = ruler.height();
    ASSERT_EQ(h, 22);
    auto dark = [&](int x, int y) { return qGray(ruler.pixel(x, y)) < 80; };
    // Ticks every 20 pixels from 22 on, the long ones (7 pixels) at every 50 mm.
    for (int i = 0; i < 10; ++i) {
        const int x = 22 + 20 * i;
        EXPECT_TRUE(dark(x, h - 1)) << x;
        EXPECT_TRUE(dark(x, h - 3)) << x;
        // At zoom 0.2, 10 mm are 100 units and so 20 pixels. The first tick is at 10 mm, which
        // makes the fifth (i = 4, x = 102) the one at 50 mm; of the two rows near the edge and
        // this one, a short tick reaches just the former.
        EXPECT_EQ(dark(x, h - 6), (i + 1) % 5 == 0) << x;
        EXPECT_FALSE(dark(x + 10, h - 1)) << x;
    }
    const QString shots = QString::fromLocal8Bit(qgetenv("BT_SCREENSHOT_DIR"));
    if (!shots.isEmpty())
        ruler.save(shots + "/wirla_ruler_zoom_0_2.png");

    // A line dragged from the top ruler onto the page: a horizontal magnetic line on the grid.
    ed->SetZoom(1);
    form->RefreshPage();
    form->PaintBox1->flush();
    const QPointF start(100, 10);
    mouse(form->PB_Horz, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    const QPointF onPage = px(503, 307);
    // The ruler that took the press keeps receiving the mouse until the release, even over the
    // page. The target point is therefore turned into the ruler's own coordinates by way of the
    // screen.
    const QPoint global = form->PaintBox1->mapToGlobal(onPage.toPoint());
    const QPointF inRuler = form->PB_Horz->mapFromGlobal(global);
    mouse(form->PB_Horz, QEvent::MouseMove, inRuler, Qt::NoButton, Qt::LeftButton);
    mouse(form->PB_Horz, QEvent::MouseButtonRelease, inRuler, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(ed->Page().Lines.Horizontal.size(), 1u);
    // For a horizontal line the height of the drop counts: 307 snaps to 310. The vertical line
    // further down uses the other coordinate, and 503 snaps to 500.
    EXPECT_FLOAT_EQ(ed->Page().Lines.Horizontal[0], 310);
    EXPECT_TRUE(ed->Page().Lines.Vertical.empty());
    EXPECT_EQ(ed->UndoStack.size(), 1u);
    // The left ruler gives vertical lines; fixed lines refuse with a message.
    const QPointF inLeft = form->PB_Vert->mapFromGlobal(global);
    mouse(form->PB_Vert, QEvent::MouseButtonPress, QPointF(10, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(form->PB_Vert, QEvent::MouseButtonRelease, inLeft, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(ed->Page().Lines.Vertical.size(), 1u);
    EXPECT_FLOAT_EQ(ed->Page().Lines.Vertical[0], 500);
    if (!shots.isEmpty()) {
        addRect(400, 250, false);
        form->PaintBox1->repaintNow();
        form->RenderWindow().save(shots + "/wirla_guide_lines.png");
    }
    ed->Tools().MagneticLinesFixed = true;
    // While this object lives, message boxes are answered and recorded instead of waiting for a
    // user.
    pf::ui::ScopedMsgResponder answer;
    mouse(form->PB_Vert, QEvent::MouseButtonPress, QPointF(10, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(form->PB_Vert, QEvent::MouseButtonRelease, inLeft, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ed->Page().Lines.Vertical.size(), 1u);
    ASSERT_EQ(answer.requests().size(), 1u);
    EXPECT_TRUE(answer.requests()[0].text.startsWith("You cannot add magnetic lines at the moment."));
    // A drop outside the page adds nothing.
    ed->Tools().MagneticLinesFixed = false;
    mouse(form->PB_Vert, QEvent::MouseButtonPress, QPointF(10, 100), Qt::LeftButton, Qt::LeftButton);
    // The release is still on the ruler itself, at the place of the press. The number of lines
    // stays at one although adding is allowed again.
    mouse(form->PB_Vert, QEvent::MouseButtonRelease, QPointF(10, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ed->Page().Lines.Vertical.size(), 1u);
}

TEST_F(MainWindow, OriginCornerMenuAndHelpRequests)
{
    form->Act("Untenrechts1")->trigger();
    // The page is 297 by 210 mm, A4 lying on its side, and the zero point is kept in tenths of a
    // millimetre.
    EXPECT_FLOAT_EQ(ed->Page().ZeroPointX, 2970);
    EXPECT_FLOAT_EQ(ed->Page().ZeroPointY, 2100);
    form->Act("Obenlinks1")->trigger();
    EXPECT_FLOAT_EQ(ed->Page().ZeroPointX, 0);
    EXPECT_FLOAT_EQ(ed->Page().ZeroPointY, 0);
    // A dialog's help request reaches the help (not installed in the test tree).
    pf::ui::ScopedMsgResponder answer;
    pf::ui::RequestHelpTopic(form.get(), 2900);
    form->Act("Inhalt1")->trigger();
    // With no help to open, both requests end in a message: one from the dialog's topic and one
    // from the menu item.
    ASSERT_EQ(answer.requests().size(), 2u);
    EXPECT_EQ(answer.requests()[0].caption, QStringLiteral("Wirla"));
}

TEST_F(MainWindow, DraggingTheOriginButtonMovesTheZeroPointOnceOnThePage)
{
    ed->SetZoom(1);
    form->RefreshPage();
    form->PaintBox1->flush();
    QToolButton* b = form->SB_Nullpunkt;
    // The button holds the mouse during the drag, so points of the page view have to be given in
    // the button's coordinates.
    auto at = [&](QPointF viewPoint) { return b->mapFromGlobal(form->PaintBox1->mapToGlobal(viewPoint.toPoint())); };
    mouse(b, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(form->OriginDragging);
    EXPECT_EQ(form->L_DX->text(), QStringLiteral("dX: 0.0"));
    // Over the ruler corner, left of and above the page: nothing yet.
    mouse(b, QEvent::MouseMove, QPointF(8, 8), Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(ed->Page().ZeroPointX, 0);
    EXPECT_FLOAT_EQ(ed->Page().ZeroPointY, 0);
    // The zero point snaps to the grid: 203 becomes 200 and 96 becomes 100. The labels show the
    // same shift in millimetres, 20.0 and 10.0.
    mouse(b, QEvent::MouseMove, at(px(203, 96)), Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(ed->Page().ZeroPointX, 200);
    EXPECT_FLOAT_EQ(ed->Page().ZeroPointY, 100);
    EXPECT_EQ(form->L_DX->text(), QStringLiteral("dX: 20.0"));
    EXPECT_EQ(form->L_DY->text(), QStringLiteral("dY: 10.0"));
    mouse(b, QEvent::MouseButtonRelease, at(px(203, 96)), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(form->OriginDragging);
    EXPECT_TRUE(form->L_DX->text().isEmpty());
    EXPECT_FALSE(ed->Tools().Crosshair.Shown);
}

TEST_F(MainWindow, DimensionKindsAndMagneticLineToggles)
{
    form->BEM_ModeClick(3);
    // The number passed to the click is not the stored mode: 3 selects mode 2.
    EXPECT_EQ(ed->Tools().DimensionMode, 2);
    emit form->Pop_Bemassung->aboutToShow();
    EXPECT_TRUE(form->Act("BEM_Durchmesser")->isChecked());
    EXPECT_FALSE(form->Act("BEM_Standard")->isChecked());
    form->Act("TB_ShowBemassungen")->setChecked(false);
    // Setting the check mark does not emit the triggered signal. The trigger flips the mark from
    // off to on and runs the handler, so a handler that flipped it once more would fail the check.
    form->Act("TB_ShowBemassungen")->trigger();
    EXPECT_TRUE(form->Act("TB_ShowBemassungen")->isChecked());
    G.ShowDimensions = 0;
    form->Act("TB_ShowBemassungen")->setChecked(false);
    // Picking this tool while dimensions are hidden has to show them again, in the global flag and
    // on the button alike.
    form->TB_ModeClick(13);
    EXPECT_TRUE(form->Act("TB_ShowBemassungen")->isChecked());
    EXPECT_TRUE(G.ShowDimensions);
    form->Act("Magnetlinienfixieren1")->trigger();
    EXPECT_TRUE(ed->Tools().MagneticLinesFixed);
    QMenu* lines = form->findChild<QMenu*>("Magnetlinien1");
    // Whether a new line may be added is worked out when the menu is about to show, so the signal
    // is sent again after the second toggle too.
    emit lines->aboutToShow();
    EXPECT_FALSE(form->Act("NeueHilfslinie1")->isEnabled());
    EXPECT_TRUE(form->Act("Magnetlinienfixieren1")->isChecked());
    form->Act("Magnetlinienfixieren1")->trigger();
    emit lines->aboutToShow();
    EXPECT_TRUE(form->Act("NeueHilfslinie1")->isEnabled());
    form->Act("NeueHilfslinie1")->trigger();
    EXPECT_EQ(ed->Page().Lines.Vertical.size(), 1u);
}

TEST_F(MainWindow, DimensionButtonOpensItsKindsOnlyFromTheCorner)
{
    auto* b = form->TB_Modus->findChild<QToolButton*>("TB_Bemassung");
    ASSERT_NE(b, nullptr);
    // The two points are at nearly the same height, so it is the distance from the right edge, 3
    // against 20 pixels, that tells the corner from the rest of the button.
    const QPointF corner(b->width() - 3, b->height() - 3), left(b->width() - 20, b->height() - 2);
    mouse(b, QEvent::MouseButtonPress, left, Qt::LeftButton, Qt::LeftButton);
    mouse(b, QEvent::MouseButtonRelease, left, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(form->Pop_Bemassung->isVisible());
    EXPECT_EQ(ed->Tool, ToolDimension);  // a plain click chooses the tool
    mouse(b, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    mouse(b, QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(form->Pop_Bemassung->isVisible());
    form->Pop_Bemassung->hide();
}

TEST_F(MainWindow, WheelOverTheScrollBarsScrollsByAFifth)
{
    // At zoom 2 the page is 4200 pixels high, far more than the window, so the vertical bar has to
    // appear.
    ed->SetZoom(2);
    form->RefreshPage();
    form->ScrollBox_Editor->SetVertPosition(0);
    QApplication::processEvents();
    QScrollBar* vertical = nullptr;
    for (QScrollBar* s : form->ScrollBox_Editor->findChildren<QScrollBar*>()) {
        if (s->orientation() == Qt::Vertical && s->isVisible())
            vertical = s;
    }
    ASSERT_NE(vertical, nullptr);
    const QPointF p(vertical->width() / 2, vertical->height() / 2);
    // A negative turn scrolls down. The bar moves by a fifth of the visible height in whole
    // pixels, and the zoom must stay as it was, although the same wheel over the page would change
    // it.
    QWheelEvent ev(p, vertical->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(vertical, &ev);
    EXPECT_EQ(form->ScrollBox_Editor->VertPosition(), form->ScrollBox_Editor->ClientHeight() / 5);
    EXPECT_FLOAT_EQ(ed->Zoom(), 2);
}

TEST_F(MainWindow, ControlsCarryAccessibleNames)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisible() || qobject_cast<QMenu*>(w))
            continue;
        // A label is read by its text, whatever it shows; one without text
        // has nothing to read yet.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->text().isEmpty())
            continue;
        if (qobject_cast<QToolButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<pf::ui::PaintBox*>(w)) {
            // The name is asked for the way a screen reader does, so a name that Qt derives from
            // the control's text counts as well.
            EXPECT_FALSE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty())
                << w->objectName().toStdString();
        }
    }
    EXPECT_EQ(form->ToolBar1->findChild<QToolButton*>("TB_Cut")->accessibleName(), QStringLiteral("Cut"));
    EXPECT_EQ(form->TB_Modus->findChild<QToolButton*>("TB_Messen")->accessibleName(), QStringLiteral("Measure"));
}

TEST_F(MainWindow, DefaultGlyphsShowTheDefaults)
{
    // Counts clearly red pixels in an icon drawn at 40 by 20. The line glyph needs more than 20 of
    // them, the fill glyph more than 200, as a filled area covers far more than a stroke.
    auto redPixels = [](const QIcon& icon) {
        const QImage img = icon.pixmap(40, 20).toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return n;
    };
    EXPECT_EQ(redPixels(form->SB_LineDefault->icon()), 0);
    G.LineDefaults.Color = pf::clRed;
    G.FillDefaults.NoFill = 0;
    G.FillDefaults.FillColor = pf::clRed;
    // Changing the globals alone does not redraw the glyphs; this call does, and it also brings
    // the global zoom into line with the page.
    form->ElementDialogClosed();
    EXPECT_GT(redPixels(form->SB_LineDefault->icon()), 20);
    EXPECT_GT(redPixels(form->SB_FillDefault->icon()), 200);
    EXPECT_DOUBLE_EQ(G.ZoomX, ed->Zoom());
}

TEST_F(MainWindow, SnapTogglesSwapTheirGlyphs)
{
    // The picture is kept as an image before the click, since the button gets another icon
    // afterwards. Grid snap is on at the start, so the first click turns it off.
    const QImage on = form->SB_Rasterfang->icon().pixmap(20, 20).toImage();
    form->SB_Rasterfang->click();
    EXPECT_FALSE(G.GridSnapOn);
    EXPECT_NE(form->SB_Rasterfang->icon().pixmap(20, 20).toImage(), on);
    form->SB_Rasterfang->click();
    EXPECT_TRUE(G.GridSnapOn);
    form->SB_Gummiband->click();
    EXPECT_FALSE(G.RubberBandMode);
    form->SB_AnschlussFang->click();
    EXPECT_FALSE(G.ConnectionSnapOn);
}

// Pictures of the window and every menu in German, English and French.
TEST_F(MainWindow, MenusInThreeLanguages)
{
    const QString shots = QString::fromLocal8Bit(qgetenv("BT_SCREENSHOT_DIR"));
    const char* tags[] = {"de", "en", "fr"};
    const char* expected[3][2] = {{"&Bearbeiten", "B&auteil"}, {"&Edit", "&Components"}, {"&Editer", "&Composants"}};
    for (int lang = 0; lang < 3; ++lang) {
        // The window from set-up is English already and is moved in here, leaving the fixture
        // without one; the other two languages build their own. The window dies at the end of its
        // round.
        auto f = lang == 1 ? std::move(form) : make(lang);
        QStringList titles;
        for (QAction* a : f->menuBar()->actions())
            titles << a->text();
        EXPECT_TRUE(titles.contains(QString::fromUtf8(expected[lang][0]))) << titles.join(' ').toStdString();
        EXPECT_TRUE(titles.contains(QString::fromUtf8(expected[lang][1]))) << titles.join(' ').toStdString();
        if (shots.isEmpty())
            continue;
        f->ZoomWholePage();
        f->PaintBox1->flush();
        QApplication::processEvents();
        f->RenderWindow().save(QStringLiteral("%1/wirla_window_%2.png").arg(shots, tags[lang]));
        QList<QMenu*> menus;
        for (QAction* a : f->menuBar()->actions())
            if (a->menu())
                menus << a->menu();
        // These pop-ups do not hang in the menu bar, so the loop above does not find them.
        menus << f->Plan_Popup << f->Knoten_Popup << f->Popup_Raster << f->Popup_Zoom << f->Popup_Winkel
              << f->Popup_Ausrichten << f->Popup_KoordinatenUrsprung << f->Pop_Bemassung;
        for (const char* sub : {"Vorlage1", "Magnetlinien1", "Popup_Tab"})
            if (QMenu* m = f->findChild<QMenu*>(sub))
                menus << m;
        for (QMenu* m : menus) {
            // The menus are never opened here. The signal lets them bring their entries up to
            // date, and polishing and sizing give them the look and size that showing would have
            // given.
            emit m->aboutToShow();
            m->ensurePolished();
            m->adjustSize();
            m->grab().save(QStringLiteral("%1/wirla_menu_%2_%3.png").arg(shots, tags[lang], m->objectName()));
        }
    }
}

}  // namespace

// The cursor position and the drag offset of a move across the whole page
// fit their status-bar panels, in the window's own font.
TEST_F(MainWindow, StatusPositionAndOffsetFitTheirPanels)
{
    ed->SetZoom(1);
    form->RefreshPage();
    ed->Page().ZeroPointX = 0;
    // Compares the width of the text in the label's own font with the room inside its frame.
    auto fits = [](QLabel* l) {
        return l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width();
    };
    // A move from one corner of the page to the other, at the far corner.
    addRect(10, 10, true);
    form->PageInput->SetTool(ToolSelect);
    ed->Tools().ShowSelectionFrame();
    mouse(form->PaintBox1, QEvent::MouseMove, px(10, 10), Qt::NoButton, Qt::NoButton);
    mouse(form->PaintBox1, QEvent::MouseButtonPress, px(10, 10), Qt::LeftButton, Qt::LeftButton);
    // The page is larger than the window at zoom 1, so the view is scrolled during the drag to
    // bring the far corner into reach. The next position is computed after that, with the new
    // origin.
    ed->Tools().SetScrollPosition({2000, 1400});
    const TFloatPoint far{2850, 2050};
    mouse(form->PaintBox1, QEvent::MouseMove, px(far.X, far.Y), Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
    // Makes sure that the long texts are really there before their width is measured: the position
    // is about 285 mm and the shift 2850 - 10 = 2840 units, about 284 mm. A short text would fit
    // in any case.
    ASSERT_TRUE(form->L_KX->text().startsWith(QStringLiteral("X: 28")));
    ASSERT_TRUE(form->L_DX->text().startsWith(QStringLiteral("dX: 28")));
    for (QLabel* l : {form->L_KX, form->L_KY, form->L_DX, form->L_DY})
        EXPECT_TRUE(fits(l)) << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\" in "
                             << l->contentsRect().width() << " px";
    mouse(form->PaintBox1, QEvent::MouseButtonRelease, px(far.X, far.Y), Qt::LeftButton, Qt::NoButton);
}
