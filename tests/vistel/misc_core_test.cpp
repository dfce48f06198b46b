// Paste pacing, status texts, settings, key bytes, the command log and the
// connection helpers.
#include "tests/vistel/fakes.h"
#include "vistel/command_log.h"
#include "vistel/key_codes.h"
#include "vistel/paste.h"
#include "vistel/serial_connection.h"
#include "vistel/settings.h"
#include "vistel/status_line.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace vistel;
using vistel_test::FakeClock;
using vistel_test::FakePort;

namespace {

// Checks the terminal's smaller helpers by comparing their results with exact texts and bytes. The
// paste tests drive Paste::tick() by hand against a fake port and a fake clock, so the pacing is
// measured in simulated milliseconds and nothing really waits. The settings tests empty the real
// settings store first, then write raw values beside the program's own functions to see what it
// accepts and stores. The remaining tests call formatting and parsing functions directly, mostly
// at the edges of their ranges.
TEST(Paste, PreparesText)
{
    // Blanks and tabs before a line end or the end of the text go, CR, LF and CR LF each become
    // one CR, and control characters are dropped. Blanks inside a line stay, and a last line
    // without an end gets none.
    struct Case {
        QByteArray in, out;
    } cases[] = {
        {"ab  \r\ncd\t\r\nef   ", "ab\rcd\ref"},
        {"a\nb\rc\r\n", "a\rb\rc\r"},
        {"x \t \r\n", "x\r"},
        {"   ", ""},
        {"\x01\x02", ""},
        {"a  b", "a  b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paste::prepare(c.in), c.out) << c.in.toStdString();
    // The missing end of the last line is added, an existing one is not doubled, and empty lines
    // are kept.
    EXPECT_EQ(Paste::fileLines("one\ntwo\r\nthree"), QByteArray("one\r\ntwo\r\nthree\r\n"));
    EXPECT_EQ(Paste::fileLines("one\n\nthree\n"), QByteArray("one\r\n\r\nthree\r\n"));
    // The two steps chained: the CR LF pairs made by fileLines() come out of prepare() as single
    // CRs.
    EXPECT_EQ(Paste::prepare(Paste::fileLines("one\ntwo\nthree\n")), QByteArray("one\rtwo\rthree\r"));
}

// Holds a paste with the port it writes to and the clock both are timed by.
class PasteTiming : public ::testing::Test {
protected:
    PasteTiming()
    {
        // Without the clock the fake port would not stamp its send and receive times, which the
        // pacing is measured against.
        port.clock = &clock;
        // The line counts as last heard from right now, so quiet time is measured from the start
        // of the test.
        port.lastRxTime = clock.t;
    }
    // Runs the timer until the paste ends or `ms` pass; returns the writes
    // with the time each was made.
    std::vector<std::pair<uint32_t, QByteArray>> run(uint32_t ms)
    {
        std::vector<std::pair<uint32_t, QByteArray>> out;
        const uint32_t end = clock.t + ms;
        while (clock.t < end && paste.running()) {
            // One tick may write several pieces, so all writes added since this point are recorded
            // with the same time.
            const int before = int(port.writes.size());
            const int interval = paste.tick(port, clock);
            for (int i = before; i < port.writes.size(); ++i)
                out.push_back({clock.t, port.writes[i]});
            // Moves time on by what tick() asked for, as a real timer would. The interval must be
            // above zero for the time limit to be reached.
            clock.advance(uint32_t(interval));
        }
        return out;
    }
    FakeClock clock;
    FakePort port;
    Paste paste;
};

TEST_F(PasteTiming, CharactersFirstThenLines)
{
    // With "a" at 0 ms, "b" follows at 15, the CR at 30 and "c" at 360. The second CR is sent near
    // 390, and the wait after it passes the 500 ms mark, so "ef" goes out as a whole line.
    paste.start("ab\ncd\nef\n");
    const auto w = run(5000);
    ASSERT_FALSE(paste.running());
    // Character mode: one byte every 15 ms, 330 ms after a CR (and a quiet line).
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(w[0].second, QByteArray("a"));
    EXPECT_EQ(w[1].second, QByteArray("b"));
    EXPECT_EQ(w[1].first - w[0].first, 15u);
    EXPECT_EQ(w[2].second, QByteArray("\r"));
    EXPECT_EQ(w[3].first - w[2].first, 330u);
    // Once 500 ms passed since the start: whole lines.
    EXPECT_EQ(w.back().second, QByteArray("ef\r"));
    QByteArray all;
    for (const auto& x : w)
        all += x.second;
    EXPECT_EQ(all, QByteArray("ab\rcd\ref\r"));
    // The line mode interval is still set when the paste ends; the next tick, with nothing to
    // send, falls back to the idle 100 ms.
    EXPECT_EQ(paste.interval(), 35);
    paste.tick(port, clock);
    EXPECT_EQ(paste.interval(), 100);
}

TEST_F(PasteTiming, WaitsForAQuietDevice)
{
    paste.start("a\nb\n");
    // Long enough for two bytes 15 ms apart, and over well before the 300 ms of quiet that must
    // follow the CR.
    run(40);  // "a" and CR
    ASSERT_EQ(port.sent, QByteArray("a\r"));
    // The device keeps answering: nothing more while it is never quiet for 300 ms.
    for (int i = 0; i < 20; ++i) {
        // Stamping an arrival right before each tick keeps the measured quiet time at zero.
        port.lastRxTime = clock.t;
        paste.tick(port, clock);
        clock.advance(15);
    }
    EXPECT_EQ(port.sent, QByteArray("a\r"));
    EXPECT_EQ(paste.lastChar(), '\r');
}

TEST_F(PasteTiming, WaitsWhileOfflineAndLongLinesGoInPieces)
{
    port.state = Offline;
    paste.start(QByteArray(600, 'x') + "\n");
    run(1000);
    EXPECT_TRUE(port.writes.isEmpty());
    // The position stays at 1 while nothing was sent, so no byte is lost by being offline.
    EXPECT_EQ(paste.pos(), 1);
    port.state = Online;
    clock.advance(1000);
    paste.tick(port, clock);  // starts: stamps the command time, sends one byte
    clock.advance(600);
    // Data came in only 100 ms ago, yet the tick below sends: the quiet time is asked for after a
    // CR, not in the middle of a line.
    port.lastRxTime = clock.t - 100;
    paste.tick(port, clock);
    // The text is 601 bytes with its CR. One byte went out first, and the other 600 follow in a
    // single tick as 255, 255 and 90.
    ASSERT_EQ(port.writes.size(), 4);
    EXPECT_EQ(port.writes[1].size(), 255);
    EXPECT_EQ(port.writes[2].size(), 255);
    EXPECT_EQ(port.writes[3], QByteArray(89, 'x') + "\r");
    EXPECT_FALSE(paste.running());
}

TEST_F(PasteTiming, CancelStops)
{
    paste.start("abc");
    paste.cancel();
    EXPECT_FALSE(paste.running());
    EXPECT_EQ(paste.remaining(), 0);
    // start() prepares the text first; blanks alone leave nothing, so the paste does not begin.
    paste.start("  \t ");
    EXPECT_FALSE(paste.running()) << "nothing left after preparing";
}

TEST(StatusLine, Texts)
{
    EXPECT_EQ(charStatusText(0x4f, 3, 12, 0xe9), QStringLiteral("4F  row=03  col=12  key=E9"));
    // The column is printed as given, even past the 80 columns of the screen.
    EXPECT_EQ(charStatusText(0, 1, 81, 0), QStringLiteral("00  row=01  col=81  key=00"));
    EXPECT_EQ(elapsedText(45), QStringLiteral("045ms"));
    EXPECT_EQ(elapsedText(999), QStringLiteral("999ms"));
    // From 1000 ms on the text changes to seconds with tenths that are cut, not rounded: 60998
    // gives 60.9. At 61000 the figure gives way to a fixed text.
    EXPECT_EQ(elapsedText(1000), QStringLiteral("01.0s"));
    EXPECT_EQ(elapsedText(12345), QStringLiteral("12.3s"));
    EXPECT_EQ(elapsedText(60998), QStringLiteral("60.9s"));
    EXPECT_EQ(elapsedText(61000), QStringLiteral(">1min"));
    // The fill level is a share of 65536 and is cut as well, so 65535 shows 99% and the text keeps
    // two digits.
    EXPECT_EQ(ringText(32768), QStringLiteral("50%"));
    EXPECT_EQ(ringColour(32768), QColor(255, 255, 0));
    EXPECT_EQ(ringText(65535), QStringLiteral("99%"));
    EXPECT_EQ(ringColour(65535), QColor(255, 0, 0));
    // 10 percent of 65536 is 6553.6, so 6553 is the last value in grey and 6554 the first in cyan.
    EXPECT_EQ(ringColour(6553), QColor(192, 192, 192));
    EXPECT_EQ(ringColour(6554), QColor(0, 255, 255));
    EXPECT_EQ(ringText(0), QStringLiteral("00%"));
    // Larger counts are held at 999999 to keep the field six digits wide.
    EXPECT_EQ(pasteText(1234567), QStringLiteral("[999999]"));
    EXPECT_EQ(pasteText(42), QStringLiteral("[000042]"));
    // Positions outside the grid are pulled to its nearest edge: column -1 to 1, row 99 to 36.
    EXPECT_EQ(mouseCellText(-1, 99), QStringLiteral("(01,36)"));
    // The encoding name appears when the flag before it is true; here it is false, so encoding 1
    // adds nothing. An unknown number shows as question marks.
    EXPECT_EQ(modeText(7, 0, 1, 36, false, 1), QStringLiteral("FG=7  BG=0  TM=01  BM=36"));
    EXPECT_EQ(modeText(3, 4, 5, 20, true, 2), QStringLiteral("FG=3  BG=4  TM=05  BM=20  URXVT"));
    EXPECT_EQ(modeText(3, 4, 5, 20, true, 7), QStringLiteral("FG=3  BG=4  TM=05  BM=20  ???"));
}

TEST(CommandLog, KeepsLinesOnlyWhileShownAndAtMost1001)
{
    CommandLog log;
    // While the log is hidden an entry is neither stored nor counted.
    log.add(CommandLog::Tag::EscPass, "[2J", 3);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(log.logCount, 0);
    log.addSeparator();
    EXPECT_EQ(log.lines().size(), 2u) << "the separator is added while hidden too";
    log.visible = true;
    // Set just below the six digit limit: the next entry is numbered 999999 and the one after it
    // wraps to 000000.
    log.logCount = 999998;
    log.add(CommandLog::Tag::EscFail, "[5r", 3);
    log.add(CommandLog::Tag::DlePass, "P 1 1", 5);
    // Index 2, because the separator above took the first two lines.
    EXPECT_EQ(log.lines()[2], QStringLiteral("999999  FAIL: <ESC>[5r"));
    EXPECT_EQ(log.lines()[3], QStringLiteral("000000  PASS: <DLE>P 1 1"));
    // Numbering goes on from 0, so the last of these entries is 002000, while older lines make way
    // to hold the list at 1001.
    for (int i = 0; i < 2000; ++i)
        log.add(CommandLog::Tag::DleFail, "x", 1);
    EXPECT_EQ(log.lines().size(), 1001u);
    EXPECT_EQ(log.lines().back(), QStringLiteral("002000  FAIL: <DLE>x"));
    // Escape is replaced by its visible symbol U+241B; the byte 7F passes through unchanged.
    EXPECT_EQ(CommandLog::printable("a\x1b\x7f", 3), QString::fromUtf16(u"a\u241b\x7f"));
}

TEST(Keys, Bytes)
{
    EXPECT_EQ(editingKeyBytes(Qt::Key_PageUp), QByteArray("\x1b[5~"));
    EXPECT_EQ(editingKeyBytes(Qt::Key_Delete), QByteArray("\x7f"));
    EXPECT_EQ(editingKeyBytes(Qt::Key_Left), QByteArray("\x1b[D"));
    // An empty result means that the key is not an editing key.
    EXPECT_TRUE(editingKeyBytes(Qt::Key_A).isEmpty());
    EXPECT_EQ(functionKeyBytes(Qt::Key_F1, false), QByteArray("\x1b[11~"));
    // The second argument is Shift. Shifted F1 and F12 have no sequence, while shifted F5 has one
    // of its own.
    EXPECT_TRUE(functionKeyBytes(Qt::Key_F1, true).isEmpty());
    EXPECT_EQ(functionKeyBytes(Qt::Key_F5, true), QByteArray("\x1b[28~"));
    EXPECT_EQ(functionKeyBytes(Qt::Key_F6, false), QByteArray("\x1b[17~"));
    EXPECT_EQ(functionKeyBytes(Qt::Key_F12, false), QByteArray("\x1b[24~"));
    EXPECT_TRUE(functionKeyBytes(Qt::Key_F12, true).isEmpty());
    // Encoding 0 adds 32 to button, column and row and sends each as one byte: 1 becomes "!" (33),
    // 80 becomes "p" (112) and 36 becomes "D" (68).
    EXPECT_EQ(mouseReportBytes(0, 1, 1), QByteArray("\x1b[M !!"));
    EXPECT_EQ(mouseReportBytes(0, 80, 36), QByteArray("\x1b[M p\x44"));
    // Encodings 1 and 2 write the numbers in decimal; 2 still adds 32 to the button, so button 0
    // is sent as 32.
    EXPECT_EQ(mouseReportBytes(1, 12, 3), QByteArray("\x1b[<0;12;3M"));
    EXPECT_EQ(mouseReportBytes(2, 12, 3), QByteArray("\x1b[32;12;3M"));
    // Row 0 and column 81 lie outside the grid and give no report.
    EXPECT_TRUE(mouseReportBytes(0, 1, 0).isEmpty());
    EXPECT_TRUE(mouseReportBytes(1, 81, 5).isEmpty());
    EXPECT_EQ(controlKeyByte(Qt::Key_Return, Qt::NoModifier), 13);
    EXPECT_EQ(controlKeyByte(Qt::Key_C, Qt::ControlModifier), 3);
    // -1 stands for no control byte; the int result keeps it apart from the byte values.
    EXPECT_EQ(controlKeyByte(Qt::Key_C, Qt::NoModifier), -1);
}

// Gives each test an empty settings store and a way to put raw entries into it.
class SettingsStore : public ::testing::Test {
protected:
    // The store outlives a test, so entries left by an earlier one would otherwise be read as
    // settings.
    void SetUp() override { vistel_test::settingsStore().clear(); }
    // Bypasses the program's write functions, so a test can store values that readSettings() has
    // to refuse.
    void put(const char* key, const QVariant& v) { vistel_test::settingsStore().setValue(key, v); }
};

TEST_F(SettingsStore, ReadsOnlyValidValues)
{
    TerminalSettings s;
    // With an empty store the fields keep the values they were built with.
    readSettings(s);
    EXPECT_EQ(s.font, CellFontSpec{});
    EXPECT_EQ(s.defaultFg, 7);
    put("FontSize", 10);
    put("DefaultFG", 8);
    put("DimOption", 3);
    readSettings(s);
    EXPECT_EQ(s.font.pointSize, 9);
    EXPECT_EQ(s.defaultFg, 7);
    EXPECT_EQ(s.dimOption, 0);
    put("FontSize", 14);
    put("DefaultFG", 2);
    put("DimOption", 2);
    readSettings(s);
    EXPECT_EQ(s.font.pointSize, 14);
    EXPECT_EQ(s.defaultFg, 2);
    EXPECT_EQ(s.dimOption, 2);
    // A refused value leaves the field as it is: the 2 from the previous read stays and does not
    // go back to the default 7.
    put("DefaultFG", 0);
    readSettings(s);
    EXPECT_EQ(s.defaultFg, 2);
}

TEST_F(SettingsStore, ManualFontRoundTrip)
{
    CellFontSpec font{QStringLiteral("DejaVu Sans Mono"), 255, 11, false, 10};
    writeFontSettings(font);
    QSettings raw = vistel_test::settingsStore();
    // A size of -1 marks a font chosen by hand, whose details are in FontInfo. The false flag has
    // no place in that text.
    EXPECT_EQ(raw.value("FontSize").toInt(), -1);
    EXPECT_EQ(raw.value("FontInfo").toString(), QStringLiteral("\"DejaVu Sans Mono\", 255, 11, 10"));
    TerminalSettings s;
    readSettings(s);
    EXPECT_EQ(s.font, font);
    // Three items are ignored; a fixed size writes "auto".
    put("FontInfo", QStringLiteral("\"X\", 0, 9"));
    // A new object is needed, since s already holds a font that a refused entry would leave
    // standing.
    TerminalSettings t;
    readSettings(t);
    EXPECT_EQ(t.font, CellFontSpec{});
    writeFontSettings(CellFontSpec{QStringLiteral("Terminal"), 255, 12, true, 8});
    EXPECT_EQ(vistel_test::settingsStore().value("FontInfo").toString(), QStringLiteral("auto"));
    writeCommPort("ttyUSB0:115200");
    EXPECT_EQ(readCommPort(), QStringLiteral("ttyUSB0:115200"));
}

// A font name is text: place markers, quotes and blanks in it come back as
// they were stored, through the settings store.
TEST_F(SettingsStore, FontNamesReadBackAsWritten)
{
    // The markers matter where text is built with chained QString::arg() calls: a name "Font%2"
    // inserted first would have its %2 replaced by the next value and come back as "Font0". The
    // quotes and outer blanks test how the name is cut out again.
    for (const char* name : {"Font%1", "Font%2", "%3%4", "%01 %L2 %99", "\"%2\"", " Mono ", "%"}) {
        const CellFontSpec font{QString::fromUtf8(name), 0, 11, false, 10};
        writeFontSettings(font);
        TerminalSettings s;
        readSettings(s);
        EXPECT_EQ(s.font.name, font.name) << name;
        EXPECT_EQ(s.font, font) << name;
    }
    EXPECT_EQ(fontInfoText(CellFontSpec{QStringLiteral("Font%2"), 255, 9, false, 8}),
              QStringLiteral("\"Font%2\", 255, 9, 8"));
}

TEST(Connection, Helpers)
{
    QString port, baud;
    // Without a rate the text falls back to 38400, and so it does when the rate is no number or a
    // third part follows; the port name is still taken.
    splitConnectText("COM7", port, baud);
    EXPECT_EQ(port, "COM7");
    EXPECT_EQ(baud, "38400");
    splitConnectText("COM7:fast", port, baud);
    EXPECT_EQ(baud, "38400");
    splitConnectText("ttyUSB0:115200:x", port, baud);
    EXPECT_EQ(port, "ttyUSB0");
    EXPECT_EQ(baud, "38400");
    splitConnectText("ttyS1:9600", port, baud);
    EXPECT_EQ(baud, "9600");
    EXPECT_EQ(baudRates().size(), 15);
    // The entry at index 9 is the same rate that splitConnectText() falls back on.
    EXPECT_EQ(baudRates()[9], "38400");

    CommSettings s;
    EXPECT_TRUE(buildCommSettings("baud=14400 parity=n data=8 stop=1", s));
    EXPECT_EQ(s.baud, 14400);
    EXPECT_TRUE(buildCommSettings("baud=921600 parity=E data=7 stop=2", s));
    EXPECT_EQ(s.parity, QSerialPort::EvenParity);
    EXPECT_EQ(s.dataBits, QSerialPort::Data7);
    EXPECT_EQ(s.stopBits, QSerialPort::TwoStop);
    // Refused are a rate that is no number, an entry with nine data bits and an empty text.
    EXPECT_FALSE(buildCommSettings("baud=fast parity=n data=8 stop=1", s));
    EXPECT_FALSE(buildCommSettings("baud=9600 data=9", s));
    EXPECT_FALSE(buildCommSettings("", s));
    // The two lines are joined by a CR here; the message boxes in the end-to-end tests show a line
    // feed in its place.
    EXPECT_EQ(stepFailureText("CreateFile", 2, "No such file or directory"),
              QStringLiteral("Serial I/O error: CreateFile failed\r(2)  \"No such file or directory\""));
}

}  // namespace
