/*
 * Grows header sections to their caption widths plus a margin; without a model it does nothing.
 */
#include "platform/ui/column_widths.h"

#include <QAbstractItemModel>
#include <QHeaderView>

#include <algorithm>

namespace pf::ui {

void WidenSectionsToCaptions(QHeaderView* header)
{
    const QAbstractItemModel* model = header->model();
    if (!model)
        return;
    const QFontMetrics fm = header->fontMetrics();
    for (int c = 0; c < header->count(); ++c) {
        const QString caption = model->headerData(c, header->orientation()).toString();
        // A 60-pixel caption needs 76 pixels: a 50-pixel section grows to 76, a 100-pixel one
        // stays.
        header->resizeSection(c, std::max(header->sectionSize(c), fm.horizontalAdvance(caption) + 16));
    }
}

}  // namespace pf::ui
