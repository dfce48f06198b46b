/*
 * Turns the board held in G into HPGL pen-plotter commands for isolation milling, drilling and the
 * board outline. The options are first cut down to what the board offers, then listed as text
 * entries whose leading number picks the commands to write, one pen per job. The finished program
 * goes into one file or into one file per job, with a job list on request. While commands are
 * written the elements are moved to the CAM origin. The milled contours collect in the global
 * MillingPaths, which is emptied before a run and shifted back to the board once the elements have
 * returned.
 */
#include "platiq/cam/hpgl_program.h"

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/save_file.h"
#include "platiq/cam/board_frame.h"
#include "platiq/model/drill_list.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <numbers>

namespace plq {

namespace {

// Reading and writing share this section name; changing it would make settings already stored
// unreachable.
const QString Section = QStringLiteral("Fraesen");

// Takes a side index (0 top, otherwise bottom), not DrillSide or OutlineSide, where 1 is top and 0
// means no such job. Callers convert with `== 1 ? 0 : 1`.
QString Side(int side, int l)
{
    return side == 0 ? pf::Tr3(l, "Oben", "Top", "Dessus") : pf::Tr3(l, "Unten", "Bottom", "Dessous");
}

QString DrillName(int l) { return pf::Tr3(l, "Bohrungen", "Drillings", "Perçages"); }

bool OnCopperOrOutline(const TObjekt& o)
{
    return o.Layer == 1 || o.Layer == 3 || o.Layer == 5 || o.Layer == 6 || o.Layer == 7;
}

bool PassesFilter(const TObjekt& o, bool onlySelected) { return !onlySelected || o.Selected; }

// Sums pads over the tools, so the result doesn't depend on how the list groups its holes.
int Holes(const TDrillList& list)
{
    int n = 0;
    for (const TDrillTool& t : list)
        n += int(t.Pads.size());
    return n;
}

// Path without its last suffix: "out/board.v2.plt" gives "out/board.v2". QFileInfo reports "." as
// the folder of a bare file name; that is dropped again so "board.plt" gives "board" and not
// "./board".
QString BaseName(const QString& path)
{
    const QFileInfo info(path);
    const QString dir = info.path();
    return (dir == QLatin1String(".") && !path.startsWith(QLatin1String("./")) ? QString() : dir + u'/') +
           info.completeBaseName();
}

// Ends each line, the last one too, with CR LF. The job list needs UTF-8 for its translated words;
// the plot commands go out as Latin-1.
QByteArray Lines(const QStringList& lines, bool utf8)
{
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return utf8 ? text.toUtf8() : text.toLatin1();
}

// Asks only when the file exists and a callback is set; without a callback an existing file is
// replaced.
bool MayWrite(const QString& path, const TMillingCallbacks& c)
{
    return !QFile::exists(path) || !c.ConfirmOverwrite || c.ConfirmOverwrite(path);
}

// FileWritten is called after the save has returned, so a save that throws is not reported as
// written.
void Write(const QString& path, const QByteArray& data, const TMillingCallbacks& c)
{
    pf::saveFileAtomically(path, data);
    if (c.FileWritten)
        c.FileWritten(path);
}

// "board.plt" gets its list in "board_joblist.txt". If overwriting is declined, the list is left
// out without an error.
void SaveJobList(const QString& path, const TMillingOptions& o, const QStringList& jobs, int language,
                 const TMillingCallbacks& c)
{
    const QString file = BaseName(path) + QStringLiteral("_joblist.txt");
    if (MayWrite(file, c))
        Write(file, Lines(JobListLines(jobs, o, language), true), c);
}

// The side a job is made from (0 top, 1 bottom), -1 for the reference holes.
int JobSide(int job, const TMillingOptions& o)
{
    switch (job) {
    // -1 makes Mirrored return its point unchanged.
    case 1:
        return -1;
    case 2:
        return 0;
    case 3:
        return 1;
    case 5:
        return o.OutlineSide == 1 ? 0 : 1;
    // Job 4 and the per-diameter jobs from 6 on are drilled from the same side.
    default:
        return o.DrillSide == 1 ? 0 : 1;
    }
}

}  // namespace

int TMillingOptions::ReferenceHoleCount() const
{
    int n = 0;
    for (bool on : ReferenceHoles)
        n += on ? 1 : 0;
    return n;
}

// Missing keys fall back to the defaults given here. Sides, mirroring, overlap and passes are not
// read, so they keep what the caller put into `o`.
void ReadMillingSettings(const pf::IniFile& ini, TMillingOptions& o)
{
    o.MinimalFeed = ini.ReadBool(Section, QStringLiteral("Vorschub"), false);
    // Squeezed to 0 or 1 because the value only chooses between the two plotter scales.
    o.Scale = ini.ReadInteger(Section, QStringLiteral("Skalierung"), 1) == 0 ? 0 : 1;
    o.JobList = ini.ReadBool(Section, QStringLiteral("Jobliste"), false);
    o.SeparateFiles = ini.ReadBool(Section, QStringLiteral("GetrennteDateien"), false);
    o.ToolWidth = ini.ReadInteger(Section, QStringLiteral("Breite"), 0);
    o.CutterWidth = ini.ReadInteger(Section, QStringLiteral("CI_Breite"), 0);
    // A number outside 0..2 leaves DrillMode as it was instead of casting to a value without a
    // case in the switches.
    const int mode = ini.ReadInteger(Section, QStringLiteral("BohrenArt"), 1);
    if (mode >= 0 && mode <= 2)
        o.DrillMode = TDrillJobMode(mode);
    // Keys count from 1, the array from 0: "Passbohrung3" fills index 2. Values other than 1 mean
    // off.
    for (int i = 0; i < 8; ++i)
        o.ReferenceHoles[size_t(i)] = ini.ReadInteger(Section, QStringLiteral("Passbohrung%1").arg(i + 1), 0) == 1;
    o.ReferenceMargin = ini.ReadInteger(Section, QStringLiteral("PassbohrungenAbstand"), 0);
}

// Keys and value forms must match ReadMillingSettings. DrillMode is stored as its number, so
// reordering that enum would change the meaning of existing settings.
void WriteMillingSettings(pf::IniFile& ini, const TMillingOptions& o)
{
    ini.WriteBool(Section, QStringLiteral("Vorschub"), o.MinimalFeed);
    ini.WriteInteger(Section, QStringLiteral("Skalierung"), o.Scale);
    ini.WriteBool(Section, QStringLiteral("Jobliste"), o.JobList);
    ini.WriteBool(Section, QStringLiteral("GetrennteDateien"), o.SeparateFiles);
    ini.WriteInteger(Section, QStringLiteral("Breite"), o.ToolWidth);
    ini.WriteInteger(Section, QStringLiteral("CI_Breite"), o.CutterWidth);
    ini.WriteInteger(Section, QStringLiteral("BohrenArt"), int(o.DrillMode));
    for (int i = 0; i < 8; ++i)
        ini.WriteInteger(Section, QStringLiteral("Passbohrung%1").arg(i + 1), o.ReferenceHoles[size_t(i)] ? 1 : 0);
    ini.WriteInteger(Section, QStringLiteral("PassbohrungenAbstand"), o.ReferenceMargin);
}

// Decides whether an element gets an isolation contour on `layer`. Both the availability check and
// WriteIsolationJob use it, so a side is offered exactly when it has something to mill.
bool IsMillable(const TObjekt& obj, int layer, bool onlySelected)
{
    if (!ObjektOnLayer(obj, layer) || !PassesFilter(obj, onlySelected))
        return false;
    if (obj.KeepOut || IsBareHole(obj) || IsMaskOnlyZone(obj))
        return false;
    // AutoMasse is indexed from 0, layers from 1. The two tests below apply only on a layer with
    // the automatic ground plane: there, elements with zero clearance and pads with a thermal get
    // no contour.
    if (!G.AutoMasse[size_t(layer - 1)])
        return true;
    if (obj.Clearance == 0)
        return false;
    return !((obj.Kind == KindPad || obj.Kind == KindSmdPad) && obj.Thermal);
}

// Runs over the elements three times because each pass needs the result of the one before: whether
// a selection counts, then what can be made, then which texts are affected.
TMillingAvailability MillingAvailability(const TMillingOptions& o)
{
    TMillingAvailability a;
    for (const TObjekt* e : G.Objekte)
        if (e->Selected && OnCopperOrOutline(*e) && !e->KeepOut && !IsMaskOnlyZone(*e))
            a.OnlySelectedPossible = true;
    // If the selection holds nothing usable, the restriction is dropped and the whole board is
    // examined, just as ApplyAvailability later clears OnlySelected.
    const bool only = o.OnlySelected && a.OnlySelectedPossible;
    for (const TObjekt* e : G.Objekte) {
        if (!PassesFilter(*e, only) || e->KeepOut || IsMaskOnlyZone(*e))
            continue;
        // Only pads with a positive Size2 have a hole to drill.
        if (e->Kind == KindPad && (e->Layer == 1 || e->Layer == 3 || e->Layer == 5 || e->Layer == 6) && e->Size2 > 0)
            a.Holes = true;
        if ((e->Kind == KindTrack || e->Kind == KindRing) && e->Layer == 7)
            a.Outline = true;
        a.Top = a.Top || IsMillable(*e, 1, only);
        a.Bottom = a.Bottom || IsMillable(*e, 3, only);
    }
    // Needs the final Top and Bottom, hence a loop of its own. A text counts only when its side is
    // both wanted and millable.
    for (const TObjekt* e : G.Objekte) {
        if (!PassesFilter(*e, only) || e->KeepOut || IsMaskOnlyZone(*e) || e->Kind != KindText)
            continue;
        // The conditional yields one of the two flags itself, so the assignment sets SelectedTexts
        // or NormalTexts and leaves the other alone.
        if ((e->Layer == 1 && o.MillTop && a.Top) || (e->Layer == 3 && o.MillBottom && a.Bottom))
            (e->Selected ? a.SelectedTexts : a.NormalTexts) = true;
    }
    return a;
}

// Switches off what the board can't supply and returns the reduced copy; the caller's options stay
// unchanged. `a` should come from the same options, because the text flags and the selection
// filter depend on them.
TMillingOptions ApplyAvailability(TMillingOptions o, const TMillingAvailability& a)
{
    o.OnlySelected = o.OnlySelected && a.OnlySelectedPossible;
    o.MillTop = o.MillTop && a.Top;
    o.MillBottom = o.MillBottom && a.Bottom;
    // Must follow the MillTop and MillBottom lines: centre punches are written as part of the
    // isolation job, so they need that side to be really milled.
    o.CentrePunch[0] = o.CentrePunch[0] && a.Holes && o.MillTop;
    o.CentrePunch[1] = o.CentrePunch[1] && a.Holes && o.MillBottom;
    if (!a.Holes)
        o.DrillSide = 0;
    if (!a.Outline)
        o.OutlineSide = 0;
    // Repeating the holes makes sense only with one file per job and at least one hole chosen.
    if (!o.SeparateFiles || o.ReferenceHoleCount() == 0)
        o.ReferenceHolesInEveryFile = false;
    return o;
}

// Entries have the form "# number;description;side". JobNumber and JobListLines split them at the
// semicolons, so a translation must not contain one. Pens 1 to 5 are fixed jobs; numbers from 6 on
// belong to drill diameters.
QStringList BuildJobList(const TMillingOptions& o, const TMillingAvailability& a, int l)
{
    QStringList jobs;
    if (const int n = o.ReferenceHoleCount(); n > 0)
        jobs << QStringLiteral("# 1 ;") + pf::Tr3(l, "Passbohrungen", "Reference holes", "Trous de référence") +
                    QStringLiteral(" (%1);-").arg(n);
    if (o.MillTop && a.Top)
        jobs << QStringLiteral("# 2;") + pf::Tr3(l, "Isolationsfräsen", "Isolation milling", "Isolation milling") +
                    u';' + Side(0, l);
    if (o.MillBottom && a.Bottom)
        jobs << QStringLiteral("# 3;") + pf::Tr3(l, "Isolationsfräsen", "Isolation milling", "Isolation fraisage") +
                    u';' + Side(1, l);
    if (a.Holes && o.DrillSide > 0) {
        const bool only = o.OnlySelected && a.OnlySelectedPossible;
        const QString side = Side(o.DrillSide == 1 ? 0 : 1, l);
        const TDrillList single = BuildDrillList(true, true, true, only, 1);
        const int total = Holes(single);
        switch (o.DrillMode) {
        case TDrillJobMode::Circles: {
            // Size2 is compared with half the cutter width. With a CutterWidth of 10000, t is
            // 5000: a pad with Size2 6000 counts as millable, one with 4000 does not. The entry
            // shows "(millable/total)".
            const int32_t t = num::rnd(o.CutterWidth / 2.0);
            int millable = 0;
            for (const TDrillTool& tool : single)
                for (const TObjekt* pad : tool.Pads)
                    if (num::rnd(pad->Size2 - t) >= 0)
                        ++millable;
            jobs << QStringLiteral("# 4;") +
                        pf::Tr3(l, "Bohrungen mit Fräser", "Drillings with milling cutter", "Trous perçages cutter-fraise") +
                        QStringLiteral(" (%1/%2);").arg(millable).arg(total) + side;
            break;
        }
        case TDrillJobMode::OnePen:
            jobs << QStringLiteral("# 4;") + DrillName(l) + QStringLiteral(" (%1);").arg(total) + side;
            break;
        // Tool i becomes job i + 6, so the third diameter is "# 8;". WriteToolDrills builds the
        // list again and subtracts 6, which means the board and the selection must not change
        // between listing and writing.
        case TDrillJobMode::PerDiameter: {
            const TDrillList tools = BuildDrillList(true, true, false, only, 1);
            for (size_t i = 0; i < tools.size(); ++i)
                jobs << QStringLiteral("# %1;").arg(i + 6) + DrillName(l) + u' ' + FormatLength(1, tools[i].Diameter) +
                            QStringLiteral(" (%1);").arg(tools[i].Pads.size()) + side;
            break;
        }
        }
    }
    if (a.Outline && o.OutlineSide > 0)
        jobs << QStringLiteral("# 5;") + pf::Tr3(l, "Platinenkontur", "PCB-Outline", "Contour") + u';' +
                    Side(o.OutlineSide == 1 ? 0 : 1, l);
    return jobs;
}

// "# 1 ;Reference holes (2);-" gives "# 1 " as first field, then " 1 " without the '#', then 1. An
// entry without a number yields 0, for which JobCommands writes nothing.
int JobNumber(const QString& entry) { return entry.section(u';', 0, 0).mid(1, 10).trimmed().toInt(); }

// Puts the side before the description, separated by tabs: "Pen 2", "Top", "Isolation milling
// (Milling width: 0.20 mm)". The width is the text kept in the options, not a number converted
// back.
QStringList JobListLines(const QStringList& jobs, const TMillingOptions& o, int l)
{
    QStringList lines;
    for (const QString& entry : jobs) {
        const int job = JobNumber(entry);
        QString line = QStringLiteral("Pen %1\t").arg(job) + entry.section(u';', 2, 2).trimmed() + u'\t' +
                       entry.section(u';', 1, 1).trimmed();
        const QString unit = o.WidthsInMil ? QStringLiteral(" mil)") : QStringLiteral(" mm)");
        const QString width = pf::Tr3(l, "(Fräserbreite: ", "(Milling width: ", "(Largeur fraisage: ");
        if (job == 2 || job == 3)
            line += u' ' + width + o.ToolWidthText + unit;
        else if (job == 4 && o.DrillMode == TDrillJobMode::Circles)
            line += u' ' + width + o.CutterWidthText + unit;
        lines << line;
    }
    return lines;
}

// --- THpglProgram ---

THpglProgram::THpglProgram(const TMillingOptions& o, IMillingProgress* progress)
    : o_(o), progress_(progress), frame_(MillingBoardFrame()), factor_(o.Scale == 0 ? 0.3937 : 0.4)
{
}

// Board units to plotter steps, with y raised by the board height so that y = -PlatineHeight lands
// on 0. At factor 0.4 a length of 10000 becomes 40 steps, which is 1 mm at HPGL's 0.025 mm; at
// 0.3937 it becomes 39. Results are clamped rather than overflowing.
TPoint THpglProgram::ToHpgl(double x, double y) const
{
    return {num::rndClamp(x * factor_ / 100), num::rndClamp((y + G.PlatineHeight) * factor_ / 100)};
}

namespace {

// "PA<x>,<y>;" without the cost of two argument substitutions: the milling
// program of a large board has a hundred thousand of them.
QString PlotAbsolute(int32_t x, int32_t y)
{
    return QStringLiteral("PA") + QString::number(x) + u',' + QString::number(y) + u';';
}

}  // namespace

void THpglProgram::AddPoint(QStringList& list, TPoint board) const
{
    const TPoint h = ToHpgl(board.x, board.y);
    list << PlotAbsolute(h.x, h.y);
}

// A separate file holds a single job, so no pen is selected there.
void THpglProgram::Pen(QStringList& list, int pen) const
{
    if (!o_.SeparateFiles)
        list << QStringLiteral("SP%1;").arg(pen);
}

// Mirror value 1 flips x, 2 flips y, others leave the point alone. The frame was taken when the
// writer was constructed; both callers construct it after the origin shift, so that frame and
// elements belong together.
TPoint THpglProgram::Mirrored(TPoint p, int side) const
{
    if (side < 0)
        return p;
    const int m = o_.Mirror[size_t(side)];
    if (m == 1)
        p.x = MirrorAcrossX(frame_, p.x);
    else if (m == 2)
        p.y = MirrorAcrossY(frame_, p.y);
    return p;
}

// Changes the nodes in place. A node must therefore occur only once in `paths`, otherwise the
// second flip would cancel the first.
void THpglProgram::MirrorPaths(std::vector<TMillingPath>& paths, int side) const
{
    for (TMillingPath& path : paths)
        for (TContourNode* n : path) {
            const TPoint p = Mirrored({n->X, n->Y}, side);
            n->X = p.x;
            n->Y = p.y;
        }
}

// Expects the pen to be up, so that the PA only travels. The program starts with PU and each job
// ends its strokes with PU, which keeps this true between jobs.
void THpglProgram::WriteDrillHit(QStringList& list, TPoint p) const
{
    const TPoint h = ToHpgl(p.x, p.y);
    list << PlotAbsolute(h.x, h.y) << QStringLiteral("PD;");
    // Moves one plotter step sideways while the pen is down.
    if (o_.MinimalFeed)
        list << PlotAbsolute(h.x + 1, h.y);
    list << QStringLiteral("PU;");
}

// Places the chosen holes `ReferenceMargin` outside the board frame. They are not mirrored, so
// they stay put whatever side the other jobs are made from.
void THpglProgram::WriteReferenceHoles(QStringList& list, bool withPen) const
{
    if (withPen)
        Pen(list, 1);
    const int32_t m = num::rnd(o_.ReferenceMargin);
    const TRect& f = frame_;
    // Widened to 64 bits because the difference of two 32-bit edges can overflow.
    const int32_t xm = f.Left + num::rnd((int64_t(f.Right) - f.Left) / 2.0);
    const int32_t ym = f.Top + num::rnd((int64_t(f.Bottom) - f.Top) / 2.0);
    // Runs round the frame from the Left/Bottom corner: corner, middle of the edge, corner and so
    // on. The order is that of ReferenceHoles and of the numbered settings keys, so it must not
    // change.
    const TPoint at[8] = {{f.Left - m, f.Bottom + m}, {xm, f.Bottom + m},  {f.Right + m, f.Bottom + m},
                          {f.Right + m, ym},          {f.Right + m, f.Top - m}, {xm, f.Top - m},
                          {f.Left - m, f.Top - m},    {f.Left - m, ym}};
    for (size_t i = 0; i < 8; ++i)
        if (o_.ReferenceHoles[i])
            WriteDrillHit(list, at[i]);
}

// Writes up to three things with one pen: closed contours round the millable elements, texts drawn
// as single lines, and centre punches. The contours also stay in MillingPaths after the run.
void THpglProgram::WriteIsolationJob(QStringList& list, int layer)
{
    const int side = layer == 1 ? 0 : 1;
    Pen(list, layer == 1 ? 2 : 3);
    std::vector<TObjekt*> elements;
    for (TObjekt* e : G.Objekte) {
        if (!IsMillable(*e, layer, o_.OnlySelected))
            continue;
        // Single-line texts get no contour; the loop further down draws their strokes. Selected
        // and other texts have a switch each.
        if (e->Kind == KindText && (e->Selected ? o_.SinglelineSelected : o_.SinglelineNormal))
            continue;
        elements.push_back(e);
    }
    if (!elements.empty()) {
        if (progress_)
            progress_->ShowWindow(true);
        std::unique_ptr<TMillingPaths> result =
            MillIsolationPaths(elements, o_.ToolWidth, o_.Overlap, o_.Passes, progress_);
        // Mirroring comes before sorting, because the sort starts at the plotter's origin and must
        // measure the positions the machine will really visit.
        MirrorPaths(result->Paths, side);
        SortMillingPaths(result->Paths);
        SimplifyMillingPaths(result->Paths);
        if (progress_)
            progress_->ShowWindow(false);
        for (const TMillingPath& path : result->Paths) {
            if (path.empty())
                continue;
            AddPoint(list, {path[0]->X, path[0]->Y});
            list << QStringLiteral("PD;");
            for (size_t k = 1; k < path.size(); ++k)
                AddPoint(list, {path[k]->X, path[k]->Y});
            // A path doesn't repeat its first point, so the contour is closed here.
            AddPoint(list, {path[0]->X, path[0]->Y});
            list << QStringLiteral("PU;");
        }
        // Mirroring twice across the same frame restores the coordinates.
        MirrorPaths(result->Paths, side);
        // Both sides collect in one object; callers free it before a new run, or old contours
        // would remain among the new ones.
        if (!MillingPaths)
            MillingPaths = std::make_unique<TMillingPaths>();
        MillingPaths->Append(std::move(*result));
    }
    for (const TObjekt* e : G.Objekte) {
        if (e->Kind != KindText || e->Layer != layer || !PassesFilter(*e, o_.OnlySelected))
            continue;
        if (!(e->Selected ? o_.SinglelineSelected : o_.SinglelineNormal))
            continue;
        for (const TObjekt* stroke : e->Strokes) {
            // A single point gives no line to draw.
            if (stroke->Points.size() < 2)
                continue;
            for (size_t k = 0; k < stroke->Points.size(); ++k) {
                AddPoint(list, Mirrored(FPointToPoint(stroke->Points[k]), side));
                // The pen goes down only after the first point is reached; the text stroke then
                // stays open.
                if (k == 0)
                    list << QStringLiteral("PD;");
            }
            list << QStringLiteral("PU;");
        }
    }
    // The punches follow without a pen change, so they are made with the isolation tool and
    // mirrored like its side.
    if (o_.CentrePunch[size_t(side)])
        for (const TDrillTool& t : BuildDrillList(true, true, true, o_.OnlySelected, 0))
            for (const TObjekt* pad : t.Pads)
                WriteDrillHit(list, Mirrored(FPointToPoint(pad->Pos), side));
}

// Mills each hole as a circle with one cutter. The cutter's centre runs on a radius smaller than
// Size2 by half the cutter width.
void THpglProgram::WriteCircleDrills(QStringList& list) const
{
    Pen(list, 4);
    const int side = JobSide(4, o_);
    const int32_t t = num::rnd(o_.CutterWidth / 2.0);
    for (const TDrillTool& tool : BuildDrillList(true, true, true, o_.OnlySelected, 1))
        for (const TObjekt* pad : tool.Pads) {
            const int32_t r = num::rnd(pad->Size2 - t);
            // With Size2 15000 and a cutter of 20000, r is 5000 and g is 20, written as "CI20;".
            // CI lowers the pen for the circle itself, so no PD or PU is needed. A radius that
            // rounds to 0 steps becomes a plain plunge, and a negative one writes nothing.
            const int32_t g = num::rnd(r * factor_ / 100);
            const TPoint p = Mirrored(FPointToPoint(pad->Pos), side);
            if (g > 0) {
                AddPoint(list, p);
                list << QStringLiteral("CI%1;").arg(g);
            } else if (g == 0) {
                WriteDrillHit(list, p);
            }
        }
}

// Drills every listed hole with the same pen; diameters play no part.
void THpglProgram::WriteDrills(QStringList& list) const
{
    Pen(list, 4);
    const int side = JobSide(4, o_);
    for (const TDrillTool& tool : BuildDrillList(true, true, true, o_.OnlySelected, 1))
        for (const TObjekt* pad : tool.Pads)
            WriteDrillHit(list, Mirrored(FPointToPoint(pad->Pos), side));
}

void THpglProgram::WriteToolDrills(QStringList& list, int n) const
{
    Pen(list, n);
    const int side = JobSide(n, o_);
    const TDrillList tools = BuildDrillList(true, true, false, o_.OnlySelected, 1);
    // The sign is tested first, since a negative number cast to size_t would turn into a huge
    // index.
    if (n - 6 < 0 || size_t(n - 6) >= tools.size())
        return;
    for (const TObjekt* pad : tools[size_t(n - 6)].Pads)
        WriteDrillHit(list, Mirrored(FPointToPoint(pad->Pos), side));
}

// Traces tracks as open lines and rings as polygons from layer 7, lifting the pen after each
// element.
void THpglProgram::WriteBoardOutline(QStringList& list) const
{
    Pen(list, 5);
    const int side = JobSide(5, o_);
    constexpr double Pi = std::numbers::pi;
    for (const TObjekt* e : G.Objekte) {
        if (e->Layer != 7 || !PassesFilter(*e, o_.OnlySelected))
            continue;
        if (e->Kind == KindTrack && e->Points.size() > 1) {
            for (size_t k = 0; k < e->Points.size(); ++k) {
                AddPoint(list, Mirrored(FPointToPoint(e->Points[k]), side));
                if (k == 0)
                    list << QStringLiteral("PD;");
            }
            list << QStringLiteral("PU;");
        } else if (e->Kind == KindRing) {
            // The cut follows the middle of the ring: 20000 and 18000 give 19000. Working in
            // double avoids overflow.
            const int32_t rm = num::rndClamp(e->Size2 + (double(e->Size1) - e->Size2) / 2);
            // Larger rings get more segments: 19000 / 10000 + 30 = 31.
            const int32_t n = rm / 10000 + 30;
            // For a ring, Spokes holds the start and Width the end angle, in thousandths of a
            // degree: 90000 is a quarter turn.
            const double aS = e->Spokes / 1000.0 / 180.0 * Pi;
            double aE = e->Width / 1000.0 / 180.0 * Pi;
            // Equal angles mean a full circle, not an empty arc.
            if (aE == aS)
                aE += 2 * Pi;
            double sweep = std::fabs(aS - aE);
            // The arc passes through zero. From 350 to 10 degrees the plain difference is 340, so
            // the sweep becomes 20.
            if (aS > aE)
                sweep = 2 * Pi - sweep;
            // Includes k = n, so the end point is reached and a full circle closes.
            for (int32_t k = 0; k <= n; ++k) {
                const double a = aS + sweep / n * k;
                const TPoint p{num::rndClamp(std::cos(a) * rm + e->Pos.x), num::rndClamp(std::sin(a) * rm + e->Pos.y)};
                AddPoint(list, Mirrored(p, side));
                if (k == 0)
                    list << QStringLiteral("PD;");
            }
            list << QStringLiteral("PU;");
        }
    }
}

// Greedy ordering to shorten travel: from the current position it takes the path with the nearest
// vertex, makes that vertex its start and goes on from there. Only the order of the paths and
// their starting points change.
void THpglProgram::SortMillingPaths(std::vector<TMillingPath>& paths) const
{
    if (paths.size() < 2)
        return;
    if (progress_) {
        progress_->SetStep(6);
        progress_->SetBar(int(paths.size()) - 1, 0);
        progress_->Update();
    }
    // Compared as the machine sees them: HPGL positions. The vertices of the
    // paths not yet placed lie in a grid of cells; "nearest vertex" looks at
    // rings of cells around the current position until a ring lies farther
    // than the best distance. Ties go to the path nearer the front of the list
    // and then to its earlier vertex, as a scan of all paths in list order
    // would decide. Squared distances of whole plotter units are exact in a
    // double and order as the distances do.
    auto hpgl = [this](const TContourNode* n) {
        const TPoint h = ToHpgl(n->X, n->Y);
        return std::pair<double, double>(h.x, h.y);
    };
    // Path and Index refer to the list as passed in. They stay valid because a path is rotated
    // only when placed, and from then on its vertices are skipped.
    struct Vertex {
        double X, Y;
        uint32_t Path, Index;
    };
    std::vector<Vertex> vertices;
    for (size_t j = 0; j < paths.size(); ++j)
        for (size_t v = 0; v < paths[j].size(); ++v) {
            const auto h = hpgl(paths[j][v]);
            vertices.push_back({h.first, h.second, uint32_t(j), uint32_t(v)});
        }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!vertices.empty()) {
        x0 = x1 = vertices[0].X;
        y0 = y1 = vertices[0].Y;
        for (const Vertex& v : vertices) {
            x0 = std::min(x0, v.X);
            x1 = std::max(x1, v.X);
            y0 = std::min(y0, v.Y);
            y1 = std::max(y1, v.Y);
        }
    }
    // About two vertices a cell, at most 2048 cells a side.
    const double area = (x1 - x0 + 1) * (y1 - y0 + 1);
    // For 10000 vertices in a square of 1000 steps this gives sqrt(1001 * 1001 / 5000), about 14
    // steps a cell and 71 cells a side. The lower limit of 1 matches the whole-step positions.
    const double cell = std::max({1.0, std::sqrt(area / std::max<double>(1, double(vertices.size()) / 2)),
                                  (x1 - x0 + 1) / 2048, (y1 - y0 + 1) / 2048});
    const int nx = int((x1 - x0) / cell) + 1, ny = int((y1 - y0) / cell) + 1;
    std::vector<std::vector<uint32_t>> cells(size_t(nx) * size_t(ny));
    // The current position may lie outside the grid, as the origin does at the start. floor rounds
    // such negative values down, where a plain cast would pull them into column 0.
    auto column = [&](double x) { return int(std::floor((x - x0) / cell)); };
    auto row = [&](double y) { return int(std::floor((y - y0) / cell)); };
    for (size_t k = 0; k < vertices.size(); ++k)
        cells[size_t(row(vertices[k].Y)) * size_t(nx) + size_t(column(vertices[k].X))].push_back(uint32_t(k));

