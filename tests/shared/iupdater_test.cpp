// The update dialog against a local FTP server serving a DOS-style listing.
#include "platform/ui/message_box.h"
#include "shared/iupdater.h"
#include "updater_test_support.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace shared;
using pf::ui::MsgRequest;

namespace {

const QString UpdateName = QStringLiteral("Platiq60(Update).exe");
// The signature is a file of its own beside the program, with the same stem.
const QString SignatureName = QStringLiteral("Platiq60(Update).sig");
// The account's password: eight characters, as the installation supplies it.
const QString Password = QStringLiteral("Upd4te!x");

// Polls the condition while qWait keeps the event loop running. A condition that already holds
// returns at once; otherwise the time limit is looked at between waits of 20 ms, so the wait may
// run slightly over ms.
bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Each test gets its own server folder, download folder and signing key. The usual order is
// StartServer, Publish, Make, then the dialog's click handlers, after which the test reads the
// labels, the message boxes, events_ and the server's command log.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that could not be made.
        ASSERT_TRUE(root_.isValid() && temp_.isValid() && work_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("UPDATE")));
    }

    // Started by the tests themselves because some need TLS and some no server at all. It has to
    // come before Settings(), which reads the port.
    void StartServer(bool tls = false)
    {
        // Start returns the reason of a failure as text; an empty text means that the server runs.
        const QString failure = server_.Start(root_.path(), Password, tls);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    // Puts a file into the server's update folder, dated at noon of `day`.
    void Publish(const QString& name, const QByteArray& data, QDate day = QDate(2015, 1, 15))
    {
        // WriteOnly empties an existing file, so publishing a name again replaces its content.
        QFile f(root_.path() + "/UPDATE/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        // The date is set after a second opening because the write before it stamps the file with
        // the current time. ReadWrite keeps the content that was just written.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
    }

    // A signed update program that leaves a mark when it runs.
    QString PublishProgram()
    {
        const QString marker = work_.path() + "/started";
        // The script writes its mark by an absolute path, so it works from any working folder; the
        // single quotes keep the path one shell word.
        const QByteArray program = "#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n";
        Publish(UpdateName, program);
        // The signature covers exactly the published bytes, so any change to the program
        // afterwards makes it invalid.
        Publish(SignatureName, key_.Sign(program));
        return marker;
    }

    // Returns a fresh set of settings that matches the running server and the fixture's key. Tests
    // change a field in their copy to produce a failure; the short timeouts keep such failures
    // from lasting long.
    TUpdaterSettings Settings() const
    {
        TUpdaterSettings s;
        s.Ftp.Host = QStringLiteral("127.0.0.1");
        s.Ftp.Port = server_.Port();
        s.Ftp.Password = Password;
        s.Ftp.ConnectTimeoutMs = 3000;
        s.Ftp.ReadTimeoutMs = 3000;
        s.PublisherKey = key_.PublicBase64();
        return s;
    }

    std::unique_ptr<TIUpdater> Make(int language = 1, const TUpdaterSettings* settings = nullptr)
    {
        // Without settings of its own the dialog gets those of the fixture, built here and thus
        // with the server's current port.
        auto u = std::make_unique<TIUpdater>(settings ? *settings : Settings(), language);
        u->UpdateFileName = UpdateName;
        u->TempFolder = temp_.path();
        // This date is before the default date of Publish, 15 January 2015, so an update published
        // without a date counts as newer.
        u->ProgramDate = QDateTime(QDate(2014, 12, 1), QTime(9, 0));
        // The two callbacks only note their call in events_, which makes the order of the steps
        // visible, and CloseMainWindow answers with closeAgrees_. They hold the fixture's address,
        // so the dialog must not outlive it. StartProgram is left as it is, and tests that must
        // not run anything replace it.
        u->CloseMainWindow = [this] {
            events_ << "close";
            return closeAgrees_;
        };
        u->EndProgram = [this] { events_ << "end"; };
        return u;
    }

    bool TempEmpty() const
    {
        // Folders count as well as files, so a private download folder left behind is noticed even
        // when it is empty.
        return QDir(temp_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty();
    }

    // Members are destroyed in reverse order, so the server is gone before the folder it serves is
    // removed.
    QTemporaryDir root_;
    QTemporaryDir temp_;
    QTemporaryDir work_;
    bt_test::TestFtpServer server_;
    bt_test::TestKey key_;
    // Shared by the callbacks of every dialog a test makes; a test that loops over cases has to
    // clear it for each round.
    QStringList events_;
    bool closeAgrees_ = true;
};

}  // namespace

TEST_F(UpdaterTest, SearchShowsTheListedUpdateAndWhetherItIsNewer)
{
    StartServer();
    // A second program with a later date lies in the same folder; only the entry with the dialog's
    // UpdateFileName may be used.
    Publish(QStringLiteral("Wirla70(Update).exe"), QByteArray(1000, 'w'), QDate(2016, 3, 3));
    Publish(UpdateName, QByteArray(2345678, 'u'), QDate(2015, 1, 15));
    pf::ui::ScopedMsgResponder boxes;
    auto u = Make(1);
    u->B_SucheUpdatesClick();
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_EQ(u->UpdateDate, QDate(2015, 1, 15));
    EXPECT_EQ(u->UpdateSize, 2345678);
    // 2345678 / 1024 is about 2290.7, and the label shows 2291 rather than cutting the fraction
    // off.
    EXPECT_EQ(u->L_UpdateSize->text(), QStringLiteral("2291 kB"));
    // The expected text is built with the default locale, so the test holds whatever date format
    // the machine uses.
    EXPECT_EQ(u->L_UpdateDatum->text(), QLocale().toString(QDate(2015, 1, 15), QLocale::ShortFormat));
    EXPECT_EQ(u->L_Status->text(), QStringLiteral("Update recommended!"));
    EXPECT_EQ(u->L_Status->palette().color(QPalette::WindowText), QColor(0xFF, 0x80, 0x80));
    EXPECT_TRUE(u->B_Download->isEnabled());
    EXPECT_TRUE(u->B_SucheUpdates->isEnabled());
    u->cb_Auto->show();
    u->show();
    const QString shots = QStringLiteral(BT_BIN_DIR "/../screenshots");
    QDir().mkpath(shots);
    u->grab().save(shots + "/updater_en.png");

    // The program's file is from later that same day: not newer.
    u->ProgramDate = QDateTime(QDate(2015, 1, 15), QTime(8, 0));
    // The listed file is dated noon and the program 08:00, but only the days are compared, and
    // equal days mean no update. One minute before midnight on the 14th is enough to make the
    // update newer again.
    u->B_SucheUpdatesClick();
    EXPECT_EQ(u->L_Status->text(), QStringLiteral("+++ up-to-date +++"));
    EXPECT_EQ(u->L_Status->palette().color(QPalette::WindowText), QColor(0xB3, 0xFF, 0xB3));
    EXPECT_FALSE(u->IsUpdateNewer());
    u->ProgramDate = QDateTime(QDate(2015, 1, 14), QTime(23, 59));
    // The answer is worked out from the current ProgramDate at each call, so no new search is
    // needed here.
    EXPECT_TRUE(u->IsUpdateNewer());

    // Two searches have run by now, so a single USER command shows that the connection was kept
    // between them. The log is copied before the dialog closes.
    const QString commands = server_.Commands();
    EXPECT_EQ(commands.count(QStringLiteral("USER ")), 1) << "one login serves every search";
    EXPECT_TRUE(u->FTP().Connected());
    u->reject();
    EXPECT_FALSE(u->FTP().Connected()) << "closing the dialog ends the connection";
    EXPECT_TRUE(commands.contains(QStringLiteral("CWD UPDATE")));
    // Both commands ask for a passive data connection, and either will do.
    EXPECT_TRUE(commands.contains(QStringLiteral("EPSV")) || commands.contains(QStringLiteral("PASV")));
    EXPECT_FALSE(commands.contains(QStringLiteral("EPRT")) || commands.contains(QStringLiteral("PORT")))
        << "passive unless Ctrl is held";
}

TEST_F(UpdaterTest, NothingFoundShowsQuestionMarksInEachLanguage)
{
    StartServer();
    Publish(QStringLiteral("readme.txt"), "nothing here");
    pf::ui::ScopedMsgResponder boxes;
    // Languages are indexed 0 to 2, and the third shows the English text here.
    const char* expected[] = {"- kein Update verfügbar-", "- no update available -", "- no update available -"};
    for (int language = 0; language < 3; ++language) {
        auto u = Make(language);
        u->B_SucheUpdatesClick();
        EXPECT_EQ(u->L_Status->text(), QString::fromUtf8(expected[language])) << language;
        EXPECT_EQ(u->L_UpdateDatum->text(), QStringLiteral("???"));
        EXPECT_EQ(u->L_UpdateSize->text(), QStringLiteral("???"));
        EXPECT_FALSE(u->B_Download->isEnabled());
    }
    // Finding nothing is a normal result, shown in the labels only and not in a message box.
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(UpdaterTest, CtrlAtTheClickMakesListingAndDownloadActive)
{
    StartServer();
    const QString marker = PublishProgram();
    // Cancel answers the question after the download, so the program is fetched and checked but
    // not started.
    pf::ui::ScopedMsgResponder boxes(pf::ui::Cancel);
    auto u = Make(1);
    u->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(u.get()));

    // The key alone only switches the frame on and off. It is released again before the click, so
    // the mode found afterwards must come from the modifier carried by the click itself.
    QTest::keyPress(u.get(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(u->SH_Control->isVisible()) << "the red frame tells that the next search is active";
    QTest::keyRelease(u.get(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(u->SH_Control->isVisible());

    QTest::mouseClick(u->B_SucheUpdates, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_TRUE(u->B_Download->isEnabled());
    EXPECT_FALSE(u->FTP().Passive());
    // The handler is called without a click or modifier, so the download keeps the mode chosen at
    // the search.
    u->B_DownloadClick();
    const QString commands = server_.Commands();
    // In active mode the client announces a port for each data connection, so three transfers give
    // three such commands, whichever of the two forms is used.
    EXPECT_EQ(commands.count(QStringLiteral("EPRT")) + commands.count(QStringLiteral("PORT ")), 3)
        << "listing, program and signature:\n" << commands.toStdString();
    EXPECT_FALSE(commands.contains(QStringLiteral("EPSV")));

    QTest::mouseClick(u->B_SucheUpdates, Qt::LeftButton);
    EXPECT_TRUE(u->FTP().Passive()) << "a click without Ctrl is passive again";
}

TEST_F(UpdaterTest, NoConnectionIsReportedWithoutTheAccountDetails)
{
    StartServer();
    Publish(UpdateName, "x");
    // Each case gives the expected text for one cause and language. A wrong password and a silent
    // port lead to the same message.
    struct Case {
        const char* why;
        int language;
        bool wrongPassword;
        const char* message;
    } cases[] = {
        {"wrong password, German", 0, true, "Es kann keine Verbindung zum Server aufgebaut werden."},
        {"wrong password, French", 2, true, "Can´t connect to the server."},
        {"nobody listening, English", 1, false, "Can´t connect to the server."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TUpdaterSettings s = Settings();
        if (c.wrongPassword)
            s.Ftp.Password = QStringLiteral("Wr0ngPwd");
        else
            s.Ftp.Port = bt_test::TestFtpServer::FreePort();
        pf::ui::ScopedMsgResponder boxes;
        auto u = Make(c.language, &s);
        u->B_SucheUpdatesClick();
        // This has to be fatal, because front() on an empty list is undefined.
        ASSERT_EQ(boxes.requests().size(), 1u);
        const MsgRequest& box = boxes.requests().front();
        EXPECT_EQ(box.caption, QStringLiteral("Update"));
        EXPECT_EQ(box.icon, pf::ui::MsgIcon::Error);
        EXPECT_EQ(box.text, QString::fromUtf8(c.message));
        EXPECT_FALSE(box.text.contains(s.Ftp.Password));
        // The labels of the dialog are searched too, since a failure could show the password there
        // instead of in the box.
        for (QLabel* l : u->findChildren<QLabel*>())
            EXPECT_FALSE(l->text().contains(s.Ftp.Password));
        EXPECT_EQ(u->L_UpdateSize->text(), QStringLiteral("???"));
        EXPECT_FALSE(u->B_Download->isEnabled());
        // The search button must come back after a failure so that the user can try again.
        EXPECT_TRUE(u->B_SucheUpdates->isEnabled());
    }
}

TEST_F(UpdaterTest, AGoodUpdateStartsAfterTheQuestionOnceTheMainWindowClosed)
{
    StartServer();
    const QString marker = PublishProgram();
    QString startedPath;
    // The function runs in place of the message box, in the middle of B_DownloadClick, and can
    // therefore look at the download folder at the moment the user would be asked.
    pf::ui::ScopedMsgResponder boxes([&](const MsgRequest& r) {
        events_ << "ask";
        // The program is checked before the question, so it lies in its
        // private folder while the user thinks.
        const QStringList folders = QDir(temp_.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(folders.size(), 1);
        if (!folders.isEmpty()) {
            struct stat st {};
            // lstat describes the entry itself and does not follow a link. The mask drops the file
            // type bits, and 0700 leaves access to the owner alone.
            lstat(QFile::encodeName(temp_.path() + "/" + folders.front()).constData(), &st);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }
        EXPECT_EQ(r.text, QStringLiteral("Exit program and start update?"));
        EXPECT_EQ(r.caption, QStringLiteral("Update"));
        EXPECT_EQ(r.icon, pf::ui::MsgIcon::Question);
        EXPECT_EQ(r.buttons, unsigned(pf::ui::Ok | pf::ui::Cancel));
        return pf::ui::Ok;
    });
    auto u = Make(1);
    // The original callback is kept and called from the replacement, so the path is noted and the
    // program still runs.
    auto start = u->StartProgram;
    u->StartProgram = [&](const QString& program) {
        events_ << "start";
        startedPath = program;
        return start(program);
    };
    u->B_SucheUpdatesClick();
    u->B_DownloadClick();

    // The order matters: nothing is closed before the user agrees, nothing starts before the main
    // window has closed, and the editor ends only after the start.
    EXPECT_EQ(events_, QStringList({"ask", "close", "start", "end"}));
    EXPECT_EQ(u->ProgressBar->maximum(), int(u->UpdateSize));
    EXPECT_EQ(u->ProgressBar->value(), u->ProgressBar->maximum()) << "the bar followed the whole transfer";
    // The program lies in a folder of its own below the download folder, under its unchanged name.
    EXPECT_TRUE(startedPath.startsWith(temp_.path() + "/update-")) << startedPath.toStdString();
    EXPECT_TRUE(startedPath.endsWith("/" + UpdateName));
    // The program runs as a separate process, so its mark may appear only after B_DownloadClick
    // has returned.
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(marker); })) << "the downloaded program ran";
    EXPECT_EQ(boxes.requests().size(), 1u) << "only the question";
}

TEST_F(UpdaterTest, AnUpdateThatFailsTheCheckIsDeletedReportedAndNeverStarted)
{
    StartServer();
    const QByteArray program = "#!/bin/sh\nexit 0\n";
    // A signature by this key fits the program, but the key is not the PublisherKey in the
    // settings, so it must count for nothing.
    const bt_test::TestKey stranger;
    struct Case {
        const char* why;
        QByteArray signature;  // empty: no signature file on the server
    } cases[] = {
        {"bad signature", key_.Sign(program + "changed")},
        {"signed by another key", stranger.Sign(program)},
        {"no signature", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The file from the round before has to go, or the case without a signature would find the
        // stranger's.
        QFile::remove(root_.path() + "/UPDATE/" + SignatureName);
        Publish(UpdateName, program);
        if (!c.signature.isEmpty())
            Publish(SignatureName, c.signature);
        events_.clear();
        pf::ui::ScopedMsgResponder boxes;
        auto u = Make(1);
        // The replacement records a start instead of running anything, so a wrong decision shows
        // up in events_.
        u->StartProgram = [&](const QString&) {
            events_ << "start";
            return true;
        };
        u->B_SucheUpdatesClick();
        u->B_DownloadClick();
        EXPECT_TRUE(events_.isEmpty()) << "no question, no close, no start: " << events_.join(' ').toStdString();
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests().front().icon, pf::ui::MsgIcon::Error);
        // Only the beginning is compared, because the message may go on with details.
        EXPECT_TRUE(boxes.requests().front().text.startsWith(
            QStringLiteral("The downloaded update failed the authenticity check and was deleted.")));
        EXPECT_TRUE(TempEmpty()) << "the download is deleted";
        // After a refusal the dialog is ready for another try, with only the abort button switched
        // off.
        EXPECT_TRUE(u->B_Download->isEnabled() && u->B_SucheUpdates->isEnabled() && u->B_Beenden->isEnabled());
        EXPECT_FALSE(u->B_DownloadAbbruch->isEnabled());
    }
}

TEST_F(UpdaterTest, ARefusedCloseQueryStartsNothingAndTheEditorRunsOn)
{
    StartServer();
    const QString marker = PublishProgram();
    // The user says yes in the box, but the main window refuses to close, for which this flag
    // stands.
    closeAgrees_ = false;
    pf::ui::ScopedMsgResponder boxes(pf::ui::Ok);
    auto u = Make(0);
    u->StartProgram = [&](const QString&) {
        events_ << "start";
        return true;
    };
    u->show();
    u->B_SucheUpdatesClick();
    u->B_DownloadClick();
    // Neither start nor end follows the refused close. The question is not listed because this
    // responder does not write to events_.
    EXPECT_EQ(events_, QStringList({"close"}));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests().front().text, QStringLiteral("Programm beenden und Update starten?"));
    EXPECT_TRUE(u->isVisible()) << "the dialog stays";
    EXPECT_TRUE(u->B_Download->isEnabled() && u->B_Beenden->isEnabled());
    // The checked program is deleted as well when it is not started.
    EXPECT_TRUE(TempEmpty());
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(UpdaterTest, ACancelledDownloadAsksNothingAndTheNextOneWorks)
{
    StartServer();
    const QByteArray program = "#!/bin/sh\nexit 0\n" + QByteArray(3 * 1024 * 1024, '#');
    // The padding makes the program a little over 3 MiB, so that the transfer lasts long enough to
    // be cancelled.
    Publish(UpdateName, program);
    Publish(SignatureName, key_.Sign(program));
    pf::ui::ScopedMsgResponder boxes(pf::ui::Cancel);
    auto u = Make(2);
    u->B_SucheUpdatesClick();
    // Pressed while the transfer runs: the progress handler lets it through.
    QTimer::singleShot(0, u.get(), [&] {
        // This runs inside the B_DownloadClick call below, when the transfer lets events through.
        // During that time only the abort button may be used.
        EXPECT_TRUE(u->Downloading());
        EXPECT_TRUE(u->B_DownloadAbbruch->isEnabled());
        EXPECT_FALSE(u->B_Beenden->isEnabled() || u->B_Download->isEnabled() || u->B_SucheUpdates->isEnabled());
        u->B_DownloadAbbruch->click();
    });
    u->B_DownloadClick();
    EXPECT_TRUE(boxes.requests().empty()) << "a cancelled transfer asks nothing";
    // The flag has to be back at 0, otherwise the next download would be cancelled as well.
    EXPECT_EQ(u->Aborted, 0);
    EXPECT_EQ(u->ProgressBar->value(), 0);
    EXPECT_TRUE(TempEmpty());
    EXPECT_TRUE(u->B_Download->isEnabled());

    // The result of the search is still valid after the cancellation, so the download is repeated
    // without a new search.
    u->B_DownloadClick();
    ASSERT_EQ(boxes.requests().size(), 1u) << "the repeated download reached the question";
    EXPECT_EQ(boxes.requests().front().text,
              QStringLiteral("Voulez-vous quitter le programme pour effectuer la mise à jour ?"));
    EXPECT_EQ(boxes.requests().front().caption, QStringLiteral("Mise à jour"));
}

TEST_F(UpdaterTest, AnUpdateListedLargerThanTheLimitIsNeverFetched)
{
    EXPECT_EQ(TIUpdater::MaxUpdateBytes, int64_t(1) << 30);
    StartServer();
    // The program's limit, made small for the test: the same checks run.
    const QByteArray program = "#!/bin/sh\nexit 0\n" + QByteArray(100 * 1024, '#');
    // The program has 17 + 102400 = 102417 bytes, more than the 65536 set as the limit below.
    Publish(UpdateName, program);
    Publish(SignatureName, key_.Sign(program));
    for (const int language : {1, 0}) {
        SCOPED_TRACE(language);
        pf::ui::ScopedMsgResponder boxes(pf::ui::Ok);
        auto u = Make(language);
        EXPECT_EQ(u->MaxDownloadBytes, TIUpdater::MaxUpdateBytes);
        // The limit belongs to the single dialog, so it is set anew in each round, after the check
        // that it starts at the fixed maximum.
        u->MaxDownloadBytes = 64 * 1024;
        u->B_SucheUpdatesClick();
        // The size does not matter to the search; the refusal comes only when the download is
        // asked for.
        ASSERT_TRUE(u->B_Download->isEnabled());
        u->B_DownloadClick();
        ASSERT_EQ(boxes.requests().size(), 1u) << "the refusal, no question";
        EXPECT_EQ(boxes.requests().front().icon, pf::ui::MsgIcon::Error);
        EXPECT_EQ(boxes.requests().front().text,
                  language == 1 ? QStringLiteral("The update (%1 bytes) is larger than the 65536 bytes an update may "
                                                 "have and was not downloaded.")
                                      .arg(program.size())
                                : QStringLiteral("Das Update (%1 Bytes) ist größer als die 65536 Bytes, die ein Update "
                                                 "haben darf, und wurde nicht heruntergeladen.")
                                      .arg(program.size()));
        EXPECT_TRUE(events_.isEmpty()) << events_.join(' ').toStdString();
        EXPECT_TRUE(TempEmpty());
        EXPECT_TRUE(u->B_Download->isEnabled() && u->B_SucheUpdates->isEnabled() && u->B_Beenden->isEnabled());
        EXPECT_FALSE(u->Downloading());
    }
    // RETR is the FTP command that fetches a file. Its absence over both rounds shows that the
    // listed size alone decided.
    EXPECT_FALSE(server_.Commands().contains(QStringLiteral("RETR"))) << "nothing was transferred";
}

TEST_F(UpdaterTest, AnUpdateThatGrewSinceTheSearchStopsAtTheListedSize)
{
    StartServer();
    const QByteArray program = "#!/bin/sh\nexit 0\n";
    Publish(UpdateName, program);
    Publish(SignatureName, key_.Sign(program));
    pf::ui::ScopedMsgResponder boxes(pf::ui::Ok);
    auto u = Make(1);
    u->B_SucheUpdatesClick();
    // The listing states 17 bytes, and this becomes the bound for the transfer.
    ASSERT_EQ(u->UpdateSize, program.size());
    // Far more than the loopback connection buffers, so that the server's
    // count shows whether the client stopped reading.
    const qsizetype grown = 256 * 1024 * 1024;
    {
        // The file is replaced after the search and no new search follows, so the dialog still
        // expects 17 bytes when the server sends 256 MiB.
        QFile f(root_.path() + "/UPDATE/" + UpdateName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(grown));
    }
    u->B_DownloadClick();
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests().front().icon, pf::ui::MsgIcon::Error);
    EXPECT_EQ(boxes.requests().front().text,
              QStringLiteral("The update on the server is larger than the %1 bytes its listing states. The download "
                             "was stopped and deleted.")
                  .arg(program.size()));
    EXPECT_TRUE(events_.isEmpty()) << events_.join(' ').toStdString();
    EXPECT_TRUE(TempEmpty()) << "the partial file is removed";
    EXPECT_EQ(u->ProgressBar->value(), 0) << "the bar does not show a finished download";
    EXPECT_TRUE(u->B_Download->isEnabled() && u->B_Beenden->isEnabled());
    // The server ends its side once it notices the closed connection.
    QString transfers;
    // The server writes its record when its side of the transfer ends, which may be after the
    // client has given up.
    ASSERT_TRUE(WaitFor([&] {
        transfers = server_.Transfers();
        return transfers.contains(UpdateName);
    }));
    QStringList words;
    for (const QString& line : transfers.split(u'\n'))
        if (line.contains(UpdateName))
            words = line.split(u' ');
    // The line for the program consists of four words, of which the third is the outcome and the
    // fourth the number of bytes sent.
    ASSERT_EQ(words.size(), 4) << transfers.toStdString();
    EXPECT_EQ(words[2], QStringLiteral("incomplete"));
    // The server may have handed over more than 17 bytes, because the connection buffers some. The
    // bound of a quarter, 64 MiB, allows for that and still proves that the client stopped.
    EXPECT_LT(words[3].toLongLong(), grown / 4) << "the transfer stopped early";
    EXPECT_FALSE(server_.Commands().contains(SignatureName)) << "no signature is fetched for a refused file";
}

TEST_F(UpdaterTest, TheLoginTravelsOverTlsWhereTheServerOffersIt)
{
    StartServer(true);
    const QString marker = PublishProgram();
    pf::ui::ScopedMsgResponder boxes(pf::ui::Cancel);
    TUpdaterSettings s = Settings();
    // The server's own certificate serves as the authority, which makes this client accept it.
    s.Ftp.CaFile = server_.CertFile();
    auto u = Make(1, &s);
    u->B_SucheUpdatesClick();
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_TRUE(u->B_Download->isEnabled());
    u->B_DownloadClick();
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests().front().text, QStringLiteral("Exit program and start update?"));
    const QString commands = server_.Commands();
    // AUTH comes before everything else, so the user name and password are sent only after the
    // connection is encrypted.
    EXPECT_TRUE(commands.startsWith(QStringLiteral("AUTH "))) << commands.toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("PROT P"))) << "the data connections are protected too";

    // A server whose certificate is not trusted is not talked to in clear.
    pf::ui::ScopedMsgResponder untrusted;
    // This dialog uses the plain settings without CaFile, so the same server's certificate fails
    // the check and the connection is given up.
    auto v = Make(1);
    v->B_SucheUpdatesClick();
    ASSERT_EQ(untrusted.requests().size(), 1u);
    EXPECT_EQ(untrusted.requests().front().text, QStringLiteral("Can´t connect to the server."));
    // The log covers both dialogs, so the one login found is that of the first.
    EXPECT_EQ(server_.Commands().count(QStringLiteral("USER ")), 1) << "no login without a trusted certificate";
}

TEST_F(UpdaterTest, SettingsComeFromTheUpdateSection)
{
    // The text leaves out User, to show that a missing entry falls back to its default while the
    // given ones are taken over.
    pf::IniFile ini;
    ini.setData("[Update]\nHost=update.example\nPort=2121\nPassword=Abc12345\nPassive=0\n"
                "PublisherKey=AAAA\nCaFile=/etc/ca.pem\n");
    const TUpdaterSettings s = ReadUpdaterSettings(ini);
    EXPECT_EQ(s.Ftp.Host, QStringLiteral("update.example"));
    EXPECT_EQ(s.Ftp.Port, 2121);
    EXPECT_EQ(s.Ftp.User, QStringLiteral("Software-Update")) << "the default account";
    EXPECT_EQ(s.Ftp.Password, QStringLiteral("Abc12345"));
    EXPECT_FALSE(s.Ftp.Passive);
    EXPECT_EQ(s.Ftp.CaFile, QStringLiteral("/etc/ca.pem"));
    EXPECT_EQ(s.PublisherKey, QByteArray("AAAA"));
    // An empty file gives the defaults alone: passive mode, but neither a password nor a key.
    const TUpdaterSettings none = ReadUpdaterSettings(pf::IniFile());
    EXPECT_TRUE(none.Ftp.Password.isEmpty()) << "no password is built in";
    EXPECT_TRUE(none.Ftp.Passive);
    EXPECT_TRUE(none.PublisherKey.isEmpty());
}

TEST_F(UpdaterTest, AHostNameCannotChangeTheAddress)
{
    pf::ui::ScopedMsgResponder boxes;
    for (const char* host : {"", "evil.example/other", "user:pw@evil.example", "host name"}) {
        TUpdaterSettings s = Settings();
        s.Ftp.Host = QString::fromLatin1(host);
        s.Ftp.Port = bt_test::TestFtpServer::FreePort();
        auto u = Make(1, &s);
        // ConnectServer is called directly, without a search, and has to return false for each of
        // the names.
        EXPECT_FALSE(u->ConnectServer()) << host;
    }
}
