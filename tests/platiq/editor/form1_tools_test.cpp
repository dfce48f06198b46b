// The tools driven through the board view with mouse events, as a person
// would: a new board gets a track, a zone, two rectangles, pads, a ring and a
// numbered text series; the saved file holds exactly those elements.
#include "form1_test_support.h"
#include "platform/numeric.h"
#include "platform/surface.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/form1_select.h"
#include "platiq/editor/form1_tools.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/preview_paint.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/undo.h"
#include "support/test_support.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLabel>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <iostream>

using namespace plq;

namespace {

class ToolsFormTest : public FormTest {
protected:
    // Tools that open a dialog start from a timer once the click is over.
    void SettleModeTimer()
    {
        QElapsedTimer clock;
        clock.start();
        while (f().ModusTimer->isActive() && clock.elapsed() < 5000)
            QTest::qWait(10);
        QApplication::processEvents();
    }
    void SetUp() override
    {
        FormTest::SetUp();
        StartWithoutMacroPanel();
        Open(1, QSize(1100, 800));
        // 10 pixels a millimetre, a 1 mm grid from the bottom left corner.
        f().SetZoom(-1, -1, 0.001);
        f().SetGrid(10000);
        f().SetScrollPosition(QPoint(0, 0));
        f().UpdateBoardView();
        f().ToolHost().TextDialogOverride = [this](TTextToolValues& v) {
            ++dialogs;
            v.Props.Text = "T";
            v.Props.Height = 2.0;
            v.AppendNumber = true;
            v.Start = 5;
            return true;
        };
    }
    // The view pixel of a board point in mm (x right, y up from the top edge).
    QPoint At(double xMm, double yMm) const { return ViewPixelAt(xMm, yMm); }
    void Send(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held)
    {
        SendViewMouse(f(), type, button, at, held);
    }
    void Move(double x, double y, Qt::MouseButtons held = Qt::NoButton)
    {
        Send(QEvent::MouseMove, Qt::NoButton, At(x, y), held);
    }
    void Click(double x, double y, Qt::MouseButton button = Qt::LeftButton)
    {
        Move(x, y);
        Send(QEvent::MouseButtonPress, button, At(x, y), button);
        Send(QEvent::MouseButtonRelease, button, At(x, y), Qt::NoButton);
    }
    void Pull(double x1, double y1, double x2, double y2)
    {
        Move(x1, y1);
        Send(QEvent::MouseButtonPress, Qt::LeftButton, At(x1, y1), Qt::LeftButton);
        Move((x1 + x2) / 2, (y1 + y2) / 2, Qt::LeftButton);
        Move(x2, y2, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, Qt::LeftButton, At(x2, y2), Qt::NoButton);
    }
    void Tool(const char* name) { f().Action(name)->trigger(); }
    // The view as it is now, kept for looking at.
    void Look(const QString& name) { EXPECT_TRUE(f().PaintBox1->pixels().image().save(ShotPath(name))); }

    // The current elements as text.
    static QString ListText()
    {
        QString s;
        for (const TObjekt* o : G.Objekte) {
            s += QStringLiteral("%1 %2,%3 %4 %5 %6:").arg(o->Kind).arg(o->Pos.x).arg(o->Pos.y).arg(o->Size1).arg(o->Size2).arg(o->Text);
            for (const TFPoint& p : o->Points)
                s += QStringLiteral(" %1,%2").arg(p.x).arg(p.y);
            s += u'\n';
        }
        return s;
    }

    int dialogs = 0;
};

}  // namespace

