// The program as main builds it (AttachAll over the main window), driven the
// way a user drives it: tool buttons, menus and pop-ups, mouse and key
// events into the board view, the dialogs that open answered through their
// own controls. Nothing here sets a hook of the program; each workflow runs
// from the user's action to the saved or shown result.
#include "platiq/editor/form1_test_support.h"

#include "platiq/app/attach_all.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/makro_panel.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/makro_file.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/project_file.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"
#include "platiq/editor/linien_text_dlg.h"
#include "platiq/panels/bez_wert_dlg.h"
#include "platiq/panels/eigenschaften_dlg.h"
#include "platform/ui/paint_box.h"
#include "support/test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace plq;

namespace {

// Acts on every modal dialog of type T as it shows (the first `times`).
template <typename T>
class OnModal {
public:
    // exec blocks the test, but its event loop still runs timers, so a 10 ms timer looks for the
    // dialog from inside. Create the object before the action that opens the dialog, and keep it
    // alive until that action is over.
    explicit OnModal(std::function<void(T&)> act, int times = 1) : act_(std::move(act)), left_(times)
    {
        timer_.callOnTimeout([this] {
            // The cast gives null for a modal window of another type, so watchers for different
            // dialogs can run side by side and each waits for its own.
            auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!d || d == last_)
                return;
            // Noted before act_ runs, so that later ticks, even ones inside an event loop that
            // act_ starts, do not handle the same dialog again.
            last_ = d;
            ++seen;
            if (--left_ <= 0)
                timer_.stop();
            act_(*d);
        });
        timer_.start(10);
    }
    // How many dialogs were acted on. Tests check it, because the checks inside act_ prove nothing
    // if no dialog came.
    int seen = 0;

private:
    std::function<void(T&)> act_;
    int left_;
    // Becomes null when the dialog is destroyed, so a later dialog that happens to get the same
    // address still counts as new.
    QPointer<T> last_;
    QTimer timer_;
};

// Clicks the button of a message box that has `role`, remembering the text.
struct AnswerBox {
    explicit AnswerBox(QMessageBox::StandardButton button)
        : modal([this, button](QMessageBox& box) {
              // The text is recorded even when the box lacks the wanted button. In that case
              // nothing is clicked and the box stays open.
              texts << box.text();
              if (QAbstractButton* b = box.button(button))
                  b->click();
          })
    {
    }
    QStringList texts;
    OnModal<QMessageBox> modal;
};

// The pointers belong to the list and are good only as long as it lives and keeps its elements.
std::vector<const TObjekt*> Members(const TObjektList& list, int16_t component)
{
    std::vector<const TObjekt*> m;
    for (const TObjekt* o : list)
        if (o->ComponentId == component)
            m.push_back(o);
    return m;
}

// With id true this looks for the component's name text, otherwise for its value text. The first
// match in list order wins, and null means the component has no such label. The list keeps
// ownership.
const TObjekt* Label(const TObjektList& list, int16_t component, bool id)
{
    for (const TObjekt* o : list)
        if (o->ComponentId == component && (id ? IsComponentIdText(*o) : IsComponentValueText(*o)))
            return o;
    return nullptr;
}

