/*
 * Carries out the editor commands that align, rotate, mirror and relayer the selection, reset the
 * solder mask and drop connections already routed. Each command calls PushUndo before it changes
 * an object. Grid alignment, rotation and mirroring collect the rubber bands of the affected pads
 * first, move the objects, then apply the matching motion to the bands. The two alignment commands
 * copy Selected into Mark and clear it object by object, so that a group is handled once.
 */
#include "platiq/editor/align_commands.h"
#include "platiq/editor/rubber_band.h"

#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/model/connectivity.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/undo.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace plq {

namespace {


bool IsAnyPad(const TObjekt& o) { return o.Kind == KindPad || o.Kind == KindSmdPad; }

std::vector<TObjekt*> SelectedPads()
{
    std::vector<TObjekt*> pads;
    for (TObjekt* o : G.Objekte)
        if (o->Selected && IsAnyPad(*o))
            pads.push_back(o);
    return pads;
}

void MoveRepainted(TObjekt& o, double dx, double dy)
{
    // Invalidated before and after the move, so that both the old and the new place are redrawn.
    InvalidateObjekt(o);
    MoveObjekt(o, dx, dy);
    InvalidateObjekt(o);
}

TFPoint Snapped(TFPoint p) { return SnapToGrid(p); }

TFPoint PadCentre(const TObjekt& o)
{
    // For an SMD pad the centre comes from ObjektCentre instead of Pos, so that its middle lands
    // on the grid.
    TFPoint c = o.Pos;
    if (o.Kind == KindSmdPad)
        ObjektCentre(o, c);
    return c;
}

// The offset that brings a group onto the grid: its first pad decides.
TFPoint GroupGridOffset(const TObjekt& obj)
{
    const std::vector<TObjekt*> companions = GroupCompanions(&obj);
    for (const TObjekt* c : companions) {
        // The first pad in the list decides even if it is not marked.
        if (IsAnyPad(*c)) {
            const TFPoint centre = PadCentre(*c);
            const TFPoint s = Snapped(centre);
            return MakeFPoint(double(s.x) - centre.x, double(s.y) - centre.y);
        }
    }
    // Without a pad, the object that led to the group decides; a track or zone does so with its
    // first point.
    if (obj.Kind == KindTrack || obj.Kind == KindZone) {
        if (obj.Points.empty())
            return {};
        const TFPoint s = Snapped(obj.Points[0]);
        return MakeFPoint(double(s.x) - obj.Points[0].x, double(s.y) - obj.Points[0].y);
    }
    // These kinds give a zero offset, so a group reached through one of them and holding no pad
    // stays where it is.
    if (obj.Kind <= KindLine || obj.Kind > KindSmdPad)
        return {};
    const TFPoint s = Snapped(obj.Pos);
    return MakeFPoint(num::rndf(double(s.x) - obj.Pos.x), num::rndf(double(s.y) - obj.Pos.y));
}

std::vector<int32_t> TouchedComponents()
{
    std::vector<int32_t> ids;
    for (int16_t id : SelectedComponentIds())
        ids.push_back(id);
    return ids;
}

// The centre of the selection with thermal spokes left out of the bounds.
TFPoint SelectionCentreNoThermal()
{
    pf::ScopedValue<uint8_t> noThermal(G.NoThermalOutline, 1);
    return SelectionCentre();
}

}  // namespace

QPoint TextExtentByRotation(const QFontMetrics& metrics, const QString& text, int rotation)
{
    // The extent includes one trailing space. The signs give the direction from the anchor: with w
    // 40 and h 12, rotation 0 gives (40, -12) and 90 gives (-12, -40). Angles other than the four
    // quarter turns give (0, 0).
    const int w = metrics.horizontalAdvance(text + u' ');
    const int h = metrics.height();
    switch (rotation) {
    case 0: return {w, -h};
    case 90: return {-h, -w};
    case 180: return {-w, h};
    case 270: return {h, w};
    default: return {0, 0};
    }
}

int32_t ReadableLabelRotation(int32_t r, bool evenMirror)
{
    // The remainder keeps the sign in C++, so -90 stays -90 and needs the added 360 to become 270.
    r %= 360;
    if (r < 0)
        r += 360;
    // A turned angle always falls outside the range that caused the turn, so a second call changes
    // nothing. With evenMirror, 46 becomes 226 and 224 becomes 44; without it, 135 becomes 315 and
    // 270 becomes 90.
    const bool flip = evenMirror ? (r >= 46 && r <= 224) : (r >= 135 && r <= 314);
    return flip ? (r + 180) % 360 : r;
}

