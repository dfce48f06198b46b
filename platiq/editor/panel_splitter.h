#pragma once
// The bars between the board view and the side panels (at the left edge of
// the macro and the component panel) and inside the macro panel (above its
// preview part): dragging one sets the size of the panel beside it, which
// the settings keep. A bar shows and hides with its panel.
#include <QWidget>

namespace plq {

class TPanelSplitter : public QWidget {
public:
    // Vertical: a bar left of `panel` that sets its width. Horizontal: a bar
    // above `panel` that sets its height. `minimum` is the least size.
    TPanelSplitter(QWidget* panel, Qt::Orientation orientation, int minimum, QWidget* parent);

    // Gives the panel a size within its limits (a stored size may come from
    // another screen); returns the size it took.
    int SetPanelSize(int size);
    int PanelSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool vertical() const { return orientation_ == Qt::Vertical; }
    // The most the panel may take: the board view keeps a useful part.
    int maximum() const;

    QWidget* panel_;
    Qt::Orientation orientation_;
    int minimum_;
    bool dragging_ = false;
    int dragStart_ = 0;      // global pointer coordinate across the bar
    int sizeAtStart_ = 0;
};

}  // namespace plq
