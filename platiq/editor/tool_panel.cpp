/*
 * Moves values between the tool panel and the marked board objects, and keeps the favourite lists
 * of track widths, pad sizes and SMD sizes. CollectSelectionValues folds the marked objects into
 * one set of values, and ApplyToolPanel goes the other way, writing one edited value back into
 * them. Lengths count 10000 units to the mm and are captioned in mm or mil. The favourites are
 * loaded from and saved to list sections of the INI file; tolerances decide which entry is ticked,
 * and equal captions decide which entries are hidden.
 */
#include "platiq/editor/tool_panel.h"

#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/numeric.h"
#include "platiq/editor/settings_file.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <algorithm>

namespace plq {

namespace {

int32_t Nint(double v) { return num::rndClamp(v); }

bool IsTrackOrZone(const TObjekt& o) { return o.Kind == KindTrack || o.Kind == KindZone; }

// Measures a side from the outline: 0 takes points 0 and 1, 1 takes points 1 and 2. An outline
// with too few points gives 0.
int32_t SmdSide(const TObjekt& o, int from)
{
    if (o.Points.size() < size_t(from) + 2)
        return 0;
    return Nint(FPointDistance(o.Points[from], o.Points[from + 1]));
}

// "," becomes "." whatever the locale.
QString Fixed(double v, int digits)
{
    return pf::FloatToStrF(v, pf::FloatFormat::Fixed, 4, digits).replace(u',', u'.');
}

constexpr std::pair<int32_t, int32_t> PadDefaults[] = {
    {8000, 4000},   {10000, 5000}, {14000, 8000},  {14000, 10000}, {16000, 8000},
    {16000, 10000}, {20000, 8000}, {20000, 10000}, {24000, 12000}, {30000, 14000},
};
constexpr std::pair<int32_t, int32_t> SmdDefaults[] = {
    {3000, 3000},   {5000, 6000},   {6000, 9000},   {8000, 9000},   {9000, 16000},
    {10000, 12000}, {12000, 17000}, {12000, 27000}, {12000, 32000},
};
constexpr int32_t TrackDefaults[] = {1500, 2000, 3000, 4000, 6000, 8000, 10000, 12000, 14000};

// Flags each entry whose caption equals the one just before it, so of a run of equal captions only
// the first stays visible. Only neighbours are compared, which catches all duplicates only in a
// sorted list. The flags keep the list's indices.
template <typename Caption>
std::vector<bool> RepeatedCaptions(size_t n, Caption caption)
{
    std::vector<bool> hidden(n, false);
    for (size_t i = 1; i < n; ++i)
        hidden[i] = caption(i) == caption(i - 1);
    return hidden;
}

}  // namespace

TSelectionValues CollectSelectionValues(const TObjektList& list)
{
    TSelectionValues v;
    bool firstPad = true;
    bool firstSmd = true;
    int32_t smdX = 0, smdY = 0;
    for (const TObjekt* o : list) {
        if (!o->Selected)
            continue;
        // A ring stores its outer and inner radius, so its track width is their difference: 20000
        // and 12000 give 8000.
        if (IsTrackOrZone(*o))
            v.Width.Take(o->Width);
        else if (o->Kind == KindRing)
            v.Width.Take(Nint(double(o->Size1) - o->Size2));
        else if (o->Kind == KindPad) {
            v.Outer.Take(Nint(o->Size1));
            v.Drill.Take(Nint(o->Size2));
            // The common values work on rounded sizes; the first marked pad also supplies its
            // unrounded ones.
            if (firstPad) {
                v.OuterExact = o->Size1;
                v.DrillExact = o->Size2;
                firstPad = false;
            }
            v.Shape.Take(PadShapeForAngle(*o, PadRotation(*o)));
            v.Via = o->Via != 0;
        } else if (o->Kind == KindSmdPad) {
            // The first pad's sizes are measured; a later pad differs when
            // its stored sizes do.
            if (firstSmd) {
                smdX = SmdSide(*o, 0);
                smdY = SmdSide(*o, 1);
                v.SmdX.Take(smdX);
                v.SmdY.Take(smdY);
                firstSmd = false;
            } else {
                if (Nint(o->Size1) != smdX)
                    v.SmdX.Value = TCommonValue::Mixed;
                if (Nint(o->Size2) != smdY)
                    v.SmdY.Value = TCommonValue::Mixed;
            }
        }
        // Taken from every marked object, including kinds that none of the branches above handles.
        v.Clearance.Take(o->Clearance);
    }
    return v;
}

// Writes the single value named by `kind` into the objects that are both marked and visible. Pads
// are reported as changed even if the new value equals the old one; tracks, zones, rings and SMD
// pads only if it differs. The returned pointers refer to the list's own objects.
std::vector<TObjekt*> ApplyToolPanel(int kind, const TPanelValues& values, TObjektList& list)
{
    std::vector<TObjekt*> changed;
    // Must run before the object is modified: InvalidateObjekt then sees the old shape here and
    // the new one in the loop at the end.
    auto change = [&](TObjekt& o) {
        InvalidateObjekt(o);
        changed.push_back(&o);
    };
    for (TObjekt* o : list) {
        if (!o->Selected || !ObjektVisible(*o))
            continue;
        // The range test relies on the pad kinds lying next to each other between PanelOuter and
        // PanelVia.
        if (o->Kind == KindPad && kind >= PanelOuter && kind <= PanelVia) {
            change(*o);
            if (kind == PanelOuter) {
                // The panel holds diameters in mm while pads store radii, hence 5000 and not
                // 10000: 1.6 mm becomes 8000. The hole may not exceed the pad, so the size being
                // edited wins and the other follows. With an outer radius of 8000, a drill of 2.0
                // mm gives 10000 and raises the outer radius to 10000 too.
                o->Size1 = static_cast<float>(values.PadOuter * 5000);
                if (Nint(o->Size1) < Nint(o->Size2))
                    o->Size2 = static_cast<float>(Nint(o->Size1));
            } else if (kind == PanelDrill) {
                o->Size2 = static_cast<float>(values.PadDrill * 5000);
                if (Nint(o->Size2) > Nint(o->Size1))
                    o->Size1 = static_cast<float>(Nint(o->Size2));
            } else if (kind == PanelVia) {
                // The via mark is set only on copper layers but can be cleared on any layer.
                if (values.ViaItem && IsCopperLayer(o->Layer))
                    o->Via = 1;
                else if (!values.ViaItem)
                    o->Via = 0;
            }
            // The outline follows from the sizes, so it is rebuilt after they are set. A via
            // change leaves the geometry alone.
            if (kind != PanelVia)
                RebuildPadShape(*o, kind == PanelShape ? values.PadShape : -1, 0);
        } else if (IsTrackOrZone(*o) && kind == PanelWidth) {
            if (o->Width != values.TrackWidth) {
                change(*o);
                o->Width = values.TrackWidth;
            }
        } else if (o->Kind == KindRing && kind == PanelWidth) {
            // The ring's centre line stays where it is and the width spreads evenly to both sides.
            // Radii 20000 and 12000 have their centre line at 16000, so a width of 4000 gives
            // 18000 and 14000.
            const double r = double(o->Size1) - (double(o->Size1) - o->Size2) / 2;
            const float outer = static_cast<float>(r + values.TrackWidth / 2.0);
            // A width above the ring's diameter would leave a negative hole.
            const float inner = static_cast<float>(std::max(0.0, r - values.TrackWidth / 2.0));
            if (o->Size1 != outer || o->Size2 != inner) {
                change(*o);
                o->Size1 = outer;
                o->Size2 = inner;
            }
        } else if (o->Kind == KindSmdPad && (kind == PanelSmdX || kind == PanelSmdY)) {
            const bool x = kind == PanelSmdX;
            // SMD sides are full lengths, so the factor is 10000, not the 5000 of the round sizes:
            // 1.2 mm becomes 12000. The comparison uses the measured side, and -1 is passed for
            // the side that is not being edited.
            const int32_t wanted = Nint((x ? values.SmdX : values.SmdY) * 10000);
            if (SmdSide(*o, x ? 0 : 1) != wanted) {
                change(*o);
                ResizeSmdPad(*o, x ? wanted : -1, x ? -1 : wanted);
            }
        }
    }
    for (TObjekt* o : changed)
        InvalidateObjekt(*o);
    return changed;
}

bool AnyTrackOrZoneMarked(const TObjektList& list)
{
    return std::any_of(list.begin(), list.end(), [](const TObjekt* o) { return o->Selected && IsTrackOrZone(*o); });
}

bool AnyPadMarked(const TObjektList& list)
{
    return std::any_of(list.begin(), list.end(), [](const TObjekt* o) { return o->Selected && o->Kind == KindPad; });
}

bool AnyCopperPadMarked(const TObjektList& list)
{
    return std::any_of(list.begin(), list.end(), [](const TObjekt* o) {
        return o->Selected && o->Kind == KindPad && IsCopperLayer(o->Layer);
    });
}

bool AnySmdMarked(const TObjektList& list)
{
    return std::any_of(list.begin(), list.end(), [](const TObjekt* o) { return o->Selected && o->Kind == KindSmdPad; });
}

// With nothing marked the via switch is available; otherwise one copper pad among the marked
// objects is enough.
bool CanToggleVia(const TObjektList& list)
{
    const bool anyMarked = std::any_of(list.begin(), list.end(), [](const TObjekt* o) { return o->Selected; });
    return !anyMarked || AnyCopperPadMarked(list);
}

// --- Captions ---

QString WidthCaption(int32_t width, bool mil)
{
    if (mil) {
        const QString s = Fixed(width / 10000.0 * 39.37, 1);
        // Two spaces stand in for each character missing from six: 8000 gives "31.5" with four
        // spaces before it. The lower bound of 0 keeps longer numbers from asking for a negative
        // count.
        return QString(std::max<qsizetype>(0, 12 - 2 * s.size()), u' ') + s + QStringLiteral("   mil");
    }
    QString s = Fixed(width / 10000.0, 2);
    // Four characters or fewer means a value below 10 mm, such as "0.80", which gets two spaces in
    // place of the missing digit.
    if (s.size() <= 4)
        s.prepend(QStringLiteral("  "));
    return s + QStringLiteral("   mm");
}

QString SizeHint(int32_t a, int32_t b)
{
    return QStringLiteral("%%%") + QString::number(a) + u'x' + QString::number(b);
}

// Reverses SizeHint: "%%%8000x4000" gives 8000 and 4000. Text without the prefix or the "x", or
// with anything but an integer on either side, gives the pair 0, 0; "%%%8000x4000x1" fails because
// "4000x1" is no number.
std::pair<int32_t, int32_t> ParseSizeHint(const QString& hint)
{
    if (!hint.startsWith(QStringLiteral("%%%")))
        return {0, 0};
    const QString rest = hint.mid(3);
    const qsizetype x = rest.indexOf(u'x');
    if (x < 0)
        return {0, 0};
    bool okA = false, okB = false;
    const int32_t a = rest.left(x).toInt(&okA);
    const int32_t b = rest.mid(x + 1).toInt(&okB);
    if (!okA || !okB)
        return {0, 0};
    return {a, b};
}

QString SizePairCaption(const QString& hint, bool mil)
{
    const auto [a, b] = ParseSizeHint(hint);
    if (mil) {
        QString first = Fixed(a / 10000.0 * 39.37, 1);
        QString second = Fixed(b / 10000.0 * 39.37, 1);
        // The first number is padded on its left and the second on its right, so the padding stays
        // outside and the gap around the "x" is constant.
        first.prepend(QString(std::max<qsizetype>(0, 12 - 2 * first.size()), u' '));
        second.append(QString(std::max<qsizetype>(0, 12 - 2 * second.size()), u' '));
        return first + QStringLiteral("  x  ") + second + QStringLiteral(" mil");
    }
    QString first = Fixed(a / 10000.0, 2);
    QString second = Fixed(b / 10000.0, 2);
    if (first.size() <= 4)
        first.prepend(QStringLiteral("  "));
    if (second.size() <= 4)
        second.append(QStringLiteral("  "));
    return first + QStringLiteral("  x  ") + second + QStringLiteral(" mm");
}

// Compares at roughly the precision of the captions. In mil, 25 units are about a tenth of a mil,
// and the 64-bit difference cannot overflow. In mm, both are rounded to hundredths, so 7960 and
// 8040 match at 80, while 8049 and 8051 fall into different steps.
bool WidthMatches(int32_t favourite, int32_t current, bool mil)
{
    if (mil)
        return std::abs(int64_t(favourite) - current) < 25;
    return Nint(favourite / 100.0) == Nint(current / 100.0);
}

// Both sizes must match in their own position; a swapped pair does not count. For whole numbers
// the two mil limits are the same.
bool SizePairMatches(std::pair<int32_t, int32_t> f, std::pair<int32_t, int32_t> c, bool mil)
{
    if (mil)
        return std::abs(int64_t(f.second) - c.second) <= 24 && std::abs(int64_t(f.first) - c.first) < 25;
    return Nint(f.first / 100.0) == Nint(c.first / 100.0) && Nint(f.second / 100.0) == Nint(c.second / 100.0);
}

// --- Track favourites ---

namespace {
const QString TrackSection = QStringLiteral("L_POPUP");
}

void TTrackFavourites::Load(const pf::IniFile& ini)
{
    Widths.clear();
    // The defaults apply only when the section is absent. A section without T0 gives an empty
    // list.
    if (!ini.SectionExists(TrackSection)) {
        Widths.assign(std::begin(TrackDefaults), std::end(TrackDefaults));
        return;
    }
    for (int i = 0;; ++i) {
        const int v = ini.ReadInteger(TrackSection, QStringLiteral("T%1").arg(i), -1);
        // The first missing number ends the list, so entries after a gap are not read. Other
        // negative values are skipped without ending it.
        if (v == -1)
            break;
        if (v >= 0)
            Widths.push_back(v);
    }
}

void TTrackFavourites::Save(pf::IniFile& ini) const
{
    QStringList values;
    for (int32_t w : Widths)
        values.append(QString::number(w));
    WriteListSection(ini, TrackSection, QStringLiteral("T"), values);
}

int TTrackFavourites::Add(int32_t width)
{
    // Inserting before the first wider entry keeps a sorted list sorted and puts an equal width
    // after its twin. Adding 5000 to the defaults returns position 4, between 4000 and 6000.
    const auto it = std::find_if(Widths.begin(), Widths.end(), [&](int32_t w) { return w > width; });
    // Computed before the insertion, which may reallocate the vector and invalidate the iterator.
    const int pos = int(it - Widths.begin());
    Widths.insert(it, width);
    return pos;
}

void TTrackFavourites::Remove(int index)
{
    // An index outside the list, such as the -1 that Ticked returns for no match, is ignored.
    if (index >= 0 && index < int(Widths.size()))
        Widths.erase(Widths.begin() + index);
}

int TTrackFavourites::Ticked(int32_t current, bool mil) const
{
    for (size_t i = 0; i < Widths.size(); ++i)
        if (WidthMatches(Widths[i], current, mil))
            return int(i);
    return -1;
}

// Depends on the unit: 8000 and 8030 both read 0.80 in mm, so the second is hidden, but 31.5 and
// 31.6 in mil are both shown.
std::vector<bool> TTrackFavourites::Hidden(bool mil) const
{
    return RepeatedCaptions(Widths.size(), [&](size_t i) { return WidthCaption(Widths[i], mil); });
}

// --- Pad and SMD favourites ---

QString TSizeFavourites::Section() const { return smd_ ? QStringLiteral("SMD_POPUP") : QStringLiteral("LA_POPUP"); }

void TSizeFavourites::Load(const pf::IniFile& ini)
{
    Hints.clear();
    const QString section = Section();
    if (!ini.SectionExists(section)) {
        if (smd_)
            for (auto [a, b] : SmdDefaults)
                Hints.push_back(SizeHint(a, b));
        else
            for (auto [a, b] : PadDefaults)
                Hints.push_back(SizeHint(a, b));
        return;
    }
    for (int i = 0;; ++i) {
        const QString s = ini.ReadString(section, QStringLiteral("S%1").arg(i), QString());
        if (s.isEmpty())
            break;
        // The text is kept unparsed, so an entry that ParseSizeHint cannot read still goes back to
        // the file as it was when saved.
        Hints.push_back(s);
    }
}

void TSizeFavourites::Save(pf::IniFile& ini) const
{
    WriteListSection(ini, Section(), QStringLiteral("S"), QStringList(Hints.begin(), Hints.end()));
}

int TSizeFavourites::Add(std::pair<int32_t, int32_t> sizes)
{
    // Pairs compare by first size, then by second: 14000 x 9000 goes between the defaults 14000 x
    // 8000 and 14000 x 10000, at position 3. Unreadable hints count as 0, 0 and so never stop the
    // search for positive sizes.
    const auto it = std::find_if(Hints.begin(), Hints.end(), [&](const QString& h) { return ParseSizeHint(h) > sizes; });
    const int pos = int(it - Hints.begin());
    Hints.insert(it, SizeHint(sizes.first, sizes.second));
    return pos;
}

void TSizeFavourites::Remove(int index)
{
    if (index >= 0 && index < int(Hints.size()))
        Hints.erase(Hints.begin() + index);
}

// The first matching entry wins when several lie within the tolerance; -1 means that none does.
int TSizeFavourites::Ticked(std::pair<int32_t, int32_t> current, bool mil) const
{
    for (size_t i = 0; i < Hints.size(); ++i)
        if (SizePairMatches(ParseSizeHint(Hints[i]), current, mil))
            return int(i);
    return -1;
}

std::vector<bool> TSizeFavourites::Hidden(bool mil) const
{
    return RepeatedCaptions(Hints.size(), [&](size_t i) { return SizePairCaption(Hints[i], mil); });
}

}  // namespace plq
