/*
 * Reads Excellon drill files and brings their holes onto an object list. The cleaned lines are
 * read twice, first for the table of tool diameters and then for the hole positions; THolePlacer
 * then gives each hole to the pads at its place, turns slot tracks into pads or adds a bare hole.
 * Parsing is complete before the list is touched, so a malformed file leaves it as it was. The
 * Detect functions work out unit and zero mode from the cleaned lines, while the import itself
 * goes by the settings it is given.
 */
#include "platiq/cam/excellon_import.h"

#include "platform/errors.h"
#include "platform/numeric.h"
#include "platiq/cam/gerber_import.h"
#include "platiq/cam/import_numbers.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

#include <QFileInfo>

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace plq {

namespace {

constexpr int ToolCount = 200;
// 0.8 mm, for tools the file uses without defining them.
constexpr int32_t DefaultToolDiameter = 8000;
// In board units of 1/10000 mm: 300 is 0.03 mm, the 100 below 0.01 mm and 5000000 is 500 mm.
constexpr double PadHoleTolerance = 300;
constexpr double SlotTolerance = 100;
constexpr double BareHoleLimit = 5000000;
// Drills beyond this are no drills; their outlines would take long to compute.
constexpr double MaxToolDiameter = 1e6;

using import::IsDigit;
using import::MaxBoardCoordinate;
using import::ToDecimal;

[[noreturn]] void Fail(const QString& what, int line)
{
    throw pf::FormatError(what, -1, {}, line);
}

double Checked(double v, int line)
{
    // Negated so that NaN, for which each comparison is false, fails too.
    if (!(std::fabs(v) <= MaxBoardCoordinate))
        Fail(QStringLiteral("a coordinate or size lies beyond 100 m"), line);
    return v;
}

// The first character after `at` and the digits (and, for `also`, further
// characters) following it.
QStringView NumberFrom(QStringView line, qsizetype at, QStringView also = {})
{
    if (at >= line.size())
        return {};
    // The first character is taken untested, so a stray letter after the T reaches ToolNumber and
    // is reported there.
    qsizetype end = at + 1;
    while (end < line.size() && (IsDigit(line[end]) || also.contains(line[end])))
        ++end;
    return line.mid(at, end - at);
}

// Leading zeros are fine, T01 is tool 1; an empty text or a number too large for int fails.
int32_t ToolNumber(QStringView text, int line)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        Fail(QStringLiteral("the tool number \"%1\" is not a whole number").arg(text.left(40).toString()), line);
    return v;
}

struct THole {
    TFPoint At;
    int32_t Radius;
};

}  // namespace

// Dropping the comment lines also keeps a word such as METRIC inside one from deciding the unit.
QStringList CleanExcellonLines(QByteArrayView data)
{
    QStringList lines;
    for (const QString& raw : SplitImportLines(data))
        if (const QString line = raw.trimmed(); !line.isEmpty() && !line.startsWith(u';'))
            lines << line;
    return lines;
}

// A single metric mark anywhere decides; without one the file counts as inch.
bool DetectExcellonInch(const QStringList& lines)
{
    for (const QString& line : lines)
        if (line.contains(QLatin1String("METRIC")) || line.contains(QLatin1String("M71")))
            return false;
    return true;
}

