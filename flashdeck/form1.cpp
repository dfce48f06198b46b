/*
 * Builds the controls once, then lets the chosen port, the hex file, SelectedInterface and
 * running_ decide which buttons may be used. A flash button leads to startJob, which locks the job
 * buttons, composes the arguments and starts runner_. The runner's signals then drive the window:
 * polls turn the cursor, received blocks go through terminal_ into Memo1, and the end of the run
 * shows the result and frees the buttons. PortNames and the items of ComboBox1 are filled together
 * and must keep the same order, since the port is looked up by the item's index.
 */
#include "flashdeck/form1.h"

#include "flashdeck/memo_view.h"
#include "flashdeck/tool_locator.h"
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>

namespace flashdeck {

namespace {

const char* const kCaption = "PIC32PROG ascii ICSP graphical user interface";
const char* const kRelease = "1.0";

// Read from the Active group, so the colour is the same whether or not the window has the focus or
// the control is enabled.
QColor btnFaceColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor windowColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

// Shows on a child widget only if its autoFillBackground is on; createControls turns that on for
// each panel.
void setBackground(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

// A drop-down list shows the window colour while usable, else the button face.
void setListColour(QComboBox* box, const QColor& colour)
{
    // All three groups are set because a disabled list paints from the Disabled group. Button and
    // Base both get the colour, as styles differ in which of them they use for the closed list.
    QPalette pal = box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Button, colour);
        pal.setColor(group, QPalette::Base, colour);
    }
    box->setPalette(pal);
}

// The families are tried in order, so a system without Courier New still gets a fixed-pitch font,
// which the banner needs for its columns to line up. The size is in pixels to match the fixed
// pixel layout.
QFont courierNew(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                   QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

Qt::CursorShape nextBusyCursor(Qt::CursorShape shape)
{
    switch (shape) {
    case Qt::SizeBDiagCursor: return Qt::SizeHorCursor;
    case Qt::SizeHorCursor: return Qt::SizeFDiagCursor;
    case Qt::SizeFDiagCursor: return Qt::SizeVerCursor;
    default: return Qt::SizeBDiagCursor;
    }
}

QString chooseHexFileWithDialog(QWidget* parent, const QString& startAt)
{
    // The brackets in the pattern let .hex, .HEX and mixed case match where file names are
    // case-sensitive. A cancelled dialog gives an empty string, which Button1Click takes as "keep
    // the present file".
    return QFileDialog::getOpenFileName(parent, QString(), startAt,
                                        QStringLiteral("Hex files (*.[hH][eE][xX])"), nullptr,
                                        QFileDialog::HideNameFilterDetails);
}

}  // namespace

QString bannerText()
{
    static const char* const rows[] = {
        "######   ######   #####    #####    #####   ######   ######    #####    #####",
        "##   ##    ##    ##   ##  ##   ##  ##   ##  ##   ##  ##   ##  ##   ##  ##   ##",
        "##   ##    ##    ##            ##       ##  ##   ##  ##   ##  ##   ##  ##",
        "##   ##    ##    ##            ##      ##   ##   ##  ##   ##  ##   ##  ##",
        "######     ##    ##         ####      ##    ######   ######   ##   ##  ##  ###",
        "##         ##    ##            ##    ##     ##       ## ##    ##   ##  ##   ##",
        "##         ##    ##            ##   ##      ##       ##  ##   ##   ##  ##   ##",
        "##         ##    ##   ##  ##   ##  ##       ##       ##   ##  ##   ##  ##   ##",
        "##       ######   #####    #####   #######  ##       ##   ##   #####    #####",
    };
    QString s;
    for (const char* row : rows)
        s += QLatin1String(row) + QLatin1Char('\n');
    // No line break follows the rule, so the pane doesn't end in an empty line.
    s += QString(79, QLatin1Char('-'));
    return s;
}

// The widget pressed on keeps the mouse until release, so the release can lie outside it. Checking
// the position lets the user call off a click by dragging away before letting go.
void ClickPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

// The signal comes first so that a directly connected slot can refill the list before it is laid
// out and shown. Form1 uses this to look up the ports afresh.
void DropDownComboBox::showPopup()
{
    emit droppingDown();
    QComboBox::showPopup();
}

// The three function members get working defaults here and can be replaced through the setters.
// createControls must run before FormCreate, which moves and sets the controls. Ports are not
// listed yet; that waits until the window is activated.
Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      portLister_(&systemSerialPorts),
      fileChooser_(&chooseHexFileWithDialog),
      toolLocator_([] { return locateTool(); })
{
    createControls();
    FormCreate();
}

// Positions are fixed pixels in a layout that still has room for the interface row; FormCreate
// closes that gap. All the controls are children of the form, which deletes them.
void Form1::createControls()
{
    QFont font = QApplication::font();
    // A pixel size keeps the texts fitting the fixed control sizes at any font resolution.
    font.setPixelSize(11);
    setFont(font);

    auto panel = [this](int x, int y, int w, int h, const QString& text, const QString& hint) {
        auto* p = new ClickPanel(text, this);
        p->setGeometry(x, y, w, h);
        p->setAlignment(Qt::AlignCenter);
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setAutoFillBackground(true);
        p->setToolTip(hint);
        setBackground(p, btnFaceColour());
        return p;
    };
    Panel3 = panel(16, 10, 88, 25, QStringLiteral("ascii ICSP"), QStringLiteral("use attached ascii ICSP programmer"));
    Panel4 = panel(115, 10, 88, 25, QStringLiteral("USB HID"),
                   QStringLiteral("use attached PicKit2 (or other USB HID) programmer"));
    Panel5 = panel(214, 10, 88, 25, QStringLiteral("AN1388"), QStringLiteral("communicate with AN1388 bootloader"));
    Panel6 = panel(313, 10, 88, 25, QStringLiteral("STK500v2"), QStringLiteral("communicate with STK500v2 bootloader"));
    for (ClickPanel* p : {Panel3, Panel4, Panel5, Panel6})
        p->setCursor(Qt::PointingHandCursor);
    // Marks the ascii ICSP panel as chosen, in step with the initial SelectedInterface.
    setBackground(Panel3, Qt::yellow);

    ComboBox1 = new DropDownComboBox(this);
    ComboBox1->setGeometry(16, 46, 233, 21);
    ComboBox1->setToolTip(QStringLiteral("select serial port for attached programmer"));
    // The lists and the memo take focus by click only, which leaves the Tab key to the four
    // buttons in the order set below.
    ComboBox1->setFocusPolicy(Qt::ClickFocus);

    ComboBox2 = new QComboBox(this);
    ComboBox2->setGeometry(272, 46, 129, 21);
    ComboBox2->setToolTip(QStringLiteral("select arduino NANO bootloader baud rate"));
    ComboBox2->setFocusPolicy(Qt::ClickFocus);
    for (const BaudChoice& b : kBaudChoices)
        ComboBox2->addItem(QString::fromLatin1(b.itemText));

    auto button = [this](int x, int y, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(x, y, 81, 25);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button(16, 78, QStringLiteral("select file"), QStringLiteral("select hex file to be uploaded to PIC32 target"));
    Button2 = button(168, 78, QStringLiteral("flash PIC32"),
                     QStringLiteral("upload contents of selected hex file to PIC32 target"));
    Button3 = button(320, 78, QStringLiteral("flash NANO"),
                     QStringLiteral("flash ascii ICSP firmware to attached Arduino NANO programmer"));
    Button4 = button(320, 114, QStringLiteral("halt"), QStringLiteral("halt running instance of pic32prog"));
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);

    Panel2 = new ClickPanel(QStringLiteral("hex filename"), this);
    Panel2->setGeometry(16, 114, 233, 25);
    Panel2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel2->setIndent(4);
    Panel2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel2->setAutoFillBackground(true);
    setBackground(Panel2, windowColour());

    Panel1 = new ClickPanel(QStringLiteral("ready"), this);
    Panel1->setGeometry(424, 10, 185, 129);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    Panel1->setFont(courierNew(32, true));
    setBackground(Panel1, btnFaceColour());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(16, 150, 593, 153);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(courierNew(11, false));
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo1->setPlainText(bannerText());
    // Lets eventFilter see when the memo gains focus, without a subclass of its own.
    Memo1->installEventFilter(this);

    // Empty widgets that only widen the area autoSizeToControls measures, giving the window its
    // margins. The memo spans x 16 to 609 and the corners 0 to 625, so 16 pixels stay free on
    // either side.
    auto corner = [this](int x, int y) {
        auto* c = new QWidget(this);
        c->setGeometry(x, y, 17, 17);
        return c;
    };
    CornerTL = corner(0, 0);
    CornerTR = corner(608, 0);
    CornerBL = corner(0, 295);
    CornerBR = corner(608, 295);

    connect(Panel1, &ClickPanel::doubleClicked, this, &Form1::FormDblClick);
    connect(Panel2, &ClickPanel::doubleClicked, this, &Form1::FormDblClick);
    connect(Panel3, &ClickPanel::clicked, this, &Form1::Panel3Click);
    connect(Panel4, &ClickPanel::clicked, this, &Form1::Panel4Click);
    connect(Panel5, &ClickPanel::clicked, this, &Form1::Panel5Click);
    connect(Panel6, &ClickPanel::clicked, this, &Form1::Panel6Click);
    connect(ComboBox1, &DropDownComboBox::droppingDown, this, &Form1::ComboBox1DropDown);
    // activated is sent for a choice by the user, not for changes made in code. Refilling the list
    // in ListSerialPorts therefore doesn't run this handler and move the focus.
    connect(ComboBox1, &QComboBox::activated, this, &Form1::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &Form1::ComboBox2Change);
    connect(Button1, &QPushButton::clicked, this, &Form1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Form1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Form1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Form1::Button4Click);

    connect(&runner_, &ToolRunner::polled, this, &Form1::turnCursor);
    connect(&runner_, &ToolRunner::received, this, &Form1::showReceived);
    connect(&runner_, &ToolRunner::drained, this, &Form1::scrollMemoToEnd);
    connect(&runner_, &ToolRunner::finished, this, &Form1::runFinished);
}

void Form1::FormCreate()
{
    setWindowTitle(QString::fromLatin1(kCaption));
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kCaption));

    // The interface row stays hidden: the program works with the ascii ICSP
    // programmer. Its handlers remain in place should the row come back.
    for (ClickPanel* p : {Panel3, Panel4, Panel5, Panel6})
        p->hide();
    // Panel1 loses the height of the hidden row at its top while its bottom edge stays. With y at
    // 46 and 10, d is 36: the panel goes from y 10, height 129 to y 46, height 93. The top corners
    // move down by the same 36, or they would keep the empty strip in the window.
    const int d = ComboBox1->y() - Panel1->y();
    Panel1->setGeometry(Panel1->x(), Panel1->y() + d, Panel1->width(), Panel1->height() - d);
    CornerTL->move(CornerTL->x(), CornerTL->y() + d);
    CornerTR->move(CornerTR->x(), CornerTR->y() + d);
    autoSizeToControls();

    ComboBox2->setCurrentIndex(kDefaultBaudIndex);
    Button4->setEnabled(false);
    SelectedInterface = kAsciiIcsp;
    ShowStatus(kStatusReady);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Needs the final size, so it comes after autoSizeToControls.
        move(area.center() - rect().center());
    }
}