TEST_F(ToolsFormTest, EveryToolPlacesItsElementsAndTheFileHoldsThem)
{
    // A track of three nodes in bend mode 0.
    Tool("SB_Line");
    EXPECT_EQ(G.ToolMode, ModeTrack);
    Click(10, -10);
    Move(20, -14);
    Move(30, -15);
    Look("tool_track_preview.png");
    Click(30, -15);
    Click(30, -15, Qt::RightButton);
    // A closed zone: clicking its start adds no node.
    Tool("SB_Polygon");
    Click(40, -10);
    Click(60, -10);
    Click(60, -25);
    Click(40, -10);
    // A rectangle as a track, then as a zone.
    Tool("SB_Rechteck");
    Pull(70, -10, 80, -20);
    f().findChild<QAction*>("Flaeche1")->trigger();
    Pull(85, -10, 95, -20);
    // A pad and an SMD pad.
    Tool("SB_Circle");
    Move(10, -40);
    Look("tool_pad_preview.png");
    Click(10, -40);
    Tool("SB_SMDPad");
    Click(20, -40);
    // A ring pulled by (3 mm, 1 mm).
    Tool("SB_Ring");
    Move(40, -40);
    Send(QEvent::MouseButtonPress, Qt::LeftButton, At(40, -40), Qt::LeftButton);
    Move(43, -41, Qt::LeftButton);
    Look("tool_ring_preview.png");
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, At(43, -41), Qt::NoButton);
    // The numbered texts 5, 6 and 7; the fourth goes with a right click.
    Tool("SB_LineText");
    SettleModeTimer();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(G.ToolMode, ModeText);
    for (const double x : {10.0, 20.0, 30.0})
        Click(x, -60);
    Move(40, -60);
    Look("tool_text_preview.png");
    Click(40, -60, Qt::RightButton);
    EXPECT_EQ(G.ToolMode, ModeStandard);
    // The context menu that follows the press belongs to the standard tool only.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, At(40, -60), f().PaintBox1->mapToGlobal(At(40, -60)));
    QApplication::sendEvent(f().PaintBox1, &menu);
    EXPECT_FALSE(f().PopupMenu->isVisible());
    Send(QEvent::MouseButtonPress, Qt::RightButton, At(40, -60), Qt::RightButton);
    QApplication::sendEvent(f().PaintBox1, &menu);
    EXPECT_TRUE(f().PopupMenu->isVisible()) << "in the standard tool it comes";
    f().PopupMenu->close();

    ASSERT_EQ(G.Objekte.Count(), 10);
    EXPECT_EQ(UndoList().size(), 10u) << "one undo step an element";
    const QString file = Path("tools.plq6");
    ASSERT_TRUE(f().SaveProject(file));
    const bt_test::ProcessRun r = bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), {"dump", file});
    ASSERT_FALSE(r.crashed);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Bend mode 0: straight from the start, then 45 degrees into the end.
    // The zone's last edge got its corner too before the click on the start
    // closed it.
    const char* expected[] = {
        "#0 TRACK layer 3", "points [100000,-100000 250000,-100000 300000,-150000]",
        "#1 ZONE layer 3", "points [400000,-100000 600000,-100000 600000,-250000 550000,-250000]",
        "#2 TRACK layer 3", "points [700000,-100000 800000,-100000 800000,-200000 700000,-200000 700000,-100000]",
        "#3 ZONE layer 3", "points [850000,-100000 950000,-100000 950000,-200000 850000,-200000]",
        // The sizes of a new installation: pad 1.8 / 0.6 mm, SMD pad
        // 0.9 x 1.8 mm, track (and ring) width 0.8 mm.
        "#4 PAD layer 3 form 1 pos 100000,-400000 size 9000 3000",
        "#5 SMDPAD layer 3 form 0 pos 200000,-400000 size 9000 18000",
        "#6 CIRCLE layer 3 form 0 pos 400000,-400000 size 34000 26000",
        "#7 TEXT layer 3 form 0 pos 100000,-600000", "text \"T5\"",
        "#8 TEXT layer 3 form 0 pos 200000,-600000", "text \"T6\"",
        "#9 TEXT layer 3 form 0 pos 300000,-600000", "text \"T7\"",
    };
    int at = 0;
    for (const char* e : expected) {
        const int found = r.out.indexOf(QLatin1String(e), at);
        EXPECT_GE(found, 0) << e;
        if (found >= 0)
            at = found;
    }
    EXPECT_EQ(r.out.count(QStringLiteral("\n  #")), 10) << r.out.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("clearance 4000")), r.out.count(QStringLiteral(" clearance ")));

    // Each element is one undo step, undone and redone exactly.
    std::vector<QString> states;
    for (int n = 10; n >= 0; --n) {
        ASSERT_EQ(G.Objekte.Count(), n);
        states.push_back(ListText());
        if (n > 0)
            f().UndoRedoStep(true);
    }
    for (int n = 1; n <= 10; ++n) {
        f().UndoRedoStep(false);
        EXPECT_EQ(ListText(), states[size_t(10 - n)]) << n;
    }
}