// Pixels of the view that differ between two pictures, within `area`.
int Differing(const QImage& a, const QImage& b, const QRect& area)
{
    // The area is cut to the first picture only, so both pictures must have the same size. Each
    // unequal pixel adds 1.
    int n = 0;
    const QRect r = area.intersected(a.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

// Fixture for whole workflows: OpenAll builds the running window, the mouse and key helpers act on
// it, and SaveAndReadBack shows the result as it lands in a file. The mouse helpers take
// millimetres while elements store 10000 units per millimetre, so a pad at 200000/-200000 is
// clicked at 20/-20. Y is negative down the board.
class Assembled : public FormTest {
protected:
    void TearDown() override
    {
        // The attached commands were made for this window, so they are released before the base
        // fixture cleans up.
        all_.reset();
        FormTest::TearDown();
    }
    // The window as main makes it, shown, after its delayed start-up (the
    // side panels, the macro library).
    TForm1& OpenAll(int language = 1)
    {
        Open(language, QSize(1200, 800), true);
        all_ = AttachAll(f());
        // The start-up is over once the splash timer has stopped. The wait ends after 100 rounds
        // of 10 ms, about a second, even if the timer still runs.
        for (int i = 0; i < 100 && f().SplashTimer->isActive(); ++i)
            QTest::qWait(10);
        f().activateWindow();
        // Key insists that the focus is in this panel, so it is put there from the start.
        f().Panel4->setFocus();
        QApplication::processEvents();
        return f();
    }
    // A key as the user types it into the board view.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        // Fails if a dialog or an edit field outside the board panel holds the focus, since the
        // key would then go to the wrong place. The assertion leaves only this helper, and the
        // calling test goes on.
        ASSERT_TRUE(focus && (focus == f().Panel4 || f().Panel4->isAncestorOf(focus)));
        QTest::keyClick(focus, key, mods);
        QApplication::processEvents();
    }
    void Press(double x, double y, Qt::MouseButton b = Qt::LeftButton)
    {
        SendViewMouse(f(), QEvent::MouseButtonPress, b, ViewPixelAt(x, y), b);
    }
    void MoveHeld(double x, double y, Qt::MouseButtons held = Qt::LeftButton)
    {
        SendViewMouse(f(), QEvent::MouseMove, Qt::NoButton, ViewPixelAt(x, y), held);
    }
    void Release(double x, double y, Qt::MouseButton b = Qt::LeftButton)
    {
        // Qt reports the buttons that are down after the event, so a release carries none, while a
        // press already carries its own.
        SendViewMouse(f(), QEvent::MouseButtonRelease, b, ViewPixelAt(x, y), Qt::NoButton);
    }
    void Click(double x, double y)
    {
        // The pointer first travels to the spot with no button down, as a real mouse does, so the
        // press does not come from an old position.
        MoveHeld(x, y, Qt::NoButton);
        Press(x, y);
        Release(x, y);
    }
    // A selection frame pulled with the left button.
    void Frame(double x1, double y1, double x2, double y2)
    {
        MoveHeld(x1, y1, Qt::NoButton);
        Press(x1, y1);
        // Goes through the middle before the far corner, so the pull is a movement and not one
        // jump. From 15/-15 to 35/-25 it passes 25/-20.
        MoveHeld((x1 + x2) / 2, (y1 + y2) / 2);
        MoveHeld(x2, y2);
        Release(x2, y2);
    }
    // A right click into the view and the context menu it brings, as the
    // window system delivers them.
    QMenu* ContextMenuAt(double x, double y)
    {
        MoveHeld(x, y, Qt::NoButton);
        Press(x, y, Qt::RightButton);
        Release(x, y, Qt::RightButton);
        const QPoint at = ViewPixelAt(x, y);
        // Sending the right button's press and release does not produce a context menu event; the
        // window system adds that one. It needs the global position too, since the menu opens in
        // screen coordinates.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, f().PaintBox1->mapToGlobal(at));
        QApplication::sendEvent(f().PaintBox1, &menu);
        QApplication::processEvents();
        return f().PopupMenu;
    }
    // Clicks a menu item where the menu shows it.
    static void ClickItem(QMenu* menu, const QString& name)
    {
        ASSERT_TRUE(menu->isVisible());
        QAction* item = nullptr;
        // Searched by object name, which does not change with the language of the captions.
        for (QAction* a : menu->actions())
            if (a->objectName() == name)
                item = a;
        ASSERT_NE(item, nullptr) << name.toStdString();
        ASSERT_TRUE(item->isEnabled()) << name.toStdString();
        // A real click at the item's place, unlike a trigger call, also depends on the menu being
        // open and laid out. A modal dialog opened by the command is finished before this returns.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QApplication::processEvents();
    }
    // File > Save as, into `name` of the test's folder, and the file read back.
    std::unique_ptr<TProjectData> SaveAndReadBack(const QString& name)
    {
        // The answer must be in the chooser's list before the command runs, because the file name
        // is asked for during trigger.
        chooser.answers << Path(name);
        f().Action(QStringLiteral("Speichernals1"))->trigger();
        TLoadResult r = ReadProjectFile(Path(name));
        EXPECT_TRUE(r.Ok) << r.Message.toStdString();
        // After a failed read this may be null, so callers check the pointer before they use it.
        return std::move(r.Data);
    }
    // The reference points into p, so the project has to outlive it.
    static const TObjektList& Elements(const TProjectData& p) { return p.Boards.at(size_t(p.CurrentIndex)).Platine.ObjektList; }
    QString MakroDir() const { return QFileInfo(SettingsFile()).path() + QStringLiteral("/Makros"); }
    // A macro of two SMD pads 4 mm apart, without labels.
    void WriteMakro(const QString& path)
    {
        TObjektList list;
        // The pads lie evenly about 0/0, 2 mm to each side, so their middle is the grip point that
        // the drop test measures from.
        for (double x : {-20000.0, 20000.0}) {
            auto o = NewObjekt();
            InitSmdPad(*o, MakeFPoint(x, 0), 15000, 20000, 1);
            list.Add(std::move(o));
        }
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(SaveMakro(path, QStringLiteral("pair"), list, QString()).Ok);
    }
    void ChooseMakro(const QString& name)
    {
        QTreeWidget* tree = f().MakroPanel->TV_Makros;
        // Searches subfolders as well and demands exactly one hit, as a second macro of the same
        // name would leave it open which one gets clicked.
        const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // Scrolled into view first, because the click goes to the item's rectangle in the viewport
        // and would miss an item outside it.
        tree->scrollToItem(found.front());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.front()).center());
        QApplication::processEvents();
        ASSERT_EQ(tree->currentItem(), found.front());
    }

    // "as component", ticked or not by a click on it.
    void SetAsComponent(bool on)
    {
        QCheckBox* box = f().MakroPanel->CB_Bauteil;
        // A click toggles, so it is sent only when the state differs. It lands 6 pixels from the
        // left edge, on the tick box itself, since the widget may be wider than its caption.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ASSERT_EQ(box->isChecked(), on);
    }

    std::unique_ptr<TAttachedCommands> all_;
};

