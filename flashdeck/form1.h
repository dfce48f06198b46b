#pragma once
// The one window of Flashdeck: choose port, hex file and baud rate, run
// pic32prog, watch its output and get a large pass/fail/halted result.
#include "flashdeck/command_line.h"
#include "flashdeck/memo_terminal.h"
#include "flashdeck/serial_ports.h"
#include "flashdeck/tool_runner.h"

#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace flashdeck {

// A panel that reports clicks and double clicks.
class ClickPanel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A drop-down list that tells before it drops down.
class DropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void droppingDown();
};

// Status codes of ShowStatus.
enum : int {
    kStatusReady = 1,
    kStatusRunning = 2,
    kStatusPass = 3,
    kStatusFail = 4,
    kStatusHalted = 5,
};

class Form1 : public QWidget {
    Q_OBJECT
public:
    // Asks for the hex file; returns an empty string when cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& startAt)>;
    // Returns the absolute path of the tool, or an empty string.
    using ToolLocator = std::function<QString()>;

    explicit Form1(QWidget* parent = nullptr);

    void setPortLister(SerialPortLister lister) { portLister_ = std::move(lister); }
    void setFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    void setToolLocator(ToolLocator locator) { toolLocator_ = std::move(locator); }

    // Entry i is the port of item i of the port list.
    const QStringList& portNames() const { return PortNames; }
    int selectedInterface() const { return SelectedInterface; }
    bool haltRequested() const { return runner_.haltRequested(); }
    bool isRunning() const { return running_; }
    const QString& hexFile() const { return hexFile_; }
    const MemoTerminal& terminal() const { return terminal_; }

    void FormCreate();
    void FormActivate();
    void ComboBox1DropDown();
    void ComboBox1Change();
    void ComboBox2Change();
    void Memo1Enter();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Panel3Click();
    void Panel4Click();
    void Panel5Click();
    void Panel6Click();
    void FormDblClick();

    void ListSerialPorts();
    void UpdateControls();
    void ShowStatus(int code);

    ClickPanel* Panel1 = nullptr;
    ClickPanel* Panel2 = nullptr;
    ClickPanel* Panel3 = nullptr;
    ClickPanel* Panel4 = nullptr;
    ClickPanel* Panel5 = nullptr;
    ClickPanel* Panel6 = nullptr;
    DropDownComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* CornerTL = nullptr;
    QWidget* CornerTR = nullptr;
    QWidget* CornerBL = nullptr;
    QWidget* CornerBR = nullptr;

signals:
    // A job has ended and its result is shown.
    void jobFinished(int exitCode);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void autoSizeToControls();
    void startJob(Job job);
    void runFinished(int exitCode);
    void showReceived(const QByteArray& block);
    void scrollMemoToEnd();
    void turnCursor();
    void chooseInterface(int selected, ClickPanel* panel);
    void setJobButtons();
    bool portChosen() const;
    QString chosenPort() const;
    bool fileChosen() const { return !hexFile_.isEmpty(); }

    QStringList PortNames;
    int SelectedInterface = kAsciiIcsp;
    bool running_ = false;
    QString hexFile_;
    MemoTerminal terminal_;
    ToolRunner runner_;
    Qt::CursorShape idleCursor_ = Qt::ArrowCursor;

    SerialPortLister portLister_;
    FileChooser fileChooser_;
    ToolLocator toolLocator_;
};

// The text the output pane shows before the first run.
QString bannerText();

}  // namespace flashdeck
