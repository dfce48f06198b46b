/*
 * Shows the command log in a fixed-size window and switches collecting on and off with its own
 * visibility. showEvent sets the log's visible flag and hideEvent clears it, so CommandLog::add
 * drops entries while the window is hidden. refresh compares generations and rebuilds the text
 * only after a change, which makes it cheap to call repeatedly.
 */
#include "vistel/command_log_window.h"

#include "platform/ui/window_placement.h"
#include "vistel/command_log.h"
#include "vistel/status_line.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vistel {

CommandLogWindow::CommandLogWindow(CommandLog& log, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), log_(log)
{
    setWindowTitle(QStringLiteral("VT and GFX  Commands"));
    const QFont courier = statusFont();
    status_ = new QLabel(this);
    status_->setFont(courier);
    // 241 pixels wide, or as wide as the title bar needs (below).
    status_->setMinimumWidth(241);
    lines_ = new QPlainTextEdit(this);
    lines_->setReadOnly(true);
    lines_->setMinimumWidth(241);
    lines_->setFixedHeight(137);
    lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lines_->setFont(courier);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(status_);
    layout->addWidget(lines_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    pf::ui::WidenToTitle(*this);
}

void CommandLogWindow::refresh()
{
    // shown_ starts at the largest 64-bit value and a log's generation at 0, so the first call
    // fills the view even when the log is empty.
    if (shown_ == log_.generation())
        return;
    shown_ = log_.generation();
    lines_->setPlainText(log_.text());
    // The maximum is read after setPlainText, since it depends on the new text.
    lines_->verticalScrollBar()->setValue(lines_->verticalScrollBar()->maximum());
}

void CommandLogWindow::showEvent(QShowEvent* e)
{
    if (!placed_) {
        // The first time centred on the screen; afterwards where the user left it.
        placed_ = true;
        // The size must be settled first, as the centring below uses the frame's dimensions.
        adjustSize();
        if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    log_.visible = true;
    refresh();
    QWidget::showEvent(e);
}

void CommandLogWindow::hideEvent(QHideEvent* e)
{
    log_.visible = false;
    QWidget::hideEvent(e);
}

}  // namespace vistel
