// Start-up and shutdown of the main window, its texts and its command states.
#include "form1_test_support.h"
#include "platform/ini_file.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/editor/settings_file.h"
#include "platiq/model/objekt.h"
#include "platiq/model/project_file.h"
#include "support/test_support.h"
#include "tools/plq_fixtures.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <QToolButton>

using namespace plq;
using pf::ui::ScopedMsgResponder;

// Opens no window in SetUp, unlike the board tests: many tests here must prepare a settings file,
// a command line or a language before the window is built.
class StartTest : public FormTest {};

TEST_F(StartTest, AFreshStartShowsOneDefaultBoard)
{
    // Indexed by the language number: 0 German, 1 English, 2 French.
    const char* names[] = {"Platine 1", "Board 1", "Carte 1"};
    for (int language = 0; language < 3; ++language) {
        // Built directly so that the window state can be checked before FormShow runs, after which
        // the default board must be there.
        form_ = std::make_unique<TForm1>(nullptr, language);
        TForm1& f = *form_;
        EXPECT_TRUE(f.windowState() & Qt::WindowMaximized) << "maximised without settings";
        f.FormShow();
        ASSERT_EQ(Project.Platinen.size(), 1u);
        EXPECT_EQ(BoardName(0), names[language]);
        EXPECT_EQ(f.TabSet->tabText(0), QString(names[language]) + " ");
        // At 10000 units per millimetre this is a board of 160 mm by 100 mm, with a grid of 12700
        // units, or 1.27 mm. The zoom of 0.001 pixels per unit shows 10 pixels per millimetre.
        EXPECT_EQ(G.PlatineWidth, 1600000);
        EXPECT_EQ(G.PlatineHeight, 1000000);
        EXPECT_EQ(G.Raster, 12700);
        EXPECT_EQ(G.Zoom, 0.001);
        EXPECT_EQ(G.ActiveLayer, 3);
        EXPECT_TRUE(f.LayerRadios[3]->isChecked());
        EXPECT_EQ(G.Antialias, 1);
        EXPECT_EQ(G.Nullpunkt, (TPoint{0, -1000000}));
        EXPECT_EQ(f.windowTitle(), "Platiq 6.0");
        EXPECT_EQ(G.Modified, 0);
        EXPECT_TRUE(Project.FileName.isEmpty());
        EXPECT_EQ(f.SB_Raster->text().trimmed(), "1.27 mm");
        EXPECT_FALSE(f.LayerButtons[5]->isVisibleTo(&f)) << "no inner layers on a new board";
        // The window goes first and the project after it, so no window is left looking at boards
        // that have been removed. The next language then starts from an empty project.
        form_.reset();
        ResetProject();
    }
}