void AlignToGrid()
{
    PushUndo();
    for (TObjekt* o : G.Objekte)
        o->Mark = o->Selected;
    for (TObjekt* o : G.Objekte) {
        if (!o->Mark)
            continue;
        if (!o->Groups.empty() || o->ComponentId != 0) {
            // One offset for the whole group keeps the distances between its members. It is
            // computed before any member moves, because it reads their current positions.
            const TFPoint d = GroupGridOffset(*o);
            const std::vector<TObjekt*> companions = GroupCompanions(o);
            std::vector<TObjekt*> pads;
            for (TObjekt* c : companions)
                if (c->Mark && IsAnyPad(*c))
                    pads.push_back(c);
            // Only pads that will really move are passed on; the bands are shifted below by the
            // same offset.
            CollectRubberBand(&pads);
            for (TObjekt* c : companions) {
                if (c->Mark) {
                    MoveRepainted(*c, d.x, d.y);
                    // Keeps the outer loop from moving this member again when it reaches it.
                    c->Mark = 0;
                }
            }
            MoveRubberBand(d.x, d.y);
        } else if (IsAnyPad(*o)) {
            std::vector<TObjekt*> pads{o};
            CollectRubberBand(&pads);
            const TFPoint c = PadCentre(*o);
            const TFPoint s = Snapped(c);
            MoveRepainted(*o, double(s.x) - c.x, double(s.y) - c.y);
            // c and s are copies, so the bands get the same shift although the pad has already
            // moved.
            MoveRubberBand(double(s.x) - c.x, double(s.y) - c.y);
        } else if (o->Kind == KindTrack || o->Kind == KindZone) {
            if (!o->Points.empty()) {
                const TFPoint s = Snapped(o->Points[0]);
                MoveRepainted(*o, double(s.x) - o->Points[0].x, double(s.y) - o->Points[0].y);
            }
        } else if (o->Kind == KindRing) {
            InvalidateObjekt(*o);
            o->Pos = Snapped(o->Pos);
            // A KindText object without strokes is left in place.
            InvalidateObjekt(*o);
        } else if (o->Kind == KindTrueTypeText || (o->Kind == KindText && o->Strokes.Count() > 0)) {
            const TFPoint s = Snapped(o->Pos);
            MoveRepainted(*o, double(s.x) - o->Pos.x, double(s.y) - o->Pos.y);
        }
        o->Mark = 0;
    }
}

void AlignSelection(int mode)
{
    // Checked before PushUndo, so an invalid mode leaves no undo step behind.
    if (mode < 1 || mode > 6)
        return;
    PushUndo();
    for (TObjekt* o : G.Objekte)
        o->Mark = o->Selected;
    // Taken once before anything moves, so that all groups align to the same frame.
    const TRect r = SelectionBounds();
    for (TObjekt* o : G.Objekte) {
        if (!o->Mark)
            continue;
        const std::vector<TObjekt*> companions = GroupCompanions(o);
        // These bounds span all companions, marked or not, while only the marked ones move below.
        const TRect g = ListBounds(companions);
        double dx = 0, dy = 0;
        // Modes 1 to 4 bring the Bottom, Top, Left or Right edges together; 5 and 6 match the
        // centres across x and y. For mode 5, a selection from 0 to 100 and a group from 10 to 30
        // give 50 - 20, so dx is 30.
        switch (mode) {
        case 1: dy = double(r.Bottom) - g.Bottom; break;
        case 2: dy = double(r.Top) - g.Top; break;
        case 3: dx = double(r.Left) - g.Left; break;
        case 4: dx = double(r.Right) - g.Right; break;
        case 5: dx = num::rndf(r.Left + (double(r.Right) - r.Left) / 2 - (g.Left + (double(g.Right) - g.Left) / 2)); break;
        case 6: dy = num::rndf(r.Top + (double(r.Bottom) - r.Top) / 2 - (g.Top + (double(g.Bottom) - g.Top) / 2)); break;
        }
        for (TObjekt* c : companions) {
            if (c->Mark) {
                MoveRepainted(*c, dx, dy);
                c->Mark = 0;
            }
        }
    }
}

