// The editing part of the main window driven as a person would: keys in the
// board view, the tool panel with a marking, the grid drop-down, the
// favourites and user grids across a restart, and the photo view.
#include "../model/model_test_support.h"
#include "form1_test_support.h"
#include "platform/ini_file.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platform/surface.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/board_editing.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/command_states.h"
#include "platiq/editor/form1_tools.h"
#include "platiq/editor/photo_view.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/undo.h"

#include <algorithm>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace plq;
using mt::P;

namespace {

// Runs the whole main window and operates it through key presses, mouse events, menu actions and
// button clicks, then checks the board elements, the undo list, the settings file and painted
// pixels. OpenIn must come first: it fixes zoom, grid and scroll position, so that the millimetre
// positions passed to Click land on known board coordinates, and it gives the focus to the board
// view, where Key expects it. The tools, the shared state in G and the element list are read
// directly for the checks. A restart is played by Close followed by OpenIn with the settings kept.
class EditingFormTest : public FormTest {
protected:
    // With freshSettings false the settings written by an earlier window are used, which the
    // restart test needs. Zoom, grid and scrolling are fixed here because At and Click depend on
    // them.
    void OpenIn(int language, bool freshSettings = true)
    {
        if (freshSettings)
            StartWithoutMacroPanel();
        Open(language, QSize(1100, 800));
        ASSERT_TRUE(ShowActive(f()));
        f().SetZoom(-1, -1, 0.001);
        f().SetGrid(10000);
        f().SetScrollPosition(QPoint(0, 0));
        f().UpdateBoardView();
        // The text tool would open a dialog and wait; this answers for it with a fixed text.
        f().ToolHost().TextDialogOverride = [](TTextToolValues& v) {
            v.Props.Text = "T";
            return true;
        };
        f().Panel4->setFocus();
        QApplication::processEvents();
    }
    TBoardEditing& e() { return *BoardEditing(f()); }
    // Goes from millimetres to board units (10 mm is 100000) and on to pixels with the view's
    // current mapping, so a point computed before zooming or scrolling no longer fits.
    QPoint At(double xMm, double yMm) const
    {
        const TPoint d = LogicalToDevice(SetBoardViewMapping(), TPoint{num::rnd(xMm * 10000), num::rnd(yMm * 10000)});
        return {d.x, d.y};
    }
    void Send(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent ev(type, QPointF(at), f().PaintBox1->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(f().PaintBox1, &ev);
    }
    // Moves first so that the tool has seen the cursor there before the press. The last argument
    // is the button state after the event, hence left for the press and none for the release.
    void Click(double x, double y)
    {
        Send(QEvent::MouseMove, Qt::NoButton, At(x, y), Qt::NoButton);
        Send(QEvent::MouseButtonPress, Qt::LeftButton, At(x, y), Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, Qt::LeftButton, At(x, y), Qt::NoButton);
    }
    // The text tool starts from a timer once the key is over.
    void Settle()
    {
        // Waits for about half a second at most, 50 rounds of 10 ms, and stops as soon as the
        // timer is no longer running.
        for (int i = 0; i < 50 && f().ModusTimer->isActive(); ++i)
            QTest::qWait(10);
        QApplication::processEvents();
    }
    // Sends the key to whichever widget has the focus, as a keyboard would, but fails if that lies
    // outside the board view: the key would then test something else.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && (focus == f().Panel4 || f().Panel4->isAncestorOf(focus)));
        QTest::keyClick(focus, key, mods);
        QApplication::processEvents();
    }
    // Reads the settings with an outside tool, so that the file is checked independently of the
    // program's own reader. If the tool does not run or finds no such key, the result is an empty
    // string.
    static QString Crudini(const QString& file, const QString& section, const QString& key)
    {
        QProcess p;
        p.start(QStringLiteral("crudini"), {QStringLiteral("--get"), file, section, key});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

TEST_F(EditingFormTest, F9SetsAViaAndGoesOnOnTheOtherSideAndASecondF9TakesItBack)
{
    OpenIn(0);
    f().RB_K1Click(1);
    f().Action("SB_Line")->trigger();
    Click(10, -10);
    Click(20, -10);
    TBoardTools& tools = f().Tools();
    ASSERT_TRUE(tools.Drawing());
    TObjekt* first = tools.Element();
    ASSERT_EQ(first->Points.size(), 2u);

    // Leaves the track at its last point, (20, -10) mm, places a via there and starts a new track
    // on layer 3 whose one point is the via's position.
    Key(Qt::Key_F9);
    EXPECT_EQ(G.ActiveLayer, 3);
    ASSERT_TRUE(tools.Drawing());
    ASSERT_NE(tools.Element(), first);
    EXPECT_EQ(tools.Element()->Layer, 3);
    ASSERT_EQ(tools.Element()->Points.size(), 1u);
    EXPECT_FLOAT_EQ(tools.Element()->Points[0].x, 200000);
    int vias = 0;
    for (const TObjekt* o : G.Objekte)
        vias += o->Kind == KindPad && o->Via && o->Pos.x == 200000;
    EXPECT_EQ(vias, 1);

    Key(Qt::Key_F9);
    EXPECT_EQ(G.ActiveLayer, 1);
    // The very same element is in hand again, so the next click adds a third point to it instead
    // of starting a new track.
    EXPECT_EQ(tools.Element(), first);
    EXPECT_TRUE(tools.Drawing());
    for (const TObjekt* o : G.Objekte)
        EXPECT_NE(o->Kind, KindPad) << "the via was taken back";
    Click(30, -10);
    EXPECT_EQ(first->Points.size(), 3u);

    // Escape ends the track and the tool; after an aborted routing run it
    // ends the track only.
    G.RouteEscaped = 1;
    Key(Qt::Key_Escape);
    EXPECT_FALSE(tools.Drawing());
    EXPECT_EQ(G.ToolMode, ModeTrack);
    EXPECT_EQ(G.RouteEscaped, 0);
    Key(Qt::Key_Escape);
    EXPECT_EQ(G.ToolMode, ModeStandard);
}

TEST_F(EditingFormTest, F9OnAPadAsksBeforeMakingItAVia)
{
    OpenIn(0);
    f().RB_K1Click(1);
    // Lies exactly on the track's last click, so F9 finds a pad where it would otherwise set a
    // via.
    TObjekt* pad = G.Objekte.Add(mt::Pad(200000, -100000, 9000, 4000));
    f().Action("SB_Line")->trigger();
    Click(10, -10);
    Click(20, -10);
    QStringList asked;
    e().AskMakeVia = [&](const QString& q) {
        asked << q;
        // Refusing leaves the pad as it is, yet the layer change goes ahead and drawing goes on;
        // no second pad is set on top.
        return false;
    };
    Key(Qt::Key_F9);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QString::fromUtf8("Soll das Lötauge in eine Durchkontaktierung (Via) gewandelt werden?"));
    EXPECT_EQ(pad->Via, 0);
    EXPECT_EQ(G.ActiveLayer, 3);
    EXPECT_TRUE(f().Tools().Drawing());
    int pads = 0;
    for (const TObjekt* o : G.Objekte)
        pads += o->Kind == KindPad;
    EXPECT_EQ(pads, 1);
}

TEST_F(EditingFormTest, PadShapeMenuShapesTheMarkedPadInOneUndoStep)
{
    OpenIn(0);
    TObjekt* pad = AddRoundPad(100000, -100000);
    pad->Selected = 1;
    const size_t undo = UndoList().size();
    f().findChild<QAction*>("Rechteckquer1")->trigger();
    EXPECT_EQ(pad->Form, PadRectX);
    // The shape is also taken over as the tool's current value, besides the marked pad.
    EXPECT_EQ(f().Tools().Values.PadShape, PadRectX);
    EXPECT_EQ(UndoList().size(), undo + 1);
    Key(Qt::Key_F12);
    EXPECT_EQ(pad->Via, 1);
    EXPECT_EQ(UndoList().size(), undo + 2);
}

TEST_F(EditingFormTest, GermanLettersPickTheTrackToolWithL)
{
    OpenIn(0);
    Key(Qt::Key_L);
    EXPECT_EQ(G.ToolMode, ModeTrack);
    Key(Qt::Key_Escape);
    Key(Qt::Key_T);
    Settle();
    EXPECT_EQ(G.ToolMode, ModeText);
}

TEST_F(EditingFormTest, EnglishLettersPickTheTextToolWithL)
{
    OpenIn(1);
    Key(Qt::Key_L);
    Settle();
    EXPECT_EQ(G.ToolMode, ModeText);
    Key(Qt::Key_Escape);
    // The letters are swapped against the German window, where L is the track and T the text.
    Key(Qt::Key_T);
    EXPECT_EQ(G.ToolMode, ModeTrack);
    // Ctrl+Right at a 1.27 mm grid moves a marked pad by 0.127 mm.
    Key(Qt::Key_Escape);
    f().SetGrid(12700);
    TObjekt* pad = AddRoundPad(100000, -100000);
    pad->Selected = 1;
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(pad->Pos.x, 101270);
}

TEST_F(EditingFormTest, MarkedTracksShowTheMixedWidthAndTakeATypedWidthInOneUndoStep)
{
    OpenIn(0);
    TObjekt* a = G.Objekte.Add(mt::Track({P(0, -50000), P(100000, -50000)}, 2000));
    TObjekt* b = G.Objekte.Add(mt::Track({P(0, -80000), P(100000, -80000)}, 4000));
    TObjekt* other = G.Objekte.Add(mt::Track({P(0, -90000), P(100000, -90000)}, 3000));
    a->Selected = b->Selected = 1;
    e().ShowSelectionInToolPanel(false);
    TPlqSpinEdit* width = f().ToolSpinEdits[0];
    EXPECT_EQ(width->Mixed, 1);
    Shot(*width->parentWidget(), "tool_panel_mixed_width.png");

    const size_t undo = UndoList().size();
    // The callbacks are called by hand in the order of an edit: the backup while the old widths
    // still stand, then the value, then the change. The three together add one undo step.
    width->OnBackup(width);
    width->SetValue(0.6f);
    width->OnEditChange(width);
    EXPECT_EQ(UndoList().size(), undo + 1);
    EXPECT_EQ(a->Width, 6000);
    EXPECT_EQ(b->Width, 6000);
    EXPECT_EQ(other->Width, 3000);
    EXPECT_EQ(width->Mixed, 0);
}

TEST_F(EditingFormTest, SpinEditMarkingFollowsTheSelectionAndTheToolButtons)
{
    OpenIn(1);
    // A marked field is recognised by its background colour; the text colour then tells mixed
    // values (grey) from a common one (white).
    const auto marked = [](const TPlqSpinEdit* s) { return s->EditBKColor() == 0x0000FFu; };
    TPlqSpinEdit* width = f().ToolSpinEdits[0];
    TPlqSpinEdit* outer = f().ToolSpinEdits[1];
    TObjekt* a = G.Objekte.Add(mt::Track({P(0, -50000), P(100000, -50000)}, 2000));
    TObjekt* b = G.Objekte.Add(mt::Track({P(0, -80000), P(100000, -80000)}, 4000));
    TObjekt* pad = G.Objekte.Add(mt::Pad(150000, -50000, 10000, 4000));
    a->Selected = b->Selected = pad->Selected = 1;
    e().ShowSelectionInToolPanel(false);
    ASSERT_TRUE(marked(width) && marked(outer));
    EXPECT_EQ(width->EditTextColor(), 0xC0C0C0u) << "mixed widths";
    EXPECT_EQ(outer->EditTextColor(), 0xFFFFFFu);

    // A typed width applies to all: the marking stays, the text turns white.
    width->SetValue(0.5f);
    width->OnEditChange(width);
    EXPECT_TRUE(marked(width));
    EXPECT_EQ(width->Mixed, 0);
    EXPECT_EQ(width->EditTextColor(), 0xFFFFFFu);

    // No track left in the selection: only the width loses its marking.
    a->Selected = b->Selected = 0;
    // Setting Selected directly informs nobody, so the panel is brought up to date by this call.
    f().UpdateCommandStates();
    EXPECT_FALSE(marked(width));
    EXPECT_EQ(width->EditTextColor(), 0x00FFFFu);
    EXPECT_TRUE(marked(outer));

    // The connection tool leaves the marking alone.
    {
        // The mode goes back at the end of the block, because the hover check below needs the
        // former tool.
        pf::ScopedValue<uint8_t> mode(G.ToolMode, uint8_t(ModeConnect));
        e().HighlightSpinEdit(*width, true);
        EXPECT_FALSE(marked(width));
    }

    // Over the track button the width is marked; leaving it shows the
    // selection again.
    pad->Selected = 0;
    f().UpdateCommandStates();
    auto* button = f().findChild<QToolButton*>(QStringLiteral("SB_Line"));
    ASSERT_TRUE(button);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(marked(width));
    EXPECT_FALSE(marked(outer)) << "only the track's spin edit";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(marked(width));
}

TEST_F(EditingFormTest, ADialogsHelpRequestReachesTheMainWindow)
{
    OpenIn(1);
    pf::ui::ScopedMsgResponder boxes;
    RequestHelpTopic(&f(), 18);
    ASSERT_EQ(boxes.requests().size(), 1u) << "no help is installed here";
    EXPECT_EQ(boxes.requests().front().text, QStringLiteral("The help is not installed."));
    // Without a window there is nobody to pass the request to: no second message appears and
    // nothing fails.
    RequestHelpTopic(nullptr, 18);
    EXPECT_EQ(boxes.requests().size(), 1u);
}

TEST_F(EditingFormTest, FlippingTheSmdSizeTurnsAMarkedPadInOneUndoStep)
{
    OpenIn(0);
    TObjekt* smd = G.Objekte.Add(mt::Smd(100000, -100000, 10000, 20000));
    smd->Selected = 1;
    e().ShowSelectionInToolPanel(true);
    EXPECT_FLOAT_EQ(f().ToolSpinEdits[3]->GetValue(), 1.0f);
    const size_t undo = UndoList().size();
    // The pad is 1.0 by 2.0 mm. Flipping swaps the sides, so the first edge measures 20000 and the
    // second 10000, and LastSmdX takes over the new width.
    e().SE_FlipSMD->click();
    EXPECT_EQ(UndoList().size(), undo + 1);
    EXPECT_NEAR(FPointDistance(smd->Points[0], smd->Points[1]), 20000, 1);
    EXPECT_NEAR(FPointDistance(smd->Points[1], smd->Points[2]), 10000, 1);
    EXPECT_EQ(f().LastSmdX, 20000);
}

TEST_F(EditingFormTest, GridDropDownShowsItsSectionsWithTheCheckOnTheGrid)
{
    OpenIn(0);
    f().SetGrid(25400);
    QMenu* menu = f().RasterPopup;
    // popup returns at once where exec would wait for a choice; the short wait lets the menu be
    // painted before the picture is taken.
    menu->popup(f().SB_Raster->mapToGlobal(QPoint(0, f().SB_Raster->height())));
    QTest::qWait(50);
    QApplication::processEvents();
    int checked = 0;
    // A data value above 10 picks the grid entries out of the checkable ones.
    for (QAction* a : menu->actions())
        if (a->isCheckable() && a->data().toInt() > 10 && a->isChecked()) {
            ++checked;
            EXPECT_EQ(a->objectName(), "R254");
        }
    EXPECT_EQ(checked, 1);
    const QImage img = Shot(*menu, "grid_dropdown.png");
    // The strips: red for the standard grids, blue and green for the two
    // section rows.
    auto stripOf = [&](const char* name) {
        QAction* a = f().Action(name);
        // Samples four pixels in from the row's left edge at half height, which falls inside the
        // coloured strip.
        return img.pixelColor(menu->actionGeometry(a).left() + 4, menu->actionGeometry(a).center().y());
    };
    EXPECT_EQ(stripOf("r127"), QColor(0xFF, 0x28, 0x28));
    EXPECT_EQ(stripOf("M_METRISCH"), QColor(0x28, 0x28, 0xFF));
    EXPECT_EQ(stripOf("USER"), QColor(0x0A, 0x8C, 0x0A));
    // The checked row is tinted.
    const QRect checkedRow = menu->actionGeometry(f().Action("R254"));
    // Taken near the right end and just below the top, where no text covers the tint.
    EXPECT_EQ(img.pixelColor(checkedRow.right() - 4, checkedRow.top() + 1), QColor(0xDC, 0xDC, 0xF0));
    menu->close();
}

TEST_F(EditingFormTest, UserGridsAndFavouritesSurviveARestart)
{
    OpenIn(0);
    e().AddUserGrid(10000305);  // 0.3 mm
    EXPECT_DOUBLE_EQ(G.Raster, 3000);
    // Added second but saved first, as T0: the user grids are kept sorted by their tag.
    e().AddUserGrid(10000205);
    e().TrackFavourites.Add(5000);
    e().PadFavourites.Remove(0);
    f().SB_EinheitClick();  // mil: the removal is kept
    f().SB_EinheitClick();
    e().SmdFavourites.Add({5000, 5000});
    Close();

    const QString ini = SettingsFile();
    EXPECT_EQ(Crudini(ini, "R_POPUP", "T0"), "10000205");
    EXPECT_EQ(Crudini(ini, "R_POPUP", "T1"), "10000305");
    EXPECT_EQ(Crudini(ini, "L_POPUP", "T0"), "1500");
    // 5000 was added last and is stored at its sorted place, between the widths already there.
    EXPECT_EQ(Crudini(ini, "L_POPUP", "T4"), "5000");
    EXPECT_EQ(Crudini(ini, "L_POPUP", "T9"), "14000");
    EXPECT_EQ(Crudini(ini, "LA_POPUP", "S0"), "%%%10000x5000");
    EXPECT_EQ(Crudini(ini, "SMD_POPUP", "S1"), "%%%5000x5000");
    EXPECT_EQ(Crudini(ini, "SMD_POPUP", "S2"), "%%%5000x6000");

    // false keeps the settings file just written; a fresh start would make the following checks
    // pointless.
    OpenIn(0, false);
    ASSERT_NE(f().Action("USER_10000305"), nullptr);
    ASSERT_NE(f().Action("USER_10000205"), nullptr);
    EXPECT_EQ(e().UserGrids.Tags, (std::vector<int32_t>{10000205, 10000305}));
    EXPECT_EQ(e().PadFavourites.Hints.front(), "%%%10000x5000");
}

TEST_F(EditingFormTest, TheFavouriteMenusAreTheWindowsOwnWithTheFavouritesFirst)
{
    OpenIn(1);
    ASSERT_EQ(f().findChildren<QMenu*>("LinienPopup").size(), 1) << "one menu of each name";
    ASSERT_EQ(f().findChildren<QMenu*>("SMD_Popup").size(), 1);
    QMenu* tracks = e().LinienPopup;
    ASSERT_EQ(tracks, f().findChild<QMenu*>("LinienPopup"));
    QAction* add = f().Action("L_Hinzufuegen");
    QAction* remove = f().Action("L_Entfernen");
    // Announces the opening without showing the menu, which is what makes it refresh its entries.
    const auto open = [](QMenu* m) { emit m->aboutToShow(); };
    const auto favourites = [&](QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions()) {
            if (a->isSeparator())
                break;
            out << a->text();
        }
        return out;
    };

