/*
 * Draws board shapes into a bitmap through a painter kept in a TAggLayer, either the common one or
 * one assigned to the calling thread. A frame is opened with AggBeginFrame or AggBeginFrameOn and
 * closed with AggEndFrame; between them points pass through AggScreen, colours through AggColor
 * and shapes through the fill and stroke functions. AggRenderEnabled decides whether a shape is
 * rendered at once or collected, and AggArea uses it to render several shapes as one area.
 */
#include "platiq/model/agg_layer.h"

#include <algorithm>
#include <cmath>

namespace plq {

namespace {

TAggLayer programLayer;
// Null until SetThreadAggLayer is called on this thread, so other threads keep using programLayer.
thread_local TAggLayer* threadLayer = nullptr;

pf::Agg2D::BlendMode modeOf(const TAggLayer& l, TAggBlender b)
{
    switch (b) {
    case TAggBlender::Copy: return pf::Agg2D::BlendMode::Copy;
    // Depends on the background as it was when the frame was opened, not at the time of this call.
    case TAggBlender::Normal: return l.NormalIsPlus ? pf::Agg2D::BlendMode::Plus : pf::Agg2D::BlendMode::Minus;
    case TAggBlender::Minus: return pf::Agg2D::BlendMode::Minus;
    case TAggBlender::Plus: return pf::Agg2D::BlendMode::Plus;
    }
    return pf::Agg2D::BlendMode::Copy;
}

pf::AggPath circlePath(double x, double y, double r)
{
    pf::AggPath p;
    p.ellipse(x, y, r, r);
    return p;
}

// Fills at once, together with whatever has been collected so far (the
// rasterizer holds one area until it is rendered).
void fillNow(const pf::AggPath& path, pf::AggColor c)
{
    pf::Agg2D& a = AggLayer().Painter;
    if (a.hasCollected()) {
        a.collectFill(path);
        a.renderCollected(c);
    } else {
        a.fillPath(path, c);
    }
}

}  // namespace

TAggLayer& AggLayer() { return threadLayer ? *threadLayer : programLayer; }

void SetThreadAggLayer(TAggLayer* layer) { threadLayer = layer; }

// Returns a reference, so assigning to it changes the layer's own colour when it has one and the
// global colour otherwise.
TColor& LayerPaintColour()
{
    TAggLayer& l = AggLayer();
    return l.OwnGroundColour ? l.GroundColour : G.LayerPaintColor;
}

namespace {

// Fills the render bitmap and opens the frame on it.
void OpenFrame(TAggLayer& l, bool keepPixels = false)
{
    if (!l.AggBitmap.isNull() && !keepPixels)
        l.AggBitmap.fill(pf::toQRgb(static_cast<pf::TColor>(G.Colors[0] & 0xFFFFFF)));
    l.Painter.attach(l.AggBitmap);
    // Shapes left over from earlier collecting would otherwise appear with the first fill of the
    // new frame.
    l.Painter.discardCollected();
    l.NormalIsPlus = IsDarkBackground();
    l.AggRenderEnabled = 1;
    AggSelectBlender(TAggBlender::Copy);
    l.AggFrameActive = 1;
    G.Agg = &l.Painter;
}

}  // namespace

void AggBeginFrame(QSize size)
{
    TAggLayer& l = AggLayer();
    // Negative sizes become 0. The bitmap is then replaced only if size or format differ, so
    // frames of equal size share one buffer.
    size = size.expandedTo(QSize(0, 0));
    if (l.AggBitmap.size() != size || l.AggBitmap.format() != QImage::Format_RGB32)
        l.AggBitmap = QImage(size, QImage::Format_RGB32);
    OpenFrame(l);
}

void AggBeginFrameOn(QImage& target, bool keepPixels)
{
    TAggLayer& l = AggLayer();
    if (target.format() != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_RGB32);
    // Swapping avoids copying the pixels. Until AggEndFrame the caller's image holds the layer's
    // former bitmap, and as its address is kept in Borrowed it must neither move nor be destroyed
    // before then.
    std::swap(l.AggBitmap, target);
    l.Borrowed = &target;
    OpenFrame(l, keepPixels);
}

void AggEndFrame()
{
    TAggLayer& l = AggLayer();
    l.Painter.discardCollected();
    // The painter lets go of the bitmap before the swap hands it back to the caller.
    l.Painter.detach();
    l.AggFrameActive = 0;
    if (l.Borrowed) {
        std::swap(l.AggBitmap, *l.Borrowed);
        l.Borrowed = nullptr;
    }
}

void AggSelectBlender(TAggBlender blender)
{
    TAggLayer& l = AggLayer();
    l.Blender = blender;
    l.Painter.blendMode(modeOf(l, blender));
    // Inversion goes with the Minus mode that Normal takes on a light background; a later blender
    // choice switches it off again.
    l.AggInvertColors = blender == TAggBlender::Normal && G.TransparentLayers && !IsDarkBackground();
}

namespace {

// Pixels; the rasterizer works in 24.8 fixed point within 32 bits.
constexpr double ScreenLimit = 1 << 22;

double ClampScreen(double v)
{
    // Clamping would pass NaN through, since its comparisons are all false. The limit of 2^22
    // pixels becomes 2^30 with 8 fractional bits, which fits a signed 32-bit value.
    if (std::isnan(v))
        return 0;
    return std::clamp(v, -ScreenLimit, ScreenLimit);
}

}  // namespace

TFPoint AggScreen(TFPoint p)
{
    return MakeFPoint(ClampScreen(WorldToScreenX(p.x)), ClampScreen(WorldToScreenY(p.y)));
}

double AggLength(double units) { return ClampScreen(units * G.Zoom); }

pf::AggPath AggBoardPath(std::span<const TFPoint> points, bool closed)
{
    pf::AggPath path;
    for (size_t i = 0; i < points.size(); ++i) {
        const TFPoint s = AggScreen(points[i]);
        if (i == 0)
            path.moveTo(s.x, s.y);
        else
            path.lineTo(s.x, s.y);
    }
    // Without points there is nothing to close, and the path returned is empty.
    if (closed && !points.empty())
        path.close();
    return path;
}

pf::AggColor AggRgba(TColor colour, int alpha)
{
    // Red is in the lowest byte: 0xFF0000 gives red 0, green 0, blue 255.
    return pf::AggColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF), alpha);
}

