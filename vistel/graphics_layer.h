#pragma once
// The pixel layer over the text screen. Black (0, 0, 0) is transparent: the
// text shows through every black pixel.
#include <QImage>
#include <QPen>
#include <QRect>
#include <QRgb>

namespace vistel {

class GraphicsLayer {
public:
    GraphicsLayer(int width = 640, int height = 432);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const QImage& image() const { return image_; }

    // Resizes to the new geometry with every pixel transparent; visibility stays.
    void resize(int width, int height);

    bool visible = false;

    // Drawing state.
    QRgb penColour = qRgb(255, 0, 0);
    int penWidth = 1;
    int penX = 0;
    int penY = 0;
    void resetPen()
    {
        penColour = qRgb(255, 0, 0);
        penWidth = 1;
    }

    // Pixels x1,y1 .. x2,y2 (corners included, in any order) become transparent.
    void clear(int x1, int y1, int x2, int y2);
    // The whole layer transparent and hidden.
    void clearAll()
    {
        clear(0, 0, width(), height());
        visible = false;
    }
    void setPen(int r, int g, int b, int w);
    // Line from x1,y1 to x2,y2 without its end pixel; the pen ends at x2,y2.
    void line(int x1, int y1, int x2, int y2);
    void drawTo(int x, int y) { line(penX, penY, x, y); }
    void moveTo(int x, int y)
    {
        penX = x;
        penY = y;
    }
    void plot(int x, int y);
    // Arc of the ellipse inscribed in the box, clockwise from a1 to a2 degrees
    // (0 up, 90 right).
    void arc(int x1, int y1, int x2, int y2, int a1, int a2);
    // Fills outwards from x,y up to pixels of the pen colour.
    void fill(int x, int y);
    // Shifts the box x1,y1 .. x2,y2 by dx, dy inside itself; strips left
    // empty become transparent.
    void scroll(int x1, int y1, int x2, int y2, int dx, int dy);

    // Bounding box of the pixels changed since the last takeChanged().
    QRect takeChanged()
    {
        const QRect r = changed_;
        changed_ = QRect();
        return r;
    }

private:
    // The box of corners in any order, cut to the layer.
    QRect boxInLayer(int x1, int y1, int x2, int y2) const;
    void touch(const QRect& r) { changed_ |= r.intersected(image_.rect()); }
    // Pixels of `r` (inside the layer) become transparent.
    void fillTransparent(const QRect& r);
    // Pen of the wide lines and arcs.
    QPen widePen() const;
    void setPixel(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < width() && y < height())
            reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = penColour;
    }
    void thinLine(int x1, int y1, int x2, int y2);

    QImage image_;
    QRect changed_;
};

// Lays the graphics layer over the text pixels inside `rect` of `out`
// (both images of the same size, RGB32): non-black graphics pixels win.
void composeLayers(const QImage& text, const GraphicsLayer& gfx, QImage& out, const QRect& rect);

}  // namespace vistel