    // Hidden drop-down buttons: no menu opens again after a change (it would wait for a click).
    for (QToolButton* b : {e().SB_LineContainer, e().SB_LoetaugenContainer, e().SB_SMDContainer})
        b->hide();
    G.TrackWidth = 5000;
    open(tracks);
    const QStringList before = favourites(tracks);
    ASSERT_FALSE(before.isEmpty());
    // The fixed items keep their places and texts after the favourites, on every opening.
    open(tracks);
    EXPECT_EQ(favourites(tracks), before);
    const QList<QAction*> items = tracks->actions();
    // The favourites take rows 0 to n - 1 and the separator row n, so the add entry is at n + 1
    // and the submenu for removing at n + 3.
    EXPECT_EQ(items.indexOf(add), before.size() + 1);
    EXPECT_EQ(items.indexOf(remove), before.size() + 3);
    EXPECT_EQ(add->text(), "Add current width");
    EXPECT_TRUE(add->isEnabled()) << "0.5 mm is not a favourite yet";
    EXPECT_EQ(remove->menu()->actions().size(), before.size());

    add->trigger();
    open(tracks);
    EXPECT_EQ(favourites(tracks).size(), before.size() + 1);
    EXPECT_FALSE(add->isEnabled()) << "the current width is ticked now";
    const QList<int32_t> widths(e().TrackFavourites.Widths.begin(), e().TrackFavourites.Widths.end());
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
    ASSERT_TRUE(widths.contains(5000));
    // Removing through the submenu takes out the row it names.
    const int at = int(widths.indexOf(5000));
    // The submenu lists the widths in the order of the favourites, so an index into one is valid
    // in the other.
    remove->menu()->actions().at(at)->trigger();
    open(tracks);
    EXPECT_EQ(favourites(tracks), before);
    EXPECT_TRUE(add->isEnabled());