    // Paths are known by their first position; `at` is where each one is now.
    std::vector<uint32_t> order(paths.size()), at(paths.size());
    // `order` gives the path at a place and `at` the place of a path; the two must stay inverse to
    // each other.
    for (size_t j = 0; j < paths.size(); ++j)
        order[j] = at[j] = uint32_t(j);
    std::vector<char> placed(paths.size(), 0);
    size_t live = vertices.size();
    std::vector<TMillingPath> original = std::move(paths);
    paths.assign(original.size(), {});
    std::pair<double, double> current{0, 0};
    for (size_t i = 0; i < original.size(); ++i) {
        if (progress_)
            progress_->SetProgress(int(i));
        double best = std::numeric_limits<double>::infinity();
        int64_t bestPath = -1;
        uint32_t bestVertex = 0;
        auto consider = [&](const Vertex& v) {
            const double dx = v.X - current.first, dy = v.Y - current.second;
            const double d = dx * dx + dy * dy;
            // `best` starts at infinity, so the tie branch can't be reached while bestPath is
            // still -1.
            if (d < best || (d == best && (at[v.Path] < at[size_t(bestPath)] ||
                                           (v.Path == uint32_t(bestPath) && v.Index < bestVertex)))) {
                best = d;
                bestPath = v.Path;
                bestVertex = v.Index;
            }
        };
        // Looks at one cell, dropping the vertices of placed paths on the way.
        auto visit = [&](int cx, int cy) {
            // Removal swaps in the last entry, which shuffles the cell. That doesn't matter,
            // because ties are decided by place and vertex index, not by the order of visiting.
            std::vector<uint32_t>& c = cells[size_t(cy) * size_t(nx) + size_t(cx)];
            for (size_t k = 0; k < c.size();) {
                const Vertex& v = vertices[c[k]];
                if (placed[v.Path]) {
                    c[k] = c.back();
                    c.pop_back();
                    continue;
                }
                consider(v);
                ++k;
            }
        };
        // `live` counts the vertices of paths not yet placed; at 0 only empty paths remain and a
        // search would find nothing.
        if (live > 0) {
            const int cx = column(current.first), cy = row(current.second);
            // Rings beyond this one hold no cell of the grid.
            const int last = std::max({std::abs(cx), std::abs(cx - (nx - 1)), std::abs(cy), std::abs(cy - (ny - 1))});
            for (int r = 0; r <= last; ++r) {
                // A ring is the outline of a square of cells. Its rows take the corners and its
                // columns leave them out, so no cell is visited twice; ring 0 is the one cell
                // handled by the bottom row.
                const int left = cx - r, right = cx + r, bottom = cy - r, top = cy + r;
                const int xa = std::max(left, 0), xb = std::min(right, nx - 1);
                const int ya = std::max(bottom + 1, 0), yb = std::min(top - 1, ny - 1);
                if (xa <= xb) {
                    if (bottom >= 0 && bottom < ny)
                        for (int x = xa; x <= xb; ++x)
                            visit(x, bottom);
                    if (r > 0 && top >= 0 && top < ny)
                        for (int x = xa; x <= xb; ++x)
                            visit(x, top);
                }
                if (r > 0 && ya <= yb) {
                    if (left >= 0 && left < nx)
                        for (int y = ya; y <= yb; ++y)
                            visit(left, y);
                    if (right >= 0 && right < nx)
                        for (int y = ya; y <= yb; ++y)
                            visit(right, y);
                }
                // Everything in the next rings lies at least r cells away.
                const double reach = double(r) * cell;
                // Must be a strict comparison: a vertex at exactly the best distance in the next
                // ring can still win the tie.
                if (bestPath >= 0 && reach * reach > best)
                    break;
            }
        }
        // Only empty paths left: they keep their places.
        const uint32_t chosen = bestPath < 0 ? order[i] : uint32_t(bestPath);
        // Swaps the chosen path into place i and sends the one there to the freed place. After the
        // swap order[from] is the displaced path, so `at` is corrected for both; if from equals i,
        // nothing moves.
        const uint32_t from = at[chosen];
        std::swap(order[i], order[from]);
        at[order[from]] = from;
        at[chosen] = uint32_t(i);
        placed[chosen] = 1;
        TMillingPath& path = original[chosen];
        std::rotate(path.begin(), path.begin() + std::ptrdiff_t(bestPath < 0 ? 0 : bestVertex), path.end());
        // A contour ends where it began, so its first point is also where the search continues.
        if (!path.empty())
            current = hpgl(path[0]);
        live -= path.size();
        paths[i] = std::move(path);
    }
}