TEST_F(ToolsFormTest, AToolChangeClosesWhatIsOpen)
{
    // A text following the cursor goes, with its undo step.
    Tool("SB_LineText");
    SettleModeTimer();
    ASSERT_EQ(G.ToolMode, ModeText);
    Move(20, -20);
    ASSERT_EQ(G.Objekte.Count(), 1);
    // A save while placing does not store the text that follows the cursor.
    ASSERT_TRUE(f().SaveProject(Path("placing.plq6")));
    EXPECT_EQ(G.Objekte.Count(), 1) << "it still follows";
    EXPECT_EQ(f().Tools().FollowingText(), G.Objekte[0]);
    const bt_test::ProcessRun r =
        bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), {"dump", Path("placing.plq6")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("#0 "))) << r.out.toStdString();
    Tool("SB_Line");
    EXPECT_EQ(G.ToolMode, ModeTrack);
    EXPECT_EQ(G.Objekte.Count(), 0);
    EXPECT_TRUE(UndoList().empty());
    EXPECT_EQ(f().ToolHelpText(), "TRACK:  Click left to select start point");
    // A track being drawn is finished by the next tool.
    Click(10, -10);
    EXPECT_EQ(f().ToolHelpText(), "TRACK:  Click left to place next node or abort with right mouse button");
    Click(30, -10);
    Move(30, -30);
    EXPECT_EQ(G.Drawing, 1);
    Tool("SB_Circle");
    EXPECT_EQ(G.Drawing, 0);
    ASSERT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(G.Objekte[0]->Points.size(), 2u);
    for (const TObjekt* o : G.Objekte)
        EXPECT_EQ(o->Drawn, 1);
    // Undo waits while a track is drawn.
    Tool("SB_Line");
    Click(50, -50);
    f().UndoRedoStep(true);
    EXPECT_EQ(G.Objekte.Count(), 2);
    Click(50, -50, Qt::RightButton);
    EXPECT_EQ(G.Objekte.Count(), 1);
    f().UndoRedoStep(true);
    EXPECT_EQ(G.Objekte.Count(), 0);
}

TEST_F(ToolsFormTest, APastedGroupIsPlacedWhereTheCursorTakesIt)
{
    auto pad = NewObjekt();
    InitPad(*pad, MakeFPoint(100000, -100000), 3, 9000, 4000, PadRound);
    G.ClipboardObjekte.Add(std::move(pad));
    f().StartPaste();
    EXPECT_EQ(G.ToolMode, ModePlaceGroup);
    Move(10, -10);
    Move(52, -33);
    Look("tool_group_preview.png");
    Click(52, -33);
    ASSERT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(G.Objekte[0]->Pos.x, 520000);
    EXPECT_EQ(G.Objekte[0]->Pos.y, -330000);
    EXPECT_EQ(G.Objekte[0]->Selected, 1);
    EXPECT_EQ(G.ToolMode, ModeStandard);
    EXPECT_EQ(G.ClipboardObjekte.Count(), 1);
}

