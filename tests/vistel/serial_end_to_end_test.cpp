// The terminal connected to a pseudo terminal pair: what the device sends
// shows on the screen, what the user does reaches the device.
#include "platform/ui/message_box.h"
#include "tests/vistel/fakes.h"
#include "tests/vistel/socat_pair.h"
#include "vistel/serial_connection.h"
#include "vistel/settings.h"
#include "vistel/terminal.h"
#include "vistel/terminal_window.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace vistel;
using vistel_test::SocatPair;
using vistel_test::spin;
using vistel_test::waitUntil;

namespace {

// Runs a whole terminal window against a pseudo terminal pair, with the test playing the device at
// the other end. SetUp() swaps the window's dialogs for functions, feeds the connect prompt from
// the answers list and connects, so each test starts online. From there data goes both ways:
// deviceSends() writes bytes and waits for their effect in the terminal, while userDoes() performs
// an action and returns what the device received. Time is real here, so the tests wait for
// conditions with a limit and allow some slack in measured gaps.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes the test framework skip the test body, so no test runs
        // without its device.
        ASSERT_TRUE(peer.ready()) << "socat did not make its pseudo terminals";
        vistel_test::settingsStore().clear();
        // The input box answers with the terminal's end once, then cancels.
        w.askText = [this](const QString&, const QString&, QString& text) {
            // An empty list acts as Cancel. connectCommand() prompts again after a failed open,
            // and this is what ends that loop.
            if (answers.empty())
                return false;
            text = answers.front();
            answers.erase(answers.begin());
            return true;
        };
        // A fixed list keeps the tests independent of the ports the machine has.
        w.portLister = [] { return QStringList{"ttyS0"}; };
        // Refuses this dialog, so the port text comes from askText and the answers list.
        w.askConnect = [](const QStringList&, QString&) { return false; };
        answers = {peer.terminalEnd + ":38400"};
        w.connectCommand(true);
        ASSERT_EQ(w.connection().connState(), Online);
    }
    QByteArray row(int r) { return vistel_test::screenRow(w.terminal().screen(), r); }
    // Sends bytes as the device and waits until the terminal has drained them.
    void deviceSends(const QByteArray& bytes, const std::function<bool()>& shown)
    {
        peer.write(bytes);
        // A failed wait leaves this helper but not the test that called it, so checks after the
        // call may fail as well.
        ASSERT_TRUE(waitUntil(shown)) << bytes.toStdString();
    }
    // Columns and rows count from 1 and a cell is 8 by 12 pixels: column 12, row 3 lies 92 right
    // of and 30 below the view's corner. The result is in window coordinates, where the clicks are
    // sent.
    QPoint cellCentre(int col, int row)
    {
        const QWidget* v = w.screenView();
        return QPoint(v->x() + (col - 1) * 8 + 4, v->y() + (row - 1) * 12 + 6);
    }
    // What the device receives when the user does `action`; `expected` bytes
    // are waited for (briefly when nothing should arrive).
    QByteArray userDoes(const std::function<void()>& action, qsizetype expected, int ms = 1000)
    {
        // Drops what came in before, such as answers to earlier sequences, so that the result
        // belongs to this action.
        peer.clear();
        action();
        // Returns early once enough bytes are there. Tests that expect silence pass 1 and a short
        // time, so the whole time is spent listening.
        peer.waitFor(expected, ms);
        // A little more time lets surplus bytes arrive, so a comparison with the exact bytes also
        // catches a key that sends too much.
        spin(30);
        peer.poll();
        return peer.received;
    }

    // Declared before the window and therefore destroyed after it, so the window closes while its
    // port still exists.
    SocatPair peer;
    TerminalWindow w;
    std::vector<QString> answers;
};

TEST_F(EndToEnd, ConnectingShowsThePortAndRemembersIt)
{
    // Title and status labels are brought up to date by this tick; calling it directly saves
    // waiting for a timer.
    w.statusTick();
    const QString port = peer.terminalEnd + ":38400";
    EXPECT_EQ(w.windowTitle(), port + "   Zoridedir ID Azirodoz   (build: 5-dec-2017)");
    EXPECT_EQ(w.appTitle(), port);
    EXPECT_EQ(readCommPort(), port);
    EXPECT_TRUE(w.statusLabel(5)->isVisibleTo(&w));
}