TEST_F(Assembled, EveryCommandIsBoundOnceAndToAControl)
{
    OpenAll();
    // Checked before the refused bindings below, which add entries of their own to this list.
    EXPECT_TRUE(f().CommandBindingFaults().isEmpty()) << f().CommandBindingFaults().join('\n').toStdString();
    // The window refuses a second binding and a name it has no control of.
    EXPECT_THROW(f().SetCommand(QStringLiteral("Bauteil1"), [] {}), std::logic_error);
    EXPECT_THROW(f().SetCommand(QStringLiteral("SpeedButton4"), [] {}), std::logic_error);
    // A refused binding throws and is also recorded, one entry for each of the two attempts.
    EXPECT_EQ(f().CommandBindingFaults().size(), 2);
}

TEST_F(Assembled, TwoLoosePadsBecomeAComponentThroughTheContextMenu)
{
    OpenAll();
    AddRoundPad(200000, -200000);
    AddRoundPad(300000, -200000);
    f().RepaintBoard();
    // The frame spans 15 to 35 mm across and -15 to -25 mm down, so both pads, centred at 20/-20
    // and 30/-20, are caught.
    Frame(15, -15, 35, -25);
    ASSERT_TRUE(G.Objekte[0]->Selected && G.Objekte[1]->Selected);

    // Both watchers exist before the menu click, because ClickItem returns only after the question
    // and the dialog that follows it are closed. Each ignores the other's window by its type.
    AnswerBox question(QMessageBox::Ok);
    // Starts as the opposite of the expected value, so the later check passes only if the dialog's
    // handler really set it.
    bool breakUpOffered = true;
    OnModal<TBezWertDlg> dialog([&breakUpOffered](TBezWertDlg& d) {
        breakUpOffered = d.B_Aufloesen->isEnabled();
        d.E_Bez->clear();
        QTest::keyClicks(d.E_Bez, "R7");
        d.E_Wert->clear();
        QTest::keyClicks(d.E_Wert, "4k7");
        d.OKBtn->click();
    });
    ClickItem(ContextMenuAt(30, -20), QStringLiteral("Bauteil1"));
    ASSERT_EQ(question.texts, QStringList{"Do you want to create a component from the selected elements ?"});
    ASSERT_EQ(dialog.seen, 1);
    EXPECT_FALSE(breakUpOffered) << "a component being made cannot be broken up yet";

    const auto saved = SaveAndReadBack(QStringLiteral("component.plq6"));
    ASSERT_TRUE(saved);
    const TObjektList& list = Elements(*saved);
    ASSERT_EQ(list.Count(), 4) << "two pads and the two labels";
    // The id is taken from the first pad and then required of the other three elements. Zero would
    // mean that the pad is still loose.
    const int16_t id = list[0]->ComponentId;
    EXPECT_NE(id, 0);
    EXPECT_EQ(list[1]->ComponentId, id);
    EXPECT_EQ(Members(list, id).size(), 4u);
    // Asserted, not just expected, because the text is read through these pointers next.
    ASSERT_NE(Label(list, id, true), nullptr);
    ASSERT_NE(Label(list, id, false), nullptr);
    EXPECT_EQ(Label(list, id, true)->Text, "R7");
    EXPECT_EQ(Label(list, id, false)->Text, "4k7");

    // On a member of the component the command edits it: no question, and
    // the break-up is offered.
    question.texts.clear();
    // Now preset to false, since this time the button is expected to be enabled.
    breakUpOffered = false;
    OnModal<TBezWertDlg> edit([&breakUpOffered](TBezWertDlg& d) {
        breakUpOffered = d.B_Aufloesen->isEnabled();
        d.CancelBtn->click();
    });
    // 20/-20 is the centre of the first pad, which now belongs to the component.
    ClickItem(ContextMenuAt(20, -20), QStringLiteral("Bauteil1"));
    EXPECT_EQ(edit.seen, 1);
    EXPECT_TRUE(question.texts.isEmpty());
    EXPECT_TRUE(breakUpOffered);
}