TEST(PreviewPaint, AListIsFittedIntoTheBoxAndAnEmptyOneIsNotPainted)
{
    ResetState();
    pf::Surface box(QSize(200, 100), pf::clWhite);
    TObjektList list;
    G.Antialias = 0;
    EXPECT_FALSE(PaintPreview(box, list));
    auto track = NewObjekt();
    InitTrack(*track, 20000, 1);
    AddObjektPoint(*track, MakeFPoint(0, 0));
    AddObjektPoint(*track, MakeFPoint(1000000, 0));
    list.Add(std::move(track));
    const double zoom = G.Zoom;
    EXPECT_TRUE(PaintPreview(box, list));
    EXPECT_EQ(G.Zoom, zoom) << "the view's zoom comes back";
    EXPECT_EQ(G.ViewMode, 0);
    // The track spans the box but for the margin, centred in height.
    const QImage& img = box.image();
    const QRgb background = img.pixel(0, 0);
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The mapping's extent is a whole number of pixels per 100000 units,
    // so the width may come out a few pixels larger than the scale says.
    EXPECT_NEAR(left, 5, 2);
    EXPECT_GE(right, 192);
    EXPECT_LT(right, 200) << "inside the box";
    EXPECT_NEAR((top + bottom) / 2.0, 50, 2);
    ResetState();
}

TEST_F(ToolsFormTest, TheStatusBarReadsTheSnappedPointAndTheMiddleButtonPans)
{
    Tool("SB_Line");
    Move(25.3, -35.2);
    EXPECT_EQ(f().L_XPos->text(), FormatLength(-1, 250000));
    EXPECT_EQ(f().L_YPos->text(), FormatLength(-1, 650000)) << "from the zero point at the bottom left";
    // The ruler markers stand at the snapped point, not at the raw cursor.
    const QPoint snapped = f().PaintBox1->mapTo(&f(), At(25, -35));
    EXPECT_TRUE(f().HMarker->isVisible());
    EXPECT_EQ(f().HMarker->mapTo(&f(), QPoint(0, 0)).x(), snapped.x());
    EXPECT_EQ(f().VMarker->mapTo(&f(), QPoint(0, 0)).y(), snapped.y());
    Shot(f(), "tool_window_track.png");
    // Without anti-aliasing the preview is drawn in XOR over the snapshot.
    G.Antialias = 0;
    f().RepaintBoard();
    Click(10, -10);
    Move(30, -15);
    Look("tool_track_preview_plain.png");
    Click(10, -10, Qt::RightButton);
    G.Antialias = 1;

    f().SetZoom(-1, -1, 0.01);
    f().SetScrollPosition(QPoint(2000, 2000));
    const QPoint before = f().ScrollPosition();
    Send(QEvent::MouseButtonPress, Qt::MiddleButton, QPoint(500, 400), Qt::MiddleButton);
    EXPECT_EQ(G.Panning, 1);
    Send(QEvent::MouseMove, Qt::NoButton, QPoint(400, 330), Qt::MiddleButton);
    EXPECT_EQ(f().ScrollPosition(), before + QPoint(100, 70));
    Send(QEvent::MouseButtonRelease, Qt::MiddleButton, QPoint(400, 330), Qt::NoButton);
    EXPECT_EQ(G.Panning, 0);
}