// The window takes the size of its visible controls, whose top-left one
// moves to the corner.
void Form1::autoSizeToControls()
{
    QRect bounds;
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        // isHidden is true for children hidden on purpose, not for those merely waiting for their
        // parent to be shown, so this works before the window appears. Here the union runs from
        // (0, 36) and measures 625 by 276.
        if (!w->isHidden())
            bounds = bounds.united(w->geometry());
    }
    // Hidden controls move along too and keep their place relative to the others.
    for (QWidget* w : children)
        w->move(w->pos() - bounds.topLeft());
    setFixedSize(bounds.size());
}

// Runs each time the window becomes active, so an adapter plugged in meanwhile is listed when the
// user comes back.
void Form1::FormActivate()
{
    ListSerialPorts();
    UpdateControls();
}

bool Form1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void Form1::ListSerialPorts()
{
    // Both lists are emptied and filled in step; an entry added to just one of them would make
    // chosenPort return the wrong port.
    PortNames.clear();
    ComboBox1->clear();
    for (const SerialPortEntry& e : portLister_()) {
        PortNames.append(e.port);
        ComboBox1->addItem(e.label);
    }
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
    // The chosen port may have gone or the first one appeared, which changes what can be flashed.
    // In a run the buttons must stay locked, and runFinished sets them later.
    if (!running_)
        setJobButtons();
}

