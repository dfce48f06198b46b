#include "flashdeck/form1.h"

#include "platform/ui/message_box.h"
#include "script_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace flashdeck;
using flashdeck_test::processGone;

namespace {

const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);

// Reads the colour the widget's palette holds, not drawn pixels, so it works on a form that was
// never shown.
QColor background(const QWidget* w)
{
    return w->palette().color(QPalette::Window);
}

// Puts the fake pic32prog of the fixtures first on the PATH and points its
// log into a private folder; restores the environment afterwards.
class FakeTool {
public:
    FakeTool()
        : savedPath_(qgetenv("PATH"))
    {
        // The fixture folder goes in front of the old PATH instead of replacing it, so programs in
        // the usual folders are still found.
        qputenv("PATH", QFile::encodeName(bt_test::fixture("flashdeck")) + ":" + savedPath_);
        qputenv("FAKE_PIC32PROG_LOG", QFile::encodeName(logPath()));
        // A mode or exit code inherited from the shell that started the tests would change what
        // the tool does.
        qunsetenv("FAKE_PIC32PROG_MODE");
        qunsetenv("FAKE_PIC32PROG_EXIT");
    }
    // Only PATH gets its earlier value back; the FAKE_ variables are removed whatever they held
    // before.
    ~FakeTool()
    {
        qputenv("PATH", savedPath_);
        qunsetenv("FAKE_PIC32PROG_LOG");
        qunsetenv("FAKE_PIC32PROG_MODE");
        qunsetenv("FAKE_PIC32PROG_EXIT");
    }
    QString logPath() const { return dir_.path() + "/args"; }
    // Splits the log at its NUL bytes, which cannot occur inside an argument, so spaces and quotes
    // survive. Two logged arguments split into three parts, the last one empty, and that one is
    // dropped. An empty log gives an empty list.
    QStringList loggedArguments() const
    {
        QStringList args = QString::fromUtf8(bt_test::readAll(logPath())).split(QChar(0));
        args.removeLast();  // every argument ends with a NUL
        return args;
    }
    QByteArray stdinSeen() const { return bt_test::readAll(logPath() + ".stdin").trimmed(); }
    // Gives 0 while the pid file is missing or empty, so tests can poll for a value above 0 to
    // learn that the tool has really started.
    qint64 pid() const
    {
        QFile f(logPath() + ".pid");
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
    const QTemporaryDir& dir() const { return dir_; }

private:
    QByteArray savedPath_;
    QTemporaryDir dir_;
};

// The form with its outside world replaced: ports is what the port lister returns, nextChoice what
// the file chooser answers. The hooks capture this and read the members at call time, so a test
// changes them between steps to change what the form sees next.
struct FormUnderTest {
    FormUnderTest()
    {
        // Both hooks are in place before FormActivate, so the port list built there comes from
        // ports and not from the machine.
        form.setPortLister([this] { return ports; });
        form.setFileChooser([this](QWidget*, const QString& startAt) {
            // Keeps the path the dialog would have opened at, one entry per call, for the test of
            // the start folder.
            startFolders << startAt;
            return nextChoice;
        });
        form.FormActivate();
    }
    void chooseFile(const QString& path)
    {
        nextChoice = path;
        form.Button1Click();
    }
    // Runs a job to its end; false when it did not end in time.
    bool runJob(QPushButton* button, int ms = 15000)
    {
        // The spy exists before the click because a job may finish within the click itself. The
        // count is looked at first for the same reason: wait() only notices signals that arrive
        // after it was called, and would sit out the whole time limit.
        QSignalSpy spy(&form, &Form1::jobFinished);
        button->click();
        return spy.count() > 0 || spy.wait(ms);
    }