TEST_F(Assembled, ADoubleClickOnALooseTextOpensTheTextDialog)
{
    OpenAll();
    TTextProps props;
    props.Text = QStringLiteral("OLD");
    props.Height = 3.0;
    props.Thickness = 2;
    props.Rotation = 90;
    G.Objekte.Add(NewTextFromProps(props, MakeFPoint(200000, -200000)));
    // The reference is used again after the dialog closes, so the test also requires that the edit
    // changes this element in place and does not put a new one in the list.
    TObjekt& text = *G.Objekte[0];
    f().RepaintBoard();
    // On a stroke of the text: its first node.
    ASSERT_GT(text.Strokes.Count(), 0);
    // A text consists of strokes, with empty space between them. A node of a stroke lies on the
    // text whatever its rotation, which a guessed point in its bounds might not.
    const TFPoint on = text.Strokes[0]->Points.at(0);
    const double x = on.x / 10000.0, y = on.y / 10000.0;
    MoveHeld(x, y, Qt::NoButton);
    // Qt delivers a double click as press, release, double click, release. The first pair is sent
    // here by hand, the other two follow once the watcher is ready.
    Press(x, y);
    Release(x, y);

    // The dialog shows the text's values; the new ones are applied on OK.
    TTextProps shown;
    OnModal<TLinienText_Dlg> dialog([&shown](TLinienText_Dlg& d) {
        shown.Text = d.E_Text->text();
        shown.Height = d.Height();
        // Turns the radio buttons back into the numbers used in TTextProps: RB_Dick gives 2,
        // RB_Normal 1 and neither 0. The text was made with 2, so RB_Dick must be checked.
        shown.Thickness = d.RB_Dick->isChecked() ? 2 : d.RB_Normal->isChecked() ? 1 : 0;
        shown.Rotation = d.SE_Winkel->value();
        d.E_Text->setText(QStringLiteral("NEW TEXT"));
        d.RB_Duenn->setChecked(true);
        d.accept();
    });
    SendViewMouse(f(), QEvent::MouseButtonDblClick, Qt::LeftButton, ViewPixelAt(x, y), Qt::LeftButton);
    Release(x, y);
    // The dialog may open from the event loop after the double click has returned, so the test
    // waits for it, for about a second at most.
    for (int i = 0; i < 100 && dialog.seen == 0; ++i)
        QTest::qWait(10);
    QApplication::processEvents();
    ASSERT_EQ(dialog.seen, 1);
    EXPECT_EQ(shown.Text, "OLD");
    EXPECT_DOUBLE_EQ(shown.Height, 3.0);
    EXPECT_EQ(shown.Thickness, 2);
    EXPECT_EQ(shown.Rotation, 90);
    EXPECT_EQ(text.Text, "NEW TEXT");
    // Zero is the thickness chosen through RB_Duenn. The rotation was not touched in the dialog,
    // so the 90 checked next must have survived the edit.
    EXPECT_EQ(text.Size2, 0.0f);
    EXPECT_EQ(text.Param, 90);
    EXPECT_GT(text.Strokes.Count(), 3) << "the strokes are built for the new text";
    EXPECT_FALSE(f().findChild<TEigenschaftenDlg*>() && f().findChild<TEigenschaftenDlg*>()->isVisible())
        << "the properties panel is not what a loose text opens";

    // One undo step takes the edit back.
    f().Action(QStringLiteral("Undo"))->trigger();
    // From here the element is read from the list again and not through the old reference, since
    // an undo may put another object in its place.
    ASSERT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(G.Objekte[0]->Text, "OLD");
}

TEST_F(Assembled, SelectByNameNamesTheElementUnderThePointer)
{
    OpenAll();
    AddRoundPad(200000, -200000)->Name = QStringLiteral("AAA");
    AddRoundPad(300000, -200000)->Name = QStringLiteral("BBB");
    AddRoundPad(400000, -200000)->Name = QStringLiteral("BBB");
    f().RepaintBoard();
    // All three pads start out selected, so the command has to deselect AAA and not merely add the
    // two BBB pads.
    Frame(15, -15, 45, -25);
    for (const TObjekt* o : G.Objekte)
        ASSERT_TRUE(o->Selected);
    QMenu* menu = ContextMenuAt(30, -20);
    // The caption depends on the element under the pointer, so it is read while the menu opened at
    // the second pad is still up.
    EXPECT_EQ(f().Action(QStringLiteral("MarkiereNamen1"))->text(), QStringLiteral("Select: BBB"));
    ClickItem(menu, QStringLiteral("MarkiereNamen1"));
    EXPECT_FALSE(G.Objekte[0]->Selected);
    EXPECT_TRUE(G.Objekte[1]->Selected);
    EXPECT_TRUE(G.Objekte[2]->Selected);
}

