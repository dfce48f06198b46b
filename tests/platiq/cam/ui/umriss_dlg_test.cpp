// The isolation-milling dialog and export command, the progress window and
// the paths shown over the board.
#include "../cam_fixture.h"
#include "platform/ini_file.h"
#include "platform/ui/message_box.h"
#include "platiq/cam/milling_paths.h"
#include "platiq/cam/ui/cam_commands.h"
#include "platiq/cam/ui/gerb_dlg.h"
#include "platiq/cam/ui/loch_dlg.h"
#include "platiq/cam/ui/umriss_dlg.h"
#include "platiq/cam/ui/vektor_anzeige.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/form1_test_support.h"
#include "platiq/editor/plq_spin_edit.h"
#include "support/test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace plq;

namespace {

// Drives the isolation-milling command from its menu action to the files on disk, and checks the
// progress window and the spoken names of the CAM dialogs. The fixture draws a small board in the
// open main window. A test of the command then queues file names in the chooser and passes a
// lambda that plays the user inside the dialog. Once that lambda accepts, the command asks for a
// name, writes the files and leaves its paths in the global MillingPaths. Attach has to come
// before Run, because Run triggers an action of the window that Attach opens.
class UmrissTest : public FormTest {
protected:
    // Opens the window, hooks in the CAM commands with the test's chooser and draws the board.
    // Coordinates run at 10000 units per millimetre, so the outline on layer 7 spans 60 by 40 mm.
    // After Close a new Attach is needed.
    TCamCommands& Attach(int language = 0)
    {
        Open(language);
        TCamCommands* c = AttachCamCommands(f());
        c->Chooser = &chooser;
        // A board with copper on both sides, holes and an outline.
        for (int i = 0; i < 4; ++i)
            AddRoundPad(300000 + i * 100000, -300000, i % 2 ? 3 : 1);
        cam_fixture::AddTrack({{300000, -300000}, {500000, -300000}}, 8000, 1);
        cam_fixture::AddTrack({{400000, -300000}, {400000, -500000}, {600000, -500000}}, 8000, 3);
        cam_fixture::AddTrack({{200000, -200000}, {800000, -200000}, {800000, -600000}, {200000, -600000}, {200000, -200000}},
                 2000, 7);
        return *c;
    }
    // Plays one dialog session without a blocking modal loop: whatever inside returns counts as
    // the dialog's result. When Run returns the command has finished, so its files and requests
    // can be checked. The cast expects a TUmrissDlg.
    void Run(TCamCommands& c, const std::function<int(TUmrissDlg&)>& inside)
    {
        c.RunModal = [&inside](QDialog& d) {
            d.show();
            QApplication::processEvents();
            const int result = inside(static_cast<TUmrissDlg&>(d));
            d.hide();
            return result;
        };
        f().Action("UmrissHPGLplt1")->trigger();
    }
};

// Keeps just the job numbers, in list order, so that order can be compared without translated
// text: "# 2;Isolationsfräsen;Oben" becomes "2".
QStringList Numbers(const TUmrissDlg& d)
{
    QStringList n;
    for (const QString& e : d.Jobs())
        n << QString::number(JobNumber(e));
    return n;
}

}  // namespace