    QList<SerialPortEntry> ports{{"/dev/ttyUSB0", "/dev/ttyUSB0 = FT232R USB UART"},
                                 {"/dev/ttyACM1", "/dev/ttyACM1 = Arduino Nano"}};
    QString nextChoice;
    QStringList startFolders;
    // Declared last and so destroyed first, while the members its hooks refer to are still alive.
    Form1 form;
};

QString expectedPassOutput()
{
    // What a terminal shows for the fake tool's output (see the script):
    // the progress bar keeps its last drawing, the backspaced percentages
    // their last value, the backspaces at a line start do nothing.
    QString s = "Programmer: fake ascii ICSP\n"
                "Processor: PIC32MX250F128B\n"
                "Program flash: [#####] 100%\n"
                "Verify: 100%\n"
                "done\n";
    // The number is padded to two digits, "block 01 " to "block 40 ", so each line has 9 + 71 = 80
    // characters.
    for (int i = 1; i <= 40; ++i)
        s += QStringLiteral("block %1 ").arg(i, 2, 10, QLatin1Char('0')) + QString(71, '=') + "\n";
    // No line feed follows, so a pane that adds one at the end of the output fails the comparison.
    s += "Program rate: 1234 bytes per second";
    return s;
}

TEST(Form1, WindowLosesTheHiddenInterfaceRow)
{
    FormUnderTest s;
    Form1& f = s.form;
    EXPECT_EQ(f.windowTitle(), "PIC32PROG ascii ICSP graphical user interface");
    EXPECT_EQ(f.size(), QSize(625, 276));
    // Equal minimum and maximum sizes mean the user cannot resize the window, which the fixed
    // geometry below depends on.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    // isHidden() is true only for widgets hidden themselves. isVisible() would prove nothing here,
    // since the form is not shown and none of its children are visible.
    for (QWidget* p : {f.Panel3, f.Panel4, f.Panel5, f.Panel6})
        EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(f.ComboBox1->geometry(), QRect(16, 10, 233, 21));
    EXPECT_EQ(f.ComboBox2->geometry(), QRect(272, 10, 129, 21));
    EXPECT_EQ(f.Button1->geometry(), QRect(16, 42, 81, 25));
    EXPECT_EQ(f.Button2->geometry(), QRect(168, 42, 81, 25));
    EXPECT_EQ(f.Button3->geometry(), QRect(320, 42, 81, 25));
    EXPECT_EQ(f.Panel2->geometry(), QRect(16, 78, 233, 25));
    EXPECT_EQ(f.Button4->geometry(), QRect(320, 78, 81, 25));
    EXPECT_EQ(f.Panel1->geometry(), QRect(424, 10, 185, 93));
    // The pane and Panel1 share their right edge, 16 + 593 = 424 + 185 = 609, which leaves the
    // same 16 pixels as on the left of the 625 wide window.
    EXPECT_EQ(f.Memo1->geometry(), QRect(16, 114, 593, 153));
    EXPECT_EQ(f.CornerTL->geometry(), QRect(0, 0, 17, 17));
    // Flush with the lower right corner: 608 + 17 = 625 and 259 + 17 = 276.
    EXPECT_EQ(f.CornerBR->geometry(), QRect(608, 259, 17, 17));
}

TEST(Form1, StartState)
{
    FormUnderTest s;
    Form1& f = s.form;
    EXPECT_EQ(f.Button1->text(), "select file");
    EXPECT_EQ(f.Button2->text(), "flash PIC32");
    EXPECT_EQ(f.Button3->text(), "flash NANO");
    EXPECT_EQ(f.Button4->text(), "halt");
    EXPECT_EQ(f.Panel2->text(), "hex filename");
    EXPECT_EQ(f.Panel1->text(), "ready");
    EXPECT_EQ(f.Button4->toolTip(), "halt running instance of pic32prog");
    EXPECT_EQ(f.ComboBox2->toolTip(), "select arduino NANO bootloader baud rate");
    ASSERT_EQ(f.ComboBox2->count(), 4);
    EXPECT_EQ(f.ComboBox2->itemText(3), "-b4     (115k2 bps)");
    EXPECT_EQ(f.ComboBox2->currentIndex(), 2);
    EXPECT_EQ(f.selectedInterface(), kAsciiIcsp);
    // Yellow marks the chosen interface, and Panel3 is the one that belongs to kAsciiIcsp.
    EXPECT_EQ(background(f.Panel3), kYellow);

    EXPECT_TRUE(f.Button1->isEnabled());
    EXPECT_FALSE(f.Button2->isEnabled());  // no file yet
    EXPECT_TRUE(f.Button3->isEnabled());
    EXPECT_FALSE(f.Button4->isEnabled());

    // Banner: nine lines of large letters and a rule of 79 hyphens.
    const QStringList lines = f.Memo1->toPlainText().split('\n');
    // Must hold before lines[9] and the loop below index into the list.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[9], QString(79, '-'));
    for (int i = 0; i < 9; ++i)
        EXPECT_LE(lines[i].size(), 79);

    // Only the four buttons take the focus by Tab, in this order.
    EXPECT_EQ(f.Button1->nextInFocusChain(), f.Button2);
    EXPECT_EQ(f.Button2->nextInFocusChain(), f.Button3);
    EXPECT_EQ(f.Button3->nextInFocusChain(), f.Button4);
    // The casts give the list a single pointer type, without which the loop does not compile. Only
    // the Tab bit is tested, so these widgets may still take the focus by a click.
    for (QWidget* w : {static_cast<QWidget*>(f.ComboBox1), static_cast<QWidget*>(f.ComboBox2),
                       static_cast<QWidget*>(f.Memo1)})
        EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus);
}

