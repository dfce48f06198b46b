// The dialogs as the program attaches them to the main window.
#include "platform/ini_file.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/form1_test_support.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/panels/dialog_wiring.h"
#include "on_dialog.h"
#include "platiq/panels/exp_dlg.h"
#include "support/test_support.h"
#include "platiq/panels/fortschritt_dlg.h"
#include "platiq/panels/layer_info2.h"
#include "platiq/panels/neu_dlg.h"
#include "platiq/panels/raster_dlg.h"
#include "platiq/panels/template_picture.h"
#include "shared/info_dlg.h"
#include "shared/iupdater.h"
#include "shared/updater_test_support.h"
#include "shared/wert_eingabe_dlg.h"

#include "platiq/panels/grid_wiring.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

using namespace plq;

namespace {

// Triggers commands on a real main window and answers the modal dialogs they open. AttachDialogs
// enables the commands and fills the panel services, and releasing its result takes both back,
// which teardown does before the form goes. A triggered command blocks until its dialog closes, so
// the answering helper must exist before the trigger; its seen count then tells whether the dialog
// came up. The update tests add a local FTP server with a signed program and learn from a marker
// file whether it was started. The export tests write real pictures and have them read back.
class WiringTest : public FormTest {
protected:
    void TearDown() override
    {
        // Comes before the base teardown, because the wiring refers to the form; the member's own
        // destructor would run too late for that.
        wiring_.reset();
        FormTest::TearDown();
    }
    // Opens the form and attaches the dialogs in one step. A test that checks the form before
    // attaching calls Open directly.
    TForm1& OpenWired(int language = 1)
    {
        TForm1& form = Open(language);
        wiring_ = AttachDialogs(form);
        return form;
    }
    void Trigger(const char* name) { f().Action(QString::fromLatin1(name))->trigger(); }

    std::unique_ptr<TDialogWiring> wiring_;
};

}  // namespace

TEST_F(WiringTest, TheCommandsAndServicesAreAttachedAndTakenBack)
{
    TForm1& form = Open(1);
    EXPECT_FALSE(form.Action("Info2")->isEnabled()) << "the editor alone cannot open the dialogs";
    EXPECT_FALSE(form.Action("NeuePlatine1")->isEnabled());
    wiring_ = AttachDialogs(form);
    for (const char* name : {"Info2", "InternetUpdate1", "TB_Update", "Projektinfo1", "TB_Info", "SB_LayerInfo",
                             "R_Hinzufuegen", "NeuePlatine1", "NeuePlatine2"})
        EXPECT_TRUE(form.Action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_NE(GetPanelServices().NewBoard, nullptr);
    EXPECT_NE(GetPanelServices().ValueEntry, nullptr);
    // The cast checks the concrete type as well, so a different progress service would fail here
    // and not just a null one.
    EXPECT_NE(dynamic_cast<TFortschrittDlg*>(GetPanelServices().Progress), nullptr);
    EXPECT_TRUE(bool(form.StartupUpdateCheck));
    // Releasing the wiring must clear the services and the start-up hook, or they would go on
    // pointing at dialogs that no longer exist.
    wiring_.reset();
    EXPECT_EQ(GetPanelServices().NewBoard, nullptr);
    EXPECT_EQ(GetPanelServices().ValueEntry, nullptr);
    EXPECT_EQ(GetPanelServices().Progress, nullptr);
    EXPECT_FALSE(bool(form.StartupUpdateCheck));
}

TEST_F(WiringTest, TheAddBoardCommandCreatesARoundBoardFromTheDialog)
{
    OpenWired(1);
    pf::ui::ScopedMsgResponder boxes;
    // Places the origin at the top, which gives its y coordinate the negative sign checked at the
    // end.
    G.NullpunktOben = 1;
    // Runs while the dialog is open. It has to close the dialog, or the trigger below would not
    // return.
    OnDialog<TNeuDlg> act([](TNeuDlg& dlg) {
        dlg.SetPage(2);
        dlg.SE_Rund_DM->SetValue(100);
        dlg.SE_Rund_Rand->SetValue(20);
        dlg.E_Name->setText(QStringLiteral("Rund"));
        dlg.OKBtn->click();
    });
    Trigger("NeuePlatine1");
    EXPECT_EQ(act.seen, 1);
    ASSERT_EQ(Project.Platinen.size(), 2u);
    EXPECT_EQ(BoardName(1), QStringLiteral("Rund"));
    // The margin is added on both sides: 100 mm diameter plus twice 20 mm is 140 mm, or 1400000
    // units.
    EXPECT_EQ(G.PlatineWidth, 1400000);
    EXPECT_EQ(G.PlatineHeight, 1400000);
    ASSERT_EQ(G.Objekte.Count(), 1);
    // The centre of the 140 mm square, 70 mm from each edge; y runs downwards as negative numbers.
    EXPECT_EQ(G.Objekte[0]->Pos, MakeFPoint(700000, -700000));
    // The origin sits one margin of 20 mm in from the left and from the top edge, where the square
    // around the round board begins.
    EXPECT_EQ(G.Nullpunkt, (TPoint{200000, -200000}));
}

TEST_F(WiringTest, TheValueEntryServiceAsksWithinTheRange)
{
    OpenWired(0);
    pf::ui::ScopedMsgResponder boxes;
    int round = 0;
    QTimer driver;
    // A repeating timer and not a single shot, because the dialog has to be answered twice: 400 is
    // out of range and leaves it open, then 12,5 is accepted. The message box in between is
    // answered by the responder.
    driver.callOnTimeout([&] {
        auto* dlg = qobject_cast<shared::TWertEingabeDlg*>(QApplication::activeModalWidget());
        // The timer may also fire while no value dialog is the active modal window; that tick is
        // skipped without using up an answer.
        if (!dlg)
            return;
        dlg->Edit1->setText(round++ == 0 ? QStringLiteral("400") : QStringLiteral("12,5"));
        dlg->OKBtn->click();
    });
    driver.start(10);
    double value = 0;
    EXPECT_EQ(Panels().ValueEntry.AskValue(QStringLiteral("Drehwinkel [°]"), 22.5, -360, 360, value), 1);
    // The German interface takes a comma as the decimal sign, so 12,5 is read as 12.5.
    EXPECT_DOUBLE_EQ(value, 12.5);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests().front().text, QStringLiteral("Der Wert muss zwischen -360 ... 360 liegen."));
    EXPECT_EQ(boxes.requests().front().caption, QStringLiteral("Platiq"));
}

