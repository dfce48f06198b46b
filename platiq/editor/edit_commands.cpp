/*
 * Deletes and marks whole elements of the current board, working directly on G.Objekte. Repaint
 * areas are reported while an element still exists, so invalidating comes before deleting.
 * Deletion works in units: a component's texts follow its last body element, and groups go or stay
 * as a whole. The Mark field serves as a scratch flag during the search outside the board, while
 * Selected carries the result of the connection search.
 */
#include "platiq/editor/edit_commands.h"

#include "platform/language.h"
#include "platform/scoped_value.h"
#include "platiq/editor/find_objekt.h"
#include "platiq/model/connectivity.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/outline.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <unordered_set>

namespace plq {

namespace {

bool IsLabel(const TObjekt& o) { return IsComponentIdText(o) || IsComponentValueText(o); }

}  // namespace

// For a component of three body elements and two texts, selecting the three deletes five: three in
// the first pass, then the two texts left over. If one body element stays, both texts stay too,
// even when selected.
int DeleteSelection(const std::function<void()>& saveUndo)
{
    if (G.ToolMode == 9 || G.ToolMode == 11)
        return 0;
    std::vector<int16_t> components;
    bool any = false;
    for (const TObjekt* o : G.Objekte) {
        if (!o->Selected)
            continue;
        // Each component is listed once, and id 0 stands for no component.
        if (o->ComponentId != 0 && std::find(components.begin(), components.end(), o->ComponentId) == components.end())
            components.push_back(o->ComponentId);
        // A selection of nothing but labels counts as empty, so it costs no undo step.
        any = any || !IsLabel(*o);
    }
    if (!any)
        return 0;
    // The snapshot comes before any change, so that undo brings back both
    // sides of every link.
    if (saveUndo)
        saveUndo();
    for (const int16_t c : components)
        InvalidatePickPlaceMarker(c);
    for (const TObjekt* o : G.Objekte)
        if (o->Selected && !IsLabel(*o))
            InvalidateObjekt(*o);
    int deleted = G.Objekte.DeleteIf([](const TObjekt& o) { return o.Selected && !IsLabel(o); });
    for (const int16_t c : components) {
        // Asked again after the first deletion, so the list holds just the survivors. It may be
        // empty, and then the second deletion finds nothing.
        const std::vector<TObjekt*> rest = ComponentMembers(c);
        if (std::any_of(rest.begin(), rest.end(), [](const TObjekt* o) { return !IsLabel(*o); })) {
            InvalidatePickPlaceMarker(c);
            continue;
        }
        // Only its labels are left: they go with their component.
        const std::unordered_set<const TObjekt*> labels(rest.begin(), rest.end());
        for (const TObjekt* o : rest)
            InvalidateObjekt(*o);
        deleted += G.Objekte.DeleteIf([&labels](const TObjekt& o) { return labels.count(&o) != 0; });
    }
    FreeOutlineCaches(G.Objekte);
    return deleted;
}

bool DeleteOutsideBoard(bool del)
{
    // The board extends downwards from the origin: a height of 80 covers y from -80 to 0.
    TRect board{0, -G.PlatineHeight, G.PlatineWidth, 0};
    NormalizeRect(board);
    // Mark means "already judged" here. It is cleared before and after, also when the search stops
    // early.
    for (TObjekt* o : G.Objekte)
        o->Mark = 0;
    bool found = false;
    int i = 0;
    while (i < G.Objekte.Count()) {
        TObjekt* o = G.Objekte[i];
        if (o->Mark) {
            ++i;
            continue;
        }
        const std::vector<TObjekt*> unit = GroupCompanions(o);
        TRect bounds;
        {
            const pf::ScopedValue all(G.SelectedOnly, uint8_t(0));
            bounds = ListBounds(unit);
        }
        // The whole unit is marked at once, so companions further on are skipped, and one member
        // reaching onto the board keeps them all.
        for (TObjekt* m : unit)
            m->Mark = 1;
        if (RectsOverlap(bounds, board)) {
            ++i;
            continue;
        }
        found = true;
        if (!del)
            break;
        const std::unordered_set<const TObjekt*> doomed(unit.begin(), unit.end());
        for (const TObjekt* m : unit)
            InvalidateObjekt(*m);
        G.Objekte.DeleteIf([&doomed](const TObjekt& x) { return doomed.count(&x) != 0; });
        // The same index holds the next element now.
    }
    for (TObjekt* o : G.Objekte)
        o->Mark = 0;
    return found;
}

// The old marking goes even when the point hits nothing or an element that starts no search. With
// `keep`, the elements marked earlier are part of the returned count.
int SelectConnectedAt(TFPoint p, bool keep)
{
    for (TObjekt* o : G.Objekte) {
        if (o->Selected && !keep) {
            if (G.ToolMode != 11)
                InvalidateObjekt(*o);
            o->Selected = 0;
        }
    }
    FreeOutlineCaches(G.Objekte);
    const int i = FindObjektAt(G.Objekte, p, true, true);
    if (i >= 0) {
        const TObjekt& o = *G.Objekte[i];
        if (!o.KeepOut && !IsBareHole(o) && !IsMaskOnlyZone(o) && IsCopperLayer(o.Layer))
            FindConnected(i);
    }
    FreeOutlineCaches(G.Objekte);
    int marked = 0;
    for (const TObjekt* o : G.Objekte)
        if (o->Selected) {
            ++marked;
            InvalidateObjekt(*o);
        }
    return marked;
}

QString ContextName(int popupElement)
{
    // An index outside the list, or an element without a name, falls through to the selection.
    if (popupElement >= 0 && popupElement < G.Objekte.Count() && !G.Objekte[popupElement]->Name.isEmpty())
        return G.Objekte[popupElement]->Name;
    for (const TObjekt* o : G.Objekte)
        if (o->Selected && !o->Name.isEmpty())
            return o->Name;
    return QString();
}

QString SelectNameCaption(const QString& name, int language)
{
    return pf::Tr3(language, "Markiere: ", "Select: ", "Sélectionnez: ") + name;
}

}  // namespace plq
