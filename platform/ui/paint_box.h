#pragma once
// A paint box with pixels of its own, the stand-in for a window that paints
// itself: the owner renders into the surface (onPaint), overlays draw into it
// directly, and the paint event only copies the changed rectangle to the
// screen. A request to paint that comes while painting is not allowed
// (canPaint answers false, e.g. while a document loads) is kept and carried
// out by the next paint event.
#include "platform/surface.h"

#include <QWidget>

#include <functional>

namespace pf::ui {

class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);

    Surface& pixels() { return pixels_; }
    const Surface& pixels() const { return pixels_; }

    // Renders the whole surface (its size is the widget's).
    std::function<void(Surface&)> onPaint;
    // Whether painting may run now; painting is always allowed without it.
    std::function<bool()> canPaint;

    // The picture is out of date; it is painted by the next paint event or flush().
    void invalidate();
    bool pending() const { return pending_; }
    // Paints a pending picture now and shows it.
    void flush();
    // invalidate() and flush().
    void repaintNow();
    // Shows what was drawn into the surface since the last paint.
    void present();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool render();

    Surface pixels_;
    bool pending_ = true;
};

}  // namespace pf::ui
