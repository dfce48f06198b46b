/*
 * Brings a set of per-layer board files into one element list and prepares the result for display.
 * The slot import fills the list and gathers failures file by file, so one bad file does not stop
 * the rest. Joining, fitting to a board and previewing then work on that same list. Joining passes
 * elements to delete through their Mark and Selected fields, while fitting writes the board size
 * to the global G and the preview borrows G's view settings for one paint. The text functions
 * supply messages by language number.
 */
#include "platiq/cam/gerber_import_flow.h"

#include "platform/canvas.h"
#include "platform/color.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/cam/gerber_import.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/geometry.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/view_state.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace plq {

// The slot number doubles as the Gerber layer number below DrillSlot. False comes only from a
// Gerber file without format statement; a drill file yields true unless it throws, and a slot
// outside the range touches nothing and also yields true.
bool ImportSlotFile(int slot, const QString& path, const TExcellonSettings& drill, TObjektList& target)
{
    if (slot == DrillSlot)
        ImportExcellonFile(path, drill, target);
    else if (slot >= 1 && slot < DrillSlot)
        return ImportGerberFile(path, slot, target);
    return true;
}

TImportOutcome ImportAllSlots(const TImportFiles& files, const TExcellonSettings& drill, TObjektList& target)
{
    TImportOutcome outcome;
    for (int slot = 1; slot <= ImportSlotCount; ++slot) {
        const QString& path = files[size_t(slot - 1)];
        // An unset or vanished path is skipped silently and appears in none of the outcome's
        // results.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        try {
            if (ImportSlotFile(slot, path, drill, target))
                ++outcome.FilesImported;
            else
                outcome.WithoutFormat.push_back(path);
        } catch (const pf::Error& e) {
            outcome.Failures.push_back({path, e.message()});
        }
    }
    return outcome;
}