    // An SMD favourite added through the menu is in the settings file at once.
    f().ToolSpinEdits[3]->SetValue(0.7f);
    f().ToolSpinEdits[4]->SetValue(0.3f);
    open(e().SMD_Popup);
    f().Action("SMD_Hinzufuegen")->trigger();
    QStringList saved;
    // The new entry goes to a sorted place, so the first 30 slots are searched instead of one
    // fixed key.
    for (int i = 0; i < 30; ++i)
        saved << f().SettingsIni().ReadString("SMD_POPUP", QStringLiteral("S%1").arg(i), QString());
    EXPECT_TRUE(saved.contains("%%%7000x3000"));
    open(e().SMD_Popup);
    EXPECT_FALSE(f().Action("SMD_Hinzufuegen")->isEnabled());
    EXPECT_TRUE(f().Action("SMD_Entfernen")->isEnabled());
}

TEST_F(EditingFormTest, MenusShowTheirStatesWhenTheyOpen)
{
    OpenIn(0);
    QMenu* toLayer = f().Action("SetzeaufLayer1")->menu();
    G.InnerLayers = 0;
    // The states are worked out on opening, so the signal is sent again after each change made
    // below.
    emit toLayer->aboutToShow();
    EXPECT_FALSE(f().Action("I12")->isEnabled());
    EXPECT_FALSE(f().Action("I22")->isEnabled());
    EXPECT_TRUE(f().Action("K12")->isEnabled());
    G.InnerLayers = 1;
    emit toLayer->aboutToShow();
    EXPECT_TRUE(f().Action("I12")->isEnabled());
    EXPECT_TRUE(f().Action("I22")->isEnabled());

    QMenu* extras = f().Action("Extras1")->menu();
    emit extras->aboutToShow();
    EXPECT_FALSE(f().Action("Export_TextIO")->isEnabled()) << "nothing to export";
    EXPECT_FALSE(f().Action("LscheElementeausserhalb1")->isEnabled());
    G.Objekte.Add(mt::Pad(200000, -200000, 9000, 4000));
    emit extras->aboutToShow();
    EXPECT_TRUE(f().Action("Export_TextIO")->isEnabled());
    EXPECT_FALSE(f().Action("LscheElementeausserhalb1")->isEnabled());
    // Lies 5000 mm to the right and therefore off the board, unlike the first pad at 20 mm.
    G.Objekte.Add(mt::Pad(50000000, -200000, 9000, 4000));
    emit extras->aboutToShow();
    EXPECT_TRUE(f().Action("LscheElementeausserhalb1")->isEnabled());
}

TEST_F(EditingFormTest, TheRubberBandButtonCyclesItsThreeLevels)
{
    OpenIn(1);
    QToolButton* b = f().SB_Gummiband;
    ASSERT_EQ(b, f().findChild<QToolButton*>("SB_Gummiband"));
    EXPECT_EQ(b->toolTip().left(11), "Rubber band");
    G.RubberBandLevel = 0;
    const QImage off = b->icon().pixmap(20, 20).toImage();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        b->click();
        seen.push_back(G.RubberBandLevel);
    }
    // Four clicks for three levels, so that the step from 2 back to 0 is covered.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_NE(b->icon().pixmap(20, 20).toImage(), off) << "each level shows its own glyph";
    G.RubberBandLevel = 0;
}