// Judges by the lines that hold both X and Y. A point or comma in one value settles it, and equal
// lengths mean that no zeros were dropped. Otherwise the ends decide: 5000 and 12500 end in zeros
// but never start with one, so leading zeros were left out; 005 and 0125 show the reverse. Mixed
// signs, or no values, give -1 for undecided.
int DetectExcellonZeros(const QStringList& lines)
{
    QStringList values;
    for (const QString& line : lines) {
        if (!line.startsWith(u'X'))
            continue;
        const qsizetype y = line.indexOf(u'Y');
        if (y < 0)
            continue;
        for (QString v : {line.mid(1, y - 1).left(100).trimmed(), line.mid(y + 1).left(100).trimmed()}) {
            // A sign would falsify the length and hide a leading zero: -0125 is judged as 0125.
            if (!v.isEmpty() && !IsDigit(v[0]))
                v.remove(0, 1);
            values << v;
        }
    }
    if (values.isEmpty())
        return -1;
    bool sameLength = true, anyStartsZero = false, anyEndsZero = false;
    for (const QString& v : std::as_const(values)) {
        if (v.contains(u'.') || v.contains(u','))
            return ZerosDecimal;
        sameLength = sameLength && v.size() == values[0].size();
        anyStartsZero = anyStartsZero || v.startsWith(u'0');
        anyEndsZero = anyEndsZero || v.endsWith(u'0');
    }
    if (sameLength)
        return ZerosNone;
    if (!anyStartsZero && anyEndsZero)
        return ZerosLeading;
    if (!anyEndsZero && anyStartsZero)
        return ZerosTrailing;
    return -1;
}

namespace {

// Tool diameters in board units, T1..T200 at index 1..200.
using TToolTable = std::array<int32_t, ToolCount + 1>;

// Takes the digits after the T and the number after the first C, skipping what stands between:
// T01F200S65C0.8 in mm sets tool 1 to 8000 units. A later definition of the same tool replaces the
// earlier one. The result also counts definitions outside 1 to 200, which are not stored.
int ReadExcellonTools(const QStringList& lines, bool inch, TToolTable& tools)
{
    tools.fill(DefaultToolDiameter);
    int count = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (!line.startsWith(u'T'))
            continue;
        const qsizetype c = line.indexOf(u'C');
        if (c < 0)
            continue;
        const int32_t tool = ToolNumber(NumberFrom(line, 1), int(n + 1));
        const double value = ToDecimal(NumberFrom(line, c + 1, u"."));
        // The floor of 5 units keeps the halved radius at 1 or more; ReadExcellonHoles takes a
        // smaller radius for a missing tool and stops.
        const double diameter = std::max(num::rndf(value * (inch ? 254000.0 : 10000.0)), 5.0);
        if (!(diameter <= MaxToolDiameter))
            Fail(QStringLiteral("a tool of more than 100 mm"), int(n + 1));
        if (tool >= 1 && tool <= ToolCount)
            tools[size_t(tool)] = int32_t(diameter);
        ++count;
    }
    return count;
}

// Every hole of the file, in order; nothing is changed yet.
std::vector<THole> ReadExcellonHoles(const QStringList& lines, const TExcellonSettings& s, const TToolTable& tools)
{
    std::vector<THole> holes;
    int32_t radius = -1;
    // Both hold from line to line: after X100Y200, the line X300 drills at 300, 200.
    double x = 0, y = 0;
    // In the other modes a point or comma ends the number.
    const QStringView numberChars = s.ZeroMode == ZerosDecimal ? QStringView(u"+-.,") : QStringView(u"+-");
    auto value = [&](const QString& line, qsizetype letter, int n) {
        QStringView text = QStringView(line).mid(letter + 1);
        qsizetype end = 0;
        while (end < text.size() && (IsDigit(text[end]) || numberChars.contains(text[end])))
            ++end;
        return Checked(ParseExcellonValue(text.left(end), s), n);
    };
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.startsWith(u'T') && line.size() > 1) {
            const int32_t tool = ToolNumber(NumberFrom(line, 1), int(n + 1));
            // T0 leaves the radius as it is. Definitions in the header pass here too, so the last
            // one stays chosen until the body selects a tool.
            if (tool > 0) {
                const int32_t d = tool <= ToolCount ? tools[size_t(tool)] : DefaultToolDiameter;
                radius = num::rnd(d / 2.0);
            }
        }
        bool set = false;
        if (line.startsWith(u'X')) {
            x = value(line, 0, int(n + 1));
            if (const qsizetype yAt = line.indexOf(u'Y'); yAt >= 0)
                y = value(line, yAt, int(n + 1));
            set = true;
        } else if (line.startsWith(u'Y')) {
            y = value(line, 0, int(n + 1));
            set = true;
        }
        if (!set)
            continue;
        if (radius < 1)
            break;  // holes before a tool is chosen: the file ends here
        holes.push_back({MakeFPoint(x, y), radius});
    }
    return holes;
}

