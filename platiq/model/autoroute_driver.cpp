/*
 * Turns one selected rubber band into a track and back again, and finds the rubber band under the
 * pointer. RouteSelectedConnection loads the shared route engine, picks the pad pair from the
 * selection, then runs the wave in a window that grows until the target is reached or the search
 * ends. A traced track is tested against the obstacles before the links between the pads are
 * removed, so a failed run leaves them in place. ResolveAutoroute goes the other way and puts
 * those links back. Links are kept on both elements, and both directions are changed together.
 */
#include "platiq/model/autoroute_driver.h"

#include "platform/format.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plq {

QString RouteText(TRouteText text, int language)
{
    switch (text) {
    case TRouteText::Ready: return pf::Tr3(language, "Bereit", "Ready", "Prêt");
    case TRouteText::Analyzing: return pf::Tr3(language, "Analysiere...", "Analyzing...", "Analyse...");
    case TRouteText::Successful: return pf::Tr3(language, "Erfolgreich", "Successful", "Routage OK");
    case TRouteText::NotFound: return pf::Tr3(language, "Kein Weg gefunden", "Not found", "Non trouvé");
    case TRouteText::GridTooFine: return pf::Tr3(language, "Raster zu fein", "Grid too fine", "Grille trop fin");
    case TRouteText::Resolved:
        return pf::Tr3(language, "Autoroute aufgelöst", "Autoroute resolved", "Routage annulé");
    }
    // Reached only for a value outside the enum; the switch has no default, and the result is then
    // an empty string.
    return {};
}

double RouteGridFor(double widthMM, double clearanceMM, bool followGrid, double boardGrid)
{
    // Board units are 1/10000 mm: a width of 0.4 and a clearance of 0.2 give 4000 + 2 x 2000 =
    // 8000.
    const double g = widthMM * 10000 + clearanceMM * 10000 * 2;
    // Written as negated comparisons so that NaN, zero and negative values also end here. Without
    // this test a grid of 0 would double forever in the loop below.
    if (!followGrid || !(boardGrid > 0) || !(g > 0))
        return g;
    double r = boardGrid;
    // With g = 8000, a board grid of 12700 is halved once to 6350. A grid of 1000 doubles to 4000
    // and stops there, because 2 x 4000 is not less than g; the result may therefore be exactly g
    // / 2 but never more than g.
    if (r > g) {
        while (r > g)
            r /= 2;
    } else {
        while (r * 2 < g)
            r *= 2;
    }
    return r;
}

QString RouteGridText(double grid, bool mil)
{
    double v = grid / 10000;
    QString unit;
    if (mil) {
        v = v / 25.4 * 1000;
        // Three decimals up to 10 mil, two above: a pitch of 8000 is 0.8 mm or 31.49606 mil,
        // rounded to 31.496 and then to 31.5.
        v = std::nearbyint(v * 1000) / 1000;
        if (v > 10)
            v = std::nearbyint(v * 100) / 100;
        unit = "mil";
    } else {
        v = std::nearbyint(v * 100000) / 100000;
        unit = "mm";
    }
    return pf::FloatToStrF(v, pf::FloatFormat::General, 8, 0) + " " + unit;
}

namespace {

bool IsPadKind(const TObjekt& o) { return o.Kind == KindPad || o.Kind == KindSmdPad; }

TPoint CentrePoint(const TObjekt& o)
{
    // Starts from Pos because ObjektCentre can report that it found no centre, and that result is
    // not looked at here.
    TFPoint c = o.Pos;
    ObjektCentre(o, c);
    return FPointToPoint(c);
}

void Unlink(TObjekt& a, TObjekt& b)
{
    // std::erase removes every equal entry, so duplicate links go too, and a missing link is no
    // error.
    std::erase(a.Links, &b);
    std::erase(b.Links, &a);
}

// The routing window in cells from the obstacles' board area: clipped to
// the board and at most 800 cells each way, centred between the pads when
// it had to be narrowed.
TCellRect RegionCells(const TRect& area, double pitch, TCell gridMax, TCell source, TCell target)
{
    // The area's y runs upwards; rows run downwards.
    const double y0 = -double(area.Bottom), y1 = -double(area.Top);
    // Ten spare cells on each side let a route pass around the outermost obstacles; the clipping
    // below takes them back where the board ends.
    TCellRect r{num::rndClamp(area.Left / pitch) - 10, num::rndClamp(y0 / pitch) - 10,
                num::rndClamp(area.Right / pitch) + 10, num::rndClamp(y1 / pitch) + 10};
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, gridMax.i);
    r.Bottom = std::min(r.Bottom, gridMax.j);
    auto narrow = [](int32_t& lo, int32_t& hi, int32_t s, int32_t t) {
        if (hi - lo <= 800)
            return;
        // For a span of 0..1000, d is 101 and leaves 101..899. With the pads at cells 400 and 500
        // the midpoint is 450 and the window's centre 500, so the shift of -50 gives 51..849.
        // Taking d from both ends first keeps the shift a plain translation that leaves the width
        // alone.
        const int32_t d = (hi - lo - 800) / 2 + 1;
        lo += d;
        hi -= d;
        const int32_t shift = (s + (t - s) / 2) - (lo + (hi - lo) / 2);
        lo += shift;
        hi += shift;
    };
    narrow(r.Left, r.Right, source.i, target.i);
    narrow(r.Top, r.Bottom, source.j, target.j);
    return r;
}