TEST_F(EndToEnd, TextAndSequencesReachTheScreen)
{
    // The star comes after all other visible text, so once it is in its cell the earlier rows are
    // complete. cell() takes the column first, while the sequence 5;10 gives the row first.
    deviceSends("Hello\r\n\x1b[1;31mRed\x1b[0m\x1b[5;10H*\x1b[6n", [&] { return w.terminal().screen().cell(10, 5).ch == '*'; });
    EXPECT_EQ(row(1), QByteArray("Hello"));
    EXPECT_EQ(row(2), QByteArray("Red"));
    // Bold lifts red from colour 1 to its bright form, 1 + 8 = 9, and the bold style is kept
    // beside it.
    EXPECT_EQ(w.terminal().screen().cell(1, 2).fg, 9);
    EXPECT_EQ(w.terminal().screen().cell(1, 2).style, StyleBold);
    // The answer to the position query is seven bytes long. It reports column 11 because writing
    // the star in column 10 moved the cursor on by one.
    ASSERT_TRUE(peer.waitFor(7));
    EXPECT_EQ(peer.received, QByteArray("\x1b[5;11R"));
    // The graphics layer answers its size.
    peer.clear();
    // The byte 10 (DLE) opens a graphics command and the CR ends it; the answer is nine bytes with
    // its own CR.
    peer.write("\x10?\r");
    ASSERT_TRUE(peer.waitFor(9));
    EXPECT_EQ(peer.received, QByteArray("640, 432\r"));
}

TEST_F(EndToEnd, KeysArriveAsTheirBytes)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QByteArray bytes;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a"},
        {Qt::Key_Return, Qt::NoModifier, "\r"},
        {Qt::Key_Tab, Qt::NoModifier, "\t"},
        {Qt::Key_C, Qt::ControlModifier, "\x03"},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b"},
        {Qt::Key_Left, Qt::NoModifier, "\x1b[D"},
        {Qt::Key_PageDown, Qt::NoModifier, "\x1b[6~"},
        {Qt::Key_Home, Qt::NoModifier, "\x1b[1~"},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f"},
        {Qt::Key_F1, Qt::NoModifier, "\x1b[11~"},
        {Qt::Key_F5, Qt::ShiftModifier, "\x1b[28~"},
        {Qt::Key_F10, Qt::NoModifier, "\x1b[21~"},
        {Qt::Key_F12, Qt::NoModifier, "\x1b[24~"},
    };
    for (const Case& c : cases) {
        // Waiting for exactly the expected length lets each case end as soon as its bytes are
        // there.
        const QByteArray got = userDoes([&] { QTest::keyClick(&w, Qt::Key(c.key), c.mods); }, c.bytes.size());
        EXPECT_EQ(got, c.bytes) << "key " << std::hex << c.key;
    }
    EXPECT_EQ(userDoes([&] { QTest::keyClick(&w, Qt::Key_F1, Qt::ShiftModifier); }, 1, 150), QByteArray()) << "Shift+F1 sends nothing";
    // The arrow, editing and function keys pressed after Escape did not change lastKey.
    EXPECT_EQ(w.terminal().lastKey, 27) << "the last character key was Escape";
}

TEST_F(EndToEnd, MouseReportsInEachEncoding)
{
    // Six bytes is the length of the shortest report, ESC [ M and three more; the rest of a longer
    // one is picked up in the extra time userDoes() allows. A click is a press and a release, yet
    // one report is expected, so the release adds nothing.
    auto click = [&](int col, int row, int ms = 1000) {
        return userDoes([&] { QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, cellCentre(col, row)); }, 6, ms);
    };
    EXPECT_EQ(click(1, 1, 150), QByteArray()) << "reports are off at start";
    deviceSends("\x1b[?1006h", [&] { return w.terminal().mouseEncoding == 1; });
    EXPECT_EQ(click(1, 1, 150), QByteArray()) << "an encoding alone does not switch reports on";
    // One sequence switches reports on and the other returns to encoding 0. Both effects are
    // awaited, since a click sent too early would be reported in the old encoding.
    deviceSends("\x1b[?9h\x1b[?1006l", [&] { return w.terminal().mouseReport && w.terminal().mouseEncoding == 0; });
    EXPECT_EQ(click(1, 1), QByteArray("\x1b[M !!"));
    EXPECT_EQ(click(80, 36), QByteArray("\x1b[M pD"));
    deviceSends("\x1b[?1006h", [&] { return w.terminal().mouseEncoding == 1; });
    EXPECT_EQ(click(12, 3), QByteArray("\x1b[<0;12;3M"));
    // The new encoding takes the place of the one set before, without a reset in between.
    deviceSends("\x1b[?1015h", [&] { return w.terminal().mouseEncoding == 2; });
    EXPECT_EQ(click(12, 3), QByteArray("\x1b[32;12;3M"));
    // In the status line (row 0) nothing is sent.
    EXPECT_EQ(userDoes([&] { QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 2)); }, 1, 150),
              QByteArray());
    // The click is still recorded, as row 0, for which mouseReportBytes() gives no bytes.
    EXPECT_EQ(w.terminal().mouseRow, 0);
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(50, 50), w.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&w, &e);
    };
    // 240 is two wheel steps of 120, but a single cursor-up sequence arrives: the direction
    // counts, not the distance.
    EXPECT_EQ(userDoes([&] { wheel(240); }, 3), QByteArray("\x1b[A"));
    EXPECT_EQ(userDoes([&] { wheel(-120); }, 3), QByteArray("\x1b[B"));
}

