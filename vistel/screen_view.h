#pragma once
// The two layers and the cursor block as the window shows them. The frame
// is composed only where rows or graphics changed.
#include <QImage>
#include <QWidget>

namespace vistel {

class Terminal;

class ScreenView : public QWidget {
    Q_OBJECT
public:
    explicit ScreenView(Terminal& term, QWidget* parent = nullptr);

    const QImage& frame() const { return frame_; }
    // Composes what changed since the last call and schedules its repaint.
    void refresh();
    // Cursor cell (1-based) and whether the block shows.
    void setCursor(int col, int row, bool shown);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect cursorRect() const;

    Terminal& term_;
    QImage frame_;
    bool gfxShown_ = false;
    int cursorCol_ = 1;
    int cursorRow_ = 1;
    bool cursorShown_ = true;
};

}  // namespace vistel
