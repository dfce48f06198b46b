#include "platform/ui/window_placement.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace pf::ui {

namespace {

constexpr int MinUsableWidth = 200;
constexpr int MinUsableHeight = 150;

// Start and length of one axis fitted into [areaStart, areaStart + areaLength).
void FitAxis(int64_t& start, int64_t& length, int64_t areaStart, int64_t areaLength, int64_t minLength)
{
    length = std::clamp(length, std::min(minLength, areaLength), areaLength);
    start = std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

QRect FitWindowRect(int x, int y, int width, int height, const QRect& area)
{
    if (area.isEmpty())
        return QRect(x, y, std::max(width, 1), std::max(height, 1));
    int64_t left = x, top = y, w = width, h = height;
    FitAxis(left, w, area.x(), area.width(), MinUsableWidth);
    FitAxis(top, h, area.y(), area.height(), MinUsableHeight);
    return QRect(int(left), int(top), int(w), int(h));
}

void PlaceWindow(QWidget& window, int x, int y, int width, int height)
{
    const auto mid = [](int start, int length) {
        return int(std::clamp<int64_t>(int64_t(start) + length / 2, -(1 << 30), 1 << 30));
    };
    const QPoint centre(mid(x, width), mid(y, height));
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    window.setGeometry(FitWindowRect(x, y, width, height, area));
}

int TitleBarWidth(const QString& title, const QFont& titleFont)
{
    QFont bold = titleFont;
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // Title-bar buttons are about as wide as the bar is high: the window menu
    // and three buttons, and half a button of margin either side of the text.
    const int button = fm.height() + 10;
    return fm.horizontalAdvance(title) + 5 * button;
}

QFont TitleFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    const QFont app = QGuiApplication::font();
    if (QFontMetrics(font).height() < QFontMetrics(app).height())
        font = app;
    return font;
}

void WidenToTitle(QWidget& window)
{
    int needed = TitleBarWidth(window.windowTitle(), TitleFont());
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen)
        needed = std::min(needed, screen->availableGeometry().width());
    // A layout of fixed size sets the window's minimum from its items: a
    // strut across it carries the width.
    auto* box = qobject_cast<QBoxLayout*>(window.layout());
    if (box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
        const QMargins m = box->contentsMargins();
        box->addStrut(needed - m.left() - m.right());
    } else {
        window.setMinimumWidth(std::max(window.minimumWidth(), needed));
    }
}

}  // namespace pf::ui