// The result tells whether the selection touched a component, not whether anything was rotated.
bool RotateSelection(double angle, bool reverse, bool readableLabels)
{
    // The rotation of the elements reads the program-wide angle.
    pf::ScopedValue<double> rotation(G.RotationAngle, reverse ? -angle : angle);
    const double a = G.RotationAngle;
    PushUndo();
    // One pivot, fixed before the first object turns; objects and rubber bands share it.
    const TFPoint c = SelectionCentreNoThermal();
    const std::vector<TObjekt*> pads = SelectedPads();
    CollectRubberBand(&pads);
    const std::vector<int32_t> components = TouchedComponents();
    // Invalidates the markers at their old places; fully selected components with a label are
    // invalidated again after their placement data changes.
    for (int32_t id : components)
        InvalidatePickPlaceMarker(id);
    for (TObjekt* o : G.Objekte) {
        if (!o->Selected)
            continue;
        InvalidateObjekt(*o);
        RotateObjekt(*o, c);
        InvalidateObjekt(*o);
        if (readableLabels && IsComponentLabelText(*o)) {
            // On these texts Thermal and AutoHatch act as flags here: both set or both clear
            // counts as an even mirroring.
            const bool evenMirror = (o->Thermal != 0) == (o->AutoHatch != 0);
            const int32_t r = ((o->Param % 360) + 360) % 360;
            const int32_t turned = ReadableLabelRotation(r, evenMirror);
            // The angle is stored in the range 0 to 359 even when the label needs no turn.
            o->Param = r;
            if (turned != r) {
                o->Param = turned;
                // The strokes still follow the unturned angle, so they are rebuilt and the new
                // outline is invalidated as well.
                BuildTextStrokes(*o, true);
                InvalidateObjekt(*o);
            }
        }
    }
    for (int32_t id : components) {
        // A component selected only in part keeps its placement offset and rotation.
        if (!ComponentFullySelected(id))
            continue;
        TObjekt* label = FindComponentIdText(id);
        if (!label)
            continue;
        // Turns the offset back to the unrotated position, then forward by the old rotation plus
        // a. With PlaceRotation 90 and a 90 that is -90 and then 180, a net turn of 90. It reads
        // the old PlaceRotation, so it must come before the assignment below.
        label->PlaceOffset = RotateFPoint(RotateFPoint(label->PlaceOffset, TFPoint{}, -label->PlaceRotation), TFPoint{},
                                          label->PlaceRotation + a);
        // On the top side the angle is subtracted: 30 with a of 90 gives -60, which fmod leaves
        // negative and the correction turns into 300.
        double p = ComponentOnTopSide(ComponentMembers(id)) ? label->PlaceRotation - a : label->PlaceRotation + a;
        p = std::fmod(p, 360.0);
        if (p < 0)
            p += 360;
        label->PlaceRotation = p;
        InvalidatePickPlaceMarker(id);
    }
    TransformRubberBand([&](TFPoint p) { return RotateFPoint(p, c, -a); });
    return !components.empty();
}

void MirrorSelection(bool horizontal)
{
    PushUndo();
    const TFPoint c = SelectionCentreNoThermal();
    const std::vector<TObjekt*> pads = SelectedPads();
    CollectRubberBand(&pads);
    // Called before and after mirroring, to cover the markers' old and new places.
    InvalidateSelectedComponentMarkers();
    for (TObjekt* o : G.Objekte) {
        if (!o->Selected)
            continue;
        InvalidateObjekt(*o);
        if (horizontal)
            MirrorObjektH(*o, c);
        else
            MirrorObjektV(*o, c);
        InvalidateObjekt(*o);
    }
    TransformRubberBand([&](TFPoint p) {
        // Reflects about the centre: with c.x 50, a point at x 30 goes to 70 and its y stays.
        return horizontal ? MakeFPoint(2.0 * c.x - p.x, p.y) : MakeFPoint(p.x, 2.0 * c.y - p.y);
    });
    InvalidateSelectedComponentMarkers();
}

void SwapSelectionSide()
{
    PushUndo();
    // Indexed by layer: 1 swaps with 3 and 2 with 4, so a second call restores the first. Entry 0
    // only fills the gap. Other layers stay as they are, and the shapes are not mirrored.
    static constexpr uint8_t other[] = {0, 3, 4, 1, 2};
    for (TObjekt* o : G.Objekte) {
        if (!o->Selected)
            continue;
        if (o->Layer >= 1 && o->Layer <= 4)
            o->Layer = other[o->Layer];
        InvalidateObjekt(*o);
    }
}