TEST_F(WiringTest, UserGridsJoinTheGridMenuInOrder)
{
    // The grid dialog comes with the grid commands.
    TForm1& form = Open(1);
    AttachGridAndPhotoView(form);
    // Entered out of order and with a repeat, so that sorting and the handling of duplicates show
    // in one pass.
    for (const char* pitch : {"0.7", "0.3", "0.7"}) {
        // A fresh helper for each round, so seen is 1 each time; the repeated 0.7 opens the dialog
        // as well and just adds no second entry.
        OnDialog<TRasterDlg> act([pitch](TRasterDlg& dlg) {
            dlg.E_Raster->setText(QString::fromLatin1(pitch));
            dlg.OKBtn->click();
        });
        Trigger("R_Hinzufuegen");
        EXPECT_EQ(act.seen, 1);
    }
    auto* user = form.findChild<QMenu*>(QStringLiteral("USER"));
    ASSERT_NE(user, nullptr);
    QStringList grids;
    for (QAction* a : user->actions())
        if (a->isCheckable())
            grids << a->objectName();
    EXPECT_EQ(grids, QStringList({"USER_10000036", "USER_10000076"})) << "sorted, and 0.7 mm only once";
    form.Action(QStringLiteral("USER_10000076"))->trigger();
    // 0.7 mm at 10000 units per mm.
    EXPECT_DOUBLE_EQ(G.Raster, 7000);
    EXPECT_EQ(form.Action(QStringLiteral("USER_10000076"))->text(), form.GridItemCaption(10000076));
}