TEST_F(EditingFormTest, SpaceStepsTheBendModeShownInTheKeyLegend)
{
    OpenIn(0);
    auto* bend = f().findChild<QLabel*>("L_Key_Leer3");
    ASSERT_NE(bend, nullptr);
    EXPECT_EQ(bend->text(), "[1/5]");
    f().RB_K1Click(1);
    f().Action("SB_Line")->trigger();
    Click(10, -10);
    Click(20, -10);
    ASSERT_TRUE(f().Tools().Drawing());
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    // The legend counts from one: mode 0 shows as 1/5, and after two steps mode 2 shows as 3/5.
    EXPECT_EQ(f().Tools().BendMode, 2);
    EXPECT_EQ(bend->text(), "[3/5]");
    // Rebuilding the legend must take the number from the current mode and not fall back to 1/5.
    f().UpdateKeyLegend();
    EXPECT_EQ(bend->text(), "[3/5]");
}

TEST_F(EditingFormTest, EnterInATextFieldGivesTheBoardViewTheKeysBack)
{
    OpenIn(1);
    f().Action("SB_Line")->trigger();
    TPlqSpinEdit* width = f().ToolSpinEdits[0];
    ASSERT_TRUE(width->Edit()->isEnabled());
    width->Edit()->setFocus();
    QApplication::processEvents();
    QWidget* field = QApplication::focusWidget();
    // The focus may lie on an inner widget of the spin edit, so the check is for a descendant and
    // the keys go to that widget.
    ASSERT_TRUE(field && width->isAncestorOf(field));
    width->Edit()->selectAll();
    QTest::keyClicks(field, "0.4");
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == f().Panel4 || f().Panel4->isAncestorOf(focus));
    EXPECT_FLOAT_EQ(width->GetValue(), 0.4f) << "the typed value was taken";
    // Now the keys reach the view again.
    Key(Qt::Key_Escape);
}

