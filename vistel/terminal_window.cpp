/*
 * Ties the terminal, the serial connection and the widgets together on the UI thread, driven by
 * three timers. The status tick reads the port into the ring and repaints, the drain tick runs the
 * ring through the parsers or shows a pending error, and the paste tick sends queued text. Keys
 * and mouse go the other way, to the port when online, while typed characters are echoed locally
 * when offline. Dialogs are reached through replaceable function members. The copy view takes over
 * the keyboard while it is open.
 */
#include "vistel/terminal_window.h"

#include "platform/read_file.h"
#include "platform/ui/message_box.h"
#include "vistel/codepage.h"
#include "vistel/command_log_window.h"
#include "vistel/connect_dialog.h"
#include "vistel/key_codes.h"
#include "vistel/screen_view.h"
#include "vistel/serial_connection.h"
#include "vistel/settings.h"
#include "vistel/status_line.h"
#include "vistel/terminal.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace vistel {

const QString TerminalWindow::Caption = QStringLiteral("Zoridedir ID Azirodoz");
const QString TerminalWindow::BuildText = QStringLiteral("(build: 5-dec-2017)");

namespace {

const QString kProgram = QStringLiteral("Vistel");
const QString kFileFilter = QStringLiteral("Text Files (*.TXT *.txt);;Basic Files (*.BAS *.bas);;All Files (*)");

// `left` is the x position in pixels. The caption is also a sample text: the label is sized to it
// once, so it should be as wide as the texts that follow. A null hint means no tooltip.
struct LabelSpec {
    int left;
    const char* caption;
    const char* hint;
};

// The built-in font's sizes in the menu.
constexpr int kFixedSizes[3] = {9, 12, 14};

// The order matters, because the constructor and statusTick address the labels by these indexes.
constexpr LabelSpec kLabels[8] = {
    {0, "00  row=01  col=01  key=00", "last character sent to screen"},
    {196, "00000", "time since last character received from serial port"},
    {245, "00000", "time since last keypress"},
    {294, "00%", "%age of serial ring buffer in use"},
    {336, "online", "online/offline status"},
    {413, "logging", "logging to file status"},
    {490, "[000000]", "number of characters queued in paste buffer"},
    {574, "(00,00)", nullptr},
};

// Called from statusTick every 15 ms, so it returns early when the colour is already set and
// spares the label a palette change and repaint.
void setBackground(QLabel* label, const QColor& colour)
{
    QPalette pal = label->palette();
    if (pal.color(QPalette::Window) == colour && label->autoFillBackground())
        return;
    pal.setColor(QPalette::Window, colour);
    label->setPalette(pal);
    label->setAutoFillBackground(true);
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

// The connection's texts break lines with CR; a message box wants LF.
QString boxText(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Shared by keyReleaseEvent and eventFilter, so that the copy view closes on the same keys
// whichever widget has the focus.
bool closesCopyView(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape;
}

}  // namespace

// Entries that updateMenu shows, hides or checks later. The menus own the actions; these pointers
// are null until buildMenu has run.
struct TerminalWindow::Actions {
    QAction* connect = nullptr;
    QAction* disconnect = nullptr;
    QAction* logStart = nullptr;
    QAction* logStop = nullptr;
    QMenu* pasteMenu = nullptr;
    QAction* paste = nullptr;
    QAction* pasteCancel = nullptr;
    QAction* font[3] = {};
    QAction* fontManual = nullptr;
    QAction* colour[7] = {};
    QAction* dim[3] = {};
};

TerminalWindow::TerminalWindow(QWidget* parent) : QWidget(parent), act_(std::make_unique<Actions>())
{
    setWindowTitle(Caption);
    setWindowIconText(kProgram);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is down, and the mouse cell label
    // would stand still.
    setMouseTracking(true);

    // Construction order counts: the connection keeps a reference to the clock, and the terminal
    // gets both the connection and the clock.
    clock_ = std::make_unique<SteadyClock>();
    connection_ = std::make_unique<SerialConnection>(*clock_);
    connection_->onOpenFailed = [this](const QString& text) { showError(text); };
    connection_->onStepFailed = [this](const QString& text) {
        // Whatever comes back other than Retry or Ignore counts as Abort.
        switch (pf::ui::ask(this, kProgram, boxText(text), pf::ui::Abort | pf::ui::Retry | pf::ui::Ignore, pf::ui::Abort,
                            pf::ui::MsgIcon::Warning)) {
        case pf::ui::Retry: return SerialConnection::StepAnswer::Retry;
        case pf::ui::Ignore: return SerialConnection::StepAnswer::Ignore;
        default: return SerialConnection::StepAnswer::Abort;
        }
    };

    // The settings come first: they choose the font the layers are built with.
    TerminalSettings settings;
    readSettings(settings);
    terminal_ = std::make_unique<Terminal>(*connection_, *clock_, CellFont::create(settings.font));
    CellScreen& screen = terminal_->screen();
    // Both are set: defaultFg is the remembered choice, fgIndex the colour in use now.
    screen.defaultFg = settings.defaultFg;
    screen.fgIndex = settings.defaultFg;
    screen.dimOption = settings.dimOption;
    terminal_->onBell = [] { QApplication::beep(); };

    const QFont courier = statusFont();
    for (int i = 0; i < 8; ++i) {
        auto* l = new QLabel(QString::fromLatin1(kLabels[i].caption), this);
        l->setFont(courier);
        l->setAlignment(Qt::AlignCenter);
        if (kLabels[i].hint)
            l->setToolTip(QString::fromLatin1(kLabels[i].hint));
        // Mouse events over a label go on to the window, so the position is followed there too.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Sized once from the sample caption; statusTick changes the text but not the geometry.
        l->adjustSize();
        l->move(kLabels[i].left, 0);
        labels_[i] = l;
    }
    setBackground(labels_[4], QColor(0, 255, 0));
    setBackground(labels_[5], QColor(255, 255, 0));
    setBackground(labels_[6], QColor(0, 255, 255));
    // These depend on connection, logging or paste, and statusTick shows them when their state
    // calls for it.
    for (int i : {1, 2, 4, 5, 6})
        labels_[i]->hide();

    view_ = new ScreenView(*terminal_, this);

    memo_ = new QTextEdit(this);
    memo_->setReadOnly(true);
    memo_->setAcceptRichText(false);
    memo_->setFrameShape(QFrame::NoFrame);
    memo_->setLineWrapMode(QTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo_->document()->setDocumentMargin(0);
    memo_->setToolTip(QStringLiteral("Select the text you want to copy using the mouse,\n"
                                     "then press control-C to copy it to the clipboard.\n"
                                     "When finished, press ENTER to exit this view."));
    QPalette pal = memo_->palette();
    pal.setColor(QPalette::Base, QColor(192, 192, 192));
    pal.setColor(QPalette::Text, Qt::black);
    memo_->setPalette(pal);
    // While the copy view is open the memo has the focus and gets the key events, so the closing
    // keys must be caught by a filter.
    memo_->installEventFilter(this);
    memo_->setEnabled(false);
    memo_->hide();
    view_->raise();

    logWindow_ = new CommandLogWindow(terminal_->commandLog(), this);
    // buildMenu ends in updateMenu, which reads the connection and the terminal; layoutLayers
    // needs the labels, the view and the memo. All of them must exist by now.
    buildMenu();
    layoutLayers();

    // Starting from the present makes the elapsed times count from the window's creation instead
    // of showing the raw clock value.
    connection_->lastRxTime = connection_->lastTxTime = connection_->lastCmdTime = clock_->now();

    portLister = &SerialConnection::readPortList;
    // `text` is both the proposal and the result, and stays unchanged when the user cancels.
    // askConnect and askFont follow the same rule.
    askText = [this](const QString& title, const QString& prompt, QString& text) {
        bool ok = false;
        const QString answer = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, text, &ok);
        if (ok)
            text = answer;
        return ok;
    };
    askConnect = [this](const QStringList& ports, QString& text) {
        QString port, baud;
        // A stored text without a usable rate opens the dialog at 38400.
        splitConnectText(text, port, baud);
        ConnectDialog dlg(ports, port, baud, this);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        text = dlg.text();
        return true;
    };
    askSaveFile = [this] {
        QFileDialog dlg(this, QString(), programFolder(), kFileFilter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("txt"));
        // An empty path stands for a cancelled dialog, here and in askOpenFile.
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };
    askOpenFile = [this] {
        QFileDialog dlg(this, QString(), programFolder(), kFileFilter);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setDefaultSuffix(QStringLiteral("txt"));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };
    askFont = [this](QFont& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, this);
        if (ok)
            font = chosen;
        return ok;
    };

    // Draining gets up to 30 ms of every 45 ms, which leaves time for painting and input. The
    // third interval is just a start value, as pasteTick adjusts it.
    timer1_.setInterval(15);
    timer2_.setInterval(45);
    timer3_.setInterval(100);
    connect(&timer1_, &QTimer::timeout, this, &TerminalWindow::statusTick);
    connect(&timer2_, &QTimer::timeout, this, &TerminalWindow::drainTick);
    connect(&timer3_, &QTimer::timeout, this, &TerminalWindow::pasteTick);
    timer1_.start();
    timer2_.start();
    timer3_.start();
    // Fills the labels and the caption at once instead of after the first interval.
    statusTick();
}

TerminalWindow::~TerminalWindow()
{
    // The timers stop first, so no tick can start on a connection that is being shut down. The
    // calls below repeat what closeEvent does, for a window destroyed without being closed.
    timer1_.stop();
    timer2_.stop();
    timer3_.stop();
    connection_->stopWatch();
    connection_->disconnectPort();
    terminal_->textLog().stop();
}

QWidget* TerminalWindow::screenView() const
{
    return view_;
}

QImage TerminalWindow::layersImage() const
{
    // Refreshed first, so the image includes changes made since the last status tick.
    view_->refresh();
    return view_->frame();
}

// Places the layers below the status line and fixes the window's size. It has to run again after
// each font change, since the sizes come from the current cell size.
void TerminalWindow::layoutLayers()
{
    const int top = labels_[0]->height() + 2;
    view_->refresh();
    view_->move(0, top);
    const CellScreen& s = terminal_->screen();
    memo_->setGeometry(0, top, s.pixelWidth(), s.pixelHeight());
    memo_->setFont(gridTextFont(s.font()));
    int width = s.pixelWidth();
    // QRect::right() is left + width - 1, hence the + 1: a label at 574 that is 60 wide has
    // right() 633 and needs 634 pixels. The wider of grid and labels decides.
    for (QLabel* l : labels_)
        width = std::max(width, l->geometry().right() + 1);
    setFixedSize(width, top + s.pixelHeight());
}

void TerminalWindow::buildMenu()
{
    menu_ = new QMenu(this);
    Actions& a = *act_;
    a.connect = menu_->addAction(QStringLiteral("CONNECT"), this,
                                 [this] { connectCommand(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    a.connect->setStatusTip(QStringLiteral("connect to remote system"));
    a.connect->setToolTip(QStringLiteral("connect to remote system"));
    a.disconnect = menu_->addAction(QStringLiteral("DISCONNECT"), this, [this] { connectCommand(false); });
    a.logStart = menu_->addAction(QStringLiteral("LOG to file"), this, &TerminalWindow::toggleLogging);
    a.logStop = menu_->addAction(QStringLiteral("STOP logging"), this, &TerminalWindow::toggleLogging);
    a.pasteMenu = menu_->addMenu(QStringLiteral("paste"));
    a.paste = a.pasteMenu->menuAction();
    a.pasteMenu->addAction(QStringLiteral("from clipboard"), this, &TerminalWindow::pasteFromClipboard);
    a.pasteMenu->addAction(QStringLiteral("from text file"), this, &TerminalWindow::pasteFromFile);
    a.pasteCancel = menu_->addAction(QStringLiteral("CANCEL paste"), this, &TerminalWindow::cancelPaste);
    menu_->addSeparator();

    QMenu* font = menu_->addMenu(QStringLiteral("display font"));
    const char* fontNames[3] = {"Terminal   9pt  (640 x 288)", "Terminal 12pt  (960 x 384)", "Terminal 14pt  (800 x 432)"};
    auto* fontGroup = new QActionGroup(this);
    for (int i = 0; i < 3; ++i) {
        // The size is captured by value because `i` is gone by the time the entry is chosen.
        a.font[i] = font->addAction(QString::fromLatin1(fontNames[i]), this,
                                    [this, size = kFixedSizes[i]] { chooseFixedFont(size); });
        a.font[i]->setCheckable(true);
        fontGroup->addAction(a.font[i]);
    }
    // Lets the group have no checked entry, which is the case with a manual font.
    fontGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    a.fontManual = font->addAction(QStringLiteral("manual"), this, &TerminalWindow::chooseManualFont);

    QMenu* colour = menu_->addMenu(QStringLiteral("font colour"));
    const char* colours[7] = {"Red", "Green", "Yellow", "Blue", "Magenta", "Cyan", "WHITE"};
    auto* colourGroup = new QActionGroup(this);
    for (int i = 0; i < 7; ++i) {
        // Colour indexes run from 1 to 7, so Red is 1 and WHITE is 7, the range readSettings
        // accepts.
        a.colour[i] = colour->addAction(QString::fromLatin1(colours[i]), this, [this, i] { chooseColour(i + 1); });
        a.colour[i]->setCheckable(true);
        colourGroup->addAction(a.colour[i]);
    }
    QMenu* dim = menu_->addMenu(QStringLiteral("dimmable text"));
    const char* dims[3] = {"enabled", "bright #1", "bright #2"};
    auto* dimGroup = new QActionGroup(this);
    for (int i = 0; i < 3; ++i) {
        a.dim[i] = dim->addAction(QString::fromLatin1(dims[i]), this, [this, i] { chooseDim(i); });
        a.dim[i]->setCheckable(true);
        dimGroup->addAction(a.dim[i]);
    }
    QMenu* clear = menu_->addMenu(QStringLiteral("clear"));
    clear->addAction(QStringLiteral("GFX layer"), this, &TerminalWindow::clearGraphics);
    clear->addAction(QStringLiteral("text layer"), this, &TerminalWindow::clearText);
    clear->addAction(QStringLiteral("ring buffer"), this, &TerminalWindow::clearRing);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("select and copy"), this, &TerminalWindow::showCopyView);
    menu_->addAction(QStringLiteral("command window"), this, &TerminalWindow::showCommandWindow);
    // State can change without the menu, for example when the connection drops, so it is read anew
    // at each opening.
    connect(menu_, &QMenu::aboutToShow, this, &TerminalWindow::updateMenu);
    updateMenu();
}

void TerminalWindow::updateMenu()
{
    Actions& a = *act_;
    const int state = connection_->connState();
    a.connect->setVisible(state == Offline);
    a.disconnect->setVisible(state != Offline);
    // While the connection is being checked it is neither Offline nor Online: DISCONNECT is then
    // visible but greyed out.
    a.disconnect->setEnabled(state == Online);
    const bool logging = terminal_->textLog().logging();
    a.logStart->setVisible(!logging);
    a.logStop->setVisible(logging);
    const bool pasting = terminal_->paste().running();
    a.paste->setVisible(!pasting);
    a.pasteCancel->setVisible(pasting);
    const CellFontSpec& f = terminal_->screen().font().spec();
    // A manual font has autoSize false, so none of the three is checked even if its point size is
    // 9, 12 or 14.
    for (int i = 0; i < 3; ++i)
        a.font[i]->setChecked(f.autoSize && f.pointSize == kFixedSizes[i]);
    for (int i = 0; i < 7; ++i)
        a.colour[i]->setChecked(terminal_->screen().defaultFg == i + 1);
    for (int i = 0; i < 3; ++i)
        a.dim[i]->setChecked(terminal_->screen().dimOption == i);
}

void TerminalWindow::showError(const QString& text)
{
    pf::ui::showMessage(this, kProgram, boxText(text), pf::ui::MsgIcon::Error);
}

// ---- connection -----------------------------------------------------------

bool TerminalWindow::showConnectDialog(QString& text)
{
    const QStringList ports = portLister();
    // Having no ports gives the same result as cancelling, which ends the loop in connectCommand.
    if (ports.isEmpty()) {
        pf::ui::showMessage(this, kProgram, QStringLiteral("No Serial Ports Found"), pf::ui::MsgIcon::Information);
        return false;
    }
    return askConnect(ports, text);
}

// One command for both directions: online it disconnects, otherwise it asks for a port until the
// connection stands or the user gives up.
void TerminalWindow::connectCommand(bool shift)
{
    QString text = readCommPort();
    if (connection_->connState() == Online) {
        connection_->disconnectPort();
        return;
    }
    // After a failed attempt the question comes back with the text just entered, so that it can be
    // corrected.
    for (;;) {
        const bool ok = shift ? askText(QStringLiteral("CONNECT"), QStringLiteral("enter <port>:<baud>"), text)
                              : showConnectDialog(text);
        if (!ok)
            return;
        // "COM3:9600" opens COM3 with "baud=9600 parity=n data=8 stop=1". A text without a colon
        // opens nothing and is asked for again.
        const int colon = int(text.indexOf(QLatin1Char(':')));
        if (colon >= 0) {
            connection_->openPort(text.left(colon),
                                  QStringLiteral("baud=") + text.mid(colon + 1) + QStringLiteral(" parity=n data=8 stop=1"));
            if (connection_->connState() == Online) {
                // Stored after success only, so a mistyped port does not replace the last one that
                // worked.
                writeCommPort(text);
                return;
            }
        }
    }
}

// ---- menu commands --------------------------------------------------------

void TerminalWindow::toggleLogging()
{
    // Serves both menu entries; the current logging state decides which way it goes.
    TextLog& log = terminal_->textLog();
    if (log.logging()) {
        log.stop();
        return;
    }
    const QString path = askSaveFile();
    if (!path.isEmpty())
        log.start(path);
}

QByteArray TerminalWindow::toDeviceBytes(const QString& text) const
{
    const int charset = terminal_->screen().font().spec().charset;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        // A character the font's character set lacks is sent as '?', so the result has one byte
        // for each UTF-16 unit of the text.
        const int b = unicodeToByte(c, charset);
        bytes.append(b < 0 ? '?' : char(b));
    }
    return bytes;
}

void TerminalWindow::pasteFromClipboard()
{
    const QClipboard* clip = QGuiApplication::clipboard();
    const QString text = clip ? clip->text() : QString();
    if (!text.isEmpty())
        terminal_->paste().start(toDeviceBytes(text));
}

void TerminalWindow::pasteFromFile()
{
    const QString path = askOpenFile();
    if (path.isEmpty())
        return;
    // A file that cannot be read whole is not sent at all.
    QByteArray data;
    QString why;
    // `why` is not shown to the user; the paste just does not start.
    if (!pf::readWholeFile(path, data, why))
        return;
    // File content is taken as bytes and does not pass through toDeviceBytes, unlike clipboard
    // text.
    terminal_->paste().start(Paste::fileLines(data));
}

void TerminalWindow::cancelPaste()
{
    terminal_->paste().cancel();
}

// The order is fixed: the terminal takes the font first, because layoutLayers reads the new cell
// and pixel sizes from it. The choice is stored last.
void TerminalWindow::applyFont(const CellFontSpec& spec)
{
    terminal_->setFont(CellFont::create(spec));
    layoutLayers();
    writeFontSettings(spec);
}

void TerminalWindow::chooseFixedFont(int pointSize)
{
    // The `true` marks an automatic font, so it is stored as its point size with FontInfo "auto".
    applyFont(CellFontSpec{QStringLiteral("Terminal"), kOemCharset, pointSize, true, 8});
}

// Asks for font, cell width and code page in turn and works on a copy of the current description.
// Cancelling one of the questions leaves the terminal and the stored settings as they were.
void TerminalWindow::chooseManualFont()
{
    CellFontSpec spec = terminal_->screen().font().spec();
    QFont font = spec.isBuiltIn() ? terminal_->screen().font().textFont() : QFont(spec.name, spec.pointSize);
    if (!askFont(font))
        return;
    QString width = QString::number(terminal_->screen().cellWidth());
    if (!askText(QStringLiteral("CELL WIDTH"), QStringLiteral("enter cell width (0=auto, or 8..32)"), width))
        return;
    const pf::ui::MsgButton oem = pf::ui::ask(this, kProgram, QStringLiteral("force codepage 437 (OEM/DOS) ?"),
                                              pf::ui::Yes | pf::ui::No | pf::ui::Cancel, pf::ui::Yes);
    if (oem == pf::ui::Cancel)
        return;
    bool ok = false;
    // Text that is no number ends the command without a change. The sign is dropped afterwards, so
    // -10 counts as 10.
    int w = width.trimmed().toInt(&ok);
    if (!ok)
        return;
    w = std::abs(w);
    if (w == 0 || (w >= 8 && w <= 32)) {
        spec.name = font.family();
        // QFont::pointSize() is -1 for a font set in pixels. The size is then converted at 96 dpi,
        // so 16 pixels give 12 points. The lower bound of 1 matters because parseFontInfo refuses
        // a size of 0.
        spec.pointSize = font.pointSize() > 0 ? font.pointSize() : std::max(1, font.pixelSize() * 3 / 4);
        spec.charset = oem == pf::ui::Yes ? kOemCharset : kAnsiCharset;
        // Measuring uses the new name, size and character set, so it must follow their assignment.
        if (w == 0)
            w = CellFont::widestPrintable(spec);
        spec.autoSize = false;
        // The lower bound works on measured widths; a typed one is already at least 8 here.
        spec.cellWidth = std::max(w, 8);
    } else {
        // Any other width keeps the font; it is stored as a manual choice
        // and the layers are rebuilt all the same.
        spec.autoSize = false;
        spec.cellWidth = terminal_->screen().cellWidth();
    }
    applyFont(spec);
}

void TerminalWindow::chooseColour(int defaultFg)
{
    // Changing fgIndex as well makes the choice count for the next character, not just after a
    // reset of the attributes.
    terminal_->screen().defaultFg = defaultFg;
    terminal_->screen().fgIndex = defaultFg;
    writeDefaultFg(defaultFg);
}

void TerminalWindow::chooseDim(int option)
{
    terminal_->screen().dimOption = option;
    writeDimOption(option);
}

void TerminalWindow::clearGraphics()
{
    terminal_->gfx().clearAll();
}

void TerminalWindow::clearText()
{
    terminal_->screen().clearText();
}

void TerminalWindow::clearRing()
{
    terminal_->ring().clear();
}

// Copies the screen's characters into the memo laid over it. It is a snapshot: the terminal goes
// on running underneath, and text arriving later does not appear in the copy.
void TerminalWindow::showCopyView()
{
    const CellScreen& s = terminal_->screen();
    const QByteArray shadow = s.shadowText();
    const int charset = s.font().spec().charset;
    QStringList rows;
    for (int r = 0; r < CellScreen::Rows; ++r) {
        QString line;
        for (int c = 0; c < CellScreen::Cols; ++c) {
            // The shadow text is one run of bytes, row after row, with zero-based row and column.
            const uint8_t b = uint8_t(shadow[r * CellScreen::Cols + c]);
            // Control bytes become blanks so that the columns after them keep their place.
            line.append(b < 32 ? QChar(u' ') : byteToUnicode(b, charset));
        }
        // Without this, each copied line would carry blanks up to the last column.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        rows << line;
    }
    memo_->setFont(gridTextFont(s.font()));
    memo_->setPlainText(rows.join(QLatin1Char('\n')));
    // Each line one cell high, so that the text stands where the screen
    // showed it.
    QTextCursor all(memo_->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat rowHeight;
    rowHeight.setLineHeight(s.cellHeight(), QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(rowHeight);
    memo_->setEnabled(true);
    memo_->show();
    memo_->raise();
    memo_->setFocus();
    // From here the window ignores key presses, and the Enter or Escape keys close the view.
    copyViewShown_ = true;
}

void TerminalWindow::closeCopyView()
{
    copyViewShown_ = false;
    memo_->clear();
    memo_->setEnabled(false);
    memo_->hide();
    // The window needs the focus back, or typed keys would no longer reach keyPressEvent.
    setFocus();
}

void TerminalWindow::showCommandWindow()
{
    logWindow_->show();
    logWindow_->raise();
    logWindow_->activateWindow();
}

// ---- timers ---------------------------------------------------------------

void TerminalWindow::updateCaption()
{
    const int state = connection_->connState();
    // Runs at every status tick but acts on a change of state only.
    if (state == lastState_)
        return;
    lastState_ = state;
    // A check in progress matches neither branch, so the caption stays as it is until the outcome
    // is known.
    if (state == Offline) {
        setWindowTitle(Caption + QStringLiteral("   ") + BuildText);
        setWindowIconText(QStringLiteral("offline"));
        // Name and rate are forgotten after the connection is gone; the title for Online is built
        // from them, so they must last until then.
        connection_->clearPortInfo();
    } else if (state == Online) {
        const QString port = connection_->portName() + QLatin1Char(':') + QString::number(connection_->portBaud());
        setWindowTitle(port + QStringLiteral("   ") + Caption + QStringLiteral("   ") + BuildText);
        setWindowIconText(port);
    }
}

// Brings the labels, cursor and layers up to date, then reads the port. Bytes read here wait in
// the ring for drainTick, so their effect is seen at a later tick.
void TerminalWindow::statusTick()
{
    Terminal& t = *terminal_;
    CellScreen& s = t.screen();
    const uint32_t now = clock_->now();
    const int state = connection_->connState();

    // Blink: visible in the first half of each second, or when the cursor moved.
    const int phase = (now % 1000) < 500 ? 1 : 0;
    // At 12300 ms the remainder is 300 and the phase 1; at 12700 it is 700 and the phase 0.
    // cursorMoved is used up only at a change of phase, so a cursor that moved in the first half
    // stays visible through the second.
    if (phase != lastPhase_) {
        lastPhase_ = phase;
        cursorShown_ = phase == 1 || s.cursorMoved;
        s.cursorMoved = false;
    }
    updateCaption();

    labels_[0]->setText(charStatusText(t.lastChar, s.cursorRow, s.cursorCol, t.lastKey));
    labels_[1]->setText(elapsedText(now - connection_->lastRxTime));
    labels_[2]->setText(elapsedText(now - connection_->lastTxTime));
    labels_[1]->setVisible(state > Offline);
    labels_[2]->setVisible(state > Offline);
    const int used = t.ring().used();
    labels_[3]->setText(ringText(used));
    setBackground(labels_[3], ringColour(used));
    labels_[4]->setVisible(state > Offline);
    labels_[5]->setVisible(t.textLog().logging());
    Paste& paste = t.paste();
    labels_[6]->setText(pasteText(paste.remaining()));
    // Cyan for 500 ms after lastCmdTime, then green.
    setBackground(labels_[6], now - connection_->lastCmdTime < 501 ? QColor(0, 255, 255) : QColor(0, 255, 0));
    labels_[6]->setVisible(paste.running());
    labels_[7]->setText(mouseCellText(t.mouseCol, t.mouseRow));

    view_->refresh();
    // While a wrap is pending cursorCol is one past the last column; the clamp shows the cursor on
    // the last cell instead.
    view_->setCursor(std::clamp(s.cursorCol, 1, int(CellScreen::Cols)), std::clamp(s.cursorRow, 1, int(CellScreen::Rows)),
                     cursorShown_);

    // A hidden log window is not refreshed, which saves the work at each tick.
    if (logWindow_->isVisible()) {
        logWindow_->statusLabel()->setText(
            modeText(s.fgIndex, s.bgIndex, s.scrollTop, s.scrollBottom, t.mouseReport, t.mouseEncoding));
        logWindow_->refresh();
    }

    t.readPort();
    // The 15 is the interval of timer1_ and has to change with it, or the length of the break goes
    // wrong.
    connection_->breakTick(15);
}

void TerminalWindow::drainTick()
{
    // A message box runs its own event loop, in which the timers go on firing. The flag keeps a
    // second box from opening on top; ticks during that time drain the ring, and a further error
    // waits until the box is closed.
    if (!showingError_ && connection_->hasErrorText()) {
        const QString text = connection_->takeErrorText();
        showingError_ = true;
        showError(text);
        showingError_ = false;
        return;
    }
    terminal_->drain(30);
}

void TerminalWindow::pasteTick()
{
    const int interval = terminal_->paste().tick(*connection_, *clock_);
    // Setting the interval of a running QTimer restarts it, so this is done only when the value
    // differs.
    if (timer3_.interval() != interval)
        timer3_.setInterval(interval);
}

// ---- keyboard and mouse ---------------------------------------------------

bool TerminalWindow::event(QEvent* e)
{
    // The window menu is not opened from the keyboard (Alt, F10).
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F10 || (k->modifiers() & Qt::AltModifier)) {
            // Accepting the override makes Qt deliver the key as an ordinary key event instead of
            // trying it as a shortcut.
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

bool TerminalWindow::focusNextPrevChild(bool)
{
    return false;  // TAB is a character here, not a focus move
}

// Sends prepared sequences while online and drops them otherwise. With `blockedByPaste` they are
// also dropped during a paste, so that they do not land in the middle of the pasted text.
void TerminalWindow::send(const QByteArray& bytes, bool blockedByPaste)
{
    if (bytes.isEmpty() || connection_->connState() != Online)
        return;
    if (blockedByPaste && terminal_->paste().running())
        return;
    connection_->writePort(bytes);
}

void TerminalWindow::typed(uint8_t byte)
{
    // Recorded before the tests below, so the status line shows a key even when it is not sent.
    terminal_->lastKey = byte;
    if (terminal_->paste().running())
        return;
    const int state = connection_->connState();
    if (state == Offline) {
        // The local echo goes straight to the character stage, so a typed ESC starts no sequence.
        // drain() has no part in it, hence the flush here.
        terminal_->putChar(byte);
        terminal_->textLog().flush();
    } else if (state == Online) {
        connection_->writePort(QByteArray(1, char(byte)));
    }
}

void TerminalWindow::keyPressEvent(QKeyEvent* e)
{
    if (copyViewShown_)
        return;
    // Tested before Alt, so editing keys are sent with or without it.
    const QByteArray editing = editingKeyBytes(e->key());
    if (!editing.isEmpty()) {
        send(editing, true);
        return;
    }
    if (e->modifiers() & Qt::AltModifier)
        return;  // Alt combinations are local commands, on release
    // Function keys are handled on release, in keyReleaseEvent.
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F35)
        return;
    const int control = controlKeyByte(e->key(), e->modifiers());
    if (control >= 0) {
        typed(uint8_t(control));
        return;
    }
    const QString text = e->text();
    if (text.isEmpty())
        return;
    // Takes the first UTF-16 unit. A character outside the character set is dropped, where a paste
    // would send '?'.
    const int b = unicodeToByte(text.at(0), terminal_->screen().font().spec().charset);
    if (b >= 0)
        typed(uint8_t(b));
}

void TerminalWindow::keyReleaseEvent(QKeyEvent* e)
{
    // Holding a key produces repeated releases; skipping them makes a function key send once and
    // an Alt command run once.
    if (e->isAutoRepeat())
        return;
    if (copyViewShown_) {
        // Closing on release rather than on press keeps a held Enter from repeating into the
        // terminal.
        if (closesCopyView(e))
            closeCopyView();
        return;
    }
    // Called for every released key; send() ignores the empty result of a key that has no bytes.
    send(functionKeyBytes(e->key(), e->modifiers() & Qt::ShiftModifier), true);
    if (!(e->modifiers() & Qt::AltModifier))
        return;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: terminal_->commandLog().addSeparator(); break;
    case Qt::Key_A: clearRing(); break;
    // Only resets the running time; the breakTick call in statusTick does the work.
    case Qt::Key_B: connection_->startBreak(); break;
    case Qt::Key_C: clearGraphics(); break;
    case Qt::Key_D: clearText(); break;
    case Qt::Key_P: pasteFromClipboard(); break;
    case Qt::Key_R: terminal_->reset(); break;
    case Qt::Key_Z: cancelPaste(); break;
    default: break;
    }
}

bool TerminalWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == memo_ && copyViewShown_ && e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!k->isAutoRepeat() && closesCopyView(k)) {
            closeCopyView();
            // The event is used up here, so the memo does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Turns a window position into a cell counted from 1. With the view at x = 0 and cells 8 wide, x =
// 20 gives 20 / 8 + 1 = 3.5, so column 3. The result is not limited to the grid; mouseCellText
// does that for the display.
void TerminalWindow::updateMouseCell(const QPointF& pos)
{
    const CellScreen& s = terminal_->screen();
    terminal_->mouseCol = int(std::trunc((pos.x() - view_->x()) / s.cellWidth() + 1));
    terminal_->mouseRow = int(std::trunc((pos.y() - view_->y()) / s.cellHeight() + 1));
}

void TerminalWindow::mouseMoveEvent(QMouseEvent* e)
{
    updateMouseCell(e->position());
}

void TerminalWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || connection_->connState() != Online || !terminal_->mouseReport
        || terminal_->paste().running())
        return;
    // The cell comes from the press itself, as no move need have come before it.
    updateMouseCell(e->position());
    connection_->writePort(mouseReportBytes(terminal_->mouseEncoding, terminal_->mouseCol, terminal_->mouseRow));
}

void TerminalWindow::wheelEvent(QWheelEvent* e)
{
    // One wheel event sends one cursor up or cursor down sequence, however large the delta. These
    // pass even during a paste, and a purely horizontal turn sends nothing.
    const int delta = e->angleDelta().y();
    if (delta > 0)
        send("\x1b[A", false);
    else if (delta < 0)
        send("\x1b[B", false);
}

void TerminalWindow::contextMenuEvent(QContextMenuEvent* e)
{
    if (copyViewShown_)
        return;
    menu_->popup(e->globalPos());
}

// Closing a QWidget normally just hides it, so the port, the log and the watch thread are ended
// here and not left to the destructor.
void TerminalWindow::closeEvent(QCloseEvent* e)
{
    connection_->disconnectPort();
    terminal_->textLog().stop();
    connection_->stopWatch();
    logWindow_->hide();
    e->accept();
}

}  // namespace vistel