// An empty list has the current index -1, which the lower bound catches.
bool Form1::portChosen() const
{
    const int i = ComboBox1->currentIndex();
    return i >= 0 && i < PortNames.size();
}

// With no port the empty string makes buildArguments leave out the device option.
QString Form1::chosenPort() const
{
    return portChosen() ? PortNames[ComboBox1->currentIndex()] : QString();
}

// Flashing the PIC32 needs a file, and a port unless the interface is USB HID. Flashing the Nano
// needs the ascii ICSP interface and a port, but no file. With one port listed and no file chosen,
// only Button3 is enabled.
void Form1::setJobButtons()
{
    const bool portNeeded = SelectedInterface != kUsbHid;
    Button2->setEnabled(fileChosen() && (!portNeeded || portChosen()));
    Button3->setEnabled(SelectedInterface == kAsciiIcsp && portChosen());
}

void Form1::UpdateControls()
{
    // During a run only halt may be used; the end of the run sets the
    // buttons again.
    if (!running_) {
        Button1->setEnabled(true);
        setJobButtons();
        Button4->setEnabled(false);
    }
    const bool portList = SelectedInterface != kUsbHid;
    const bool baudList = SelectedInterface == kAsciiIcsp;
    ComboBox1->setEnabled(portList);
    setListColour(ComboBox1, portList ? windowColour() : btnFaceColour());
    ComboBox2->setEnabled(baudList);
    setListColour(ComboBox2, baudList ? windowColour() : btnFaceColour());
}