TEST_F(EndToEnd, PastedFileArrivesPaced)
{
    const QString path = peer.dir.filePath("three.txt");
    {
        // The inner block closes the file, so its contents are flushed to disk before the paste
        // reads them.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("first line  \nsecond\r\nthird\n");
    }
    w.askOpenFile = [&] { return path; };
    peer.clear();
    w.pasteFromFile();
    ASSERT_TRUE(w.terminal().paste().running());
    // While the paste runs typed keys are dropped; the wheel still goes out.
    QTest::keyClick(&w, Qt::Key_X);
    // Trailing blanks are gone and both kinds of line end have become CR. The x typed above must
    // not appear anywhere in it.
    const QByteArray expected = "first line\rsecond\rthird\r";
    ASSERT_TRUE(peer.waitFor(expected.size(), 4000)) << peer.received.toStdString();
    EXPECT_EQ(peer.received, expected);
    // Character mode first: single bytes about 15 ms apart. Arrival times
    // on a loaded machine bunch up now and then, so the gaps are judged
    // together.
    const auto& t = peer.arrival;
    // Four gaps of 15 ms are 60 in all; the limit of 32 leaves room for bytes that bunch up.
    EXPECT_GE(t[4] - t[0], 4 * 8);
    // After the first CR the device gets 300 ms of quiet before the next byte.
    const size_t cr = size_t(expected.indexOf('\r'));
    // The ten milliseconds below 300 allow for uneven arrival.
    EXPECT_GE(t[cr + 1] - t[cr], 290);
    // More than 500 ms after the start, whole lines in one write.
    const size_t third = size_t(expected.indexOf("third"));
    // The first CR follows ten characters, at about 150 ms, and two waits of 300 ms put the third
    // line beyond 750.
    EXPECT_GT(t[third] - t[0], 500);
    // The fifth byte after the "t" is the CR. Paced singly it would come 75 ms later, so 60 tells
    // the two modes apart.
    EXPECT_LE(t[third + 5] - t[third], 60) << "the last line arrives in one piece, not paced";
    // The device may have the last byte before the terminal has noted the end of the paste, so
    // this is waited for too.
    EXPECT_TRUE(waitUntil([&] { return !w.terminal().paste().running(); }));
}

TEST_F(EndToEnd, LogFileHoldsWhatTheCharacterStageHandled)
{
    const QString path = peer.dir.filePath("log.txt");
    w.askSaveFile = [&] { return path; };
    w.toggleLogging();
    ASSERT_TRUE(w.terminal().textLog().logging());
    w.statusTick();
    EXPECT_TRUE(w.statusLabel(6)->isVisibleTo(&w));
    // The bell, the clear sequence, the graphics command with its CR LF and the byte 02 leave
    // nothing in the log, while tab, backspace, the later CR LF and the byte B0 do. Waiting for
    // the "!" ensures that all bytes before it were handled.
    deviceSends("ab\x07\x1b[2Jc\x10P 1 1\r\nd\t\b\r\n\x02\xb0!", [&] { return w.terminal().lastChar == '!'; });
    // The second toggle ends logging, which must happen before the file is read back.
    w.toggleLogging();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("abcd\t\b\r\n\xb0!"));
}

TEST_F(EndToEnd, EndingThePeerTakesTheTerminalOffline)
{
    // Answers and records message boxes while it is in scope. It must exist before the device
    // goes, as a real box would wait for a user.
    pf::ui::ScopedMsgResponder boxes;
    peer.end();
    ASSERT_TRUE(waitUntil([&] { return !boxes.requests().empty(); }, 3000));
    EXPECT_EQ(w.connection().connState(), Offline);
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("Serial I/O error: ClearCommError failed\n(5)  \"Input/output error\""));
    // The title loses the port at the next status tick, so one is run by hand.
    w.statusTick();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zoridedir ID Azirodoz   (build: 5-dec-2017)"));
    EXPECT_EQ(w.appTitle(), QStringLiteral("offline"));
    // Offline, typed characters show locally.
    QTest::keyClick(&w, Qt::Key_Q);
    EXPECT_EQ(row(1), QByteArray("q"));
}