TEST(Form1, PortList)
{
    FormUnderTest s;
    Form1& f = s.form;
    ASSERT_EQ(f.ComboBox1->count(), 2);
    EXPECT_EQ(f.ComboBox1->itemText(0), "/dev/ttyUSB0 = FT232R USB UART");
    EXPECT_EQ(f.portNames(), QStringList({"/dev/ttyUSB0", "/dev/ttyACM1"}));
    EXPECT_EQ(f.ComboBox1->currentIndex(), 0);

    // Dropping the list down rebuilds it and goes back to the first port.
    f.ComboBox1->setCurrentIndex(1);
    // setCurrentIndex does not emit Qt's activated signal, so the test calls the change handler
    // itself.
    f.ComboBox1Change();
    s.ports.removeFirst();
    s.ports.append(SerialPortEntry{"/dev/ttyUSB3", "/dev/ttyUSB3"});
    f.ComboBox1DropDown();
    // With the first port gone and a new one added, /dev/ttyACM1 moves from index 1 to 0 and
    // /dev/ttyUSB3 takes index 1.
    EXPECT_EQ(f.portNames(), QStringList({"/dev/ttyACM1", "/dev/ttyUSB3"}));
    EXPECT_EQ(f.ComboBox1->currentIndex(), 0);

    // No ports: empty list, nothing that needs a port can start.
    s.ports.clear();
    // With a file chosen, the missing port is the one reason left for "flash PIC32" to be
    // disabled.
    s.chooseFile("/tmp/some.hex");
    f.FormActivate();
    EXPECT_EQ(f.ComboBox1->count(), 0);
    EXPECT_TRUE(f.portNames().isEmpty());
    EXPECT_FALSE(f.Button2->isEnabled());
    EXPECT_FALSE(f.Button3->isEnabled());
}

TEST(Form1, ChoosingTheHexFile)
{
    FormUnderTest s;
    Form1& f = s.form;
    s.chooseFile("/data/boards/blink.hex");
    EXPECT_EQ(f.Panel2->text(), "blink.hex");
    EXPECT_EQ(f.hexFile(), "/data/boards/blink.hex");
    EXPECT_TRUE(f.Button2->isEnabled());

    // Cancelling keeps the file; the dialog opens at it.
    s.chooseFile(QString());
    EXPECT_EQ(f.Panel2->text(), "blink.hex");
    EXPECT_EQ(f.hexFile(), "/data/boards/blink.hex");
    EXPECT_TRUE(f.Button2->isEnabled());
    ASSERT_EQ(s.startFolders.size(), 2);
    // Without a chosen file the dialog opens in the current folder.
    EXPECT_EQ(s.startFolders[0], QDir::currentPath());
    EXPECT_EQ(s.startFolders[1], "/data/boards/blink.hex");
}

