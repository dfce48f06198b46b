/*
 * Builds repeated copies of the selected elements by letting them land at the end of the board's
 * element list and then cutting that tail off into a list of its own. The clipboard holds the
 * working copy of the selection, and the element count taken at the start marks where the new
 * elements begin. Placing copies for real builds them the same way, puts the whole result on the
 * clipboard and pastes it in a single step. The selection is remembered as pointers beforehand,
 * because the flags on the elements change along the way.
 */
#include "platiq/panels/arranged_copies.h"

#include "platform/format.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/editor/clipboard_copy.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"

#include <cmath>

namespace plq {

namespace {

constexpr double Radian = 3.14159265358979323846 / 180;

void AddConstructionLine(TFPoint a, TFPoint b)
{
    TObjekt* t = G.Objekte.Add(NewObjekt());
    InitTrack(*t, 1, 7);
    AddObjektPoint(*t, a);
    AddObjektPoint(*t, b);
}

// Deep copies of the clipboard moved by the offset, appended to the board,
// their pad links among themselves.
void AppendClipboardCopies(TFPoint offset)
{
    // The copies start at this index and follow in clipboard order; both relinking calls need it
    // to tell them from the elements already on the board.
    const int first = G.Objekte.Count();
    for (TObjekt* c : G.ClipboardObjekte) {
        TObjekt* o = G.Objekte.Add(NewObjekt());
        CopyObjekt(*c, *o);
        MoveObjekt(*o, offset.x, offset.y);
    }
    RelinkPadLinks(G.ClipboardObjekte, G.Objekte, first);
    // Track ends must not point into the clipboard, which may change while
    // the preview is still held.
    RelinkTrackEnds(G.ClipboardObjekte, G.Objekte, first);
}

// Moves every element beyond `n0` from the board into a list of its own and
// restores the selection.
TObjektList TakeAppended(int n0, const std::vector<TObjekt*>& selection)
{
    TObjektList taken;
    const int k = int(selection.size());
    // Extracting at the same index n0 each time works because the rest moves up, so the order is
    // kept. In a preview the first k elements are the copy at the selection's own place, and these
    // are marked selected.
    for (int i = 0; G.Objekte.Count() > n0; ++i) {
        std::unique_ptr<TObjekt> o = G.Objekte.Extract(n0);
        o->Selected = i < k ? 1 : 0;
        taken.Add(std::move(o));
    }
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;
    for (TObjekt* o : selection)
        o->Selected = 1;
    return taken;
}

}  // namespace

int32_t MaxTilesFor(int selected)
{
    if (selected <= 0)
        return 3000;
    // 7 elements allow 3000 / 7 = 428 tiles; 2000 elements would give 1, which is raised to 2 so
    // that one copy stays possible.
    return std::max<int32_t>(3000 / selected, 2);
}

int ClampTileCount(int changed, int other, int32_t maxTiles)
{
    // The product is taken in 64 bits so that two large typed numbers cannot overflow. An other
    // count below 1 sets no limit.
    if (other < 1 || int64_t(changed) * other <= maxTiles)
        return changed;
    // With maxTiles 428 and 10 in the other direction, a typed 50 becomes 42. If the other count
    // alone exceeds the limit, 1 is left.
    return std::max(1, int(maxTiles / other));
}

QString AngleRangeText(int count, double angle)
{
    // The number of gaps counts, not of copies: 4 copies at 12.344 degrees span 37.032, shown as
    // 37.03.
    const double range = num::rndf(angle * (count - 1) * 100) / 100;
    return QString::number(range, 'g', 8);
}

TObjektList BuildArrangedCopies(const TArrangement& a, bool preview)
{
    std::vector<TObjekt*> selection;
    for (TObjekt* o : G.Objekte)
        if (o->Selected)
            selection.push_back(o);
    const int n0 = G.Objekte.Count();
    // Undo stays off until this function ends, also when it ends by an exception.
    pf::ScopedValue noUndo(G.NoUndo, 1);
    try {
        CopySelectionToClipboard();
        if (!a.Circular) {
            for (int i = 0; i < a.Rows; ++i)
                for (int j = 0; j < a.Columns; ++j) {
                    // One mm is 10000 board units and board y grows upwards, so lower rows get a
                    // negative offset: column 2 of row 1 at 2.54 mm lies at (50800, -25400).
                    const TFPoint offset = MakeFPoint(a.DxMm * j * 10000, -(a.DyMm * i * 10000));
                    if (preview)
                        AppendClipboardCopies(offset);
                    else if (i != 0 || j != 0)
                        PlaceClipboardCopy(offset);
                }
        } else {
            const double step = a.AngleDeg;
            const double r = a.RadiusMm * 10000;
            // RotateObjekt is given only the element and the centre, so the step angle is set here
            // and put back when the branch ends.
            pf::ScopedValue angle(G.RotationAngle, step);
            TFPoint c = SelectionCentre();
            if (a.RotateCopies)
                c = MakeFPoint(c.x + a.StartXMm * 10000, c.y - a.StartYMm * 10000);
            const bool onTop = ComponentOnTopSide(G.ClipboardObjekte);
            for (int i = 0; i < a.Count; ++i) {
                if (i == 0) {
                    if (preview)
                        PlaceClipboardCopy(TFPoint{});
                    continue;
                }
                // The clipboard elements themselves are turned one step further each round, so
                // copy i has turned i steps in all. The rounds must therefore run in order,
                // without gaps.
                if (a.RotateCopies)
                    for (TObjekt* o : G.ClipboardObjekte) {
                        RotateObjekt(*o, c);
                        if (!IsComponentIdText(*o))
                            continue;
                        // The result is brought back into 0 to below 360, such as 350 + 15 = 365
                        // to 5. One correction is enough while the step is within a full turn.
                        o->PlaceRotation += onTop ? -step : step;
                        if (o->PlaceRotation < 0)
                            o->PlaceRotation += 360;
                        else if (o->PlaceRotation >= 360)
                            o->PlaceRotation -= 360;
                    }
                // The offset is relative to copy 0 at the top of the circle: at 90 degrees it is
                // (r, -r), one radius right and one down.
                PlaceClipboardCopy(MakeFPoint(std::sin(i * step * Radian) * r, std::cos(i * step * Radian) * r - r));
            }
            if (preview && a.Count > 1) {
                const TFPoint centre = MakeFPoint(c.x, c.y - r);
                TObjekt* arc = G.Objekte.Add(NewObjekt());
                InitRing(*arc, centre, num::rndClamp(r), num::rndClamp(r), 7);
                // Angles are in thousandths of a degree with the top at 90: 4 copies at 15 degrees
                // give 45000 here, against 90000 in Width.
                arc->Spokes = num::rnd(90 - (a.Count - 1) * step) * 1000;
                arc->Width = 90000;
                AddConstructionLine(c, MakeFPoint(c.x, centre.y - 20000));
                AddConstructionLine(MakeFPoint(centre.x - 20000, centre.y), MakeFPoint(centre.x + 20000, centre.y));
                for (int i = 0; i < a.Count; ++i)
                    AddConstructionLine(centre, MakeFPoint(centre.x + std::sin(i * step * Radian) * r,
                                                           centre.y + std::cos(i * step * Radian) * r));
            }
        }
    } catch (...) {
        // The board goes back to what it was; the copies made so far go.
        TakeAppended(n0, selection);
        throw;
    }
    return TakeAppended(n0, selection);
}

int PlaceArrangedCopies(const TArrangement& a)
{
    std::vector<TObjekt*> selection;
    for (TObjekt* o : G.Objekte)
        if (o->Selected)
            selection.push_back(o);
    const int n0 = G.Objekte.Count();
    TObjektList copies = BuildArrangedCopies(a, false);
    // The copy of the bare selection makes way for the whole arrangement, so that one paste at
    // offset zero places everything.
    ClearObjektList(G.ClipboardObjekte);
    G.ClipboardObjekte.AppendAll(std::move(copies));
    PlaceClipboardCopy(TFPoint{});
    // Both the pasted elements and the original selection must be marked, since GroupSelection
    // works on what is selected.
    for (int i = n0; i < G.Objekte.Count(); ++i)
        G.Objekte[i]->Selected = 1;
    for (TObjekt* o : selection)
        o->Selected = 1;
    GroupSelection();
    return G.Objekte.Count() - n0;
}

}  // namespace plq
