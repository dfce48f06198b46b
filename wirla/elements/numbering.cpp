// The number queries of automatic component numbering over a page's element
// list.
#include "wirla/elements/numbering.h"

#include "wirla/elements/bauteil.h"

#include "platform/numeric.h"

#include <QSet>

#include <limits>

namespace wirla {

namespace {
// Hands out component numbers over a tree of groups and component bodies. The collecting functions
// flatten the tree into pointers in element order, on which the searches and NumberPage work; the
// list keeps ownership and must not lose elements meanwhile. AssignNextNumber and
// AssignNextNumbers continue from the highest number with the same prefix. NumberPage instead
// renumbers tile by tile, keeps the next number per prefix in the records and uses Mark to number
// a component once.
void collect(const TElementList& list, std::vector<TBauteil*>& out);

// The component itself (before those in its body), or those in a group.
void collectElement(TElement& e, std::vector<TBauteil*>& out)
{
    if (e.Kind == kBauteil) {
        auto& b = static_cast<TBauteil&>(e);
        out.push_back(&b);
        collect(b.Body->Children, out);
    } else if (e.Kind == kGruppe) {
        collect(static_cast<TGruppe&>(e).Children, out);
    }
}

void collect(const TElementList& list, std::vector<TBauteil*>& out)
{
    for (const auto& e : list)
        collectElement(*e, out);
}
}  // namespace

std::vector<TBauteil*> CollectComponents(const TElementList& list)
{
    std::vector<TBauteil*> out;
    collect(list, out);
    return out;
}

// Splits off the trailing ASCII digits: "R12" gives "R" and 12, "R007" gives "R" and 7, and "12"
// an empty prefix and 12.
TIdentifier SplitIdentifierText(const QString& identifier)
{
    qsizetype i = identifier.size();
    while (i > 0 && identifier[i - 1] >= u'0' && identifier[i - 1] <= u'9')
        --i;
    if (i == identifier.size())
        return {identifier, 0};
    bool ok = false;
    const qlonglong n = identifier.mid(i).toLongLong(&ok);
    // A number beyond 32 bits is not split off; the whole text becomes the prefix with number 0.
    if (!ok || n > std::numeric_limits<int32_t>::max())
        return {identifier, 0};
    return {identifier.left(i), int32_t(n)};
}

TIdentifier SplitIdentifier(const TBauteil& component)
{
    // An automatic component supplies its fields directly, so a prefix that itself ends in digits
    // stays whole.
    if (component.AutoNumbering)
        return {component.DesignatorPrefix, component.Number};
    return SplitIdentifierText(component.DesignatorLabel->Text);
}

namespace {
int32_t maxNumber(const std::vector<TBauteil*>& components, const QString& prefix)
{
    // Starting from 0 makes the first number given for a new prefix 1.
    int32_t best = 0;
    for (const TBauteil* b : components) {
        const TIdentifier id = SplitIdentifier(*b);
        if (id.Prefix == prefix && id.Number > best)
            best = id.Number;
    }
    return best;
}

void giveNext(const std::vector<TBauteil*>& before, TBauteil& component)
{
    const int32_t max = maxNumber(before, component.DesignatorPrefix);
    // At the largest value the number is used again instead of overflowing.
    component.SetNumber(max < std::numeric_limits<int32_t>::max() ? max + 1 : max);
}
}  // namespace

int32_t MaxComponentNumber(const TElementList& list, const QString& prefix)
{
    return maxNumber(CollectComponents(list), prefix);
}

void AssignNextNumber(const TElementList& list, TBauteil& component)
{
    // If the component is already in the list, its own number counts too: the highest, R5, would
    // become R6.
    if (component.AutoNumbering)
        giveNext(CollectComponents(list), component);
}

void AssignNextNumbers(TElementList& list, size_t first)
{
    std::vector<TBauteil*> before;
    for (size_t i = 0; i < list.size() && i < first; ++i)
        collectElement(*list[i], before);
    for (size_t i = first; i < list.size(); ++i) {
        if (list[i]->Kind == kBauteil) {
            auto& b = static_cast<TBauteil&>(*list[i]);
            // Numbered before it joins `before`, so its old number does not count, but later
            // elements see the new one. After R3, two new R components get 4 and 5. Components
            // inside groups or bodies are only counted.
            if (b.AutoNumbering)
                giveNext(before, b);
        }
        collectElement(*list[i], before);
    }
}

namespace {

struct TNumberable {
    TBauteil* Component;
    double X, Y;  // centre of the bounds before the run
};

// Numbers the not yet numbered components whose centre lies in the tile
// (edges included). `taken`: the whole identifiers of the page's hand-
// numbered components.
void numberTile(double left, double top, double right, double bottom, std::vector<TNumberable>& comps,
                const QSet<QString>& taken, TAutoNumRecords& records)
{
    for (TNumberable& c : comps) {
        TBauteil& b = *c.Component;
        // Tiles include their edges, so a centre on a shared edge lies in both; the tile visited
        // first numbers it.
        if (b.Mark)
            continue;
        if (c.X < left || c.X > right || c.Y < top || c.Y > bottom)
            continue;
        auto rec = std::find_if(records.begin(), records.end(),
                                [&](const TAutoNumRecord& r) { return r.Prefix == b.DesignatorPrefix; });
        // The record holds the next number to try. It outlives the call, so a later page given the
        // same records continues the count.
        int32_t n = rec != records.end() ? rec->Number : 1;
        for (;;) {
            // Set before the test, which reads the label. With R2 taken and 2 next, 2 is tried, 3
            // is kept and the record becomes 4.
            b.SetNumber(n);
            if (n == std::numeric_limits<int32_t>::max())
                break;  // nothing above to try; the number stays shared
            ++n;
            if (!taken.contains(b.DesignatorLabel->Text))
                break;
        }
        b.Mark = 1;
        if (rec != records.end())
            rec->Number = n;
        else
            records.push_back({b.DesignatorPrefix, n});
    }
}

}  // namespace

void NumberPage(TElementList& list, const TNumberingPage& page, TAutoNumRecords& records,
                const std::function<void(int)>& progress)
{
    std::vector<TNumberable> comps;
    QSet<QString> taken;
    for (TBauteil* b : CollectComponents(list)) {
        // Clears marks left by an earlier run, which would make numberTile skip the component.
        b->Mark = 0;
        if (!b->AutoNumbering) {
            taken.insert(b->DesignatorLabel->Text);
            continue;
        }
        // A component keeps its place while others change their labels, and
        // once numbered it is not looked at again: the centre is taken once.
        const TFloatRect r = b->GetBounds(nullptr);
        comps.push_back({b, r.Left + (double(r.Right) - r.Left) / 2, r.Top + (double(r.Bottom) - r.Top) / 2});
    }
    const double w = page.Width * 10.0, h = page.Height * 10.0;
    if (page.Order == TAutoNumberOrder::None) {
        // One tile covers the page, so components are numbered in element order; a centre outside
        // the page is left out.
        numberTile(0, 0, w, h, comps, taken, records);
        if (progress)
            progress(0);
        return;
    }
    const int32_t t = page.Tile > 0 ? page.Tile : 100;
    // The loops run up to and including nx, which covers the part lost in rounding: a width of
    // 2940 with tile 100 gives 29, and columns 0 to 29 reach 3000.
    const int nx = std::clamp(num::rndClamp(w / t), 0, 100000);
    const int ny = std::clamp(num::rndClamp(h / t), 0, 100000);
    // Multiplied as double, because 100001 squared does not fit an int.
    const double tiles = double(nx + 1) * (ny + 1);
    int done = 0;
    auto tile = [&](int i, int j) {
        numberTile(double(i) * t, double(j) * t, double(i + 1) * t, double(j + 1) * t, comps, taken, records);
        // Reports the share finished before this tile: four tiles give 0, 25, 50 and 75.
        if (progress)
            progress(num::rndClamp(done / tiles * 100));
        ++done;
    };
    if (page.Order == TAutoNumberOrder::Columns) {
        for (int i = 0; i <= nx; ++i)
            for (int j = 0; j <= ny; ++j)
                tile(i, j);
    } else {
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                tile(i, j);
    }
}

}  // namespace wirla