void Form1::ShowStatus(int code)
{
    QString text;
    QColor colour;
    switch (code) {
    case kStatusReady: text = QStringLiteral("ready"); colour = btnFaceColour(); break;
    case kStatusRunning: text = QStringLiteral("running"); colour = btnFaceColour(); break;
    case kStatusPass: text = QStringLiteral("PASS"); colour = QColor(0, 255, 0); break;
    case kStatusFail: text = QStringLiteral("FAIL"); colour = QColor(255, 0, 0); break;
    case kStatusHalted: text = QStringLiteral("halted"); colour = QColor(255, 255, 0); break;
    // An unknown code leaves the panel as it was.
    default: return;
    }
    Panel1->setText(text);
    setBackground(Panel1, colour);
}

void Form1::ComboBox1DropDown()
{
    ListSerialPorts();
}

// Handing the focus on leads the user to the next step, choosing the file.
void Form1::ComboBox1Change()
{
    UpdateControls();
    if (Button1->isEnabled())
        Button1->setFocus();
}

void Form1::ComboBox2Change()
{
    if (Button3->isEnabled())
        Button3->setFocus();
}

// Button4 is enabled only during a run, so a click into the output then puts the keyboard on halt;
// otherwise the memo keeps the focus.
void Form1::Memo1Enter()
{
    if (Button4->isEnabled())
        Button4->setFocus();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && event->type() == QEvent::FocusIn)
        Memo1Enter();
    // The event is passed on, so the memo still handles its focus change.
    return QWidget::eventFilter(watched, event);
}

void Form1::Button1Click()
{
    // Starting at the last file opens its folder again.
    const QString startAt = hexFile_.isEmpty() ? QDir::currentPath() : hexFile_;
    const QString chosen = fileChooser_(this, startAt);
    if (!chosen.isEmpty()) {
        // Keeps the full path for the tool, while the panel shows the bare name. Cancelling skips
        // this, so the earlier choice stands.
        hexFile_ = QFileInfo(chosen).absoluteFilePath();
        Panel2->setText(QFileInfo(hexFile_).fileName());
    }
    UpdateControls();
}

void Form1::Button2Click()
{
    startJob(Job::FlashPic32);
}

void Form1::Button3Click()
{
    startJob(Job::FlashNano);
}

void Form1::Button4Click()
{
    runner_.requestHalt();
}