TEST_F(Assembled, AMacroDroppedAsAComponentFollowsThePointerAndGetsItsLabels)
{
    // Written before the window starts, so the macro library finds it while it is loaded.
    WriteMakro(MakroDir() + QStringLiteral("/Pair.qmx"));
    OpenAll();
    TMakroPanel& panel = *f().MakroPanel;
    ASSERT_TRUE(panel.isVisible());
    ChooseMakro(QStringLiteral("Pair"));
    ASSERT_EQ(G.MakroObjekte.Count(), 2);
    SetAsComponent(true);
    // A view scrolled away from the board's corner.
    f().SetZoom(-1, -1, 0.004);
    // With the view scrolled, code that took view pixels for board positions would put the macro
    // in the wrong place. The assertion after it makes sure that the position was accepted and not
    // cut to a smaller range.
    f().SetScrollPosition(QPoint(400, 300));
    ASSERT_EQ(f().ScrollPosition(), QPoint(400, 300));
    f().RepaintBoard();

    // Dragged over the board, the macro is drawn under the pointer and
    // follows it.
    QMimeData data;
    // The data itself is empty. The type alone marks the drag as a macro, and the elements are
    // those already loaded in the preview.
    data.setData(QString::fromLatin1(MakroDragMime), QByteArray());
    // A copy of its own, because the view goes on painting into the picture it hands out.
    const QImage before = f().PaintBox1->pixels().image().copy();
    auto drag = [&](double x, double y) {
        const QPoint at = ViewPixelAt(x, y);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f().PaintBox1, &move);
        EXPECT_TRUE(move.isAccepted());
        return at;
    };
    const QPoint at = ViewPixelAt(15, -12);
    // Qt opens a drag with an enter event, and the moves and the drop come after it. The same data
    // object serves them all and must outlive them.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f().PaintBox1, &enter);
    drag(15, -12);
    const QImage first = f().PaintBox1->pixels().image().copy();
    // 200 by 120 pixels with the first pointer position in the middle.
    const QRect around(at - QPoint(100, 60), QSize(200, 120));
    EXPECT_GT(Differing(before, first, around), 50) << "the macro is drawn at the pointer";
    const QPoint later = drag(22, -19);
    const QImage second = f().PaintBox1->pixels().image().copy();
    // Compares the same spot before and after the move. If the macro changed 500 pixels there,
    // fewer than 100 may still differ once it has moved on.
    EXPECT_LT(Differing(before, second, around), Differing(before, first, around) / 5)
        << "and leaves the place it was drawn before (the crosshair's lines cross it)";
    EXPECT_GT(Differing(before, second, QRect(later - QPoint(100, 60), QSize(200, 120))), 50);
    f().grab().save(ShotPath("assembled_makro_drag.png"));

    // Dropped: copies that become one component, with labels, and its dialog.
    OnModal<TBezWertDlg> dialog([](TBezWertDlg& d) {
        d.E_Bez->clear();
        QTest::keyClicks(d.E_Bez, "U1");
        QTest::keyClicks(d.E_Wert, "74HC00");
        d.OKBtn->click();
    });
    QDropEvent drop(later, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f().PaintBox1, &drop);
    // The dialog need not open within the drop event, so there are up to 200 waits of 10 ms for
    // it.
    for (int i = 0; i < 200 && dialog.seen == 0; ++i)
        QTest::qWait(10);
    QApplication::processEvents();
    ASSERT_EQ(dialog.seen, 1);

    const auto saved = SaveAndReadBack(QStringLiteral("macro.plq6"));
    ASSERT_TRUE(saved);
    const TObjektList& list = Elements(*saved);
    ASSERT_EQ(list.Count(), 4) << "two pads and the two labels";
    const int16_t id = list[0]->ComponentId;
    EXPECT_NE(id, 0);
    EXPECT_EQ(Members(list, id).size(), 4u);
    ASSERT_NE(Label(list, id, true), nullptr);
    ASSERT_NE(Label(list, id, false), nullptr);
    EXPECT_EQ(Label(list, id, true)->Text, "U1");
    EXPECT_EQ(Label(list, id, false)->Text, "74HC00");
    // Where it was dropped: the grip point, the pads' middle, at 22/-19 mm
    // of the scrolled view.
    TFPoint a{}, b{};
    ObjektCentre(*list[0], a);
    ObjektCentre(*list[1], b);
    // The tolerance is 1.3 mm. Each pad lies 2 mm from the middle, so a macro dropped by one of
    // its pads instead of its grip point would miss by 20000 and fail.
    EXPECT_NEAR((a.x + b.x) / 2, 220000, 13000);
    EXPECT_NEAR((a.y + b.y) / 2, -190000, 13000);
}

TEST_F(Assembled, ADoubleClickOnTheMacroPreviewEditsItAsAComponent)
{
    const QString file = MakroDir() + QStringLiteral("/Pair.qmx");
    WriteMakro(file);
    OpenAll();
    TMakroPanel& panel = *f().MakroPanel;
    ChooseMakro(QStringLiteral("Pair"));
    // Cleared first, so the tick found after the dialog must come from the double click.
    SetAsComponent(false);

    bool breakUpOffered = true;
    OnModal<TBezWertDlg> dialog([&breakUpOffered](TBezWertDlg& d) {
        breakUpOffered = d.B_Aufloesen->isEnabled();
        d.E_Bez->clear();
        QTest::keyClicks(d.E_Bez, "Q1");
        d.E_Wert->clear();
        QTest::keyClicks(d.E_Wert, "BC547");
        d.OKBtn->click();
    });
    // Returns only after the watcher has closed the dialog, so its effects can be checked right
    // away.
    QTest::mouseDClick(panel.PB_Makro, Qt::LeftButton);
    ASSERT_EQ(dialog.seen, 1);
    EXPECT_FALSE(breakUpOffered);
    EXPECT_TRUE(panel.CB_Bauteil->isChecked()) << "\"as component\" is ticked";

    // Written back with its labels.
    TTextProps props;
    const TMakroLoadResult r = ReadMakroFile(file, props, 96);
    ASSERT_TRUE(r.Makro) << r.Message.toStdString();
    QStringList texts;
    for (const TObjekt* o : r.Makro->Objekte)
        if (IsComponentLabelText(*o))
            texts << o->Text;
    // Sorted, because the order of the labels in the file does not matter here.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"BC547", "Q1"}));
    // The macro's own text, given when the file was first written, must survive the rewrite.
    EXPECT_EQ(r.Makro->Text1, "pair");
}