TEST_F(UmrissTest, DialogOffersTheJobsOfTheBoardAndWritesOneFileWithJobList)
{
    TCamCommands& c = Attach();
    Project.FileName = Path("board.plq6");
    chooser.answers << Path("X.plt");
    Run(c, [&](TUmrissDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Isolationsfräsen");
        EXPECT_TRUE(d.CB_K1->isEnabled());
        EXPECT_TRUE(d.CB_K2->isEnabled());
        // Copper on both sides gives one isolation job per side, before any holes or outline have
        // been asked for.
        EXPECT_EQ(d.Jobs(), QStringList({"# 2;Isolationsfräsen;Oben", "# 3;Isolationsfräsen;Unten"}));
        EXPECT_FALSE(d.P_KeineBohrungen->isVisibleTo(&d));
        EXPECT_FALSE(d.CB_NurMarkierte->isEnabled()) << "nothing selected";
        EXPECT_FALSE(d.SE_Overlap->isEnabled());
        d.SE_Anzahl->setValue(2);
        EXPECT_TRUE(d.SE_Overlap->isEnabled());
        d.SE_Anzahl->setValue(1);

        // Reference holes: clicking an image switches it and counts.
        EXPECT_FALSE(d.CB_PassbohrungenAlsNullpunkt->isEnabled());
        d.IM_Passbohrung[0]->OnMouseDown(*d.IM_Passbohrung[0]);
        d.IM_Passbohrung[4]->OnMouseDown(*d.IM_Passbohrung[4]);
        EXPECT_EQ(d.L_Anzahl_Passbohrungen->text(), "2");
        d.CB_GetrennteDateien->setChecked(true);
        EXPECT_TRUE(d.CB_PassbohrungenAlsNullpunkt->isEnabled());
        d.CB_GetrennteDateien->setChecked(false);

        // Index 1 adds the holes as job 4 and the outline choice below adds job 5. Job 1 comes
        // from the reference holes clicked above.
        d.CB_Bohrungen->setCurrentIndex(1);
        d.CB_Platinenkontur->setCurrentIndex(2);
        EXPECT_EQ(Numbers(d), QStringList({"1", "2", "3", "4", "5"}));
        // Dragging job 5 onto job 2's place: the outline goes before the isolation.
        QWidget* view = d.LB_Jobs->viewport();
        // Rows count from zero, so item 4 is job 5 and item 1 is job 2. Both points are viewport
        // coordinates, since the events go to the viewport.
        const QPoint from = d.LB_Jobs->visualItemRect(d.LB_Jobs->topLevelItem(4)).center();
        const QPoint to = d.LB_Jobs->visualItemRect(d.LB_Jobs->topLevelItem(1)).center();
        QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, view->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(view, &release);
        EXPECT_EQ(Numbers(d), QStringList({"1", "5", "2", "3", "4"}));
        EXPECT_EQ(d.LB_Jobs->currentItem(), d.LB_Jobs->topLevelItem(1));

        // Circle milling with a 1.0 mm cutter of the 0.8 mm holes: none can be milled.
        d.RB_Bohrungen_CI->setChecked(true);
        EXPECT_TRUE(d.SE_CI_Breite->isEnabled());
        // A 1.0 mm cutter does not fit into a 0.8 mm hole; the job stays in the list and reports 0
        // of 4 holes.
        d.SE_CI_Breite->SetValue(1.0f);
        d.BuildJobList();
        EXPECT_TRUE(d.Jobs().contains("# 4;Bohrungen mit Fräser (0/4);Oben")) << d.Jobs().join('|').toStdString();
        d.RB_Bohrungen_Equal->setChecked(true);
        // The rebuilt list is back in number order, so the drag is repeated by index: taking row 4
        // to row 1 turns 1 2 3 4 5 into 1 5 2 3 4, which the file checks rely on.
        d.MoveJob(4, 1);

        d.SE_Breite->SetValue(0.2f);
        d.CB_JobListe->setChecked(true);
        Shot(d, "milling_dialog_de.png");
        return int(QDialog::Accepted);
    });
    // One name is asked for although two files are written: the job list derives its name from the
    // answer, X.plt.
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].FileName, "board.plt");
    EXPECT_TRUE(chooser.requests[0].ConfirmOverwrite);
    EXPECT_TRUE(QFileInfo::exists(Path("X.plt")));
    const QString joblist = QString::fromUtf8(bt_test::readAll(Path("X_joblist.txt")));
    // The job list follows the order in the dialog and not the pen numbers, hence pen 5 directly
    // after pen 1.
    EXPECT_TRUE(joblist.startsWith("Pen 1\t-\tPassbohrungen (2)\r\nPen 5\tUnten\tPlatinenkontur\r\n")) << joblist.toStdString();
    EXPECT_TRUE(joblist.contains("Pen 2\tOben\tIsolationsfräsen (Fräserbreite: 0.20 mm)"));
    const QString plt = QString::fromLatin1(bt_test::readAll(Path("X.plt")));
    EXPECT_LT(plt.indexOf("SP5;"), plt.indexOf("SP2;")) << "the outline first";
    ASSERT_NE(MillingPaths, nullptr);
    EXPECT_FALSE(MillingPaths->Paths.empty());
    EXPECT_TRUE(c.P_Umriss->isVisibleTo(&f()));
    EXPECT_EQ(ContourOffset, 2000);
    EXPECT_EQ(f().Settings().LastDirs[FolderLayout], QFileInfo(Path("X.plt")).absolutePath());

    // The paths over the board, one pixel wide, then as wide as the tool.
    f().PaintBox1->repaint();
    QApplication::processEvents();
    Shot(f(), "milling_paths_on_board.png");
    c.SB_UmrissHaarlinie->trigger();
    EXPECT_FALSE(c.Hairline);
    f().PaintBox1->repaint();
    QApplication::processEvents();
    Shot(f(), "milling_paths_tool_width.png");

    // Removing them.
    c.SB_UmrisseEntfernen->trigger();
    EXPECT_EQ(MillingPaths, nullptr);
    EXPECT_FALSE(c.P_Umriss->isVisibleTo(&f()));
}