// Drops vertices that lie on a straight run. Neighbours wrap round, since the paths are closed, so
// the first vertex can go as well.
void THpglProgram::SimplifyMillingPaths(std::vector<TMillingPath>& paths)
{
    for (TMillingPath& path : paths) {
        size_t k = 0;
        while (k < path.size()) {
            const size_t n = path.size();
            const TContourNode* prev = path[k == 0 ? n - 1 : k - 1];
            const TContourNode* v = path[k];
            const TContourNode* next = path[k + 1 == n ? 0 : k + 1];
            const TFPoint a = MakeFPoint(prev->X, prev->Y), b = MakeFPoint(v->X, v->Y), c = MakeFPoint(next->X, next->Y);
            // Directions are compared after scaling and rounding, so tiny floating-point
            // differences don't count as a turn.
            const bool turns = num::rndClamp(VectorAngle(a, b) * 10000) != num::rndClamp(VectorAngle(b, c) * 10000);
            // The distance test keeps turning-back points: a at 0, b at 10, c at 20 drops b, but
            // with c at 10 or less b stays. It also means that a path is not emptied, because with
            // one or two points a and c coincide.
            if (turns || FPointDistance(a, c) <= FPointDistance(a, b)) {
                ++k;
                continue;
            }
            // k stays, since the following vertex has moved into this place and must be checked
            // against the same predecessor.
            path.erase(path.begin() + std::ptrdiff_t(k));
        }
    }
}