// The comparisons are strict: a pad on the window's border counts as outside, so an accepted pad
// has at least one cell of the window on each side.
bool Inside(TCell c, const TCellRect& r) { return r.Left < c.i && c.i < r.Right && r.Top < c.j && c.j < r.Bottom; }

TCellRect Clip(TCellRect r, const TCellRect& to)
{
    r.Left = std::max(r.Left, to.Left);
    r.Top = std::max(r.Top, to.Top);
    r.Right = std::min(r.Right, to.Right);
    r.Bottom = std::min(r.Bottom, to.Bottom);
    return r;
}

// The track at width + 2 x clearance must not touch any obstacle: the walk
// runs on cell centres, and a cell's test square only approximates a round
// track end.
bool KeepsClearance(TObjekt& track, const TRouteEngine& e)
{
    // Declared before Width is changed, so that its scope spans the temporary widening. Growing
    // the width by twice the clearance moves each edge out by one clearance: 4000 becomes 8000 for
    // a clearance of 2000.
    ScopedObjektShape keep(track);
    track.Width = e.RouteWidth + 2 * e.RouteClearance;
    const pf::TPolygon32 outline = ObjektOutline(track, 1);
    for (const pf::TPolygon32& o : e.RouteObstacles)
        if (PolygonsOverlap(outline, o))
            return false;
    return true;
}

// The newest undo snapshot, to tell whether laying the track took one.
const TUndoEintrag* NewestUndo() { return UndoList().empty() ? nullptr : UndoList().back().get(); }

void RemoveLastTrack(TObjekt* track, const TUndoEintrag* undoBefore)
{
    // Looked up by pointer rather than taken as the last index, so nothing is deleted when the
    // track is no longer in the list.
    const int i = G.Objekte.IndexOf(track);
    if (i >= 0)
        G.Objekte.Delete(i);
    // The snapshot taken for the track would undo nothing.
    if (NewestUndo() != undoBefore)
        DropLastUndo();
}

}  // namespace