TEST(Form1, InterfaceChoiceSetsTheControls)
{
    // One click on an interface panel and the control states it must lead to; the members from
    // pic32 on are the expected enabled states.
    struct Row {
        void (Form1::*click)();
        int selected;
        bool pic32, nano, portList, baudList;
    };
    // ASCII ICSP comes last on purpose of the check: the rows before it disable the Nano button
    // and the baud list, and this one has to bring them back.
    const Row rows[] = {
        {&Form1::Panel4Click, kUsbHid, true, false, false, false},
        {&Form1::Panel6Click, kStk500v2, true, false, true, false},
        {&Form1::Panel5Click, kAn1388, true, false, true, false},
        {&Form1::Panel3Click, kAsciiIcsp, true, true, true, true},
    };
    FormUnderTest s;
    Form1& f = s.form;
    // Without a file the PIC32 button would be disabled in each row, whatever the interface.
    s.chooseFile("/tmp/x.hex");
    for (const Row& r : rows) {
        (f.*r.click)();
        SCOPED_TRACE(r.selected);
        EXPECT_EQ(f.selectedInterface(), r.selected);
        EXPECT_TRUE(f.Button1->isEnabled());
        EXPECT_EQ(f.Button2->isEnabled(), r.pic32);
        EXPECT_EQ(f.Button3->isEnabled(), r.nano);
        EXPECT_FALSE(f.Button4->isEnabled());
        EXPECT_EQ(f.ComboBox1->isEnabled(), r.portList);
        EXPECT_EQ(f.ComboBox2->isEnabled(), r.baudList);
        // The list's colour has to follow its enabled state: the application's Base colour when
        // usable, its Button colour when not.
        EXPECT_EQ(f.ComboBox2->palette().color(QPalette::Button),
                  r.baudList ? QApplication::palette().color(QPalette::Base)
                             : QApplication::palette().color(QPalette::Button));
        EXPECT_EQ(f.Panel1->text(), "ready");
        int yellow = 0;
        for (QWidget* p : {f.Panel3, f.Panel4, f.Panel5, f.Panel6})
            yellow += background(p) == kYellow;
        // Exactly one panel is marked, so the click must also take the yellow off the panel chosen
        // before.
        EXPECT_EQ(yellow, 1);
    }

    // USB HID needs no port: the hex file alone enables flash PIC32.
    s.ports.clear();
    // The interface is switched before the form rereads the now empty port list, so both refreshes
    // below run with USB HID chosen.
    f.Panel4Click();
    f.FormActivate();
    EXPECT_TRUE(f.Button2->isEnabled());
    f.ComboBox1DropDown();
    EXPECT_TRUE(f.Button2->isEnabled());
}

TEST(Form1, FlashPic32Passes)
{
    FakeTool tool;
    FormUnderTest s;
    Form1& f = s.form;
    s.chooseFile("/tmp/blink.hex");

    // Watch the pane while the tool runs.
    QStringList seen;
    QObject::connect(f.Memo1, &QPlainTextEdit::textChanged, [&] { seen << f.Memo1->toPlainText(); });
    bool runningState = false;
    // Fires inside the event loop that runJob waits in. The tool must still be running after 50
    // ms; if it had ended, the status would no longer be "running" and the flag would stay false.
    QTimer::singleShot(50, [&] {
        runningState = f.Panel1->text() == "running" && !f.Button1->isEnabled() && !f.Button2->isEnabled()
                       && !f.Button3->isEnabled() && f.Button4->isEnabled();
    });

    // Taken before the run, to be compared with the shape after it.
    const Qt::CursorShape idleCursor = f.Memo1->viewport()->cursor().shape();
    QList<Qt::CursorShape> cursors;
    // The shape is sampled only when the text changes, so output has to arrive at different
    // moments for more than one shape to be seen.
    QObject::connect(f.Memo1, &QPlainTextEdit::textChanged,
                     [&] { cursors << f.Memo1->viewport()->cursor().shape(); });
    ASSERT_TRUE(s.runJob(f.Button2));
    EXPECT_TRUE(runningState);
    EXPECT_EQ(f.Memo1->toPlainText(), expectedPassOutput());
    // The pane and the terminal model behind it are compared separately, so a slip in copying one
    // to the other shows up apart from a slip in the model.
    EXPECT_EQ(f.terminal().text(), expectedPassOutput());
    EXPECT_EQ(f.Panel1->text(), "PASS");
    EXPECT_EQ(background(f.Panel1), kLime);
    EXPECT_EQ(tool.loggedArguments(), QStringList({"-d", "ascii:/dev/ttyUSB0", "/tmp/blink.hex"}));
    EXPECT_EQ(tool.stdinSeen(), "eof");

    // The partial line was shown before the rest of it came, and the
    // progress bar was always a single line.
    EXPECT_TRUE(seen.contains("Programmer: fake ascii ICSP\nProcessor: "));
    for (const QString& text : seen)
        EXPECT_LE(text.count("Program flash:"), 1);

    EXPECT_TRUE(f.Button1->isEnabled());
    EXPECT_TRUE(f.Button2->isEnabled());
    EXPECT_TRUE(f.Button3->isEnabled());
    EXPECT_FALSE(f.Button4->isEnabled());
    EXPECT_FALSE(f.isRunning());
    // The pane's cursor turned while the tool ran and is back now.
    EXPECT_TRUE(cursors.contains(Qt::SizeBDiagCursor));
    EXPECT_TRUE(cursors.contains(Qt::SizeHorCursor));
    EXPECT_EQ(f.Memo1->viewport()->cursor().shape(), idleCursor);
}