void SetSelectionLayer(uint8_t layer)
{
    // Rejected before PushUndo, so that a bad layer number adds no undo step.
    if (layer < 1 || layer > 7)
        return;
    PushUndo();
    for (TObjekt* o : G.Objekte) {
        if (!o->Selected)
            continue;
        InvalidateObjekt(*o);
        o->Layer = layer;
        if (!IsCopperLayer(layer)) {
            o->KeepOut = 0;
            // Via and Thermal are cleared for pads only, because RotateSelection reads Thermal on
            // label texts as a mirroring flag.
            if (IsAnyPad(*o)) {
                o->Via = 0;
                o->Thermal = 0;
            }
        }
        // MaskOnly survives only on layers 1 and 3; even the other copper layers drop it.
        if (layer != 1 && layer != 3)
            o->MaskOnly = 0;
        InvalidateObjekt(*o);
    }
}

void ResetSolderMask()
{
    PushUndo();
    // Covers all objects, selected or not: pads on copper get 1, everything else gets 0.
    for (TObjekt* o : G.Objekte)
        o->SolderMask = IsAnyPad(*o) && IsCopperLayer(o->Layer) ? 1 : 0;
}

// Uses the Selected flags as working storage, so the user's selection is gone afterwards and
// nothing is selected at the end.
TConnectionCount RemoveRoutedConnections()
{
    PushUndo();
    TConnectionCount count;
    auto unselectAll = [] {
        for (TObjekt* o : G.Objekte)
            o->Selected = 0;
    };
    unselectAll();
    for (int i = 0; i < G.Objekte.Count(); ++i) {
        TObjekt* p = G.Objekte[i];
        if (!IsAnyPad(*p) || p->Links.empty())
            continue;
        // FindConnected gives its answer through Selected; without this reset, hits from the
        // previous pad would count for this one.
        unselectAll();
        FindConnected(i);
        std::vector<TObjekt*> kept;
        for (TObjekt* l : p->Links) {
            // A selected link target is already connected, so its link is dropped. Of three links
            // with two selected targets, Removed grows by 2, Remaining by 1 and one link is kept.
            // A link counts once for each pad that lists it.
            if (l->Selected)
                ++count.Removed;
            else {
                ++count.Remaining;
                kept.push_back(l);
            }
        }
        p->Links = std::move(kept);
    }
    unselectAll();
    return count;
}

QString ResetMaskQuestion(int language)
{
    return pf::Tr3(language,
                   "Diese Funktion macht alle manuellen Änderungen der Lötstoppmaske rückgängig,\r"
                   "und setzt die Lötstoppmaske wieder auf den Standard (alle Lötaugen und SMD-Pads).\r\r"
                   "Möchten Sie fortfahren?",
                   "This function will undo all manual changes to the solder mask,\r"
                   "and reset the solder mask to default (all Pads and SMD-Pads).\r\r"
                   "Continue?",
                   "Cette fonction vous permettra d´annuler tous les changements manuels\r"
                   "effectués sur le masque soudure en récupérant le masque soudure\r"
                   "par défaut (toutes les pastilles et pastilles « CMS »).\r\r"
                   "Continuer?");
}

QString ResetMaskDone(int language)
{
    return pf::Tr3(language, "Die Lötstoppmaske wurde zurückgesetzt.", "The soldermask is resetted.",
                   "Le masque soudure a été réinitialisé.");
}

QString ConnectionsRemovedText(const TConnectionCount& n, int language)
{
    const QString r = QString::number(n.Removed);
    const QString k = QString::number(n.Remaining);
    // 1 is English and 2 French; any other value falls back to German.
    switch (language) {
    case 1: return r + " connections (rubberbands) removed.\r" + k + " connections (rubberbands) remaining.";
    case 2:
        return r + QString::fromUtf8(" connexions (élastiques) supprimées.\r") + k +
               QString::fromUtf8(" connexions (élastiques) restantes.");
    default:
        return "Es konnten " + r + " Luftlinien entfernt werden.\rEs verbleiben noch " + k + " Luftlinien";
    }
}

}  // namespace plq