TEST_F(UmrissTest, SeparateFilesPerJobAndCancelledNames)
{
    TCamCommands& c = Attach(1);
    chooser.answers << Path("X.plt");
    Run(c, [&](TUmrissDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Isolation milling");
        d.IM_Passbohrung[2]->OnMouseDown(*d.IM_Passbohrung[2]);
        d.CB_K2->setChecked(false);
        d.CB_Bohrungen->setCurrentIndex(2);
        d.RB_Bohrungen_Separat->setChecked(true);
        d.CB_GetrennteDateien->setChecked(true);
        d.SE_Breite->SetValue(0.2f);
        // CB_K2 off removes job 3 and the one reference hole brings in job 1. With this pair of
        // hole settings the holes come as job 6, not as the 4 seen above.
        EXPECT_EQ(Numbers(d), QStringList({"1", "2", "6"}));
        Shot(d, "milling_dialog_en.png");
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_FALSE(chooser.requests[0].ConfirmOverwrite) << "X.plt itself is not written";
    // With separate files the chosen name serves as a pattern: the pen number goes before the
    // extension, so job 6 lands in X_Pen6.plt.
    for (const char* name : {"X_Pen1.plt", "X_Pen2.plt", "X_Pen6.plt"}) {
        const QString text = QString::fromLatin1(bt_test::readAll(Path(name)));
        EXPECT_TRUE(text.startsWith("IN;\r\nPT0;\r\nPU;\r\n")) << name;
        // A file for a single pen carries no pen selection, unlike the combined plot with its SP
        // commands.
        EXPECT_FALSE(text.contains("SP")) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(Path("X.plt")));

    // A single file whose name is cancelled: nothing written, the paths stay.
    Run(c, [&](TUmrissDlg& d) {
        d.CB_GetrennteDateien->setChecked(false);
        return int(QDialog::Accepted);
    });
    // The one queued name went to the first run, so the request of this second run ended as a
    // cancelled one.
    EXPECT_FALSE(QFileInfo::exists(Path("X.plt")));
    EXPECT_NE(MillingPaths, nullptr);
    // Cancelling the dialog changes nothing.
    Run(c, [](TUmrissDlg&) { return int(QDialog::Rejected); });
    EXPECT_NE(MillingPaths, nullptr);
}

TEST_F(UmrissTest, GroundPlaneWarningAndMillableElements)
{
    TCamCommands& c = Attach(1);
    G.AutoMasse[0] = 1;
    TObjekt* thermal = AddRoundPad(700000, -500000, 1);
    thermal->Thermal = 1;
    thermal->Clearance = 4000;
    chooser.answers << "";
    // Answers and records message boxes; without it the warning would wait for a click. It must
    // exist before Run.
    pf::ui::ScopedMsgResponder messages;
    Run(c, [&](TUmrissDlg& d) {
        d.CB_K2->setChecked(false);
        d.SE_Breite->SetValue(0.2f);
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].caption, "Isolation milling");
    EXPECT_EQ(messages.requests()[0].text, "The automatic ground plane on the selected layer will be ignored.");
    // No path runs around the pad with thermal relief.
    ASSERT_NE(MillingPaths, nullptr);
    for (const TMillingPath& p : MillingPaths->Paths) {
        const TRect b = ContourBounds(p);
        // Finds a contour lying wholly between 65 and 75 mm, around the pad at 70 mm. One that
        // surrounds the whole board starts far left of 650000 and passes.
        EXPECT_FALSE(b.Left > 650000 && b.Right < 750000 && b.Top > -550000) << b.Left;
    }
}

TEST_F(UmrissTest, SettingsSurviveARestart)
{
    {
        // These references end with the block, as their window is closed; the second Attach below
        // provides new objects.
        TCamCommands& c = Attach();
        TUmrissDlg& d = *c.UmrissDlg;
        d.SE_Breite->SetValue(0.25f);
        d.SE_CI_Breite->SetValue(1.0f);
        d.CB_Skalierung->setCurrentIndex(0);
        d.CB_Bohrungen_Vorschub->setChecked(true);
        d.CB_JobListe->setChecked(true);
        d.RB_Bohrungen_Separat->setChecked(true);
        // Index 6 is the seventh image, and the settings key counts from one: Passbohrung7.
        d.IM_Passbohrung[6]->OnMouseDown(*d.IM_Passbohrung[6]);
        d.SE_Passbohrungen_Abstand->SetValue(5.0f);
        d.SE_Anzahl->setValue(3);  // not stored
        Close();
    }
    // Reads the file directly, so that an error made alike in saving and loading still shows. 0.25
    // mm is stored as 2500 units.
    const pf::IniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadInteger("Fraesen", "Breite", 0), 2500);
    EXPECT_EQ(ini.ReadInteger("Fraesen", "Passbohrung7", 0), 1);
    TCamCommands& c = Attach();
    TUmrissDlg& d = *c.UmrissDlg;
    EXPECT_FLOAT_EQ(d.SE_Breite->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(d.SE_CI_Breite->GetValue(), 1.0f);
    EXPECT_EQ(d.CB_Skalierung->currentIndex(), 0);
    EXPECT_TRUE(d.CB_Bohrungen_Vorschub->isChecked());
    EXPECT_TRUE(d.CB_JobListe->isChecked());
    EXPECT_TRUE(d.RB_Bohrungen_Separat->isChecked());
    EXPECT_EQ(d.IM_Passbohrung[6]->Tag, 1);
    EXPECT_EQ(d.L_Anzahl_Passbohrungen->text(), "1");
    EXPECT_FLOAT_EQ(d.SE_Passbohrungen_Abstand->GetValue(), 5.0f);
    EXPECT_EQ(d.SE_Anzahl->value(), 1);
}

TEST(VektorAnzeige, StepsBarAndClosing)
{
    ResetState();
    TF_VAnzeige w;
    w.show();
    QApplication::processEvents();
    w.SetBar(1000, 0);
    // Collects the values at which the bar really moves. On a range of 1000 a gain of 10 is
    // swallowed and one of 11 is shown, hence 11, 22 and 33; 44 lies beyond the loop.
    std::vector<int> moves;
    for (int v = 0; v <= 40; ++v) {
        const int before = w.Anzeige->value();
        w.SetProgress(v);
        if (w.Anzeige->value() != before)
            moves.push_back(v);
    }
    EXPECT_EQ(moves, std::vector<int>({11, 22, 33}));

    w.SetStep(1);
    w.SetStep(2);
    w.SetStep(3);
    w.SetStep(4);
    // Step n has position n - 1. At step 4 the three earlier ones carry 1, the running one 3 and
    // the two to come 2.
    EXPECT_EQ(w.Marks, (std::array<int, 6>{1, 1, 1, 3, 2, 2}));
    EXPECT_TRUE(w.Labels[3]->font().bold());
    EXPECT_FALSE(w.Labels[2]->font().bold());
    // The running step's mark blinks; the others stay.
    w.BlinkStep();
    // Whether the first blink shows or hides the mark is left open; the second has to reverse it.
    const bool first = w.Images[3]->isVisibleTo(&w);
    w.BlinkStep();
    EXPECT_NE(w.Images[3]->isVisibleTo(&w), first);
    EXPECT_TRUE(w.Images[2]->isVisibleTo(&w));
    Shot(w, "milling_progress.png");

    QCloseEvent close;
    QApplication::sendEvent(&w, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(w.isVisible()) << "the window cannot be closed";
    w.SetCaption("Umrisserstellung (1/3)");
    EXPECT_EQ(w.Caption(), "Umrisserstellung (1/3)");
}

TEST(CamDialogs, EveryControlHasAName)
{
    for (int language : {0, 1, 2}) {
        ResetState();
        G.Language = uint8_t(language);
        std::vector<std::unique_ptr<QWidget>> dialogs;
        dialogs.emplace_back(new TUmrissDlg(nullptr));
        dialogs.emplace_back(new TF_VAnzeige);
        dialogs.emplace_back(new TGerberDlg(nullptr, nullptr));
        dialogs.emplace_back(new TLochDlg(nullptr));
        dialogs.emplace_back(new TBohrInfoDlg);
        for (const auto& dialog : dialogs) {
            EXPECT_EQ(bt_test::spokenName(dialog.get()), dialog->windowTitle()) << "a dialog reads as its title";
            EXPECT_FALSE(dialog->windowTitle().isEmpty()) << dialog->metaObject()->className();
            for (QWidget* w : dialog->findChildren<QWidget*>()) {
                // Widgets that cannot take the focus are passed over, except labels, whose text or
                // picture still needs a spoken form.
                if (w->focusPolicy() == Qt::NoFocus && !w->inherits("QLabel"))
                    continue;
                if (w->inherits("QLabel") && static_cast<QLabel*>(w)->text().isEmpty() &&
                    static_cast<QLabel*>(w)->pixmap().isNull())
                    continue;
                EXPECT_FALSE(bt_test::spokenName(w).isEmpty())
                    << dialog->metaObject()->className() << ": " << w->metaObject()->className() << " "
                    << w->objectName().toStdString();
                // Getting the object name back means that no readable name was given, which is no
                // better than an empty one.
                EXPECT_NE(bt_test::spokenName(w).toStdString(), w->objectName().toStdString())
                    << dialog->metaObject()->className() << ": " << w->metaObject()->className()
                    << " reads as its object name";
            }
        }
    }
    // The last pass leaves language 2 set, which later tests in the same process should not
    // inherit.
    ResetState();
}