TEST(Form1, FlashNanoFails)
{
    FakeTool tool;
    qputenv("FAKE_PIC32PROG_EXIT", "1");
    FormUnderTest s;
    Form1& f = s.form;
    // Takes the place of message boxes and records them. A tool that ran and returned an error is
    // reported by the status panel alone, so no request may turn up.
    pf::ui::ScopedMsgResponder boxes;
    ASSERT_TRUE(s.runJob(f.Button3));
    EXPECT_EQ(f.Panel1->text(), "FAIL");
    EXPECT_EQ(background(f.Panel1), kRed);
    EXPECT_EQ(f.Memo1->toPlainText(), expectedPassOutput());
    // No file was chosen: the Nano job needs only the port and the default baud index 2, which
    // becomes "-b3".
    EXPECT_EQ(tool.loggedArguments(), QStringList({"-d", "ascii:/dev/ttyUSB0", "-b3"}));
    EXPECT_TRUE(boxes.requests().empty());
}

TEST(Form1, HaltEndsTheTool)
{
    FakeTool tool;
    qputenv("FAKE_PIC32PROG_MODE", "hang");
    FormUnderTest s;
    Form1& f = s.form;
    pf::ui::ScopedMsgResponder boxes;
    QSignalSpy spy(&f, &Form1::jobFinished);
    f.Button3->click();
    // Waiting for this text proves the tool is up before it is halted, and that a line without a
    // line feed reaches the pane.
    QTRY_COMPARE_WITH_TIMEOUT(f.Memo1->toPlainText(), QString("Waiting for the target"), 5000);
    EXPECT_FALSE(f.haltRequested());
    const qint64 pid = tool.pid();
    f.Button4->click();
    // The request is noted at once, while the end of the process is reported later through
    // jobFinished.
    EXPECT_TRUE(f.haltRequested());
    ASSERT_TRUE(spy.wait(5000));
    // A halt has its own status and must not be shown as "FAIL", although the tool did not end by
    // itself.
    EXPECT_EQ(f.Panel1->text(), "halted");
    EXPECT_EQ(background(f.Panel1), kYellow);
    // The process must also have been reaped, since a zombie still answers signal 0 and would
    // count as existing.
    EXPECT_TRUE(processGone(pid));
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_TRUE(f.Button3->isEnabled());
    EXPECT_FALSE(f.Button4->isEnabled());
}

TEST(Form1, MissingToolFailsToLaunch)
{
    QTemporaryDir empty;
    const QByteArray savedPath = qgetenv("PATH");
    // The PATH consists of one empty folder, so not even an installed pic32prog can be found.
    qputenv("PATH", QFile::encodeName(empty.path()));
    FormUnderTest s;
    Form1& f = s.form;
    std::vector<QString> statusAtMessage;
    // Notes the status at the moment the message comes up, which shows that the panel is set to
    // "FAIL" before the user has to answer.
    pf::ui::ScopedMsgResponder boxes([&](const pf::ui::MsgRequest&) {
        statusAtMessage.push_back(f.Panel1->text());
        return pf::ui::Ok;
    });
    const bool ended = s.runJob(f.Button3);
    // Restored before the first ASSERT, which returns from the test on failure and would leave
    // later tests without a usable PATH.
    qputenv("PATH", savedPath);

    ASSERT_TRUE(ended);
    EXPECT_EQ(f.Panel1->text(), "FAIL");
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "failure to launch: pic32prog.exe");
    EXPECT_EQ(statusAtMessage, std::vector<QString>{"FAIL"});
    EXPECT_TRUE(f.Memo1->toPlainText().contains("PATH"));
    EXPECT_TRUE(f.Button3->isEnabled());
    EXPECT_FALSE(f.Button4->isEnabled());
}

