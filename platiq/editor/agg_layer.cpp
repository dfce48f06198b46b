/*
 * Provides the shared bitmap and engine for anti-aliased painting, and the colours to draw with.
 * AggBeginFrame sizes and clears the bitmap before attaching the engine; AggEndFrame detaches it
 * again. The view mode in G decides the size, and the preview and inversion flags change what
 * AggColor returns.
 */
#include "platiq/editor/agg_layer.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace plq {

QImage AggBitmap;
bool AggFrameActive = false;
bool AggInvertColors = false;
QSize AggExportSize;

namespace {

QSize ClientSize(const QWidget* w)
{
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w))
        return area->viewport()->size();
    return w->size();
}

}  // namespace

QSize AggFrameSize()
{
    switch (G.ViewMode) {
    case 0: {
        const QWidget* box = G.BoardPaintBox;
        const QWidget* scroll = G.BoardScrollBox;
        // The smaller extent counts in each direction: 800 x 600 and 640 x 700 give 640 x 600.
        if (box && scroll)
            return ClientSize(box).boundedTo(ClientSize(scroll));
        if (box || scroll)
            return ClientSize(box ? box : scroll);
        // Without the window's widgets: the visible view as last seen.
        return G.ViewSnapshot ? G.ViewSnapshot->size() : AggBitmap.size();
    }
    case 1:
        return G.MakroPaintBox ? G.MakroPaintBox->size() : AggBitmap.size();
    case 2:
        return AggExportSize;
    default:
        return G.PreviewPaintBox ? G.PreviewPaintBox->size() : AggBitmap.size();
    }
}

pf::Agg2D& AggEngine()
{
    // Owns only the engine created here; one already set in G.Agg is used without taking
    // ownership.
    static std::unique_ptr<pf::Agg2D> own;
    if (!G.Agg) {
        if (!own)
            own = std::make_unique<pf::Agg2D>();
        G.Agg = own.get();
    }
    return *G.Agg;
}

void AggBeginFrame()
{
    // An empty size would give a null QImage with no pixels to attach.
    const QSize size = AggFrameSize().expandedTo(QSize(1, 1));
    if (AggBitmap.size() != size || AggBitmap.format() != QImage::Format_RGB32)
        AggBitmap = QImage(size, QImage::Format_RGB32);
    AggBitmap.fill(pf::toQRgb(static_cast<pf::TColor>(G.Colors[0])));
    pf::Agg2D& agg = AggEngine();
    // Attach only after allocation and fill, as either can change the pixel buffer's address.
    agg.attach(AggBitmap);
    agg.resetTransformations();
    agg.blendMode(pf::Agg2D::BlendMode::Copy);
    AggFrameActive = true;
}

void AggEndFrame()
{
    // Tests G.Agg directly, since AggEngine() would create an engine just to detach it.
    if (G.Agg)
        G.Agg->detach();
    AggFrameActive = false;
}

pf::AggColor AggRgba(TColor c, int alpha) { return pf::AggColor::fromTColor(static_cast<pf::TColor>(c), alpha); }

pf::AggColor AggColor(TColor c, int alpha)
{
    // The preview replaces the caller's alpha entirely.
    if (G.PreviewPainting)
        alpha = IsDarkBackground() ? 230 : 170;
    if (AggInvertColors)
        c = InvertColor(c);
    return AggRgba(c, alpha);
}

TColor AggDarken(TColor c, double k)
{
    const pf::AggColor darker = AggColor(c, 255).gradient(pf::AggColor(0, 0, 0, 255), k);
    return static_cast<TColor>(darker.toTColor());
}

}  // namespace plq