QStringList THpglProgram::JobCommands(int job)
{
    QStringList list;
    switch (job) {
    case 1:
        WriteReferenceHoles(list, true);
        break;
    case 2:
        WriteIsolationJob(list, 1);
        break;
    case 3:
        WriteIsolationJob(list, 3);
        break;
    // With one pen per diameter job 4 writes nothing; those holes come as jobs from 6 on.
    case 4:
        if (o_.DrillMode == TDrillJobMode::Circles)
            WriteCircleDrills(list);
        else if (o_.DrillMode == TDrillJobMode::OnePen)
            WriteDrills(list);
        break;
    case 5:
        WriteBoardOutline(list);
        break;
    default:
        if (job >= 6)
            WriteToolDrills(list, job);
        break;
    }
    return list;
}

// Initialises the plotter, raises the pen and then writes the jobs in the order given.
QStringList THpglProgram::BuildHpgl(const QStringList& jobs)
{
    QStringList list{QStringLiteral("IN;"), QStringLiteral("PT0;"), QStringLiteral("PU;")};
    for (const QString& entry : jobs)
        list << JobCommands(JobNumber(entry));
    return list;
}

// --- Files ---

QStringList BuildMillingProgram(const TMillingOptions& o, const QStringList& jobs, IMillingProgress* progress)
{
    // WriteIsolationJob appends to the contours, so the last run's must go first.
    FreeMillingPaths();
    QStringList program;
    {
        // Lives only to the closing brace: the elements are back in place before the contours are
        // shifted.
        const CamOriginShift shift;
        ContourOffset = o.ToolWidth;
        THpglProgram writer(o, progress);
        program = writer.BuildHpgl(jobs);
    }
    ContourOffset = o.ToolWidth;
    // The contours were computed from moved elements and must follow them back. There may be none,
    // which ShiftMillingPaths accepts.
    ShiftMillingPaths(MillingPaths.get());
    return program;
}

