#pragma once
// The terminal window: status line, text and graphics layers with the
// blinking cursor, the popup menu with its commands, keyboard and mouse
// reporting, and the timers that drive reading, draining and pasting.
#include "vistel/port.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QAction;
class QTextEdit;

namespace vistel {

class CommandLogWindow;
class ScreenView;
class SerialConnection;
class Terminal;

class TerminalWindow : public QWidget {
    Q_OBJECT
public:
    static const QString Caption;     // "Zoridedir ID Azirodoz"
    static const QString BuildText;   // "(build: 5-dec-2017)"

    explicit TerminalWindow(QWidget* parent = nullptr);
    ~TerminalWindow() override;

    Terminal& terminal() { return *terminal_; }
    SerialConnection& connection() { return *connection_; }
    CommandLogWindow* commandWindow() const { return logWindow_; }
    QMenu* popupMenu() const { return menu_; }
    QLabel* statusLabel(int n) const { return labels_[n - 1]; }
    QTextEdit* copyView() const { return memo_; }
    QWidget* screenView() const;
    // The application title (the text of the window in the task bar).
    QString appTitle() const { return windowIconText(); }
    bool cursorShown() const { return cursorShown_; }
    // Text and graphics layers as the screen shows them, without the cursor.
    QImage layersImage() const;

    // Prompts, replaceable for tests.
    std::function<QStringList()> portLister;
    std::function<bool(const QString& title, const QString& prompt, QString& text)> askText;
    std::function<bool(const QStringList& ports, QString& text)> askConnect;
    std::function<QString()> askSaveFile;
    std::function<QString()> askOpenFile;
    std::function<bool(QFont& font)> askFont;

    // Menu commands.
    void connectCommand(bool shift);
    bool showConnectDialog(QString& text);
    void toggleLogging();
    void pasteFromClipboard();
    void pasteFromFile();
    void cancelPaste();
    void chooseFixedFont(int pointSize);
    void chooseManualFont();
    void chooseColour(int defaultFg);
    void chooseDim(int option);
    void clearGraphics();
    void clearText();
    void clearRing();
    void showCopyView();
    void closeCopyView();
    void showCommandWindow();
    // Brings the menu up to date with the state (before it opens).
    void updateMenu();

    // The timers' ticks (public so that tests can step them).
    void statusTick();
    void drainTick();
    void pasteTick();
    QTimer& statusTimer() { return timer1_; }
    QTimer& drainTimer() { return timer2_; }
    QTimer& pasteTimer() { return timer3_; }

protected:
    bool event(QEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenu();
    void layoutLayers();
    void applyFont(const struct CellFontSpec& spec);
    void typed(uint8_t byte);
    void send(const QByteArray& bytes, bool blockedByPaste);
    void updateMouseCell(const QPointF& pos);
    QByteArray toDeviceBytes(const QString& text) const;
    void updateCaption();
    void showError(const QString& text);

    std::unique_ptr<SteadyClock> clock_;
    std::unique_ptr<SerialConnection> connection_;
    std::unique_ptr<Terminal> terminal_;
    CommandLogWindow* logWindow_ = nullptr;
    ScreenView* view_ = nullptr;
    QLabel* labels_[8] = {};
    QTextEdit* memo_ = nullptr;
    QMenu* menu_ = nullptr;
    struct Actions;
    std::unique_ptr<Actions> act_;
    QTimer timer1_, timer2_, timer3_;
    int lastState_ = -1;
    int lastPhase_ = -1;
    bool cursorShown_ = true;
    bool copyViewShown_ = false;
    bool showingError_ = false;
};

}  // namespace vistel