TEST_F(Assembled, TurningAMacroKeepsItsLabelsInPlaceAndItsViaSwitchIsShownAndPlaced)
{
    const QString file = MakroDir() + QStringLiteral("/Pins.qmx");
    {
        TObjektList list;
        for (double x : {-20000.0, 20000.0}) {
            auto o = NewObjekt();
            // These are drilled pads without a via, unlike the SMD pads of WriteMakro, so the via
            // switch has something to change.
            InitPad(*o, MakeFPoint(x, 0), 1, 8000, 4000, PadRound);
            list.Add(std::move(o));
        }
        QDir().mkpath(MakroDir());
        ASSERT_TRUE(SaveMakro(file, QString(), list, QString()).Ok);
    }
    OpenAll();
    TMakroPanel& panel = *f().MakroPanel;
    ChooseMakro(QStringLiteral("Pins"));
    // Labels at their standard places, made through the preview's dialog.
    OnModal<TBezWertDlg> dialog([](TBezWertDlg& d) {
        QTest::keyClicks(d.E_Bez, "J1");
        QTest::keyClicks(d.E_Wert, "PINS");
        d.CB_Bez->setChecked(true);
        d.CB_Wert->setChecked(true);
        d.OKBtn->click();
    });
    QTest::mouseDClick(panel.PB_Makro, Qt::LeftButton);
    ASSERT_EQ(dialog.seen, 1);
    TComponentDialog& labels = Panels().ComponentDialog;
    // Points the component dialog at the preview's elements, starting from the first, so that it
    // finds the two labels. AlignTexts must then report true, which shows that they stand at their
    // standard places before the turn.
    labels.LoadComponent(G.MakroObjekte, 0);
    ASSERT_TRUE(labels.IdText && labels.ValueText);
    ASSERT_TRUE(labels.AlignTexts(false));
    // A copy of the position, not a reference, since the label itself is about to move.
    const TFPoint before = labels.IdText->Pos;
    QTest::mouseClick(panel.SB_MakroRotieren, Qt::LeftButton);
    // Loaded again so that IdText stands for the label as it is after the turn.
    labels.LoadComponent(G.MakroObjekte, 0);
    EXPECT_TRUE(labels.AlignTexts(false)) << "the labels went back to their places after the turn";
    EXPECT_NE(labels.IdText->Pos.x, before.x) << "the body turned, and the labels with it";

    // The via switch: the preview shows the pads as vias, and they are placed so.
    f().MakroPanel->PB_Makro->repaintNow();
    // Repainted first, then copied, so this picture shows the turned macro before the via switch
    // and is not overwritten by the next repaint.
    const QImage plain = panel.PB_Makro->pixels().image().copy();
    EXPECT_GT(Differing(plain, QImage(plain.size(), plain.format()), plain.rect()), 0);
    QTest::mouseClick(panel.SB_MakroDurchkontaktieren, Qt::LeftButton);
    ASSERT_TRUE(panel.SB_MakroDurchkontaktieren->isChecked());
    panel.PB_Makro->repaintNow();
    EXPECT_GT(Differing(plain, panel.PB_Makro->pixels().image(), plain.rect()), 20) << "drawn as vias";
    for (const TObjekt* o : G.MakroObjekte)
        EXPECT_EQ(o->Via, 0) << "the preview itself stays as stored";
    // The preview shows the grid through its grip point.
    int gridPixels = 0;
    const QImage& shown = panel.PB_Makro->pixels().image();
    // Counts the pixels in colour 10 of the palette. The mask drops the alpha byte, so only red,
    // green and blue are compared.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            gridPixels += (shown.pixel(x, y) & 0xFFFFFF) == (pf::toQRgb(pf::TColor(G.Colors[10])) & 0xFFFFFF);
    EXPECT_GT(gridPixels, 50) << "grid lines";
    QMimeData data;
    data.setData(QString::fromLatin1(MakroDragMime), QByteArray());
    const QPoint at = ViewPixelAt(40, -40);
    // Placed as loose pads this time.
    SetAsComponent(false);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f().PaintBox1, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f().PaintBox1, &drop);
    QApplication::processEvents();
    int vias = 0;
    // Only pads with a via count, so a text placed along with them could not change the sum. Both
    // pads of the macro must be among them.
    for (const TObjekt* o : G.Objekte)
        vias += o->Kind == KindPad && o->Via;
    EXPECT_EQ(vias, 2);
}

TEST_F(Assembled, SavingAMacroOnAFreshInstallationShowsItInTheTree)
{
    OpenAll();
    EXPECT_TRUE(QFileInfo(MakroDir()).isDir()) << "the library's root is made at the first start";
    AddRoundPad(200000, -200000)->Selected = 1;
    AddRoundPad(300000, -200000)->Selected = 1;
    chooser.answers << MakroDir() + QStringLiteral("/Mine.qmx");
    // The count is taken just before the command, so the check holds however many files were asked
    // for earlier.
    const size_t asked = chooser.requests.size();
    f().Action(QStringLiteral("Makrospeichern1"))->trigger();
    ASSERT_EQ(chooser.requests.size(), asked + 1);
    // Canonical paths make two spellings of one folder equal, such as one through a link. They are
    // empty for a folder that does not exist, which the check at the start of the test rules out.
    EXPECT_EQ(QDir(chooser.requests.back().Folder).canonicalPath(), QDir(MakroDir()).canonicalPath())
        << "the dialog proposes the library";
    QTreeWidget* tree = f().MakroPanel->TV_Makros;
    // Without the recursive flag this finds top-level items only, so the macro must appear
    // directly under the library's root.
    ASSERT_EQ(tree->findItems(QStringLiteral("Mine"), Qt::MatchExactly).size(), 1);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Mine"));
    EXPECT_EQ(G.MakroObjekte.Count(), 2) << "and loads it into the preview";
}