// Writes a program that is already built. Only the job list asks before overwriting; `path` itself
// is written directly.
void SaveHpgl(const QString& path, const QStringList& program, const TMillingOptions& o, const QStringList& jobs,
              int language, const TMillingCallbacks& callbacks)
{
    Write(path, Lines(program, false), callbacks);
    if (o.JobList)
        SaveJobList(path, o, jobs, language, callbacks);
}

void SaveHpglPerJob(const QString& path, const TMillingOptions& o, const QStringList& jobs, int language,
                    IMillingProgress* progress, const TMillingCallbacks& callbacks)
{
    FreeMillingPaths();
    // Works on a copy with SeparateFiles set, so that Pen writes no pen selection whatever the
    // caller's options say.
    TMillingOptions separate = o;
    separate.SeparateFiles = true;
    // Does the closing steps in its destructor so they also run when a write throws. It is
    // declared outside the inner block, so the elements are moved back before the contours are
    // shifted.
    struct Restore {
        TMillingOptions& o;
        ~Restore()
        {
            ContourOffset = o.ToolWidth;
            ShiftMillingPaths(MillingPaths.get());
        }
    } restore{separate};
    {
        // The board is put back however the writing ends: a file that cannot
        // be written must not leave the elements moved (and saved so).
        const CamOriginShift shift;
        ContourOffset = o.ToolWidth;
        THpglProgram writer(separate, progress);
        for (const QString& entry : jobs) {
            const int job = JobNumber(entry);
            QStringList list{QStringLiteral("IN;"), QStringLiteral("PT0;"), QStringLiteral("PU;")};
            // Without a pen command: the holes come first in each file and are made with that
            // job's tool.
            if (separate.ReferenceHolesInEveryFile)
                writer.WriteReferenceHoles(list, false);
            // Built before the overwrite question, so the contours are stored even if the file is
            // declined. Job 2 of "board.plt" goes to "board_Pen2.plt".
            list << writer.JobCommands(job);
            const QString file = BaseName(path) + QStringLiteral("_Pen%1.plt").arg(job);
            if (MayWrite(file, callbacks))
                Write(file, Lines(list, false), callbacks);
        }
    }
    if (o.JobList)
        SaveJobList(path, o, jobs, language, callbacks);
}