namespace {

// Packs the rounded point into one hash key, x in the upper 32 bits and y in the lower. The mask
// stops a negative y from spreading its sign bits over x: (1, -1) becomes 0x00000001FFFFFFFF.
int64_t PointKey(TFPoint p)
{
    const TPoint r = FPointToPoint(p);
    return (int64_t(r.x) << 32) ^ (int64_t(r.y) & 0xffffffff);
}

// Joins q onto p by the first of the four end matches that holds.
bool JoinEnds(TObjekt& p, const TObjekt& q)
{
    auto& a = p.Points;
    const auto& b = q.Points;
    std::vector<TFPoint> joined;
    joined.reserve(a.size() + b.size());
    if (SameRoundedFPoint(a.front(), b.front())) {
        joined.assign(b.rbegin(), b.rend() - 1);
        joined.insert(joined.end(), a.begin(), a.end());
    } else if (SameRoundedFPoint(a.front(), b.back())) {
        joined.assign(b.begin(), b.end() - 1);
        joined.insert(joined.end(), a.begin(), a.end());
    } else if (SameRoundedFPoint(a.back(), b.front())) {
        joined = a;
        joined.insert(joined.end(), b.begin() + 1, b.end());
    } else if (SameRoundedFPoint(a.back(), b.back())) {
        joined = a;
        joined.insert(joined.end(), b.rbegin() + 1, b.rend());
    } else {
        return false;
    }
    a = std::move(joined);
    return true;
}

// Removes every element whose Mark is set and returns the result of the deletion. The callback
// runs only if something will go, and before any selection changes. Selected is overwritten for
// the whole list, so an earlier selection is lost, and all marks end up cleared.
int DeleteMarked(TObjektList& list, const std::function<void()>& beforeDelete)
{
    if (beforeDelete && std::any_of(list.begin(), list.end(), [](const TObjekt* o) { return o->Mark != 0; }))
        beforeDelete();
    for (TObjekt* o : list) {
        o->Selected = o->Mark;
        o->Mark = 0;
    }
    return list.DeleteIf([](const TObjekt& o) { return o.Selected != 0; });
}

bool Within(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

}  // namespace

int JoinImportedTracks(TObjektList& list, TProgressWindow& progress, const std::function<void()>& beforeDelete)
{
    const int language = G.Language;
    progress.ShowProgress(JoinProgressText(language), JoinCancelText(language), list.Count(), 0);
    std::vector<TObjekt*> tracks;
    for (TObjekt* o : list) {
        // A leftover mark would get the element deleted later, so each one is reset first.
        o->Mark = 0;
        if (o->Kind == KindTrack && !o->Points.empty())
            tracks.push_back(o);
    }
    // Which tracks start or end at a rounded point; the later tracks keep
    // their points until they are joined away, so the index stays true for
    // every track still to be compared.
    std::unordered_map<int64_t, std::vector<int>> ends;
    for (int i = 0; i < int(tracks.size()); ++i) {
        ends[PointKey(tracks[size_t(i)]->Points.front())].push_back(i);
        if (tracks[size_t(i)]->Points.size() > 1)
            ends[PointKey(tracks[size_t(i)]->Points.back())].push_back(i);
    }
    bool cancelled = false;
    for (int i = 0; i + 1 < int(tracks.size()) && !cancelled; ++i) {
        progress.ShowProgress(JoinProgressText(language), JoinCancelText(language), list.Count(), i);
        TObjekt* p = tracks[size_t(i)];
        // This track's points already belong to an earlier one.
        if (p->Mark)
            continue;
        // Grows p until nothing meets its ends. Each join marks one more track, so the loop must
        // finish; the ends are looked up afresh because the last join may have moved them.
        for (;;) {
            if (progress.EscapePressed()) {
                cancelled = true;
                break;
            }
            // The first later track in list order that meets either end.
            int best = -1;
            for (const int64_t key : {PointKey(p->Points.front()), PointKey(p->Points.back())}) {
                const auto it = ends.find(key);
                if (it == ends.end())
                    continue;
                for (const int j : it->second) {
                    // Entries up to i are ignored because p's own index entries go stale as it
                    // grows. Of the rest the lowest number wins: candidates 9, 5 and 7 give 5.
                    if (j <= i || (best >= 0 && j >= best))
                        continue;
                    const TObjekt* q = tracks[size_t(j)];
                    if (!q->Mark && q->Layer == p->Layer && q->Width == p->Width)
                        best = j;
                }
            }
            if (best < 0 || !JoinEnds(*p, *tracks[size_t(best)]))
                break;
            tracks[size_t(best)]->Mark = 1;
        }
    }
    // Runs after a cancel too, since the marked tracks already live on inside others and would
    // otherwise be there twice.
    int joined = DeleteMarked(list, beforeDelete);

    // Arcs of one circle that continue each other become one.
    std::vector<TObjekt*> rings;
    // Collected only now, after the deletion, so that no pointer refers to a removed element.
    for (TObjekt* o : list)
        if (o->Kind == KindRing)
            rings.push_back(o);
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        TObjekt* p = rings[i];
        if (p->Mark)
            continue;
        for (size_t j = 0; j < rings.size(); ++j) {
            TObjekt* q = rings[j];
            if (j == i || q->Mark || q->Layer != p->Layer || !Within(q->Pos.x, p->Pos.x, 4) ||
                !Within(q->Pos.y, p->Pos.y, 4) || !Within(q->Size1, p->Size1, 4) || !Within(q->Size2, p->Size2, 4))
                continue;
            // For a ring, Width holds one end of the arc and Spokes the other. With p from 0 to 90
            // and q from 90 to 180, p becomes 0 to 180 and q is dropped; the second branch extends
            // p at its other end.
            if (Within(p->Spokes, q->Width, 4)) {
                p->Spokes = q->Spokes;
                q->Mark = 1;
            } else if (Within(p->Width, q->Spokes, 4)) {
                p->Width = q->Width;
                q->Mark = 1;
            }
        }
    }
    joined += DeleteMarked(list, beforeDelete);
    progress.HideProgress();
    return joined;
}

// Leaves a margin of 50000 units, 5 mm, on each side. Bounds of Left 20000, Right 120000, Top
// -80000 and Bottom 0 shift by 30000 and -50000; the board becomes 200000 by 180000 and Nullpunkt
// (50000, -130000), the moved Left and Top.
void FitImportedBoard(TObjektList& list)
{
    const TRect r = ListBounds(list, false);
    const double dx = 50000.0 - r.Left, dy = -double(r.Bottom) - 50000.0;
    for (TObjekt* o : list)
        MoveObjekt(*o, dx, dy);
    G.PlatineWidth = int32_t(std::abs(int64_t(r.Right) - r.Left) + 100000);
    G.PlatineHeight = int32_t(std::abs(int64_t(r.Bottom) - r.Top) + 100000);
    G.Nullpunkt = TPoint{50000, 50000 - G.PlatineHeight};
}

