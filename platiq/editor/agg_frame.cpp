#include "platiq/editor/agg_frame.h"

#include "platiq/model/agg_layer.h"
#include "platiq/model/view_state.h"
#include "platform/numeric.h"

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
        if (scroll) {
            // The view is no wider than what it shows: the board at the
            // current zoom, beyond the scroll position.
            const QSize board(num::rndClamp(G.PlatineWidth * G.Zoom + 1) - G.BoardScrollPos.x,
                              num::rndClamp(G.PlatineHeight * G.Zoom + 1) - G.BoardScrollPos.y);
            return board.expandedTo(QSize(0, 0)).boundedTo(ClientSize(scroll));
        }
        if (box)
            return ClientSize(box);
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
