/*
 * Carries out small commands on the selected elements of G.Objekte and answers the questions their
 * menus and dialogs ask. Naming and selecting compare or set plain fields, and the angle helpers
 * turn numbers into menu choices. A nudge first turns direction and grid into an offset, then
 * moves the selection and the rubber-band points by that same offset. Nothing here opens a window:
 * questions go through callbacks.
 */
#include "platiq/editor/element_commands.h"
#include "platiq/editor/rubber_band.h"

#include "platform/format.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/view_state.h"

#include <cmath>

namespace plq {

QString NamingProposal()
{
    for (const TObjekt* o : G.Objekte)
        if (o->Selected && !o->Name.isEmpty())
            return o->Name;
    return {};
}

bool NameSelection(const QString& entry)
{
    // A blank entry is accepted and clears the names of the selected elements.
    const QString name = entry.trimmed();
    bool any = false;
    for (TObjekt* o : G.Objekte)
        if (o->Selected) {
            o->Name = name;
            any = true;
        }
    return any;
}

int SelectByName(const QString& name)
{
    int changed = 0;
    for (TObjekt* o : G.Objekte) {
        // The comparison is exact, so an empty name selects all elements without a name.
        const uint8_t want = o->Name == name ? 1 : 0;
        if (o->Selected == want)
            continue;
        o->Selected = want;
        InvalidateObjekt(*o);
        ++changed;
    }
    return changed;
}

void UnselectKeepOutAreas()
{
    for (TObjekt* o : G.Objekte)
        if (o->KeepOut)
            o->Selected = 0;
}

QString ComponentMirrorQuestion(int language)
{
    // Carriage returns separate the sentences, and two in a row set off the final question.
    // Languages other than 1 and 2 get the German text.
    const QChar cr(u'\r');
    switch (language) {
    case 1:
        return QStringLiteral("Mirroring or changing layers of components may result in components, which are not "
                              "possible to insert.") +
               cr + QStringLiteral("Also the assigned rotation of the component (for Pick+Place data) may gets "
                                   "incorrect.") +
               cr + cr + QStringLiteral("Do you still want to continue?");
    case 2:
        return QStringLiteral("La fonction miroir ou le changement de face des composants pourra aboutir à ce que "
                              "les composants ne puissent plus être insérés.") +
               cr + QStringLiteral("De plus les informations de rotation du composant (pour les données "
                                   "Pick+Place) pourront être incorrectes.") +
               cr + cr + QStringLiteral("Désirez-vous continuer?");
    default:
        return QStringLiteral("Beim Spiegeln oder beim Layerwechsel von Bauteilen kann das Bauteil evt. nicht mehr "
                              "korrekt bestückt werden.") +
               cr + QStringLiteral("Auch die mitgespeicherte Rotation des Bauteiles (für Pick+Place Daten) kann "
                                   "dadurch inkorrekt werden.") +
               cr + cr + QStringLiteral("Möchten Sie trotzdem fortfahren?");
    }
}

bool ConfirmComponentMirror(const std::function<bool(const QString&)>& ask)
{
    if (!SelectionHasWholeComponent())
        return true;
    // Without a callback the answer is yes, so a caller that passes none is never held up.
    return ask ? ask(ComponentMirrorQuestion(G.Language)) : true;
}

int CheckedRotationItem(double angle)
{
    // Angles are compared in tenths of a degree: 45.04 gives 450 and ticks item 1, while 45.06
    // gives 451 and falls to the user-defined item, as does 22.5.
    for (size_t i = 0; i < RotationAngleTags.size(); ++i)
        if (num::rnd64(angle * 10) == int64_t(RotationAngleTags[i]) * 10)
            return int(i);
    return int(RotationAngleTags.size());
}

QString UserAngleCaption(double userAngle) { return pf::FloatToStr(userAngle) + QStringLiteral("° ..."); }

// 12.34567 becomes 12346 thousandths, then 12.346.
double RoundUserAngle(double value) { return num::rndf(value * 1000) / 1000; }

TFPoint NudgeOffset(int direction, bool ctrl, double raster)
{
    // A grid of 1.27 gives steps of 0.127 with Ctrl. Board y grows upwards, so down is negative,
    // and an unknown direction gives no movement.
    const double step = ctrl ? raster / 10 : raster;
    switch (direction) {
    case 1: return MakeFPoint(step, 0);
    case 2: return MakeFPoint(-step, 0);
    case 3: return MakeFPoint(0, -step);
    case 4: return MakeFPoint(0, step);
    default: return TFPoint{};
    }
}

int NudgeSelection(int direction, bool ctrl, const std::function<void()>& collectRubberBand)
{
    const TFPoint d = NudgeOffset(direction, ctrl, G.Raster);
    // Has to run before any element moves, as the points it gathers belong to the old positions
    // and are shifted only at the end.
    if (collectRubberBand)
        collectRubberBand();
    // The markers are invalidated here and again after the loop, which covers both their old and
    // new places. The elements get the same treatment one by one.
    InvalidateSelectedComponentMarkers();
    int moved = 0;
    for (TObjekt* o : G.Objekte) {
        if (!o->Selected)
            continue;
        InvalidateObjekt(*o);
        MoveObjekt(*o, d.x, d.y);
        InvalidateObjekt(*o);
        ++moved;
    }
    InvalidateSelectedComponentMarkers();
    MoveRubberBand(d.x, d.y);
    return moved;
}

}  // namespace plq