QImage RenderImportPreview(TObjektList& list, QSize size, int activeLayer)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(pf::toQRgb(pf::TColor(G.Colors[0] & 0xFFFFFF)));
    if (list.Empty())
        return image;
    const TRect b = ListBounds(list, false);
    const double w = double(b.Right) - b.Left, h = double(b.Bottom) - b.Top;
    // Infinity means no limit yet, so a zero width or height leaves the scale to the other side. A
    // 100000 by 50000 drawing in 210 by 210 pixels gets the smaller of 0.002 and 0.004, keeping 5
    // pixels free left and right.
    double s = std::numeric_limits<double>::infinity();
    if (w != 0)
        s = std::abs((size.width() - 10) / w);
    if (h != 0)
        s = std::min(s, std::abs((size.height() - 10) / h));
    // Catches a single point, where both sides are zero, and keeps the viewport extent below at 10
    // or more.
    if (!std::isfinite(s) || !(s >= 0.0001))
        s = 0.0001;
    const int32_t cx = (size.width() - std::abs(num::rndClamp(w * s))) / 2;
    const int32_t cy = (size.height() - std::abs(num::rndClamp(h * s))) / 2;
    // These globals return to their old values on leaving, even by an exception.
    pf::ScopedValue<double> zoom(G.Zoom, s);
    pf::ScopedValue<uint8_t> mode(G.ViewMode, 3);
    pf::ScopedValue<uint8_t> layer(G.ActiveLayer, activeLayer > 0 ? uint8_t(activeLayer) : G.ActiveLayer);
    pf::ScopedValue<TPoint> origin(G.ViewOrigin, TPoint{num::rndClamp(b.Left * s) - cx, -num::rndClamp(s * b.Bottom) - cy});
    pf::Canvas canvas(image);
    canvas.setMapMode(pf::MapMode::Isotropic);
    canvas.setWindowExt(100000, -100000);
    canvas.setWindowOrg(b.Left - 10, b.Bottom + 10);
    const int32_t ext = num::rndClamp(s * 100000);
    canvas.setViewportExt(ext, ext);
    canvas.setViewportOrg(cx, cy);
    PaintObjekte(canvas, list, image.size(), &image);
    return image;
}

QString ImportSizeText(int language, const TObjektList& list)
{
    static const char* const label[] = {"Größe: ", "Size: ", "Taille: "};
    const TRect b = ListBounds(list, false);
    // Rounds to tenths of a millimetre: 123456 units become 123, then 12.3.
    auto mm = [](double units) { return QLocale().toString(num::rndf(std::abs(units) / 1000.0) / 10.0, 'g', 12); };
    return QString::fromUtf8(label[language >= 0 && language <= 2 ? language : 0]) + mm(double(b.Right) - b.Left) +
           QStringLiteral(" x ") + mm(double(b.Bottom) - b.Top) + QStringLiteral(" mm");
}

QString ImportFailureText(int language, const std::vector<TImportFailure>& failures)
{
    static const char* const heading[] = {"Diese Dateien konnten nicht importiert werden:",
                                           "These files could not be imported:",
                                           "Ces fichiers n'ont pas pu être importés :"};
    // An unknown language falls back to English here, but to German in the size and progress
    // texts.
    QString text = QString::fromUtf8(heading[language >= 0 && language <= 2 ? language : 1]);
    for (const TImportFailure& f : failures)
        text += QStringLiteral("\r\r") + f.File + u'\r' + f.Reason;
    return text;
}

QString NotImportDataText(int language, bool drill)
{
    return drill ? pf::Tr3(language, "Diese Datei scheint keine gültige Excellon-Datei zu sein.",
                           "This file seems not to be a valid Excellon-file.",
                           "This file seems not to be a valid Excellon-file.")
                 : pf::Tr3(language, "Diese Datei scheint keine gültige XGerber-Datei zu sein.",
                           "This file seems not to be a valid XGerber-file.",
                           "Ce fichier ne semble pas être un fichier XGerber valide.");
}

QString JoinProgressText(int language)
{
    static const char* const t[] = {"Optimiere zusammenhängende Leiterbahnen...", "Optimize connected tracks...",
                                    "Optimiser connexions des pistes..."};
    return QString::fromUtf8(t[language >= 0 && language <= 2 ? language : 0]);
}

QString JoinCancelText(int language)
{
    static const char* const t[] = {"Abbruch mit <ESC>", "Cancel with <ESC>", "Annuler avec <ESC>"};
    return QString::fromUtf8(t[language >= 0 && language <= 2 ? language : 0]);
}

}  // namespace plq