TEST_F(ToolsFormTest, TheSpecialShapeToolPlacesWhatItsDialogMade)
{
    EXPECT_FALSE(f().Action("SB_Vieleck")->isEnabled()) << "no dialog attached yet";
    int shown = 0;
    bool accept = true;
    f().SetSpecialShapeDialog([&](double& fitZoom) {
        ++shown;
        G.ClipboardObjekte.Clear();
        if (accept) {
            auto pad = NewObjekt();
            InitPad(*pad, MakeFPoint(0, 0), 3, 9000, 4000, PadRound);
            G.ClipboardObjekte.Add(std::move(pad));
        }
        fitZoom = 0.0005;
        return true;
    });
    ASSERT_TRUE(f().Action("SB_Vieleck")->isEnabled());
    Tool("SB_Vieleck");
    SettleModeTimer();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(G.ToolMode, ModePlaceGroup);
    EXPECT_DOUBLE_EQ(G.Zoom, 0.0005) << "zoomed out so that the shape fits";
    Move(30, -30);
    Click(30, -30);
    ASSERT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(G.Objekte[0]->Pos.x, 300000);
    EXPECT_EQ(G.ToolMode, ModeStandard);
    // A shape of nothing places nothing.
    accept = false;
    Tool("SB_Vieleck");
    SettleModeTimer();
    EXPECT_EQ(G.ToolMode, ModeStandard);
    EXPECT_TRUE(f().Action("SB_Standard")->isChecked());
}

// --- The standard tool and the edit commands through the window ---

namespace {

class SelectFormTest : public ToolsFormTest {
protected:
    void SendMods(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held,
                  Qt::KeyboardModifiers mods)
    {
        QMouseEvent e(type, QPointF(at), f().PaintBox1->mapToGlobal(QPointF(at)), button, held, mods);
        QApplication::sendEvent(f().PaintBox1, &e);
    }
    // A left-button drag; the standard tool skips the first move after a
    // click on a marked element, so the pointer moves twice on the way.
    void Drag(double x1, double y1, double x2, double y2, Qt::KeyboardModifiers mods = Qt::NoModifier,
              const QString& look = {})
    {
        SendMods(QEvent::MouseMove, Qt::NoButton, At(x1, y1), Qt::NoButton, mods);
        SendMods(QEvent::MouseButtonPress, Qt::LeftButton, At(x1, y1), Qt::LeftButton, mods);
        for (const double t : {0.25, 0.5, 1.0})
            SendMods(QEvent::MouseMove, Qt::NoButton, At(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t), Qt::LeftButton,
                     mods);
        if (!look.isEmpty())
            Look(look);
        // The release reads where the pointer is.
        QCursor::setPos(f().PaintBox1->mapToGlobal(At(x2, y2)));
        SendMods(QEvent::MouseButtonRelease, Qt::LeftButton, At(x2, y2), Qt::NoButton, mods);
    }
    void Command(const char* name)
    {
        QAction* a = f().Action(name);
        ASSERT_TRUE(a && a->isEnabled()) << name;
        a->trigger();
    }
    // Undoes and redoes the last command, checking both states.
    void UndoRedo(const char* what)
    {
        const QString after = State();
        f().UndoRedoStep(true);
        EXPECT_NE(State(), after) << what;
        f().UndoRedoStep(false);
        EXPECT_EQ(State(), after) << what;
    }
    // The elements with their groups.
    static QString State()
    {
        QString s = ListText();
        for (const TObjekt* o : G.Objekte)
            s += QStringLiteral(" g%1").arg(o->Groups.size());
        return s;
    }
    static int Selected()
    {
        int n = 0;
        for (const TObjekt* o : G.Objekte)
            n += o->Selected;
        return n;
    }
};

}  // namespace

TEST_F(SelectFormTest, DraggingAPadTakesItsTrackAlongAndASmallDropSnapsBack)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QCursor::setPos(0, 0);  // the offscreen platform keeps the position we set
    G.RubberBandLevel = 2;
    TObjekt* pad = AddRoundPad(100000, -100000);
    auto track = NewObjekt();
    InitTrack(*track, 4000, 1);
    AddObjektPoint(*track, MakeFPoint(100000, -100000));
    AddObjektPoint(*track, MakeFPoint(400000, -100000));
    TObjekt* t = G.Objekte.Add(std::move(track));
    f().RepaintBoard();
    Drag(10, -10, 20, -25, Qt::NoModifier, "select_drag_rubber_band.png");
    EXPECT_EQ(pad->Pos.x, 200000);
    EXPECT_EQ(pad->Pos.y, -250000);
    EXPECT_EQ(t->Points[0].x, 200000);
    EXPECT_EQ(t->Points[0].y, -250000);
    EXPECT_EQ(t->Points[1].x, 400000);
    EXPECT_EQ(UndoList().size(), 1u);
    Look("select_after_drag.png");

    // Half a millimetre is five pixels: the drop snaps back.
    Drag(20, -25, 20.5, -25.3);
    EXPECT_EQ(pad->Pos.x, 200000);
    EXPECT_EQ(UndoList().size(), 1u);
    f().UndoRedoStep(true);
    EXPECT_EQ(G.Objekte[1]->Points[0].x, 100000);
}

