// The terminal window offline: typing, menus, status line, command log,
// copy view, fonts, and a screenshot of text with graphics.
#include "platform/ui/message_box.h"
#include "platform/ui/window_placement.h"
#include "tests/vistel/fakes.h"
#include "tests/vistel/socat_pair.h"
#include "vistel/command_log_window.h"
#include "vistel/connect_dialog.h"
#include "vistel/serial_connection.h"
#include "vistel/settings.h"
#include "vistel/terminal.h"
#include "vistel/terminal_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QSettings>
#include <QTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace vistel;

namespace {

using vistel_test::settingsStore;

// Drives a TerminalWindow with no device attached. A test builds the window over an emptied
// settings store, feeds bytes to its terminal or sends it key events, then reads back screen
// cells, labels, menu items, stored settings or grabbed pixels. Dialogs and message boxes are
// answered by replaced callbacks or a scoped responder, so nothing waits for a user. Tests call
// statusTick, drainTick and updateMenu themselves rather than wait for the window to refresh. The
// store is emptied before the test body runs, so a setting meant for startup must be written
// before the window is built.
class Window : public ::testing::Test {
protected:
    static void clearStore() { settingsStore().clear(); }
    Window() { clearStore(); }
    // Rows count from 1, as in the escape sequences: row(w, 1) is the top line.
    QByteArray row(TerminalWindow& w, int r) { return vistel_test::screenRow(w.terminal().screen(), r); }
    QAction* action(TerminalWindow& w, const QString& text)
    {
        // The text must match exactly, including case, because "paste" and "CANCEL paste" are
        // separate items. Callers use the result without a null check, so a renamed item has to be
        // renamed in the tests too.
        for (QAction* a : w.popupMenu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
};

TEST_F(Window, StartsOfflineWithItsCaptions)
{
    TerminalWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zoridedir ID Azirodoz   (build: 5-dec-2017)"));
    EXPECT_EQ(w.appTitle(), QStringLiteral("offline"));
    EXPECT_EQ(w.statusLabel(1)->text(), QStringLiteral("00  row=01  col=01  key=00"));
    EXPECT_EQ(w.statusLabel(1)->toolTip(), QStringLiteral("last character sent to screen"));
    // The window is never shown here, so isVisible() would be false for every label. isVisibleTo()
    // tells whether the label would appear if the window did.
    EXPECT_FALSE(w.statusLabel(5)->isVisibleTo(&w));
    EXPECT_EQ(w.statusLabel(8)->x(), 574);
    // 80 columns of 8 pixels and 36 rows of 12 pixels, the cell size at 9 points.
    EXPECT_EQ(w.screenView()->size(), QSize(640, 432));
    EXPECT_EQ(w.screenView()->y(), w.statusLabel(1)->height() + 2);
    EXPECT_EQ(w.commandWindow()->windowTitle(), QStringLiteral("VT and GFX  Commands"));
}

TEST_F(Window, OfflineTypingShowsLocally)
{
    TerminalWindow w;
    QTest::keyClicks(&w, "abc");
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_EQ(row(w, 1), QByteArray("abc"));
    // Return moves the cursor back to column 1 but not down a row: offline, a carriage return
    // brings no line feed with it.
    EXPECT_EQ(w.terminal().screen().cursorCol, 1);
    EXPECT_EQ(w.terminal().screen().cursorRow, 1);
    EXPECT_EQ(w.terminal().lastKey, 13);
    // The label changes on the tick, not on the key press. Both fields then show 13 in
    // hexadecimal, 0D: the last character put on the screen and the last key.
    w.statusTick();
    EXPECT_EQ(w.statusLabel(1)->text(), QStringLiteral("0D  row=01  col=01  key=0D"));
}

TEST_F(Window, MenuFollowsTheState)
{
    TerminalWindow w;
    // Item visibility is worked out here, so it has to be called again after each change of state
    // before the items are checked.
    w.updateMenu();
    EXPECT_TRUE(action(w, "CONNECT")->isVisible());
    EXPECT_FALSE(action(w, "DISCONNECT")->isVisible());
    EXPECT_TRUE(action(w, "LOG to file")->isVisible());
    EXPECT_FALSE(action(w, "CANCEL paste")->isVisible());
    w.terminal().paste().start("text");
    w.updateMenu();
    EXPECT_TRUE(action(w, "CANCEL paste")->isVisible());
    // The two paste items take turns: while a paste runs, only the one that cancels it is offered.
    EXPECT_FALSE(action(w, "paste")->isVisible());
    w.statusTick();
    EXPECT_TRUE(w.statusLabel(7)->isVisibleTo(&w));
    EXPECT_EQ(w.statusLabel(7)->text(), QStringLiteral("[000003]"));
    QTest::keyClick(&w, Qt::Key_Z, Qt::AltModifier);
    EXPECT_FALSE(w.terminal().paste().running());
}

TEST_F(Window, ConnectDialogPreselection)
{
    // The stored text is split into port and rate, and each falls back on its own. A port not in
    // the list gives way to the first one, while its rate is kept: "COM9:9600" selects COM3 at
    // 9600. A missing or unknown rate becomes 38400, as for "COM7:fast".
    const QStringList ports = {"COM3", "COM7", "ttyUSB0"};
    struct Case {
        const char* stored;
        const char* port;
        const char* rate;
    } cases[] = {{"COM7", "COM7", "38400"},     {"COM7:fast", "COM7", "38400"}, {"COM9:9600", "COM3", "9600"},
                 {"ttyUSB0:921600", "ttyUSB0", "921600"}, {"", "COM3", "38400"}};
    for (const Case& c : cases) {
        QString port, baud;
        splitConnectText(c.stored, port, baud);
        ConnectDialog dlg(ports, port, baud);
        EXPECT_EQ(dlg.portBox()->currentText(), QString(c.port)) << c.stored;
        EXPECT_EQ(dlg.baudBox()->currentText(), QString(c.rate)) << c.stored;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("CONNECT . . ."));
        EXPECT_EQ(dlg.baudBox()->count(), 15);
    }
}

// Window managers cut a title that does not fit ("CONN... T . . ."): the
// dialog is as wide as its title bar needs, and still of fixed size.
TEST_F(Window, DialogsAreWideEnoughForTheirTitles)
{
    ConnectDialog dlg({"ttyS0"}, "ttyS0", "9600");
    dlg.show();
    EXPECT_GE(dlg.width(), pf::ui::TitleBarWidth(QStringLiteral("CONNECT . . ."), pf::ui::TitleFont()));
    // Equal minimum and maximum sizes are what makes a Qt window fixed in size.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    // The command log's list fills the wider window.
    TerminalWindow w;
    w.showCommandWindow();
    // Lets pending show and layout events run, so that the widths read below are final.
    QApplication::processEvents();
    QWidget* log = w.commandWindow();
    EXPECT_GE(log->width(), pf::ui::TitleBarWidth(QStringLiteral("VT and GFX  Commands"), pf::ui::TitleFont()));
    EXPECT_EQ(log->minimumSize(), log->maximumSize());
    const QPlainTextEdit* lines = log->findChild<QPlainTextEdit*>();
    ASSERT_NE(lines, nullptr);
    EXPECT_GE(lines->width(), 241);
    EXPECT_EQ(lines->height(), 137);
    EXPECT_GE(lines->width(), log->width() - 8);
}

TEST_F(Window, NoPortsEndsOffline)
{
    TerminalWindow w;
    // Replaces the real port search, so the result does not depend on the machine running the
    // test.
    w.portLister = [] { return QStringList(); };
    // Must exist before the command runs: it answers the message box that would otherwise wait for
    // a click, and records its text.
    pf::ui::ScopedMsgResponder boxes;
    w.connectCommand(false);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("No Serial Ports Found"));
    EXPECT_EQ(w.connection().connState(), Offline);
}

TEST_F(Window, ShiftPromptWithoutColonAsksAgain)
{
    TerminalWindow w;
    int asked = 0;
    w.askText = [&](const QString& title, const QString& prompt, QString& text) {
        EXPECT_EQ(title, QStringLiteral("CONNECT"));
        EXPECT_EQ(prompt, QStringLiteral("enter <port>:<baud>"));
        text = "COM7";
        // Returns true twice and false the third time. The first two answers are accepted but lack
        // a colon, so the prompt comes back; the third counts as cancelled and ends the loop. An
        // answer that was always true would never let the command finish.
        return ++asked < 3;
    };
    w.connectCommand(true);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(readCommPort(), QString()) << "only a connection stores the text";
}

TEST_F(Window, TheCommandLogOpensCentredOnTheScreen)
{
    TerminalWindow w;
    w.show();
    w.showCommandWindow();
    QApplication::processEvents();
    const QRect area = w.screen()->availableGeometry();
    const QPoint centre = w.commandWindow()->frameGeometry().center();
    // One pixel of tolerance, because the centre of a rectangle with an even side is rounded to a
    // whole pixel.
    EXPECT_LE(std::abs(centre.x() - area.center().x()), 1) << centre.x();
    EXPECT_LE(std::abs(centre.y() - area.center().y()), 1) << centre.y();
    // Moved by the user, it stays there when shown again.
    w.commandWindow()->move(10, 20);
    w.commandWindow()->close();
    w.showCommandWindow();
    EXPECT_EQ(w.commandWindow()->pos(), QPoint(10, 20));
}

TEST_F(Window, CommandLogCollectsOnlyWhileShown)
{
    TerminalWindow w;
    // Fed before the log is shown, so it must leave no line. The numbering below therefore starts
    // at 000001 with the second clear command.
    w.terminal().feed("\x1b[2J");
    w.showCommandWindow();
    EXPECT_TRUE(w.terminal().commandLog().lines().empty());
    w.terminal().feed("\x1b[2J\x1b[5r\x10P 1 1\r");
    // The tick brings the collected lines and the status text into the log window.
    w.statusTick();
    const QString shown = w.commandWindow()->lines()->toPlainText();
    EXPECT_EQ(shown, QStringLiteral("000001  PASS: <ESC>[2J\n000002  FAIL: <ESC>[5r\n000003  PASS: <DLE>P 1 1"));
    // The rejected <ESC>[5r left the margins alone, so they still span rows 1 to 36. The accepted
    // 3;20 below changes them to 03 and 20.
    EXPECT_EQ(w.commandWindow()->statusLabel()->text(), QStringLiteral("FG=7  BG=0  TM=01  BM=36"));
    w.terminal().feed("\x1b[?9h\x1b[3;20r");
    w.statusTick();
    EXPECT_EQ(w.commandWindow()->statusLabel()->text(), QStringLiteral("FG=7  BG=0  TM=03  BM=20  X10"));
    w.commandWindow()->close();
    EXPECT_FALSE(w.terminal().commandLog().visible);
    // The separator is written even though the log is closed: a line of underscores followed by an
    // empty line, which is why the last two entries are checked.
    QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(w.terminal().commandLog().lines().back(), QString());
    EXPECT_EQ(*(w.terminal().commandLog().lines().end() - 2), QStringLiteral("________________________"));
}

TEST_F(Window, AltCommands)
{
    TerminalWindow w;
    // Sets up something for each command to undo: four characters of text, a changed colour, a
    // graphics command and, below, bytes waiting in the ring.
    w.terminal().feed("text\x1b[1;33m\x10P 5 5\r");
    w.terminal().ring().push("pending", 7);
    QTest::keyClick(&w, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(w.terminal().ring().empty());
    QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(w.terminal().gfx().visible);
    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(row(w, 1), QByteArray());
    // Column 5 is where the four letters of "text" left the cursor. Only the reset by Alt+R brings
    // it back to 1.
    EXPECT_EQ(w.terminal().screen().cursorCol, 5) << "clearing the text leaves the cursor";
    QTest::keyClick(&w, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(w.terminal().screen().fgIndex, 7);
    EXPECT_EQ(w.terminal().screen().cursorCol, 1);
    EXPECT_EQ(row(w, 1), QByteArray()) << "Alt combinations type nothing";
}

TEST_F(Window, StatusLineShowsRingUse)
{
    TerminalWindow w;
    // Half of a 65536 byte ring, hence the 50% on the label.
    const QByteArray half(32768, 'x');
    w.terminal().ring().push(half.constData(), int(half.size()));
    w.statusTick();
    EXPECT_EQ(w.statusLabel(4)->text(), QStringLiteral("50%"));
    EXPECT_EQ(w.statusLabel(4)->palette().color(QPalette::Window), QColor(255, 255, 0));
    // Called by hand, one tick passes at least part of the waiting bytes on. The test asks only
    // for fewer than before, not for a fixed amount.
    w.drainTick();
    EXPECT_LT(w.terminal().ring().used(), 32768);
}

TEST_F(Window, CopyViewShowsTheScreenText)
{
    TerminalWindow w;
    // Covers three conversions: trailing blanks are cut from "first", the jump to row 3, column 5
    // becomes four leading blanks on the third line, and the byte C4 becomes the line drawing
    // character U+2500.
    w.terminal().feed("first  \r\n\x1b[3;5Hthird \xc4\xc4");
    w.showCopyView();
    ASSERT_TRUE(w.copyView()->isVisibleTo(&w));
    const QString text = w.copyView()->toPlainText();
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 36);
    EXPECT_EQ(lines[0], QStringLiteral("first"));
    EXPECT_EQ(lines[2], QStringLiteral("    third \u2500\u2500"));
    EXPECT_EQ(text.count('\n'), 35) << "no line break after the last row";
    // Keys do nothing while it is shown; Enter closes it.
    QTest::keyClick(&w, Qt::Key_X);
    EXPECT_EQ(w.terminal().lastKey, 0);
    QTest::keyClick(w.copyView(), Qt::Key_Return);
    EXPECT_FALSE(w.copyView()->isVisibleTo(&w));
    // Closing also empties the view, so no old screen text stays in it.
    EXPECT_TRUE(w.copyView()->toPlainText().isEmpty());
}

TEST_F(Window, CopyViewTextStandsInTheCellsOfTheScreen)
{
    TerminalWindow w;
    // Looks idle, but an explicit resize marks the size as set, so show() does not adjust the
    // window to its size hint.
    w.resize(w.size());
    w.show();
    for (int points : {9, 12, 14}) {
        w.chooseFixedFont(points);
        const CellScreen& s = w.terminal().screen();
        // Escape positions count from 1, text blocks from 0: 3;5 is block 2, column 4, and 31;71
        // is block 30, column 70. The wide and narrow letters would shift the later columns if the
        // view used their natural widths instead of the cell width.
        w.terminal().feed("\x1b[3;5Hthird\x1b[31;71HWWWWiiii");
        w.showCopyView();
        QTextEdit& view = *w.copyView();
        // Finds the pixel position of a character by stepping a text cursor through the row's
        // block.
        auto at = [&](int row, int column) {
            QTextCursor c(view.document()->findBlockByNumber(row));
            c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
            return view.cursorRect(c).topLeft();
        };
        // Positions are compared relative to the first character, which takes the document margin
        // out of the sum. With cells of 8 by 12, row 30 and column 78 should lie 624 pixels right
        // and 360 down.
        const QPoint origin = at(0, 0);
        // Columns 9 and 78 are the ends of the two fed texts, where an error in each character's
        // width would have added up.
        for (const auto& [row, column] : {std::pair{2, 4}, std::pair{2, 9}, std::pair{30, 70}, std::pair{30, 78}}) {
            const QPoint p = at(row, column) - origin;
            EXPECT_NEAR(p.x(), column * s.cellWidth(), 1) << points << " pt, column " << column;
            EXPECT_NEAR(p.y(), row * s.cellHeight(), 1) << points << " pt, row " << row;
        }
        QTest::keyClick(w.copyView(), Qt::Key_Return);
    }
}

TEST_F(Window, FontChoicesRebuildAndAreStored)
{
    TerminalWindow w;
    w.terminal().feed("abc\x10P 1 1\r");
    w.chooseFixedFont(12);
    // 80 columns of 12 pixels by 36 rows of 16.
    EXPECT_EQ(w.screenView()->size(), QSize(960, 576));
    EXPECT_EQ(row(w, 1), QByteArray());
    EXPECT_TRUE(w.terminal().gfx().visible) << "a rebuild clears the graphics without hiding them";
    EXPECT_EQ(settingsStore().value("FontSize").toInt(), 12);
    EXPECT_EQ(settingsStore().value("FontInfo").toString(), QStringLiteral("auto"));

    // "manual" with a width outside 8..32 keeps the font but stores it as manual.
    w.askFont = [](QFont& f) {
        f = QFont("DejaVu Sans", 20);
        return true;
    };
    // The prompt arrives holding the current cell width, 12, and the answer is written back into
    // the same string.
    w.askText = [](const QString& title, const QString&, QString& text) {
        EXPECT_EQ(title, QStringLiteral("CELL WIDTH"));
        EXPECT_EQ(text, QStringLiteral("12"));
        text = "5";
        return true;
    };
    // Answers Yes to any question asked by the manual font choices from here to the end of the
    // test.
    pf::ui::ScopedMsgResponder yes(pf::ui::Yes);
    w.terminal().feed("abc");
    w.chooseManualFont();
    // The text is gone although the size is unchanged: a refused width still rebuilds the screen.
    EXPECT_EQ(row(w, 1), QByteArray());
    EXPECT_EQ(w.screenView()->size(), QSize(960, 576));
    // A size of -1 marks a manual font, and FontInfo then describes it. The name is still the
    // earlier font, not the one just picked.
    EXPECT_EQ(settingsStore().value("FontSize").toInt(), -1);
    EXPECT_EQ(settingsStore().value("FontInfo").toString(), QStringLiteral("\"Terminal\", 255, 12, 12"));

    // Width 0: the widest printable character, at least 8 pixels.
    w.askText = [](const QString&, const QString&, QString& text) {
        // Blanks and a minus sign around zero must still be read as 0.
        text = " -0 ";
        return true;
    };
    w.chooseManualFont();
    const int widest = CellFont::widestPrintable(CellFontSpec{"DejaVu Sans", 255, 20, true, 8});
    EXPECT_EQ(w.terminal().screen().cellWidth(), std::max(widest, 8));
    EXPECT_EQ(w.terminal().screen().font().spec().name, QStringLiteral("DejaVu Sans"));
    // The graphics layer has to grow with the cells, or its pixels would no longer cover all 80
    // columns.
    EXPECT_EQ(w.terminal().gfx().width(), 80 * w.terminal().screen().cellWidth());

    // Not a number: nothing changes.
    w.askText = [](const QString&, const QString&, QString& text) {
        text = "wide";
        return true;
    };
    const QString before = settingsStore().value("FontInfo").toString();
    w.terminal().feed("keep");
    w.chooseManualFont();
    // The text surviving proves that no rebuild took place, since a rebuild would have emptied the
    // row.
    EXPECT_EQ(row(w, 1), QByteArray("keep"));
    EXPECT_EQ(settingsStore().value("FontInfo").toString(), before);
}

TEST_F(Window, SettingsAreReadAtStart)
{
    // Written before the window is built, because the constructor reads them.
    settingsStore().setValue("DefaultFG", 2);
    settingsStore().setValue("DimOption", 1);
    settingsStore().setValue("FontSize", 14);
    TerminalWindow w;
    EXPECT_EQ(w.terminal().screen().fgIndex, 2);
    EXPECT_EQ(w.terminal().screen().dimOption, 1);
    // 80 columns of 10 pixels by 36 rows of 18.
    EXPECT_EQ(w.screenView()->size(), QSize(800, 648));
    // The choices are stored at once; the window does not have to close first.
    w.chooseColour(5);
    w.chooseDim(2);
    EXPECT_EQ(settingsStore().value("DefaultFG").toInt(), 5);
    EXPECT_EQ(settingsStore().value("DimOption").toInt(), 2);
    w.updateMenu();
}

TEST_F(Window, CursorBlinksAndStaysOnColumn80)
{
    TerminalWindow w;
    w.terminal().feed(QByteArray(80, '#'));
    // Column 81 means that the row is full and the wrap is pending: the cursor moves to the next
    // row only with the next character.
    EXPECT_EQ(w.terminal().screen().cursorCol, 81);
    bool sawHidden = false;
    // The blink depends on elapsed time, so the tick is repeated until a hidden phase is seen. The
    // flag keeps that sighting even if the cursor returns straight away.
    vistel_test::waitUntil([&] {
        w.statusTick();
        sawHidden |= !w.cursorShown();
        return sawHidden;
    }, 1500);
    EXPECT_TRUE(sawHidden);
    w.terminal().feed("\b");
    vistel_test::waitUntil([&] {
        w.statusTick();
        return w.cursorShown();
    }, 600);
    EXPECT_TRUE(w.cursorShown());
    // The block is drawn on column 80 while a wrap is pending.
    w.terminal().feed("#");
    w.statusTick();
    const QImage shot = w.screenView()->grab().toImage();
    // The blink may be in its hidden phase at this moment, so the pixel is checked only when there
    // is a block to see.
    if (w.cursorShown()) {
        // x is 636, inside column 80, which covers 632 to 639; y 6 is the middle of the first row.
        EXPECT_EQ(shot.pixelColor(79 * 8 + 4, 6), QColor(255, 0, 0));
    }
}

// The narrowest letters at 9 points: bold keeps the gaps between their strokes.
TEST_F(Window, ScreenshotOfBoldLettersAt9Points)
{
    TerminalWindow w;
    // Rows 1 and 2 hold the same letters, regular and bold, and are compared below. The rows of
    // "mmmm" are only for looking at in the saved picture.
    w.terminal().feed("mwMW\r\n\x1b[1mmwMW\x1b[0m\r\nmmmm\r\n\x1b[1mmmmm\x1b[0m\r\n");
    w.statusTick();
    const QImage shot = w.grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(BT_BIN_DIR "/vistel_bold_9pt.png")));
    const QPoint origin = w.screenView()->pos();
    const int cw = 8, ch = 12;
    // Tells whether a pixel of a cell is anything but black. Columns and rows count from 1, and
    // the view's position is added because the picture shows the whole window: column 2, row 2
    // starts 8 pixels right and 12 down from there.
    const auto ink = [&](int col, int row, int x, int y) {
        return shot.pixelColor(origin.x() + (col - 1) * cw + x, origin.y() + (row - 1) * ch + y) != QColor(0, 0, 0);
    };
    for (int col = 1; col <= 4; ++col) {
        int regularInk = 0, boldInk = 0;
        for (int y = 0; y < ch; ++y) {
            // As many strokes in each pixel row: no two of them ran together.
            int regularStrokes = 0, boldStrokes = 0;
            for (int x = 0; x < cw; ++x) {
                regularInk += ink(col, 1, x, y);
                boldInk += ink(col, 2, x, y);
                // A stroke is counted at its left edge: an inked pixel at the cell border or with
                // an empty one to its left. The pattern X.XX.X gives three strokes; if bold filled
                // the gaps it would give one.
                regularStrokes += ink(col, 1, x, y) && (x == 0 || !ink(col, 1, x - 1, y));
                boldStrokes += ink(col, 2, x, y) && (x == 0 || !ink(col, 2, x - 1, y));
            }
            EXPECT_EQ(boldStrokes, regularStrokes) << "mwMW"[col - 1] << " pixel row " << y;
        }
        EXPECT_GT(boldInk, regularInk) << "mwMW"[col - 1];
        // The limit is 48 of the cell's 96 pixels.
        EXPECT_LT(boldInk, cw * 6) << "mwMW"[col - 1] << " is no solid block";
    }
}