// Places holes on the list; cannot fail.
class THolePlacer {
public:
    // Files the pads and slot tracks already on the list by grid cell, so a hole looks at a few
    // cells instead of the whole list. The list positions in order_ later bring the finds of
    // several cells back into list order.
    THolePlacer(TObjektList& target, bool createVias) : target_(target), createVias_(createVias)
    {
        for (int i = 0; i < target.Count(); ++i) {
            TObjekt* o = target[i];
            order_[o] = i;
            if (o->Kind == KindPad)
                AddPad(o);
            else if (o->Kind == KindTrack)
                AddSlot(o);
        }
        next_ = target.Count();
    }

    // Tries three things in turn: pads at the position take the hole, then slot tracks there
    // become pads, and otherwise a new pad is added. Pads made by earlier holes are found as well,
    // so a repeated hole adjusts the first one instead of adding another.
    void Place(const THole& h)
    {
        std::vector<TObjekt*> pads = PadsNearHole(h.At);
        if (!pads.empty()) {
            for (TObjekt* p : pads) {
                p->Size2 = float(h.Radius);
                // The pad must not be smaller than its hole; its outline is rebuilt just when it
                // grows.
                if (p->Size1 < h.Radius) {
                    p->Size1 = float(h.Radius);
                    RebuildPadShape(*p, -1, 0);
                }
            }
            if (createVias_)
                MergeToVia(pads);
            return;
        }
        if (ReplaceSlotTrack(h))
            return;
        if (h.At.x < BareHoleLimit && h.At.y < BareHoleLimit) {
            auto pad = NewObjekt();
            // Pad and hole get the same radius, which leaves no ring of copper.
            InitPad(*pad, h.At, 3, h.Radius, h.Radius, PadRound);
            pad->Clearance = 0;
            TObjekt* p = target_.Add(std::move(pad));
            order_[p] = next_++;
            AddPad(p);
        }
    }

    // The pads merged into vias go at the end, in one pass.
    void Finish()
    {
        // Until here the merged pads stay on the list, so the pointers in cells_ remain valid. No
        // hole may be placed after this.
        if (!removed_.empty())
            target_.DeleteIf([this](const TObjekt& o) { return removed_.count(&o) > 0; });
    }

private:
    // More than twice the largest search reach of 301, so a search touches at most two cells per
    // axis.
    static constexpr int32_t Cell = 1024;
    TObjektList& target_;
    bool createVias_;
    std::unordered_map<const TObjekt*, int> order_;
    std::unordered_map<int64_t, std::vector<TObjekt*>> cells_;
    std::unordered_set<const TObjekt*> removed_;
    struct TSlot {
        TObjekt* Track;  // null once replaced
        TFPoint Centre;
        uint8_t Shape;
    };
    std::unordered_map<int64_t, std::vector<TSlot>> slotCells_;
    int next_ = 0;

    // cx fills the upper half of the key and cy the lower; the mask stops the sign bits of a
    // negative cy from spilling into cx.
    static int64_t Key(int64_t cx, int64_t cy) { return (cx << 32) ^ (cy & 0xffffffff); }
    static int64_t CellOf(double v) { return int64_t(std::floor(v / Cell)); }

    void AddPad(TObjekt* p) { cells_[Key(CellOf(p->Pos.x), CellOf(p->Pos.y))].push_back(p); }

    // A short two-point track, as wide as long, is a slot an oblong pad was
    // drawn with; it is found by the centre a hole would have.
    void AddSlot(TObjekt* t)
    {
        if (t->Points.size() != 2 || !(std::fabs(FPointDistance(t->Points[0], t->Points[1]) - t->Width) < SlotTolerance))
            return;
        const TFPoint a = t->Points[0], b = t->Points[1];
        TSlot slot{t, {}, 0};
        // A track from (0, 0) to (0, 10000) with width 10000 gets the centre (0, 5000) and
        // PadOblongY. Slanted tracks are left out.
        if (std::fabs(double(a.x) - b.x) < SlotTolerance) {
            slot.Centre = MakeFPoint(a.x, (double(a.y) + b.y) / 2);
            slot.Shape = PadOblongY;
        } else if (std::fabs(double(a.y) - b.y) < SlotTolerance) {
            slot.Centre = MakeFPoint((double(a.x) + b.x) / 2, a.y);
            slot.Shape = PadOblongX;
        } else {
            return;
        }
        slotCells_[Key(CellOf(slot.Centre.x), CellOf(slot.Centre.y))].push_back(slot);
    }