TEST(Form1, ToolInWorkingFolderIsNotRun)
{
    QTemporaryDir dir;
    // If it is ever run, the script leaves a file named after itself with ".ran" added, which is
    // the evidence looked for below.
    const QString trap = flashdeck_test::writeScript(dir.path() + "/pic32prog", "#!/bin/sh\ntouch \"$0.ran\"\n");
    const QByteArray savedPath = qgetenv("PATH");
    // The relative entry "." leads to the script once the current folder is changed, and the other
    // entry does not exist. The launch must therefore fail instead of accepting a program from the
    // working folder.
    qputenv("PATH", ".:" + QFile::encodeName(dir.path() + "/nothing-here"));
    const QString savedCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    FormUnderTest s;
    pf::ui::ScopedMsgResponder boxes;
    const bool ended = s.runJob(s.form.Button3);
    // The working folder and the PATH belong to the whole process, so both go back before an
    // ASSERT can leave the test. This also takes the process out of the folder that dir is about
    // to delete.
    QDir::setCurrent(savedCwd);
    qputenv("PATH", savedPath);
    ASSERT_TRUE(ended);
    // Gives a wrongly started script time to leave its file; checking at once could pass merely by
    // being early.
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(trap + ".ran"));
    EXPECT_EQ(s.form.Panel1->text(), "FAIL");
    EXPECT_EQ(boxes.requests().size(), 1u);
}

TEST(Form1, EveryInterfaceAndBaudRateGivesItsCommandLine)
{
    FakeTool tool;
    qputenv("FAKE_PIC32PROG_MODE", "quick");
    FormUnderTest s;
    Form1& f = s.form;
    // A name that a shell would take apart.
    const QString hex = tool.dir().path() + "/my \"board\" $HOME `id`; v1's.hex";
    bt_test::writeAll(hex, ":00000001FF\n");
    s.chooseFile(hex);
    EXPECT_EQ(f.Panel2->text(), "my \"board\" $HOME `id`; v1's.hex");
    // Picks the second port, so the expected /dev/ttyACM1 cannot come from a fallback to the first
    // one.
    f.ComboBox1->setCurrentIndex(1);
    f.ComboBox1Change();

    struct Pic32Row {
        void (Form1::*click)();
        QStringList args;
    };
    const Pic32Row pic32[] = {
        {&Form1::Panel3Click, {"-d", "ascii:/dev/ttyACM1", hex}},
        {&Form1::Panel4Click, {hex}},
        {&Form1::Panel6Click, {"-d", "stk500:/dev/ttyACM1", hex}},
        {&Form1::Panel5Click, {"-d", "an1388:/dev/ttyACM1", hex}},
    };
    for (const Pic32Row& r : pic32) {
        (f.*r.click)();
        // Each run has to finish before the log is read, because the tool writes the same log file
        // each time.
        ASSERT_TRUE(s.runJob(f.Button2));
        EXPECT_EQ(tool.loggedArguments(), r.args);
        EXPECT_EQ(f.Panel1->text(), "PASS");
    }

    // The last row left AN1388 chosen, which disables the Nano button. Clicking a disabled button
    // does nothing, and runJob would wait in vain.
    f.Panel3Click();
    const char* bauds[] = {"-b1", "-b2", "-b3", "-b4"};
    for (int i = 0; i < 4; ++i) {
        f.ComboBox2->setCurrentIndex(i);
        f.ComboBox2Change();
        ASSERT_TRUE(s.runJob(f.Button3));
        EXPECT_EQ(tool.loggedArguments(), QStringList({"-d", "ascii:/dev/ttyACM1", bauds[i]}));
    }
}

TEST(Form1, ButtonsHoldStillDuringARun)
{
    FakeTool tool;
    qputenv("FAKE_PIC32PROG_MODE", "hang");
    FormUnderTest s;
    Form1& f = s.form;
    s.chooseFile("/tmp/blink.hex");
    QSignalSpy spy(&f, &Form1::jobFinished);
    f.Button2->click();
    // The click returns before the script has got far, so wait for its pid to be sure that a real
    // run is going on during the steps below.
    QTRY_VERIFY_WITH_TIMEOUT(tool.pid() > 0, 5000);

    // Activating the window, picking a port or a baud rate, or choosing an
    // interface must not offer a second run nor take away halt.
    f.FormActivate();
    f.ComboBox1->setCurrentIndex(1);
    f.ComboBox1Change();
    f.ComboBox2Change();
    f.ComboBox1DropDown();
    f.Panel4Click();
    // The click on the USB HID panel was ignored, so the interface is still the one the run was
    // started with.
    EXPECT_EQ(f.selectedInterface(), kAsciiIcsp);
    EXPECT_FALSE(f.Button1->isEnabled());
    EXPECT_FALSE(f.Button2->isEnabled());
    EXPECT_FALSE(f.Button3->isEnabled());
    EXPECT_TRUE(f.Button4->isEnabled());
    EXPECT_EQ(f.Panel1->text(), "running");
    // Calling the handler directly gets past the disabled button, so the refusal has to come from
    // the handler itself.
    f.Button2Click();  // refused while running
    EXPECT_EQ(spy.count(), 0);

    f.Button4Click();
    ASSERT_TRUE(spy.wait(5000));
    // One signal for one run: the refused second start must not have left a job of its own.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(f.Button2->isEnabled());
}