TEST_F(EditingFormTest, PhotoViewFromBothSidesGivesTheColoursBack)
{
    OpenIn(1);
    G.Objekte.Add(mt::Pad(200000, -200000, 9000, 4000));
    G.Objekte.Add(mt::Pad(400000, -200000, 9000, 4000));
    G.Objekte.Add(mt::Track({P(200000, -200000), P(400000, -200000)}, 8000, 1));
    G.Objekte.Add(mt::Track({P(200000, -200000), P(300000, -400000), P(400000, -200000)}, 8000, 3));
    G.Objekte.Add(mt::Text(150000, -120000, {{P(150000, -120000), P(450000, -120000)}, {P(150000, -120000), P(150000, -300000)}}, 0, 2));
    // A copy, because the photo view paints with colours of its own in G.Colors until it is
    // closed.
    const TColorTable before = G.Colors;
    f().ClickToolButton("SB_RealAnsicht");
    TRealAnsichtDlg* photo = e().PhotoView();
    EXPECT_EQ(G.RealAnsichtOn, 1);
    EXPECT_TRUE(photo->Docked());
    EXPECT_TRUE(photo->Panel1->isVisible());
    f().ZoomToBoard();
    f().RepaintBoard();
    QApplication::processEvents();
    EXPECT_TRUE(f().grab().save(ShotPath("photo_view_top.png")));
    // Switches to the bottom side; zooming and repainting follow so that the picture shows the
    // board from there.
    photo->RB_K2->setChecked(true);
    EXPECT_EQ(G.RealAnsichtUnten, 1);
    f().ZoomToBoard();
    f().RepaintBoard();
    QApplication::processEvents();
    EXPECT_TRUE(f().grab().save(ShotPath("photo_view_bottom.png")));

    // Closing has to undo more than the docking: tool mode, flag and colour table go back too.
    photo->SB_Close->click();
    EXPECT_EQ(G.ToolMode, ModeStandard);
    EXPECT_EQ(G.RealAnsichtOn, 0);
    EXPECT_FALSE(photo->Docked());
    EXPECT_EQ(G.Colors, before);
}

}  // namespace