TEST_F(WiringTest, AboutBoxLegendAndProjectInfoOpenFromTheirCommands)
{
    OpenWired(1);
    OnDialog<shared::TInfoDlg> about([](shared::TInfoDlg& box) {
        // The same box can run as a splash screen; opened from the menu it must not.
        EXPECT_FALSE(box.SplashMode);
        box.OKBtn->click();
    });
    Trigger("Info2");
    EXPECT_EQ(about.seen, 1);
    OnDialog<TLayerInfo> legend([](TLayerInfo& dlg) { dlg.reject(); });
    Trigger("SB_LayerInfo");
    EXPECT_EQ(legend.seen, 1);
    // Cleared first, so that the 1 at the end can come only from accepting the project
    // information.
    G.Modified = 0;
    // Caught as a plain QDialog, which would match other dialogs too, so the object name confirms
    // which one opened.
    OnDialog<QDialog> info([](QDialog& dlg) {
        EXPECT_EQ(dlg.objectName(), QStringLiteral("ProjektInfoDlg"));
        dlg.accept();
    });
    Trigger("TB_Info");
    EXPECT_EQ(info.seen, 1);
    EXPECT_EQ(G.Modified, 1);
}

namespace {

// The updater run from the main window against a local server.
class UpdateCommandTest : public WiringTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the server then has to run before Configure can ask
        // for its port.
        WiringTest::SetUp();
        ASSERT_TRUE(root_.isValid() && temp_.isValid());
        QDir(root_.path()).mkpath(QStringLiteral("UPDATE"));
        const QString failure = server_.Start(root_.path(), QStringLiteral("Upd4te!x"));
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        marker_ = temp_.path() + "/started";
        // The update program is a small shell script that creates the marker file, so a start
        // leaves a trace the test can look for.
        program_ = "#!/bin/sh\necho started > '" + marker_.toUtf8() + "'\n";
    }
    // Puts program and signature on the server with the given day as their file date. Calling it
    // again overwrites both files, which lets one test go from an old update to a new one.
    void Publish(QDate day)
    {
        // The signature is made over exactly the bytes that are published, with the key whose
        // public half Configure stores.
        for (const auto& [name, data] : {std::pair{QStringLiteral("Platiq60(Update).exe"), program_},
                                         std::pair{QStringLiteral("Platiq60(Update).sig"), key_.Sign(program_)}}) {
            QFile file(root_.path() + "/UPDATE/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(data);
            // Written out before the date is set: data still buffered would reach the disk on
            // closing and set the file time back to now.
            ASSERT_TRUE(file.flush());
            // Noon leaves room on both sides, so a time zone shift of less than twelve hours does
            // not change the day.
            ASSERT_TRUE(file.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
        }
    }
    // Points the settings of the form at the local server and its key. It must run before the
    // updater is opened or the start-up check is made.
    void Configure(TForm1& form)
    {
        pf::IniFile& ini = form.SettingsIni();
        ini.WriteString("Update", "Host", "127.0.0.1");
        ini.WriteInteger("Update", "Port", server_.Port());
        ini.WriteString("Update", "Password", "Upd4te!x");
        ini.WriteString("Update", "PublisherKey", QString::fromLatin1(key_.PublicBase64()));
    }
    // Waits for the update program's mark; `ms` is long enough for a start
    // that happened, and short where none is expected.
    bool Started(int ms = 3000) const
    {
        QElapsedTimer clock;
        clock.start();
        // Returns as soon as the marker appears, so the long default costs time only on failure.
        // Where no start is expected the full wait always passes, hence the 200 ms there.
        while (clock.elapsed() < ms) {
            if (QFile::exists(marker_))
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    // Members are destroyed in reverse order, so the server is gone before the folder it serves is
    // removed. The second folder takes the download and the marker.
    QTemporaryDir root_;
    QTemporaryDir temp_;
    bt_test::TestFtpServer server_;
    bt_test::TestKey key_;
    QString marker_;
    QByteArray program_;
};

}  // namespace

TEST_F(UpdateCommandTest, TheUpdateStartsOnlyAfterTheMainWindowAgreedToClose)
{
    TForm1& form = OpenWired(1);
    Configure(form);
    Publish(QDate::currentDate().addDays(1));
    AddRoundPad();
    G.Modified = 1;
    pf::ui::MsgButton saveAnswer = pf::ui::Cancel;
    QStringList asked;
    // Tells the two questions apart by their buttons: the one offering Yes gets saveAnswer, which
    // is read at the time of asking and can change between runs.
    pf::ui::ScopedMsgResponder boxes([&](const pf::ui::MsgRequest& r) {
        asked << r.text;
        if (r.buttons & pf::ui::Yes)
            return saveAnswer;  // the main window's save question
        return pf::ui::Ok;      // the update question
    });
    auto run = [&](bool tick) {
        OnDialog<shared::TIUpdater> act([&, tick](shared::TIUpdater& u) {
            EXPECT_TRUE(u.cb_Auto->isVisible());
            u.TempFolder = temp_.path();
            u.cb_Auto->setChecked(tick);
            // click does nothing on a disabled button, so the search has to be finished, with
            // Download enabled, by the time this returns.
            u.B_SucheUpdates->click();
            u.B_Download->click();
            // Closes the dialog if the download has not done so itself; otherwise the trigger
            // below would never return.
            if (u.isVisible())
                u.B_Beenden->click();
        });
        form.Action(QStringLiteral("TB_Update"))->trigger();
        EXPECT_EQ(act.seen, 1);
    };

    // The user keeps the unsaved project: nothing starts, the editor runs on.
    run(true);
    // The order matters: the update is agreed to first, and the window then asks about the unsaved
    // project. Cancel at the second question must stop both.
    EXPECT_EQ(asked, QStringList({"Exit program and start update?", "Save changes?"}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(Started(200));
    EXPECT_TRUE(form.Settings().AutoUpdate) << "the check box is stored";

    // Discarding the changes closes the window, and then the update starts.
    asked.clear();
    // Read through the reference in the responder, so the second run discards the changes instead
    // of cancelling.
    saveAnswer = pf::ui::No;
    run(false);
    EXPECT_EQ(asked, QStringList({"Exit program and start update?", "Save changes?"}));
    // The window must be closed when the update starts; the setting is still checked through the
    // same form object, which is hidden and not destroyed.
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(Started());
    EXPECT_FALSE(form.Settings().AutoUpdate);
}

TEST_F(UpdateCommandTest, TheStartUpCheckShowsTheDialogOnlyForANewerUpdate)
{
    TForm1& form = OpenWired(1);
    Configure(form);
    // The start-up check is switched on explicitly, so that the silence in the first half comes
    // from the date and not from the setting.
    form.Settings().AutoUpdate = true;
    pf::ui::ScopedMsgResponder boxes;

    Publish(QDate(2015, 1, 15));
    {
        // Should a dialog appear after all, it is rejected and counted, so the test fails instead
        // of hanging. The block ends this helper before the next one begins.
        OnDialog<shared::TIUpdater> none([](shared::TIUpdater& u) { u.reject(); });
        // Calls the timer's handler directly instead of waiting for the splash time to run out.
        form.SplashTimerTimer();
        QTest::qWait(50);
        EXPECT_EQ(none.seen, 0) << "an older update shows nothing";
    }

    Publish(QDate::currentDate().addDays(2));
    OnDialog<shared::TIUpdater> shown([](shared::TIUpdater& u) {
        // The search has already run when the dialog appears: status and Download are ready
        // without a click.
        EXPECT_EQ(u.L_Status->text(), QStringLiteral("Update recommended!"));
        EXPECT_TRUE(u.B_Download->isEnabled());
        u.cb_Auto->setChecked(false);
        u.reject();
    });
    form.SplashTimerTimer();
    EXPECT_EQ(shown.seen, 1);
    // The check box is stored even though the dialog was rejected.
    EXPECT_FALSE(form.Settings().AutoUpdate);
    EXPECT_TRUE(boxes.requests().empty());
}

// The board exported as a picture: the size the options estimated, in the
// chosen format, as an independent reader sees it.
TEST_F(WiringTest, TheBitmapExportWritesThePictureTheOptionsPromised)
{
    OpenWired(0);
    AddRoundPad(100000, -100000, 3);
    QTemporaryDir out;
    // The file names differ, so the black and white BMP does not overwrite the coloured one and
    // four files remain for the last check.
    struct Case {
        const char* command;
        int slider;
        bool colour;
        const char* format;
        const char* name;
    } cases[] = {
        {"N1", 1, true, "BMP", "board.bmp"},
        {"GIFExport1", 2, true, "GIF", "board.gif"},
        {"JPGjpg1", 1, true, "JPEG", "board.jpg"},
        {"N1", 1, false, "BMP", "mono.bmp"},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        OnDialog<TExportDlg> act([&](TExportDlg& dlg) {
            dlg.TrackBar->setValue(c.slider);
            (c.colour ? dlg.RB_Farbe : dlg.RB_SW)->setChecked(true);
            // Brings the size up to date with slider and colour before it is read. Both numbers
            // are copied out here, because the dialog closes with OK.
            dlg.UpdateEstimate();
            width = dlg.PixelWidth;
            height = dlg.PixelHeight;
            dlg.OKBtn->click();
        });
        const QString path = out.path() + "/" + c.name;
        // The answer for the file dialog that follows the options; it has to be set before the
        // command is triggered.
        chooser.answers = {path};
        Trigger(c.command);
        ASSERT_EQ(act.seen, 1) << c.command;
        ASSERT_TRUE(QFile::exists(path)) << c.name;
        // 160 mm / 25.4 * 100 is 629.9, rounded to 630 pixels. Slider position 2 stands for 200
        // dpi and gives 1260.
        EXPECT_EQ(width, c.slider == 1 ? 630 : 1260) << "160 mm at 100 dpi";
        // Needs the ImageMagick program identify on the machine. It prints format, width, height
        // and the number of different colours, in that order.
        const bt_test::ProcessRun run = bt_test::runProgram("identify", {"-format", "%m %w %h %k", path});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString seen = run.out.trimmed();
        const QStringList parts = seen.split(' ');
        ASSERT_EQ(parts.size(), 4) << seen.toStdString();
        // Compared by its beginning, so a format name with a version suffix passes too.
        EXPECT_TRUE(parts[0].startsWith(QLatin1String(c.format))) << seen.toStdString();
        EXPECT_EQ(parts[1].toInt(), width);
        EXPECT_EQ(parts[2].toInt(), height);
        if (!c.colour) {
            EXPECT_EQ(parts[3].toInt(), 2) << "black and white";
        } else {
            EXPECT_GT(parts[3].toInt(), 2) << "the board's colours";
        }
    }
    // Cancelling the file dialog writes nothing.
    OnDialog<TExportDlg> act([](TExportDlg& dlg) { dlg.OKBtn->click(); });
    chooser.answers = {QString()};
    Trigger("N1");
    // An empty file name means cancelled, so only the four pictures from the loop may be there.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 4);
}

// A board exported at 600 dpi says so in its header, so that loaded as a
// template it covers the board at its true size: 60 x 40 mm.
TEST_F(WiringTest, TheBitmapExportStatesItsResolutionForTemplates)
{
    OpenWired(1);
    // Sizes are in units of 1/10000 mm, so 600000 is 60 mm.
    G.PlatineWidth = 600000;
    G.PlatineHeight = 400000;
    AddRoundPad(100000, -100000, 3);
    QTemporaryDir out;
    for (const char* command : {"N1", "JPGjpg1"}) {
        SCOPED_TRACE(command);
        OnDialog<TExportDlg> act([](TExportDlg& dlg) {
            // Each slider step is 100 dpi, so 6 gives 600.
            dlg.TrackBar->setValue(6);
            dlg.RB_SW->setChecked(true);
            dlg.UpdateEstimate();
            dlg.OKBtn->click();
        });
        const QString path = out.path() + (QByteArray(command) == "N1" ? "/board.bmp" : "/board.jpg");
        chooser.answers = {path};
        Trigger(command);
        ASSERT_EQ(act.seen, 1);
        const TTemplatePicture picture = ReadTemplatePicture(path, {});
        ASSERT_FALSE(picture.Image.isNull());
        // 60 / 25.4 * 600 is 1417.3 and 40 / 25.4 * 600 is 944.9, rounded to whole pixels.
        EXPECT_EQ(picture.Image.size(), QSize(1417, 945));
        EXPECT_EQ(picture.Dpi, 600);
        // Turned back into millimetres, 1417 pixels at 600 dpi are 59.99 mm; the tolerance covers
        // this rounding to whole pixels.
        EXPECT_NEAR(picture.Image.width() * 25.4 / TemplateDpiFor(picture.Dpi), 60.0, 0.05);
        EXPECT_NEAR(picture.Image.height() * 25.4 / TemplateDpiFor(picture.Dpi), 40.0, 0.05);
        // As an independent reader sees it.
        const bt_test::ProcessRun run = bt_test::runProgram("identify", {"-units", "PixelsPerInch", "-format", "%x", path});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // BMP states its resolution in whole pixels per metre: 600 dpi becomes 23622, which reads
        // back as slightly less than 600. That is why a small tolerance is needed.
        EXPECT_NEAR(run.out.trimmed().toDouble(), 600, 0.5) << run.out.toStdString();
    }
}