TEST_F(SelectFormTest, MidpointDragsAndFrameSelection)
{
    auto track = NewObjekt();
    InitTrack(*track, 4000, 1);
    AddObjektPoint(*track, MakeFPoint(100000, -100000));
    AddObjektPoint(*track, MakeFPoint(300000, -100000));
    TObjekt* t = G.Objekte.Add(std::move(track));
    TObjekt* a = AddRoundPad(100000, -300000);
    TObjekt* b = AddRoundPad(300000, -300000);
    f().RepaintBoard();
    Click(15, -10);
    ASSERT_EQ(t->Selected, 1);
    Drag(20, -10, 20, -15, Qt::NoModifier, "select_node_drag.png");
    ASSERT_EQ(t->Points.size(), 3u);
    EXPECT_EQ(t->Points[1].y, -150000);
    EXPECT_EQ(UndoList().size(), 1u);
    // Out and back to the grab point: the inserted node goes again.
    Drag(15, -12.5, 15.3, -12.7);
    EXPECT_EQ(t->Points.size(), 3u);
    EXPECT_EQ(UndoList().size(), 1u);

    Drag(5, -25, 15, -35);
    EXPECT_TRUE(a->Selected && !b->Selected && !t->Selected);
    Drag(25, -25, 35, -35, Qt::ShiftModifier);
    EXPECT_TRUE(a->Selected && b->Selected);
    Drag(25, -25, 35, -35);
    EXPECT_TRUE(!a->Selected && b->Selected);
}

TEST_F(SelectFormTest, EditCommandsAreEachOneUndoStepAndTheFileHoldsTheResult)
{
    for (const char* name : {"Kopieren1", "Ausschneiden1", "Lschen1", "Gruppieren1", "Undo", "Redo"})
        EXPECT_FALSE(f().Action(name)->isEnabled()) << name;
    AddRoundPad(100000, -100000);
    AddRoundPad(200000, -100000);
    f().RepaintBoard();
    f().UpdateCommandStates();

    Command("Allesmarkieren1");
    EXPECT_EQ(Selected(), 2);
    Command("Gruppieren1");
    EXPECT_EQ(G.Objekte[0]->Groups.size(), 1u);
    UndoRedo("group");
    Command("Allesmarkieren1");  // undo and redo leave nothing marked
    Command("Gruppierungaufheben1");
    EXPECT_TRUE(G.Objekte[0]->Groups.empty());
    UndoRedo("ungroup");

    // Copy, then paste with the mouse.
    Click(10, -10);
    Command("Kopieren1");
    Command("Einfgen1");
    EXPECT_EQ(G.ToolMode, ModePlaceGroup);
    Move(30, -40);
    Move(40, -50);
    Click(40, -50);
    ASSERT_EQ(G.Objekte.Count(), 3);
    EXPECT_EQ(G.ToolMode, ModeStandard);
    UndoRedo("paste");

    Click(40, -50);
    Command("Duplizieren1");
    Move(50, -60);
    Move(60, -60);
    Click(60, -60);
    ASSERT_EQ(G.Objekte.Count(), 4);
    UndoRedo("duplicate");

    Click(20, -10);
    Command("Ausschneiden1");
    EXPECT_EQ(G.Objekte.Count(), 3);
    UndoRedo("cut");
    Click(10, -10);
    Command("Lschen1");
    EXPECT_EQ(G.Objekte.Count(), 2);
    UndoRedo("delete");

    const QString file = Path("edit.plq6");
    ASSERT_TRUE(f().SaveProject(file));
    const bt_test::ProcessRun r = bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), {"dump", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("\n  #")), 2) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("pos 400000,-500000"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("pos 600000,-600000"))) << r.out.toStdString();
}