TRouteOutcome RouteSelectedConnection(const TRouteSettings& settings, const TRouteObserver& observer)
{
    auto status = [&](TRouteText t) {
        if (observer.Status)
            observer.Status(RouteText(t, G.Language));
    };
    TRouteEngine& e = RouteEngine();
    // The engine is shared and keeps its values between runs, so clearance, width, pitch and
    // offset are all written before anything is computed from them.
    e.RouteClearance = num::rndClamp(settings.ClearanceMM * 10000);
    e.RouteWidth = num::rndClamp(settings.WidthMM * 10000);
    e.RoutePitch = settings.Pitch;
    // Catches NaN as well as zero and negative values, since the pitch is a divisor from here on.
    // This return and the one for a missing pad pair come before the first status text, so the
    // observer hears nothing.
    if (!(e.RoutePitch > 0))
        return TRouteOutcome::NoConnection;
    if (settings.FollowGrid) {
        const TPoint z = G.Nullpunkt;
        // The offset is what remains of the zero point after the nearest whole number of pitches,
        // so the lattice runs through the zero point. For x = 10000 and a pitch of 6350: 1.57
        // rounds to 2, 2 x 6350 = 12700, offset -2700.
        e.RouteGridOffset = {z.x - num::rndClamp(num::rndClamp(z.x / e.RoutePitch) * e.RoutePitch),
                             z.y - num::rndClamp(num::rndClamp(z.y / e.RoutePitch) * e.RoutePitch)};
    } else {
        e.RouteGridOffset = {0, 0};
    }

    TObjekt* source = nullptr;
    TObjekt* target = nullptr;
    for (TObjekt* o : G.Objekte) {
        if (!o->Selected || !IsPadKind(*o))
            continue;
        // Only the source has to be a pad; the target is whatever selected element comes first
        // among its links.
        auto it = std::find_if(o->Links.begin(), o->Links.end(), [](const TObjekt* l) { return l && l->Selected; });
        if (it != o->Links.end()) {
            source = o;
            target = *it;
            break;
        }
    }
    if (!source)
        return TRouteOutcome::NoConnection;

    status(TRouteText::Analyzing);
    e.EscapeDown = observer.EscapeDown;
    const TRect area = e.BuildRouteObstacles(*source, *target);
    e.ResetGrid();
    const TPoint sc = CentrePoint(*source), tc = CentrePoint(*target);
    e.RouteSource = e.CellOf(PointToFPoint(sc));
    e.RouteTarget = e.CellOf(PointToFPoint(tc));
    // The highest cell index, not the number of cells: a board 1000000 units wide at a pitch of
    // 8000 has 125 cells, so the limit is 124.
    e.RouteGridMax = {num::rndClamp(G.PlatineWidth / e.RoutePitch) - 1,
                      num::rndClamp(G.PlatineHeight / e.RoutePitch) - 1};
    const TCellRect region = RegionCells(area, e.RoutePitch, e.RouteGridMax, e.RouteSource, e.RouteTarget);
    e.RouteRegion = region;
    e.RouteGridOrigin = {region.Left, region.Top};
    // When the pitch is so fine that the pads lie further apart than the narrowed window reaches,
    // they fall outside it: 900 cells apart, each is 450 from the centre, but the window extends
    // only about 399. The run then ends as GridTooFine without a single pass.
    const bool possible = Inside(e.RouteSource, region) && Inside(e.RouteTarget, region);

    bool reached = false;
    if (possible) {
        // The first window is just the box around both cells and has no height when the pads share
        // a row. Small windows come first, so a short route is found without flooding the whole
        // region.
        TCellRect r{std::min(e.RouteSource.i, e.RouteTarget.i), std::min(e.RouteSource.j, e.RouteTarget.j),
                    std::max(e.RouteSource.i, e.RouteTarget.i), std::max(e.RouteSource.j, e.RouteTarget.j)};
        // Hides the outer `area` on purpose of scale: this one counts cells of the region. A
        // window of 100 x 50 in a region of 400 x 200 shows as 6 percent.
        const double area = double(region.Right - region.Left) * double(region.Bottom - region.Top);
        int nothingNew = 0;
        for (;;) {
            r = Clip(r, region);
            // Clipping makes the growing window end up equal to the region, which guarantees that
            // the loop stops.
            bool last = r == region;
            if (observer.ToggleWindow)
                observer.ToggleWindow(r);
            const int p = area > 0 ? num::rndClamp(double(r.Right - r.Left) * (r.Bottom - r.Top) * 100 / area) : 100;
            if (observer.Status)
                observer.Status(QString::number(p) + "%");
            if (observer.Progress)
                observer.Progress(std::clamp(p, 0, 100));
            if (observer.DropPendingInput)
                observer.DropPendingInput();
            const int rc = e.ExpandRouteWave(r);
            if (rc == WaveReached) {
                reached = true;
            } else if (rc == WaveNothingNew) {
                // One pass without new cells is not the end, since the next, larger window may
                // open a way around; two in a row are. A pass that does find new cells starts the
                // count again.
                if (++nothingNew >= 2)
                    last = true;
            } else {
                nothingNew = 0;
                if (rc == WaveEscaped)
                    last = true;
            }
            if (observer.ToggleWindow)
                observer.ToggleWindow(r);
            // Grown before the exit test but clipped only at the top of the next pass, so the
            // second ToggleWindow call above still gets the same rectangle as the first.
            r = {r.Left - 5, r.Top - 5, r.Right + 5, r.Bottom + 5};
            if (reached || last)
                break;
        }
    }
    if (observer.Progress)
        observer.Progress(100);

    TRouteOutcome outcome = TRouteOutcome::NotFound;
    if (!possible) {
        outcome = TRouteOutcome::GridTooFine;
    } else if (reached) {
        // Taken before TraceRoute, so that RemoveLastTrack can tell a snapshot made for this track
        // from an older one that must stay.
        const TUndoEintrag* undoBefore = NewestUndo();
        const bool traced = e.TraceRoute(sc, tc);
        TObjekt* track = G.Objekte[G.Objekte.Count() - 1];
        if (traced && KeepsClearance(*track, e)) {
            // The pads are recorded on the track because ResolveAutoroute needs them to restore
            // the links that Unlink removes here.
            track->StartPad = source;
            track->EndPad = target;
            track->Autorouted = 1;
            Unlink(*source, *target);
            InvalidateObjekt(*track);
            InvalidateObjekt(*source);
            InvalidateObjekt(*target);
            outcome = TRouteOutcome::Routed;
        } else {
            RemoveLastTrack(track, undoBefore);
        }
    }
    // A run stopped with Escape also ends as NotFound, because the wave never reached the target.
    status(outcome == TRouteOutcome::Routed       ? TRouteText::Successful
           : outcome == TRouteOutcome::GridTooFine ? TRouteText::GridTooFine
                                                   : TRouteText::NotFound);
    e.RouteObstacles.clear();
    e.RouteObstacleRects.clear();
    // The engine outlives this call, while the callback may refer to things that belong to the
    // caller.
    e.EscapeDown = nullptr;
    return outcome;
}

