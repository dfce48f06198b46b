#pragma once
// TScrollBoxEx: the scroll box around a drawing view. It scrolls no child
// widgets: its content is a virtual area of Range pixels, and the owner paints
// the visible part itself (the view keeps its own pixels). On top of plain
// scrolling it offers
//  - smooth thumb tracking,
//  - a notification for every scroll-bar message (OnScroll),
//  - a say in whether the box takes a special key (arrows, page keys) or
//    leaves it to the window (OnWantSpecialKey; by default it takes none),
//  - a mode (WillsteZoom) in which arrow and page requests that do not come
//    from a held left mouse button (touchpad gestures, wheels over the bars)
//    become zoom commands instead of scrolling.
#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <functional>

class QScrollBar;
class QTimer;

namespace shared {

// The scroll-bar message codes.
enum TScrollCode : uint16_t {
    SB_LINEUP = 0,  // also line left
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

class TScrollBoxEx : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TScrollBoxEx(QWidget* parent = nullptr);

    bool SmoothScrolling = true;
    bool WillsteZoom = false;
    // 0 none, 1 zoom up, 2 zoom down: a horizontal gesture waiting for its end.
    int32_t ZoomPending = 0;

    std::function<void(TScrollBoxEx*, uint16_t code, bool horz)> OnScroll;
    // The key is a Qt key code.
    std::function<void(TScrollBoxEx*, int key, bool& wanted)> OnWantSpecialKey;
    std::function<void(TScrollBoxEx*)> OnZoomUp;
    std::function<void(TScrollBoxEx*)> OnZoomDown;
    // The client area changed size.
    std::function<void(TScrollBoxEx*)> OnResize;
    // The scroll position changed, by the user or by the program.
    std::function<void(TScrollBoxEx*)> OnPositionChanged;

    // The size of the scrolled content (the view's full extent in pixels).
    void SetRange(QSize range);
    QSize Range() const { return range_; }

    int HorzPosition() const;
    int VertPosition() const;
    QPoint Position() const { return {HorzPosition(), VertPosition()}; }
    // Clamped to 0 .. range - client size.
    void SetHorzPosition(int pos);
    void SetVertPosition(int pos);
    int HorzMaximum() const;
    int VertMaximum() const;

    // The visible area (without the scroll bars).
    int ClientWidth() const;
    int ClientHeight() const;

    // Line increments of the two bars in pixels.
    void SetIncrements(int horz, int vert);
    int HorzIncrement() const;
    int VertIncrement() const;

    // One scroll-bar message. `leftButton` is the state of the left mouse
    // button when it arrived; `thumb` the thumb position for the thumb codes.
    void ScrollMessage(bool horz, uint16_t code, bool leftButton, int thumb = 0);

    // Whether the box takes a special key itself.
    bool WantsSpecialKey(int key);

protected:
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BarAction(bool horz, int action);
    void UpdateBars();
    void NormalScroll(bool horz, uint16_t code, int thumb);
    QScrollBar* Bar(bool horz) const;

    QSize range_;
    bool inAction_ = false;
    QTimer* gestureEnd_ = nullptr;
};

}  // namespace shared