// Moves contours from CAM coordinates back to the board. Does nothing without CamNullpunkt or
// without contours, and must run once per run, since each call adds the offset again.
void ShiftMillingPaths(TMillingPaths* paths)
{
    if (!paths || !G.CamNullpunkt)
        return;
    const TPoint origin = CamOrigin();
    // Sums are formed in 64 bits and clamped, so coordinates near the limits don't wrap.
    const int64_t dx = origin.x, dy = int64_t(G.PlatineHeight) + origin.y;
    for (const auto& n : paths->Nodes) {
        n->X = int32_t(std::clamp<int64_t>(n->X + dx, INT32_MIN, INT32_MAX));
        n->Y = int32_t(std::clamp<int64_t>(n->Y + dy, INT32_MIN, INT32_MAX));
    }
}

QString MillingWarningGroundPlane(int language)
{
    return pf::Tr3(language, "Beim Isolationsfräsen kann die AutoMasse nicht berücksichtigt werden.",
                   "The automatic ground plane on the selected layer will be ignored.",
                   "Le plan de masse automatique de la couche sélectionnée sera ignoré.");
}

// Starts from the stored settings but fixes the tool width, as number and matching text, and
// chooses the top side for drilling and outline. ApplyAvailability then sets those sides to 0 if
// the board has no holes or no outline.
TMillingOptions CommandLineMillingOptions()
{
    TMillingOptions options;
    ReadMillingSettings(pf::IniFile(), options);
    options.ToolWidth = 2000;
    options.ToolWidthText = QStringLiteral("0.20");
    options.DrillSide = 1;
    options.OutlineSide = 1;
    return ApplyAvailability(options, MillingAvailability(options));
}

}  // namespace plq