TEST_F(StartTest, ClosingWritesTheSettingsAndTheNextStartReadsThem)
{
    // Declared outside the block because it must outlive the first window, to be compared with the
    // second.
    QRect placed;
    {
        // Inside the offscreen screen of 800 x 600, where the next start keeps it.
        TForm1& f = Open(0, QSize(700, 500));
        f.move(40, 30);
        f.SetGridMark(5);
        f.SetDotGrid(true);
        f.SB_EinheitClick();
        // Taken after the move and before closing, as this is the geometry that the settings must
        // hold.
        placed = f.geometry();
        // The project is unchanged, so closing must not ask anything; the responder would record a
        // question.
        ScopedMsgResponder none;
        EXPECT_TRUE(f.close());
        EXPECT_TRUE(none.requests().empty());
        // Each default passed below is a value the test does not expect. If MIL were missing from
        // the file, for example, it would read as false and the check would fail.
        pf::IniFile ini(SettingsFile());
        EXPECT_EQ(ini.ReadInteger("Optionen", "RasterMarkierung", -1), 5);
        EXPECT_TRUE(ini.ReadBool("Optionen", "Punktraster", false));
        EXPECT_TRUE(ini.ReadBool("Optionen", "MIL", false));
        EXPECT_FALSE(ini.ReadBool("Window", "WindowMax", true));
        EXPECT_EQ(ini.ReadInteger("Window", "WindowW", 0), placed.width());
        EXPECT_EQ(ini.ReadInteger("Window", "WindowX", 0), placed.x());
        form_.reset();
        ResetProject();
        // Clears the global state as well, so what the second window shows can come from nowhere
        // but the settings file.
        ResetState();
    }
    // The window is not shown here, so the constructor alone must have applied the stored
    // placement, grid and unit.
    form_ = std::make_unique<TForm1>(nullptr, 0);
    TForm1& f = *form_;
    EXPECT_FALSE(f.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(f.geometry(), placed) << "the window where it was";
    EXPECT_EQ(f.GridStyle().GridMark, 5);
    EXPECT_TRUE(f.GridStyle().DotGrid);
    EXPECT_EQ(G.UnitMil, 1);
    EXPECT_EQ(f.SB_Einheit->text(), "mil");
    // The grid itself is still the default 12700 units. One mil is 254 units, so the button reads
    // 12700 / 254 = 50 mil.
    EXPECT_EQ(f.SB_Raster->text().trimmed(), "50 mil");
    EXPECT_EQ(f.Action("R254")->text(), "100 mil (2.54 mm)") << "the grid menu in the stored unit";
    EXPECT_EQ(f.SB_Raster->menu(), f.RasterPopup);
}

TEST_F(StartTest, ClosingAChangedProjectAsksFirst)
{
    TForm1& f = Open();
    AddRoundPad();
    // Set by hand, as it is this flag that makes closing ask.
    G.Modified = 1;
    {
        ScopedMsgResponder cancel(pf::ui::Cancel);
        // QWidget::close returns false when the close event is refused, so Cancel must keep the
        // window and its element.
        EXPECT_FALSE(f.close());
        EXPECT_EQ(cancel.requests().size(), 1u);
        EXPECT_FALSE(QFile::exists(SettingsFile())) << "nothing written while the window stays";
        EXPECT_EQ(G.Objekte.Count(), 1);
    }
    // No gives up the changes to the project but still closes the window, and the settings are
    // written at that point.
    ScopedMsgResponder no(pf::ui::No);
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(QFile::exists(SettingsFile()));
    EXPECT_EQ(G.Busy, 1) << "nothing paints once closing began";
}

TEST_F(StartTest, AProjectNamedOnTheCommandLineOpens)
{
    // A path with a blank that the shell split into two arguments.
    const QString path = Path("my board.plq6");
    bt_test::writeAll(path, WriteProjectData(*plq_fixtures::SampleProject()));
    form_ = std::make_unique<TForm1>(nullptr, 0);
    form_->SetFileChooser(&chooser);
    // The blank in "my board.plq6" yields two arguments, which the window has to join again to
    // find the file. The count check also stops the test if the folder itself contains a blank,
    // since the case would then be a different one.
    form_->CommandLine = path.split(' ');
    ASSERT_EQ(form_->CommandLine.size(), 2);
    ScopedMsgResponder none;
    form_->show();
    // Runs the events queued by show, so that the file has been opened by the time of the checks.
    QApplication::processEvents();
    EXPECT_TRUE(none.requests().empty());
    EXPECT_EQ(Project.FileName, path);
    EXPECT_EQ(Project.Platinen.size(), 3u);
    EXPECT_EQ(form_->TabSet->count(), 3);
    // The file just opened stands first. QList::value gives an empty string for an empty list, so
    // the check fails cleanly instead of reading out of range.
    EXPECT_EQ(form_->RecentFiles().value(0), path);
    form_.reset();
    ResetProject();

    // A missing file: the default board, no message.
    form_ = std::make_unique<TForm1>(nullptr, 0);
    form_->CommandLine = {Path("missing.plq6")};
    form_->FormShow();
    // The same responder is still active, so this covers both openings: neither the joined path
    // nor the missing file may raise a message.
    EXPECT_TRUE(none.requests().empty());
    EXPECT_EQ(Project.Platinen.size(), 1u);
    EXPECT_TRUE(Project.FileName.isEmpty());
}

TEST_F(StartTest, ADamagedFileOnTheCommandLineIsReportedOverTheShownWindow)
{
    const QString path = Path("damaged.plq6");
    QByteArray bytes = WriteProjectData(*plq_fixtures::SampleProject());
    // Cutting off the last 10 bytes leaves a file that exists but is incomplete. Unlike a missing
    // file, it must be reported.
    bytes.chop(10);
    bt_test::writeAll(path, bytes);
    form_ = std::make_unique<TForm1>(nullptr, 0);
    form_->CommandLine = {path};
    // Recorded inside the answer function, at the moment the message appears. A check after
    // processEvents would find the window visible in either order.
    bool windowShown = false;
    ScopedMsgResponder answer([&](const pf::ui::MsgRequest&) {
        // windowHandle is null until the native window exists, so it is tested before use.
        windowShown = form_->windowHandle() && form_->windowHandle()->isVisible();
        return pf::ui::Ok;
    });
    form_->show();
    QApplication::processEvents();
    ASSERT_EQ(answer.requests().size(), 1u);
    EXPECT_TRUE(answer.requests()[0].text.contains("damaged.plq6"));
    EXPECT_TRUE(windowShown) << "the message came before the window";
    // The damaged project is not taken over in part; one board remains, not the three of the
    // sample.
    EXPECT_EQ(Project.Platinen.size(), 1u);
}

TEST_F(StartTest, TheMenusSpeakTheChosenLanguage)
{
    const QStringList expected[3] = {
        {"&Datei", "&Bearbeiten", "&Platine", "&Funktionen", "Extras", "&Optionen", "&?"},
        {"&File", "&Edit", "&Board", "F&unctions", "Extras", "&Options", "&?"},
        {"&Fichier", "&Edition", "&Carte", "F&onctions", "Extras", "&Options", "&?"},
    };
    for (int language = 0; language < 3; ++language) {
        TForm1& f = Open(language, QSize(1000, 700), false);
        QStringList menus;
        for (QAction* a : f.menuBar()->actions())
            menus << a->text();
        EXPECT_EQ(menus, expected[language]) << language;
        // English and French share these captions, so the language is asked for just once, for
        // German.
        const QStringList layers = language == 0 ? QStringList{"K1", "B1", "K2", "B2", "I1", "I2", "U"}
                                                 : QStringList{"C1", "S1", "C2", "S2", "I1", "I2", "O"};
        // Two menus list the same seven layers under different action names. Both rows follow the
        // order of the captions, so one index serves both: "K22" and "K21" at index 2 must each
        // read K2 in German and C2 otherwise.
        const char* items[2][7] = {{"K12", "B12", "K22", "B22", "I12", "I22", "U2"},
                                   {"K11", "B11", "K21", "B21", "I11", "I21", "U1"}};
        for (const auto& menu : items)
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(f.Action(menu[i])->text(), layers[i]) << menu[i];
        EXPECT_EQ(f.Action("SB_SMDPad")->text(), language == 2 ? "Pastille CMS" : "SMD-Pad");
        EXPECT_EQ(f.Action("SB_LineText")->text(), language == 2 ? "Texte" : "Text");
        EXPECT_EQ(f.Action("Lschen1")->text(),
                  (QStringList{"&Löschen  [Entf]", "&Delete [Del]", "E&ffacer [Del]"}[language]));
        // In French the tool tip is empty, and the description is found in the status tip instead.
        EXPECT_EQ(f.findChild<QToolButton*>("SB_K1")->toolTip(),
                  (QStringList{"K1 = Kupferlage - Oben", "C1 = Copper - Top", ""}[language]));
        EXPECT_EQ(f.findChild<QToolButton*>("SB_K1")->statusTip(),
                  (QStringList{"K1 = Kupferlage - Oben", "C1 = Copper - Top", "Montrer / cacher couche C1"}[language]));
        form_.reset();
        ResetProject();
    }
}

TEST_F(StartTest, CommandsAreEnabledOnlyWhenTheyCanAct)
{
    TForm1& f = Open();
    // Commands that come with later versions are there, but off.
    for (const char* name : {"Drucken1", "GerberFormat1", "Grundeinstellungen1", "TB_Print", "Projektinfo1",
                             "Platinengrsse1", "NeuePlatine1"})
        EXPECT_FALSE(f.Action(name)->isEnabled()) << name;
    // A fresh, empty project.
    for (const char* name : {"Kopieren1", "Ausschneiden1", "Einfgen1", "Lschen1", "Gruppieren1", "TB_Copy", "TB_Cut",
                             "TB_Delete", "Gruppierungaufheben1", "TB_Paste",
                             "Undo", "Redo", "TB_Undo", "TB_Redo", "Zoomvorher1", "ZoomObjekte1", "Allesmarkieren1",
                             "ZoomMarkierung1", "Platinelschen1", "Platinenachrechts1", "Platineeinsnachlinks2"})
        EXPECT_FALSE(f.Action(name)->isEnabled()) << name;
    // None of these needs an element, a selection or a second board, so they are enabled even on
    // the empty project.
    for (const char* name : {"Neu1", "ffnen1", "Speichern1", "Speichernals1", "Platinennachladen1", "Beenden1",
                             "ZoomPlatine1", "Platinekopieren1", "TB_Neu", "TB_Open", "TB_Save", "TB_Zoom",
                             "TB_Transparent", "Rastersichtbar1", "R254", "Index1", "TB_Makro", "Makrofenster1",
                             "Makrospeichern1", "SB_Line", "SB_Circle", "SB_SMDPad", "SB_Ring", "SB_Rechteck",
                             "SB_Polygon", "SB_LineText", "SB_Zoom", "SB_Test", "SB_Connect", "SB_AutoRoute",
                             "SB_Messen", "SB_Loetstopp"})
        EXPECT_TRUE(f.Action(name)->isEnabled()) << name;

    // A second board is what deleting and moving need. The copy stands last and yet moving right
    // is enabled too, so the state does not depend on the board's place in the row.
    f.Platinekopieren1Click();
    for (const char* name : {"Platinelschen1", "Platinenachrechts1", "Platinenachlinks1", "Platineeinsnachrechts1",
                             "Platineeinsnachlinks1", "Platinelschen2", "platineeinsnachrechts2"})
        EXPECT_TRUE(f.Action(name)->isEnabled()) << name;

    AddRoundPad();
    // AddRoundPad puts the pad into the model without a command, so the states have to be
    // refreshed by hand.
    f.UpdateCommandStates();
    EXPECT_TRUE(f.Action("ZoomObjekte1")->isEnabled());
    // Refreshes the command states by itself, which is why no update call follows.
    f.SelectAll();
    EXPECT_EQ(G.Objekte[0]->Selected, 1);
    EXPECT_TRUE(f.Action("ZoomMarkierung1")->isEnabled());
    for (const char* name : {"Kopieren1", "Ausschneiden1", "Lschen1", "TB_Copy", "TB_Cut", "TB_Delete"})
        EXPECT_TRUE(f.Action(name)->isEnabled()) << name;
    EXPECT_FALSE(f.Action("Gruppieren1")->isEnabled()) << "one element is one unit";
    EXPECT_FALSE(f.Action("Einfgen1")->isEnabled());
    // Copying fills what paste reads from, so paste must become available without a further
    // update.
    f.Action("Kopieren1")->trigger();
    EXPECT_TRUE(f.Action("Einfgen1")->isEnabled());

    // The shortcuts of the edit menu and help.
    EXPECT_EQ(f.Action("Undo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(f.Action("Redo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(f.Action("Index1")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(f.Action("ffnen1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

TEST_F(StartTest, MenuItemsReachTheirCommands)
{
    TForm1& f = Open();
    // Going through the actions checks the connection between menu and command as well as the
    // command. The history counts the steps: two zooms add one entry each, and going back takes
    // one off, hence 1, 2, 1.
    f.Action("ZoomPlatine1")->trigger();
    EXPECT_EQ(CurrentBoard()->ZoomHistory.size(), 1u);
    f.Action("Zoomalles1")->trigger();
    EXPECT_EQ(CurrentBoard()->ZoomHistory.size(), 2u);
    f.Action("Zoomvorher1")->trigger();
    EXPECT_EQ(CurrentBoard()->ZoomHistory.size(), 1u);
    f.Action("Platinekopieren2")->trigger();
    EXPECT_EQ(Project.Platinen.size(), 2u);
    // The copy made just before is current at place 1, so one step to the left brings it to 0.
    f.Action("Platinenachlinks1")->trigger();
    EXPECT_EQ(Project.CurrentPlatine, 0);
    f.Action("R_Punkte")->trigger();
    EXPECT_TRUE(f.GridStyle().DotGrid);
    f.Action("RM_10")->trigger();
    EXPECT_EQ(f.GridStyle().GridMark, 10);
    f.Action("Rastersichtbar1")->trigger();
    EXPECT_FALSE(f.GridStyle().Visible);
    // The action stands for 0.1 mm, which is 1000 units.
    f.Action("N01mm2")->trigger();
    EXPECT_DOUBLE_EQ(G.Raster, 1000);
    f.Action("TB_Transparent")->trigger();
    EXPECT_EQ(G.TransparentLayers, 1);
    {
        ScopedMsgResponder answer;
        f.Action("Index1")->trigger();
        ASSERT_EQ(answer.requests().size(), 1u) << "no help pages installed";
        EXPECT_EQ(answer.requests()[0].text, "Die Hilfe ist nicht installiert.");
    }
    // Queued before the trigger, because the chooser is asked for its answer while the command
    // runs.
    chooser.answers << QString();
    f.Action("ffnen1")->trigger();
    EXPECT_EQ(chooser.requests.size(), 1u);
}

TEST_F(StartTest, GridValuesInTheMenuAndOnTheButton)
{
    // Grid widths packed into whole numbers are unpacked into millimetres. The cases range from
    // 0.0254 to 5.08 and include one with seven decimals; -1 carries no width and gives 0.
    EXPECT_DOUBLE_EQ(TForm1::GridTagValue(10000105), 0.1);
    EXPECT_DOUBLE_EQ(TForm1::GridTagValue(10000010), 1);
    EXPECT_DOUBLE_EQ(TForm1::GridTagValue(30010004), 0.0254);
    EXPECT_DOUBLE_EQ(TForm1::GridTagValue(10005085), 5.08);
    EXPECT_DOUBLE_EQ(TForm1::GridTagValue(23968753), 0.0396875);
    EXPECT_EQ(TForm1::GridTagValue(-1), 0);
    // The width is given in units and converted for display: 25400 units are 2.54 mm, or 100 mil
    // at 254 units each.
    EXPECT_EQ(TForm1::FormatGridValue(false, 25400), "2.54 mm");
    EXPECT_EQ(TForm1::FormatGridValue(true, 25400), "100 mil");
    // 1587.5 units are 0.15875 mm and are shown in µm, while the 3175 units below, 0.3175 mm, stay
    // in millimetres. Widths can hold half units, so they are not whole numbers.
    EXPECT_EQ(TForm1::FormatGridValue(false, 1587.5), "158.75 µm");
    EXPECT_EQ(TForm1::FormatGridValue(false, 3175), "0.3175 mm");

    TForm1& f = Open();
    EXPECT_EQ(f.Action("R254")->text(), "2.54 mm (100 mil)");
    f.SetGrid(25400);
    // Emitting the signal by hand stands in for opening the menu, which is when the check marks
    // are brought up to date. Exactly the item of the current grid may be checked.
    f.RasterPopup->aboutToShow();
    for (const char* name : {"R254", "r127", "N01mm2", "N25mm1"})
        EXPECT_EQ(f.Action(name)->isChecked(), std::string_view(name) == "R254") << name;
    // Compared without trimming, so the leading blanks count as part of the button text here.
    EXPECT_EQ(f.SB_Raster->text(), "  2.54 mm");
    f.SB_EinheitClick();
    EXPECT_EQ(f.Action("R254")->text(), "100 mil (2.54 mm)");
    EXPECT_EQ(f.SB_Raster->text(), "    100 mil");
}

TEST_F(StartTest, TheHelpLineFollowsTheSpinWheel)
{
    TForm1& f = Open(1);
    // Set before the handler is called, because the help text depends on whether the wheel is
    // being dragged.
    SpinWheelDragging = true;
    ASSERT_TRUE(SpinHintChanged);
    SpinHintChanged(f.SE_FreistanzOffset);
    EXPECT_EQ(f.L_Hilfetext->text(), "Move mouse up/down to adjust value");
    // The flag is global and would otherwise carry over into later tests.
    SpinWheelDragging = false;
    // The handler reaches into this window, so it has to be cleared together with it. A handler
    // left behind would act on a destroyed window.
    form_.reset();
    EXPECT_FALSE(SpinHintChanged) << "the window takes its handlers with it";
}

TEST_F(StartTest, TheSidePanelsComeBackAsTheyWereLeft)
{
    {
        TForm1& f = Open();
        // Called by hand instead of waiting for the timer. Both starts do this before looking at
        // the panel, so they are compared at the same stage.
        f.SplashTimerTimer();
        QWidget* makro = f.findChild<QWidget*>("P_Makro");
        ASSERT_TRUE(makro);
        // isHidden asks about the panel itself, while isVisible would also depend on whether its
        // parents are shown.
        EXPECT_FALSE(makro->isHidden()) << "a fresh start shows the macro library";
        EXPECT_TRUE(f.Action("Makrofenster1")->isChecked());
        f.Action("Makrofenster1")->trigger();
        EXPECT_TRUE(makro->isHidden());
        Close();
    }
    pf::IniFile ini;
    ini.setData(bt_test::readAll(SettingsFile()));
    // The default is true, so a missing entry would fail here and not pass for a closed panel.
    EXPECT_FALSE(ini.ReadBool("Optionen", "Makro", true));
    TForm1& f = Open();
    f.SplashTimerTimer();
    EXPECT_TRUE(f.findChild<QWidget*>("P_Makro")->isHidden());
}

TEST_F(StartTest, AStoredPlacementOutsideTheScreenIsBroughtBack)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The first placement has the largest 32-bit size, where adding even 1 to width or height
    // would overflow. The second has an ordinary size but starts at (5000, 3000), wholly off the
    // 800 x 600 screen.
    for (const char* window : {"WindowX=0\nWindowY=0\nWindowW=2147483647\nWindowH=2147483647\n",
                               "WindowX=5000\nWindowY=3000\nWindowW=400\nWindowH=300\n"}) {
        // The settings folder need not exist yet; mkpath creates it and also succeeds when it is
        // already there.
        QDir().mkpath(QFileInfo(SettingsFile()).path());
        // WindowMax=0 makes the window use the stored placement instead of opening maximised.
        bt_test::writeAll(SettingsFile(), QByteArray("[Window]\nWindowMax=0\n") + window);
        form_ = std::make_unique<TForm1>(nullptr, 0);
        // The whole window must lie inside the available area, so an oversized one has to shrink
        // and not just move.
        EXPECT_TRUE(area.contains(form_->geometry())) << window;
        form_.reset();
        ResetProject();
        ResetState();
    }
}

TEST_F(StartTest, QtsOwnButtonsFollowTheLanguage)
{
    const char* yes[] = {"&Ja", "&Yes", "&Oui"};
    // The order matters: each window must replace the texts of the one before. English comes after
    // German because "&Yes" is the source text itself, so a translation left installed would show
    // up as "&Ja".
    for (int language : {2, 0, 1}) {
        form_ = std::make_unique<TForm1>(nullptr, language);
        // Asks under the context in which Qt looks up the captions of its standard buttons, so no
        // message box has to be opened.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes[language]) << language;
        form_.reset();
        ResetProject();
    }
}

TEST_F(StartTest, TheLayerCaptionsKeepClearOfTheLayerButtons)
{
    for (int language = 0; language < 3; ++language) {
        TForm1& f = Open(language);
        for (const char* name : {"P_LayerSichtbar", "P_LayerAktiv"}) {
            const QLabel* label = f.findChild<QLabel*>(name);
            ASSERT_NE(label, nullptr);
            // Adds the label's position, the left offset of its contents and the width of its
            // text. A label at 4 with no offset and a text of 60 pixels ends at 64, so the button
            // must start at 66 or later. Since x() is relative to the parent, label and button
            // need the same one.
            const int textEnd = label->x() + label->contentsRect().left() + label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_LE(textEnd + 2, f.LayerButtons[1]->x()) << language << " " << label->text().toStdString();
        }
        // Closing and resetting in each round keeps the window and project of one language from
        // affecting the next.
        Close();
        ResetProject();
    }
}