TEST_F(Assembled, EscapeDropsARectangleOrRingBeingPulled)
{
    OpenAll();
    for (const char* tool : {"SB_Rechteck", "SB_Ring"}) {
        f().Action(QString::fromLatin1(tool))->trigger();
        ASSERT_NE(G.ToolMode, ModeStandard) << tool;
        // Taken anew for each tool, because the second half of the previous round left one element
        // on the board.
        const int before = G.Objekte.Count();
        MoveHeld(20, -20, Qt::NoButton);
        Press(20, -20);
        MoveHeld(30, -30);
        MoveHeld(40, -35);
        // Escape comes while the button is still down. The release that follows then reaches the
        // standard tool and must not finish the shape.
        Key(Qt::Key_Escape);
        EXPECT_EQ(G.ToolMode, ModeStandard) << tool;
        Release(40, -35);
        EXPECT_EQ(G.Objekte.Count(), before) << tool << ": nothing is created when the button is let go";
        // Without Escape the same pull makes one.
        f().Action(QString::fromLatin1(tool))->trigger();
        MoveHeld(20, -20, Qt::NoButton);
        Press(20, -20);
        MoveHeld(30, -30);
        MoveHeld(40, -35);
        Release(40, -35);
        EXPECT_EQ(G.Objekte.Count(), before + 1) << tool;
        // The next tool starts from the standard mode again, whatever mode the finished pull left
        // behind.
        f().SelectStandardTool();
    }
}

TEST_F(Assembled, EscapeStopsAnAutorouteRunAndKeepsTheTool)
{
    OpenAll();
    G.ActiveLayer = 1;
    TObjekt* a = AddRoundPad(100000, -300000);
    TObjekt* b = AddRoundPad(1300000, -300000);
    // The connection is entered at both ends, each pad naming the other.
    a->Links = {b};
    b->Links = {a};
    // A wall between them with a way round it.
    auto wall = NewObjekt();
    InitTrack(*wall, 10000, 1);
    // The wall stands at x 70 mm from y -5 to -80 on the active layer. It cuts the straight line
    // between the pads at y -30, and the route can pass above its upper end.
    AddObjektPoint(*wall, MakeFPoint(700000, -50000));
    AddObjektPoint(*wall, MakeFPoint(700000, -800000));
    G.Objekte.Add(std::move(wall));
    f().RepaintBoard();
    f().Action(QStringLiteral("SB_AutoRoute"))->trigger();
    ASSERT_EQ(G.ToolMode, ModeAutoRoute);
    auto* status = f().findChild<QProgressBar*>(QStringLiteral("Progress1"));
    ASSERT_NE(status, nullptr);

    // Escape typed while the route runs: it waits in the queue until the
    // run looks at the input, which is the first thing it does.
    const int before = G.Objekte.Count();
    // The highlight follows pointer moves, so the pointer comes from 0.2 mm beside the line and
    // then onto it. The connection must be highlighted before the click that routes it.
    MoveHeld(40, -30.2, Qt::NoButton);
    MoveHeld(40, -30, Qt::NoButton);
    ASSERT_TRUE(a->Selected && b->Selected) << "the connection under the pointer is highlighted";
    QWidget* focus = QApplication::focusWidget();
    // Posted, not sent: the key has to be still in the queue when the press starts the run. The
    // queue takes ownership of the events, which is why they are made with new.
    QApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    Press(40, -30);
    Release(40, -30);
    // Delivers what is still queued, such as the key's release, before the outcome is checked.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(G.Objekte.Count(), before) << "the run stopped: no track";
    EXPECT_EQ(G.ToolMode, ModeAutoRoute) << "the Escape that stopped the run does not leave the tool";
    // The mark of the stopped run must be cleared again. The second click below then routes the
    // same connection with success.
    EXPECT_EQ(G.RouteEscaped, 0);
    EXPECT_EQ(status->format().trimmed(), QStringLiteral("Not found"));

    // The same click without Escape routes the connection.
    MoveHeld(40, -30.2, Qt::NoButton);
    MoveHeld(40, -30, Qt::NoButton);
    Press(40, -30);
    Release(40, -30);
    EXPECT_EQ(G.Objekte.Count(), before + 1);
    EXPECT_EQ(status->format().trimmed(), QStringLiteral("Successful"));
    // The next Escape leaves the tool.
    Key(Qt::Key_Escape);
    EXPECT_EQ(G.ToolMode, ModeStandard);
}