TEST_F(Window, ScreenshotOfTextWithGraphics)
{
    TerminalWindow w;
    Terminal& t = w.terminal();
    t.feed("\x1b[1;1H\x1b[1;32mVistel\x1b[0m graphics over text\r\n");
    t.feed("\x1b[33;44mYellow on blue\x1b[0m  \x1b[7mreverse\x1b[0m  \x1b[4munderline\x1b[0m\r\n");
    t.feed("\xc9\xcd\xcd\xcd\xcd\xbb\r\n\xba\xb0\xb1\xb2\xdb\xba\r\n\xc8\xcd\xcd\xcd\xcd\xbc\r\n");
    for (int r = 6; r <= 30; ++r)
        t.feed("\x1b[" + QByteArray::number(r) + ";1H" + QByteArray::number(r) + " The quick brown fox jumps over the lazy dog 0123456789");
    // Wraps a graphics command in its frame: the byte 10 hex in front and a carriage return
    // behind.
    auto gfx = [&](const char* command) { t.feed(QByteArray("\x10") + command + "\r"); };
    gfx("INK 0 255 255 1");
    gfx("LINE 300 100 600 100");
    gfx("INK 255 255 0 1");
    gfx("ARC 350 150 550 350 0 270");
    gfx("INK 255 0 255 1");
    gfx("MOVETO 380 300");
    gfx("DRAWTO 420 260");
    gfx("DRAWTO 460 300");
    // Returns to the starting point, which closes the triangle so that the fill from 420, 290
    // stays inside it. At that height the inside runs from about 390 to 450.
    gfx("DRAWTO 380 300");
    gfx("FILL 420 290");
    // Moves the strip around the line down by 5 pixels, so the line drawn at y 100 is expected at
    // 105.
    gfx("SCROLL 300 90 620 110 0 5");
    w.statusTick();
    const QImage shot = w.grab().toImage();
    const QString path = QStringLiteral(BT_BIN_DIR "/vistel_screenshot.png");
    ASSERT_TRUE(shot.save(path));
    // Graphics coordinates start at the top of the screen view, while the picture starts at the
    // top of the window.
    const int top = w.screenView()->y();
    // Graphics over text: the line (moved down by 5) is cyan, the text beside
    // it shows through black graphics pixels.
    EXPECT_EQ(shot.pixelColor(450, top + 105), QColor(0, 255, 255));
    // x 450 falls in column 57 of row 9. That row's text is 56 characters long, so the cell is
    // blank and only the background can show.
    EXPECT_EQ(shot.pixelColor(450, top + 100), QColor(0, 0, 0)) << "the scrolled strip is transparent";
    EXPECT_EQ(shot.pixelColor(420, top + 290), QColor(255, 0, 255)) << "the filled triangle";
    // This picture holds the layers without the window around them, so no offset is needed.
    const QImage layers = w.layersImage();
    bool greenText = false;
    // 48 by 12 pixels are the six cells of "Vistel", fed in bold green. One pixel of pure green is
    // enough.
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 12; ++y)
            greenText |= layers.pixelColor(x, y) == QColor(0, 255, 0);
    EXPECT_TRUE(greenText);
}

}  // namespace
