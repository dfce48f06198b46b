#include "wirla/library/symbol_drop.h"

#include "platform/binary_io.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/numbering.h"
#include "wirla/elements/state.h"
#include "wirla/library/bibo.h"

#include <algorithm>
#include <cmath>

namespace wirla {

QString SymbolMimeType() { return QStringLiteral("application/x-wirla7-symbol"); }

TElement* DropSymbol(TEditor& page, const QByteArray& stream, TFloatPoint at)
{
    if (stream.isEmpty())
        return nullptr;
    TElementList read;
    {
        pf::ScopedValue context(G.InsertContext, uint8_t(2));
        pf::BinaryReader r(stream);
        G.LoadedComponents.clear();
        try {
            ReadElements(r, read, page.Callbacks());
        } catch (...) {
            G.LoadedComponents.clear();
            throw;
        }
    }
    if (read.empty())
        return nullptr;
    // A symbol comes with its child parts, each a component of its own; loose
    // elements become one group.
    const bool components =
        std::all_of(read.begin(), read.end(), [](const auto& e) { return e->Kind == kBauteil; });
    if (!components) {
        auto group = std::make_unique<TGruppe>();
        group->Children = std::move(read);
        read.clear();
        read.push_back(std::move(group));
    }
    TFloatRect b = read.front()->GetBounds(nullptr);
    for (const auto& e : read) {
        const TFloatRect r = e->GetBounds(nullptr);
        b = {std::min(b.Left, r.Left), std::min(b.Top, r.Top), std::max(b.Right, r.Right), std::max(b.Bottom, r.Bottom)};
    }
    const double w = double(b.Right) - b.Left, h = double(b.Bottom) - b.Top;
    const double grid = std::max(1, page.Page().GridStep);
    const double pageW = page.Page().PageWidth * 10.0, pageH = page.Page().PageHeight * 10.0;
    // Kept half its size plus one grid step away from the page edges.
    auto keep = [&](double v, double half, double limit) {
        const double lo = half + grid, hi = limit - half - grid;
        return lo <= hi ? std::clamp(v, lo, hi) : limit / 2;
    };
    double cx = keep(at.X, w / 2, pageW), cy = keep(at.Y, h / 2, pageH);
    cx = num::rndf(cx / grid) * grid;
    cy = num::rndf(cy / grid) * grid;
    const double dx = num::rndf(cx - (double(b.Left) + w / 2)), dy = num::rndf(cy - (double(b.Top) + h / 2));
    // The page as it was becomes one undo step; taken only now, so that a
    // damaged stream leaves the history untouched too.
    page.TakeSnapshot();
    page.PushUndo();
    page.DeselectAll();
    TElement* out = read.front().get();
    const size_t first = page.Elements().size();
    for (auto& e : read) {
        e->MoveBy({float(dx), float(dy)});
        e->SetSelected(true);
        page.Elements().push_back(std::move(e));
    }
    LinkComponents(page.Elements(), first);
    // An automatically numbered symbol takes the next free number of its prefix.
    AssignNextNumbers(page.Elements(), first);
    if (page.OnElementsAdded)
        page.OnElementsAdded(&page);
    if (page.OnChange)
        page.OnChange(&page);
    return out;
}

}  // namespace wirla