pf::AggColor AggColor(TColor colour, int alpha)
{
    // Painting a preview overrides the caller's alpha, even a lower one.
    if (G.PreviewPainting)
        alpha = IsDarkBackground() ? 230 : 170;
    if (AggLayer().AggInvertColors)
        colour = InvertColor(colour);
    return AggRgba(colour, alpha);
}

TColor AggDarken(TColor colour, double k)
{
    const pf::AggColor c = AggColor(colour, 255).gradient(pf::AggColor(0, 0, 0, 255), k);
    return TColor(c.r) | TColor(c.g) << 8 | TColor(c.b) << 16;
}

TColor AggLayerColor(int layer)
{
    const TColor c = LayerColorOf(layer);
    return G.AutoMasseDunkel ? AggDarken(c, 0.4) : c;
}

void AggStrokePath(const pf::AggPath& path, TColor colour, double width)
{
    TAggLayer& l = AggLayer();
    // Hairlines stay visible at every zoom.
    width = std::clamp(std::isnan(width) ? 1.0 : width, 1.0, ScreenLimit);
    // With rendering on, the stroke joins whatever is already collected and both take this colour.
    // With it off, the colour is ignored until the area is rendered.
    if (l.AggRenderEnabled) {
        if (l.Painter.hasCollected()) {
            l.Painter.collectStroke(path, width);
            l.Painter.renderCollected(AggColor(colour, 255));
        } else {
            l.Painter.strokePath(path, AggColor(colour, 255), width);
        }
    } else {
        l.Painter.collectStroke(path, width);
    }
}