    std::vector<TObjekt*> PadsNearHole(TFPoint at)
    {
        std::vector<TObjekt*> found;
        // One unit beyond the tolerance, so that rounding at a cell border does not lose a pad at
        // the limit.
        const double reach = PadHoleTolerance + 1;
        for (int64_t cx = CellOf(at.x - reach); cx <= CellOf(at.x + reach); ++cx)
            for (int64_t cy = CellOf(at.y - reach); cy <= CellOf(at.y + reach); ++cy) {
                const auto it = cells_.find(Key(cx, cy));
                if (it == cells_.end())
                    continue;
                for (TObjekt* p : it->second)
                    if (!removed_.count(p) && FPointsNear(p->Pos, at, PadHoleTolerance))
                        found.push_back(p);
            }
        // MergeToVia keeps the first pad, so the list order decides which one survives.
        std::sort(found.begin(), found.end(), [this](const TObjekt* a, const TObjekt* b) { return order_[a] < order_[b]; });
        return found;
    }

    // Replaces all slot tracks centred on the hole, since each copper side may have its own, and
    // tells whether there was one.
    bool ReplaceSlotTrack(const THole& h)
    {
        // Pointers into the cell vectors stay valid because no slot is added during the search or
        // the replacement.
        std::vector<TSlot*> hits;
        const double reach = SlotTolerance + 1;
        for (int64_t cx = CellOf(h.At.x - reach); cx <= CellOf(h.At.x + reach); ++cx)
            for (int64_t cy = CellOf(h.At.y - reach); cy <= CellOf(h.At.y + reach); ++cy) {
                const auto it = slotCells_.find(Key(cx, cy));
                if (it == slotCells_.end())
                    continue;
                for (TSlot& slot : it->second)
                    if (slot.Track && std::fabs(double(slot.Centre.x) - h.At.x) < SlotTolerance &&
                        std::fabs(double(slot.Centre.y) - h.At.y) < SlotTolerance)
                        hits.push_back(&slot);
            }
        std::sort(hits.begin(), hits.end(), [this](const TSlot* a, const TSlot* b) { return order_[a->Track] < order_[b->Track]; });
        std::vector<TObjekt*> made;
        for (TSlot* slot : hits) {
            TObjekt* t = slot->Track;
            auto pad = NewObjekt();
            InitPad(*pad, h.At, t->Layer, t->Width / 2.0, h.Radius, slot->Shape);
            pad->Clearance = 4000;
            TObjekt* p = pad.get();
            // The pad inherits the track's place in the order. The track's entry and the slot's
            // pointer are cleared before Replace takes the track off the list, so no later hole
            // can reach it.
            order_[p] = order_[t];
            order_.erase(t);
            slot->Track = nullptr;
            target_.Replace(target_.IndexOf(t), std::move(pad));
            AddPad(p);
            made.push_back(p);
        }
        if (createVias_ && !made.empty())
            MergeToVia(made);
        return !made.empty();
    }

    void MergeToVia(const std::vector<TObjekt*>& pads)
    {
        bool top = false, bottom = false;
        for (const TObjekt* p : pads) {
            top = top || p->Layer == 1;
            bottom = bottom || p->Layer == 3;
        }
        // A via needs pads on both layer 1 and layer 3. With one on each, the first in list order
        // becomes the via and the other is marked for removal.
        if (!top || !bottom)
            return;
        pads.front()->Via = 1;
        for (size_t k = 1; k < pads.size(); ++k)
            removed_.insert(pads[k]);
    }
};

}  // namespace