TEST(Form1, FocusFollowsTheChoices)
{
    FakeTool tool;
    qputenv("FAKE_PIC32PROG_MODE", "hang");
    FormUnderTest s;
    Form1& f = s.form;
    f.show();
    f.activateWindow();
    // A widget only reports focus in the active window, so the checks below mean nothing until
    // this holds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Picking a port passes the focus to "select file", picking a baud rate to "flash NANO".
    f.ComboBox1Change();
    EXPECT_TRUE(f.Button1->hasFocus());
    f.ComboBox2Change();
    EXPECT_TRUE(f.Button3->hasFocus());
    f.Memo1->setFocus();
    EXPECT_TRUE(f.Memo1->hasFocus());  // nothing runs: the pane may be read

    QSignalSpy spy(&f, &Form1::jobFinished);
    f.Button3->click();
    QTRY_VERIFY_WITH_TIMEOUT(tool.pid() > 0, 5000);
    f.ComboBox1->setFocus();
    f.Memo1->setFocus();
    EXPECT_TRUE(f.Button4->hasFocus());  // during a run it moves to halt
    // Ends the hanging tool and waits for it, so the run is over before the form is destroyed.
    f.Button4Click();
    ASSERT_TRUE(spy.wait(5000));
}

TEST(Form1, ClosingTheWindowEndsTheTool)
{
    FakeTool tool;
    qputenv("FAKE_PIC32PROG_MODE", "hang");
    FormUnderTest s;
    Form1& f = s.form;
    f.show();
    f.Button3->click();
    QTRY_VERIFY_WITH_TIMEOUT(tool.pid() > 0, 5000);
    const qint64 pid = tool.pid();
    // No event loop runs between this call and the checks below, so close() itself has to wait
    // until the tool is gone.
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.isRunning());
    EXPECT_TRUE(processGone(pid));
}

TEST(Form1, DestroyingTheWindowEndsTheTool)
{
    FakeTool tool;
    qputenv("FAKE_PIC32PROG_MODE", "hang");
    // Lives outside the block, because the process is looked up after the form that started it has
    // been destroyed.
    qint64 pid = 0;
    {
        FormUnderTest s;
        s.form.Button3->click();
        QTRY_VERIFY_WITH_TIMEOUT(tool.pid() > 0, 5000);
        pid = tool.pid();
    }
    EXPECT_TRUE(processGone(pid));
}

TEST(Form1, DoubleClickShowsTheAboutMessage)
{
    FormUnderTest s;
    pf::ui::ScopedMsgResponder boxes;
    // The panels' signals are emitted directly, without mouse events. Together with the form's own
    // handler that makes three ways to the message, hence three requests.
    emit s.form.Panel1->doubleClicked();
    emit s.form.Panel2->doubleClicked();
    s.form.FormDblClick();
    ASSERT_EQ(boxes.requests().size(), 3u);
    EXPECT_TRUE(boxes.requests()[0].text.startsWith("Flashdeck "));
}

TEST(Form1, Screenshot)
{
    FakeTool tool;
    FormUnderTest s;
    Form1& f = s.form;
    s.chooseFile("/tmp/blinky_pic32mx250.hex");
    // grab() paints the form into a pixmap without showing it on a screen.
    const QImage start = f.grab().toImage();
    ASSERT_TRUE(s.runJob(f.Button2));
    const QImage done = f.grab().toImage();
    EXPECT_EQ(done.size(), QSize(625, 276));
    // The status panel turned lime.
    EXPECT_EQ(done.pixelColor(f.Panel1->geometry().center() + QPoint(80, 0)), kLime);
    EXPECT_GT(bt_test::differingPixels(start, done, 0), 1000);
    // Kept in the build tree for a look.
    start.save(QStringLiteral(BT_BIN_DIR "/../flashdeck_window_start.png"));
    done.save(QStringLiteral(BT_BIN_DIR "/../flashdeck_window_pass.png"));
}

}  // namespace