void AggFillPath(const pf::AggPath& path, TColor colour)
{
    TAggLayer& l = AggLayer();
    if (l.AggRenderEnabled)
        fillNow(path, AggColor(colour, 255));
    else
        l.Painter.collectFill(path);
}

void AggRenderFill(TColor colour) { AggLayer().Painter.renderCollected(AggColor(colour, 255)); }

// outer_ is true when rendering was already off, that is, inside another area. It is read before
// the body clears the flag, so only the outermost area renders, and the colour of a nested one has
// no effect.
AggArea::AggArea(TColor colour) : colour_(colour), outer_(!AggLayer().AggRenderEnabled)
{
    AggLayer().AggRenderEnabled = 0;
}

AggArea::~AggArea()
{
    if (!outer_) {
        // Rendering is enabled again before the collected shapes are drawn in one colour, so
        // overlaps within the area are not blended twice.
        AggLayer().AggRenderEnabled = 1;
        AggRenderFill(colour_);
    }
}

void AggDrawHandle(double x, double y, bool midpoint, bool highlight, double r)
{
    if (midpoint) {
        AggStrokePath(circlePath(x, y, r), 0xFF0000, 1);
        return;
    }
    if (highlight) {
        AggStrokePath(circlePath(x, y, r), 0xFFFFFF, 2);
        return;
    }
    // Drawn at once whatever AggRenderEnabled says; nothing collected survives.
    pf::Agg2D& a = AggLayer().Painter;
    a.discardCollected();
    a.fillPath(circlePath(x, y, r), pf::AggColor(255, 255, 255, 255));
    // The smaller blue disc leaves a white rim: r = 4 gives a blue radius of 2.5 and a rim of 1.5.
    a.fillPath(circlePath(x, y, r >= 3 ? r - 1.5 : r - 1.4), pf::AggColor(0, 0, 255, 255));
}

void AggDrawDisc(TFPoint p, bool ring, TColor ringColour, TColor fillColour, double r)
{
    const TFPoint s = AggScreen(p);
    const double x = s.x, y = s.y;
    r = std::min(r, ScreenLimit);
    // The ring is a full disc partly covered by the fill. r = 5 is filled at 3.5 and r = 2 at 1;
    // at r = 1 or less the ring is dropped, and at 0.3 or less nothing is drawn.
    if (ring && r > 1) {
        fillNow(circlePath(x, y, r), AggColor(ringColour, 255));
        r = r > 3 ? r - 1.5 : r - 1;
    }
    if (r > 0.3)
        fillNow(circlePath(x, y, r), AggColor(fillColour, 255));
}

void AggDrawViaHole(TFPoint p, TColor ringColour, TColor fillColour, TColor crossColour, double r)
{
    const TFPoint s = AggScreen(p);
    const double x = s.x, y = s.y;
    r = std::min(r, ScreenLimit);
    if (G.PreviewPainting)
        AggStrokePath(circlePath(x, y, r), G.SelectionColor, 2);
    else
        AggDrawDisc(p, true, ringColour, fillColour, r);
    // Keeps the cross inside the disc: r = 8 gives h = 3 and a width of 1, r = 16 gives h = 8 and
    // a width of 2.
    const double h = r / 1.6 - 2;
    const double w = h > 3 ? 2 : 1;
    pf::AggPath a;
    a.moveTo(x - h, y + h);
    a.lineTo(x + h, y - h);
    AggStrokePath(a, crossColour, w);
    pf::AggPath b;
    b.moveTo(x + h, y + h);
    b.lineTo(x - h, y - h);
    AggStrokePath(b, crossColour, w);
}

void AggDrawLine(TFPoint p1, TFPoint p2, TColor colour, bool board, double width)
{
    // Without board the points are already pixels and pass unclamped. The width is in pixels
    // either way.
    if (board) {
        p1 = AggScreen(p1);
        p2 = AggScreen(p2);
    }
    pf::AggPath path;
    path.moveTo(p1.x, p1.y);
    path.lineTo(p2.x, p2.y);
    AggStrokePath(path, colour, width);
}

}  // namespace plq