TEST_F(SelectFormTest, TheNodeMenuSplitsAndJoinsInOneUndoStepEach)
{
    auto track = NewObjekt();
    InitTrack(*track, 4000, 1);
    for (const double x : {10.0, 20.0, 30.0, 40.0, 50.0})
        AddObjektPoint(*track, MakeFPoint(x * 10000, x == 30.0 ? -150000 : -100000));
    TObjekt* t = G.Objekte.Add(std::move(track));
    t->Groups = {3};
    t->Clearance = 6000;
    f().RepaintBoard();
    Click(15, -10);
    ASSERT_TRUE(t->Selected);
    // A right click on node 2 opens the node menu, with the items it allows.
    TObjekt* menuFor = nullptr;
    int node = -1;
    f().SelectHost().NodeMenuOverride = [&](TObjekt& o, int k) {
        menuFor = &o;
        node = k;
    };
    Send(QEvent::MouseButtonPress, Qt::RightButton, At(30, -15), Qt::RightButton);
    Send(QEvent::MouseButtonRelease, Qt::RightButton, At(30, -15), Qt::NoButton);
    ASSERT_EQ(menuFor, t);
    EXPECT_EQ(node, 2);

    const size_t undo = UndoList().size();
    f().NodeMenuCommand(4);  // split
    ASSERT_EQ(G.Objekte.Count(), 2);
    EXPECT_EQ(UndoList().size(), undo + 1);
    const TObjekt* half = G.Objekte[1];
    EXPECT_EQ(half->Points.size(), 3u);
    EXPECT_EQ(half->Points[0].x, 500000);
    EXPECT_EQ(half->Groups, t->Groups);
    EXPECT_EQ(half->Clearance, 6000);

    // Joined again at the split node: a message says so in the language.
    pf::ui::ScopedMsgResponder boxes(pf::ui::Ok);
    f().SelectHost().NodeObjekt = t;
    f().SelectHost().NodeIndex = 2;
    f().NodeMenuCommand(5);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("Tracks are joined."));
    ASSERT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(t->Points.size(), 5u);
    EXPECT_EQ(UndoList().size(), undo + 2);
    // An end with no partner near.
    f().SelectHost().NodeObjekt = t;
    f().SelectHost().NodeIndex = 0;
    f().NodeMenuCommand(5);
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[1].text, QStringLiteral("No track found to join."));
    EXPECT_EQ(UndoList().size(), undo + 2);
}

TEST_F(SelectFormTest, ADoubleClickOpensTheElementEditorAndTheHoverLabelNamesElements)
{
    TObjekt* pad = AddRoundPad(100000, -100000);
    pad->Name = QStringLiteral("J1");
    TObjekt* edited = nullptr;
    f().SelectHost().OnEditElement = [&edited](TObjekt& o) { edited = &o; };
    f().RepaintBoard();
    Move(20, -20);
    Move(10, -10);
    EXPECT_TRUE(f().HoverSprite.Shown);
    Look("select_hover_label.png");
    Send(QEvent::MouseButtonDblClick, Qt::LeftButton, At(10, -10), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(edited, nullptr) << "a plain pad has no editor";
    pad->ComponentId = 1;
    Send(QEvent::MouseButtonDblClick, Qt::LeftButton, At(10, -10), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(edited, pad);
    f().SelectHost().OnEditElement = nullptr;
}