// Takes the sign off first, so that the digit counts see digits alone, and returns board units.
// With 2 and 4 digits, inch and ZerosLeading, "39370" splits into 3 and 9370, which is 3.937 inch
// or 999998 units.
double ParseExcellonValue(QStringView text, const TExcellonSettings& s)
{
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        text = text.mid(1);
    }
    double v = 0;
    const int intDigits = std::clamp(s.IntDigits, 0, 9), decDigits = std::clamp(s.DecDigits, 0, 9);
    if (s.ZeroMode == ZerosDecimal) {
        v = ToDecimal(text.toString().replace(u',', u'.'));
    } else if (s.ZeroMode == ZerosLeading) {
        QString t = text.toString();
        // Fills up a text shorter than the decimals: with 2 and 4 digits, "50" becomes "000050",
        // which is 0.005.
        if (t.size() < decDigits)
            t = QString(intDigits + decDigits - t.size(), u'0') + t;
        const qsizetype split = std::max<qsizetype>(0, t.size() - decDigits);
        v = ToDecimal(QStringView(t).left(split)) + ToDecimal(QStringView(t).mid(split)) / std::pow(10.0, decDigits);
    } else {
        // Here the digits count from the left, and the length of the fraction sets its divisor, so
        // DecDigits plays no part. With two whole digits "0125" is 01 and 25/100, or 1.25, and "1"
        // is filled up to 10.
        QString t = text.toString();
        if (t.size() < intDigits)
            t += QString(intDigits - t.size(), u'0');
        const QStringView fraction = QStringView(t).mid(intDigits).left(10);
        v = ToDecimal(QStringView(t).left(intDigits));
        if (!fraction.isEmpty())
            v += ToDecimal(fraction) / std::pow(10.0, double(fraction.size()));
    }
    if (negative)
        v = -v;
    return v * (s.Inch ? 254000.0 : 10000.0);
}

namespace {

// Whether some line holds a "T" with a "C" after it: without one the file
// defines no tool, and a large Gerber file need not be split into lines to
// find that out.
bool MayDefineTools(QByteArrayView data)
{
    // Looser than ReadExcellonTools, which wants the T at the start of the line: passing here is
    // not yet a yes.
    bool t = false;
    for (const char c : data) {
        if (c == '\r' || c == '\n')
            t = false;
        else if (c == 'T')
            t = true;
        else if (c == 'C' && t)
            return true;
    }
    return false;
}

}  // namespace

bool ProbeExcellonFile(const QString& path)
{
    try {
        const QByteArray data = ReadImportFile(path);
        if (!MayDefineTools(data))
            return false;
        TToolTable tools;
        return ReadExcellonTools(CleanExcellonLines(data), true, tools) > 0;
    } catch (const pf::Error&) {
        // A pf::Error on the way counts as no instead of reaching the caller.
        return false;
    }
}

int ImportExcellonData(QByteArrayView data, const TExcellonSettings& s, TObjektList& target, const QString& fileName)
{
    std::vector<THole> holes;
    try {
        const QStringList lines = CleanExcellonLines(data);
        TToolTable tools;
        ReadExcellonTools(lines, s.Inch, tools);
        holes = ReadExcellonHoles(lines, s, tools);
    } catch (const pf::FormatError& e) {
        // Adds the file name, which the parsing functions do not know, and keeps the line.
        throw pf::FormatError(e.detail(), -1, fileName, e.line());
    } catch (const num::RangeError&) {
        throw pf::FormatError(QStringLiteral("a number lies out of range"), -1, fileName);
    }
    THolePlacer placer(target, s.CreateVias);
    for (const THole& h : holes)
        placer.Place(h);
    placer.Finish();
    // The holes read from the file, including those that share a pad or lie too far out for a new
    // one.
    return int(holes.size());
}

int ImportExcellonFile(const QString& path, const TExcellonSettings& s, TObjektList& target)
{
    return ImportExcellonData(ReadImportFile(path), s, target, QFileInfo(path).fileName());
}

}  // namespace plq
