#include "platiq/editor/agg_frame.h"

#include "platiq/model/agg_layer.h"
#include "platiq/model/view_state.h"

#include <QAbstractScrollArea>
#include <QWidget>

namespace plq {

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
    const QImage& bitmap = AggLayer().AggBitmap;
    switch (G.ViewMode) {
    case 0: {
        const QWidget* box = G.BoardPaintBox;
        const QWidget* scroll = G.BoardScrollBox;
        if (box && scroll)
            return ClientSize(box).boundedTo(ClientSize(scroll));
        if (box || scroll)
            return ClientSize(box ? box : scroll);
        // Without the window's widgets: the visible view as last seen.
        return G.ViewSnapshot ? G.ViewSnapshot->size() : bitmap.size();
    }
    case 1:
        return G.MakroPaintBox ? G.MakroPaintBox->size() : bitmap.size();
    case 2:
        return AggExportSize;
    default:
        return G.PreviewPaintBox ? G.PreviewPaintBox->size() : bitmap.size();
    }
}

}  // namespace plq