bool ResolveAutoroute(const TRouteObserver& observer)
{
    TObjekt* track = nullptr;
    for (TObjekt* o : G.Objekte)
        if (o->Kind == KindTrack && o->Autorouted && o->Selected) {
            track = o;
            break;
        }
    if (!track)
        return false;
    PushUndo();
    TObjekt* a = track->StartPad;
    TObjekt* b = track->EndPad;
    // The pointers are only compared with the list's entries until both are known to be in it; a
    // deleted pad is never dereferenced. Without both ends there is nothing to link, so just the
    // autorouted mark goes.
    if (!a || !b || G.Objekte.IndexOf(a) < 0 || G.Objekte.IndexOf(b) < 0) {
        track->Autorouted = 0;
    } else {
        // Each direction is tested on its own, so a link that already exists is not entered twice.
        if (std::find(a->Links.begin(), a->Links.end(), b) == a->Links.end())
            a->Links.push_back(b);
        if (std::find(b->Links.begin(), b->Links.end(), a) == b->Links.end())
            b->Links.push_back(a);
        // The area to repaint comes from the track itself, so this has to precede its deletion.
        InvalidateObjekt(*track);
        G.Objekte.Delete(G.Objekte.IndexOf(track));
    }
    if (observer.Status)
        observer.Status(RouteText(TRouteText::Resolved, G.Language));
    return true;
}

// --- Pointing ---

int HoverTolerance(double zoom) { return std::clamp(num::rndClamp(zoom * 60), 3, 10); }

bool ConnectionLineHit(TPoint a, TPoint b, TPoint p, int c)
{
    // Both tests below treat the line as endless; this box, widened by the tolerance, limits hits
    // to the stretch between the ends.
    if (p.x < std::min(a.x, b.x) - c || p.x > std::max(a.x, b.x) + c || p.y < std::min(a.y, b.y) - c ||
        p.y > std::max(a.y, b.y) + c)
        return false;
    // For a level or upright line the widened box is already the hit area, and leaving here keeps
    // the divisions below from dividing by zero.
    if (a.x == b.x || a.y == b.y)
        return true;
    const double yAtX = a.y + double(b.y - a.y) * (p.x - a.x) / double(b.x - a.x);
    const double xAtY = a.x + double(b.x - a.x) * (p.y - a.y) / double(b.y - a.y);
    // Either distance will do, because one of them exaggerates on slanted lines. From (0,0) to
    // (10,100) with the pointer at (8,50) and a tolerance of 3, the line is 30 pixels away
    // vertically but only 3 horizontally: a hit.
    return std::abs(num::rndClamp(yAtX) - p.y) <= c || std::abs(num::rndClamp(xAtY) - p.x) <= c;
}

bool FindConnectionAt(TPoint pointer, TObjekt*& pad, TObjekt*& linked)
{
    const int c = HoverTolerance(G.Zoom);
    // Paint-box pixels: the inverse of ScreenToWorld.
    auto pixel = [](TFPoint p) { return TPoint{num::rndClamp(p.x * G.Zoom), num::rndClamp(-double(p.y) * G.Zoom)}; };
    for (TObjekt* p : G.Objekte) {
        if (!IsPadKind(*p) || p->Links.empty())
            continue;
        TFPoint pc = p->Pos;
        ObjektCentre(*p, pc);
        const TPoint d = pixel(pc);
        for (TObjekt* q : p->Links) {
            if (!q)
                continue;
            TFPoint qc = q->Pos;
            ObjektCentre(*q, qc);
            // `pad` and `linked` are written only on a hit; on a miss the caller's values stay as
            // they were.
            if (ConnectionLineHit(d, pixel(qc), pointer, c)) {
                pad = p;
                linked = q;
                return true;
            }
        }
    }
    return false;
}

}  // namespace plq