TEST_F(EndToEnd, WatchThreadKeepsALiveConnectionAndNoticesAnUnplug)
{
    w.connection().deviceChanged();
    EXPECT_TRUE(w.connection().deviceTimer().isActive());
    // Starts the check directly and does not wait for the timer that deviceChanged() set going.
    w.connection().startCheck();
    EXPECT_EQ(w.connection().connState(), Checking);
    // The device still answers, so the check ends by putting the connection back online, with no
    // message box set up to catch an error.
    ASSERT_TRUE(waitUntil([&] { return w.connection().connState() == Online; }, 1000));

    // The device goes while the port is being checked: no reading meanwhile,
    // the watch thread finds the port gone.
    pf::ui::ScopedMsgResponder boxes;
    peer.end();
    w.connection().startCheck();
    ASSERT_TRUE(waitUntil([&] { return !boxes.requests().empty(); }, 2000));
    EXPECT_EQ(w.connection().connState(), Offline);
    // This text, and not the ClearCommError one that a failed read gives, shows that the check
    // noticed the loss.
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("Serial I/O error: USB port unplugged"));
}

TEST_F(EndToEnd, BreakHoldsTheLineAbout200ms)
{
    QTest::keyClick(&w, Qt::Key_B, Qt::AltModifier);
    // 0 means that the break has just begun, a value above 0 is the time it has lasted, and -1
    // says that no break is running.
    EXPECT_EQ(w.connection().breakMs(), 0);
    spin(100);
    EXPECT_GT(w.connection().breakMs(), 0);
    ASSERT_TRUE(waitUntil([&] { return w.connection().breakMs() == -1; }, 1000));
    EXPECT_EQ(w.connection().connState(), Online);
}

TEST_F(EndToEnd, DisconnectAndFailedOpens)
{
    w.connectCommand(false);
    EXPECT_EQ(w.connection().connState(), Offline);

    // Each box gets the answer Ignore, which matters for the second one: it lets the open go on
    // after the rate was refused.
    pf::ui::ScopedMsgResponder boxes(pf::ui::Ignore);
    // A missing device: an error box, then the prompt again until cancelled.
    answers = {peer.dir.filePath("missing") + ":9600", peer.terminalEnd + ":fast"};
    w.connectCommand(true);
    // The prompt came up twice, once for each answer, so both boxes must be there before they are
    // compared by index.
    ASSERT_GE(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[0].text,
              QStringLiteral("Serial I/O error: CreateFile failed\n(2)  \"No such file or directory\""));
    EXPECT_EQ(boxes.requests()[0].buttons, unsigned(pf::ui::Ok));
    // A rate that is no number: Ignore goes on with the port's own settings.
    EXPECT_EQ(boxes.requests()[1].text, QStringLiteral("Serial I/O error: BuildCommDCB failed\n(22)  \"Invalid argument\""));
    EXPECT_EQ(boxes.requests()[1].buttons, unsigned(pf::ui::Abort | pf::ui::Retry | pf::ui::Ignore));
    EXPECT_EQ(w.connection().connState(), Online);
    // The rate depends on what the port was set to before, so the check asks for no particular
    // number.
    EXPECT_GT(w.connection().portBaud(), 0);
    // The text is remembered as it was typed, including the rate that could not be used.
    EXPECT_EQ(readCommPort(), peer.terminalEnd + ":fast");

    // Every listed rate can be set.
    for (const QString& rate : baudRates()) {
        answers = {peer.terminalEnd + ":" + rate};
        // Disconnecting shows no prompt and so leaves the answer for the connect that follows.
        w.connectCommand(false);  // disconnect
        w.connectCommand(true);
        ASSERT_EQ(w.connection().connState(), Online) << rate.toStdString();
        // The online state alone would prove little here: a refused rate would be answered with
        // Ignore and the port opened with its own settings. Reading the rate back shows that it
        // was really set.
        EXPECT_EQ(w.connection().portBaud(), rate.toInt());
    }
}

TEST_F(EndToEnd, AbortEndsTheOpenAndAsksAgain)
{
    w.connectCommand(false);
    // The counterpart to Ignore in the test above: the same kind of bad rate now leaves the
    // connection offline.
    pf::ui::ScopedMsgResponder boxes(pf::ui::Abort);
    // A single answer, so the prompt that follows the abort finds the list empty and is cancelled,
    // which lets connectCommand() return.
    answers = {peer.terminalEnd + ":slow"};
    w.connectCommand(true);
    EXPECT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(w.connection().connState(), Offline);
    EXPECT_TRUE(answers.empty()) << "asked again after the abort (and cancelled)";
}

}  // namespace