// Both jobs share this path. All window state is set before the runner starts, so its signals find
// the form ready for them.
void Form1::startJob(Job job)
{
    if (running_)
        return;
    running_ = true;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    Button4->setEnabled(true);
    ShowStatus(kStatusRunning);

    // Every setting is passed for either job; buildArguments drops what doesn't apply, such as the
    // hex file for the Nano or the baud rate for the PIC32. Later changes to the lists don't
    // affect this run.
    const QStringList args = buildArguments(job, SelectedInterface, chosenPort(), hexFile_, ComboBox2->currentIndex());
    terminal_.clear();
    Memo1->clear();
    // Must be saved before the first poll turns the cursor, as runFinished puts this shape back.
    idleCursor_ = Memo1->viewport()->cursor().shape();
    runner_.start(toolLocator_(), args);
}

void Form1::turnCursor()
{
    Memo1->viewport()->setCursor(nextBusyCursor(Memo1->viewport()->cursor().shape()));
}

void Form1::showReceived(const QByteArray& block)
{
    // Painting is held back while the text changes, so the pane doesn't flicker through
    // half-updated states.
    Memo1->setUpdatesEnabled(false);
    terminal_.feed(block);
    syncMemo(terminal_, Memo1);
    Memo1->setUpdatesEnabled(true);
}

// Shows the last line at the bottom of the pane, as a terminal does.
void Form1::scrollMemoToEnd()
{
    Memo1->moveCursor(QTextCursor::End);
    Memo1->ensureCursorVisible();
}

void Form1::runFinished(int exitCode)
{
    Memo1->viewport()->setCursor(idleCursor_);
    // Must be cleared before UpdateControls, which leaves the buttons locked while it is set.
    running_ = false;
    // A halt outranks the exit code: a tool ending with 1 shows "halted" if the user stopped it
    // and "FAIL" if not. Only 0 without a halt shows "PASS".
    const bool halted = runner_.haltRequested();
    ShowStatus(halted ? kStatusHalted : exitCode != 0 ? kStatusFail : kStatusPass);
    UpdateControls();
    if (exitCode == ToolRunner::kNotStarted && !halted) {
        // Say why in the pane; the message itself stays short.
        terminal_.feed(runner_.failureReason().toUtf8());
        syncMemo(terminal_, Memo1);
        pf::ui::showMessage(this, QString::fromLatin1(kCaption), QStringLiteral("failure to launch: pic32prog.exe"),
                            pf::ui::MsgIcon::None);
    }
    // Sent last, when status, buttons and output are already up to date for the receiver.
    emit jobFinished(exitCode);
}

// Ignored during a run, so the marked panel keeps matching the interface the running tool was
// given. Otherwise the choice also resets the status, since an old PASS or FAIL belongs to the
// previous interface.
void Form1::chooseInterface(int selected, ClickPanel* panel)
{
    if (Button4->isEnabled() || running_)
        return;
    for (ClickPanel* p : {Panel3, Panel4, Panel5, Panel6})
        setBackground(p, p == panel ? QColor(Qt::yellow) : btnFaceColour());
    SelectedInterface = selected;
    UpdateControls();
    ShowStatus(kStatusReady);
}

void Form1::Panel3Click() { chooseInterface(kAsciiIcsp, Panel3); }
void Form1::Panel4Click() { chooseInterface(kUsbHid, Panel4); }
// The panels' order on screen is not the numeric order: AN1388 stands third but has the value 3,
// while STK500v2 stands fourth with 2. Passing the named constants keeps the pairs right.
void Form1::Panel5Click() { chooseInterface(kAn1388, Panel5); }
void Form1::Panel6Click() { chooseInterface(kStk500v2, Panel6); }

void Form1::FormDblClick()
{
    pf::ui::showMessage(this, QString::fromLatin1(kCaption),
                        QStringLiteral("Flashdeck %1\n\nA front-end for the pic32prog command-line programmer: "
                                       "writes a hex file into a PIC32, or the ascii ICSP firmware into an "
                                       "Arduino Nano.")
                            .arg(QLatin1String(kRelease)));
}

void Form1::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        FormDblClick();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Never leave the tool running behind a closed window.
    runner_.abort();
    running_ = false;
    event->accept();
}

}  // namespace flashdeck