TEST_F(Assembled, TheToolPanelShowsWhatThePropertiesPanelChanged)
{
    OpenAll();
    auto track = NewObjekt();
    // A width of 4000 is 0.4 mm, the value the tool panel must show once the track is marked.
    InitTrack(*track, 4000, 1);
    AddObjektPoint(*track, MakeFPoint(100000, -100000));
    AddObjektPoint(*track, MakeFPoint(400000, -100000));
    G.Objekte.Add(std::move(track));
    TObjekt* pad = AddRoundPad(300000, -300000);
    f().RepaintBoard();
    f().Action(QStringLiteral("TB_Eigenschaften"))->trigger();
    auto* properties = f().findChild<TEigenschaftenDlg*>();
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(properties->isVisible());

    // A marked track's width typed into the properties panel.
    Click(25, -10);
    ASSERT_TRUE(G.Objekte[0]->Selected);
    EXPECT_FLOAT_EQ(f().ToolSpinEdits[0]->GetValue(), 0.4f);
    QLineEdit* width = properties->SE_Breite1->findChild<QLineEdit*>();
    ASSERT_NE(width, nullptr);
    QTest::mouseClick(width, Qt::LeftButton);
    // Without this check the typed text could go to another widget, and the later checks would
    // fail for a reason hard to see.
    ASSERT_TRUE(width->hasFocus());
    width->selectAll();
    QTest::keyClicks(width, "0.8");
    QTest::keyClick(width, Qt::Key_Return);
    QApplication::processEvents();
    // 0.8 mm times 10000 units per millimetre.
    EXPECT_EQ(G.Objekte[0]->Width, 8000);
    EXPECT_FLOAT_EQ(f().ToolSpinEdits[0]->GetValue(), 0.8f) << "the tool panel shows the new width";

    // A marked pad's drill.
    f().Panel4->setFocus();
    Click(30, -30);
    ASSERT_TRUE(pad->Selected);
    QLineEdit* drill = properties->SE_Innen->findChild<QLineEdit*>();
    ASSERT_NE(drill, nullptr);
    QTest::mouseClick(drill, Qt::LeftButton);
    ASSERT_TRUE(drill->hasFocus());
    drill->selectAll();
    QTest::keyClicks(drill, "0.6");
    QTest::keyClick(drill, Qt::Key_Return);
    QApplication::processEvents();
    // Size2 is half the drill, so 0.6 mm is stored as 3000 and doubled here to 6000.
    EXPECT_FLOAT_EQ(pad->Size2 * 2, 6000);
    EXPECT_FLOAT_EQ(f().ToolSpinEdits[2]->GetValue(), 0.6f) << "the tool panel shows the new drill";

    // Up while a track is drawn widens it, and the tool panel says so.
    f().Panel4->setFocus();
    f().Action(QStringLiteral("SB_Line"))->trigger();
    // The first click starts the track and the second sets a corner. It stays unfinished, so the
    // key below acts on the element being drawn.
    Click(10, -50);
    Click(30, -50);
    const float drawn = f().ToolSpinEdits[0]->GetValue();
    Key(Qt::Key_Up);
    // One press adds 0.01 mm. The sum of two floats is not exact, hence the small tolerance.
    EXPECT_NEAR(f().ToolSpinEdits[0]->GetValue(), drawn + 0.01f, 1e-4);
    // The element in the making must agree with the panel. If the panel shows 0.41 the width is
    // 4100, and the rounding removes the float error of the product.
    EXPECT_EQ(f().Tools().Element()->Width, num::rnd(double(f().ToolSpinEdits[0]->GetValue()) * 10000));
}

TEST_F(Assembled, ACoarseWheelDragShowsTheFineAdjustmentKey)
{
    OpenAll();
    // The board's width in the properties panel steps coarsely.
    f().Action(QStringLiteral("TB_Eigenschaften"))->trigger();
    auto* properties = f().findChild<TEigenschaftenDlg*>();
    ASSERT_NE(properties, nullptr);
    TPlqSpinEdit* width = properties->SE_BoardX;
    ASSERT_TRUE(width->isVisible());
    QWidget* wheel = width->findChild<TMyImage*>();
    ASSERT_NE(wheel, nullptr);
    // Pressing the wheel is enough to begin a drag, so no move is sent. The button stays down
    // while the key panel is checked.
    QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(4, 4));
    QApplication::processEvents();
    ASSERT_TRUE(SpinWheelDragging);
    ASSERT_TRUE(SpinWheelCoarse) << "the board width steps coarsely unless Ctrl is held";
    EXPECT_TRUE(f().KeyPanel->isVisible());
    EXPECT_EQ(f().KeyPanel->findChild<QLabel*>(QStringLiteral("L_Key_Strg2"))->text(),
              QStringLiteral(" = Fine adjustment   "));
    EXPECT_FALSE(f().KeyPanel->findChild<QLabel*>(QStringLiteral("L_Key_Shift"))->isVisible());
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(SpinWheelDragging);
    // After the release the panel may be hidden or may show other keys. Either is right as long as
    // the hint for the wheel is gone.
    if (f().KeyPanel->isVisible()) {
        EXPECT_NE(f().KeyPanel->findChild<QLabel*>(QStringLiteral("L_Key_Strg2"))->text(),
                  QStringLiteral(" = Fine adjustment   "))
            << "the wheel is let go";
    }
}

TEST_F(Assembled, TheWindowReadsAsItsTitlesTextsAndCaptions)
{
    OpenAll();
    // The read-outs show their values once the pointer moved over the board.
    MoveHeld(20, -20, Qt::NoButton);
    // A label has to read as the very text it shows, so the spoken coordinates keep up with the
    // pointer.
    EXPECT_EQ(bt_test::spokenName(f().L_XPos), f().L_XPos->text());
    EXPECT_FALSE(f().L_XPos->text().isEmpty());
    EXPECT_EQ(bt_test::spokenName(&f()), f().windowTitle());
    QStringList faults;
    for (QWidget* w : f().findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        // A widget counts as a control if it can take the focus or is a button, since tool buttons
        // often take no focus. Labels are looked at only when they have text.
        const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w);
        auto* label = qobject_cast<QLabel*>(w);
        if (!control && !(label && !label->text().isEmpty()))
            continue;
        const QString name = bt_test::spokenName(w);
        // A control that reads as its object name has no caption anyone could understand: a button
        // named SB_Ring read as "SB_Ring" is listed. For a label only an empty name is a fault.
        // All faults are collected, so one run names every such widget.
        if (name.isEmpty() || (name == w->objectName() && !label))
            faults << QStringLiteral("%1 %2 reads as \"%3\"").arg(w->metaObject()->className(), w->objectName(), name);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}
