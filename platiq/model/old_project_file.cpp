#include "platiq/model/old_project_file.h"

#include "platform/binary_io.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/model/geometry.h"
#include "platiq/model/platine.h"
#include "platiq/model/project_file_io.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace plq {

using namespace fileio;

namespace {

// --- What sets the versions apart ---

enum class TNumber { Int16, Int32, Single };
enum class TLinkBlock { None, Pads, PadsAndSmd };

struct TOldLayout {
    int Version;
    int RecordSize;      // the fixed element record
    TNumber Counts;      // element, group and point counts and group ids
    TNumber Points;      // point coordinates
    bool Groups;         // group ids follow the record
    bool TextString;     // `Text` follows the record as a string
    bool NameString;     // and `Name` after it
    bool PadPoints;      // pads and SMD pads store their points (else rebuilt)
    bool Strokes;        // vector texts store their strokes
    bool ViaPartner;     // pads name their via partner by list index
    TLinkBlock Links;    // which elements have a link block after the list
    bool TrackEnds;      // the track-end block follows the link blocks
    bool SwapCopper;     // copper layers 1 and 3 were the other way round
};

using enum TNumber;
using enum TLinkBlock;
constexpr bool Y = true, N = false;

constexpr TOldLayout Layouts[] = {
//   ver rec  counts points  groups text name padpts strokes via links       ends swap
    {0,  49,  Int16, Int16,  N,     N,   N,   N,     N,      N,  None,       N,   Y},
    {1,  49,  Int16, Int16,  N,     N,   N,   N,     N,      N,  None,       N,   Y},
    {2,  49,  Int16, Int16,  Y,     N,   N,   N,     N,      N,  None,       N,   Y},
    {3,  74,  Int32, Int32,  Y,     N,   N,   N,     N,      Y,  Pads,       N,   Y},
    {4,  75,  Int32, Int32,  Y,     Y,   N,   N,     Y,      Y,  PadsAndSmd, Y,   N},
    {5,  77,  Int32, Single, Y,     Y,   Y,   Y,     Y,      N,  PadsAndSmd, Y,   N},
};

// Board records of versions 3, 4 and 5; versions 0 to 2 have none.
int BoardRecordSizeOf(int version) { return version == 3 ? 482 : version == 4 ? 490 : BoardRecordSize; }

const TOldLayout& LayoutOf(const pf::BinaryReader& r, int version)
{
    if (version < 0 || version > 5)
        FailAt(r, 0, QStringLiteral("no reader for version %1").arg(version));
    return Layouts[version];
}

int NumberSize(TNumber n) { return n == TNumber::Int16 ? 2 : 4; }

double ReadNumber(pf::BinaryReader& r, TNumber n)
{
    switch (n) {
    case TNumber::Int16:
        return r.i16();
    case TNumber::Int32:
        return r.i32();
    case TNumber::Single:
        break;
    }
    return r.f32();
}

// A count of items at least `bytesEach` long; negative counts are damage.
int32_t ReadOldCount(pf::BinaryReader& r, TNumber n, qint64 bytesEach, const char* what)
{
    if (n != TNumber::Int16)
        return ReadCount(r, bytesEach, what);
    const qint64 at = r.pos();
    const int16_t count = r.i16();
    if (count < 0)
        FailAt(r, at, QStringLiteral("negative %1 %2").arg(QLatin1String(what)).arg(count));
    if (qint64(count) * bytesEach > r.remaining())
        FailAt(r, at, QStringLiteral("%1 %2 larger than the file").arg(QLatin1String(what)).arg(count));
    return count;
}

// --- Element records ---

// Old lengths are 10 um; ours are 0.1 um.
constexpr double OldUnit = 100;
// Old numbers beyond this were never meant; they are taken as 0.
constexpr double OldLimit = 10000000;

// The numbers of a record before they are checked and scaled.
struct TOldNumbers {
    double X = 0;
    double Y = 0;
    double Size1 = 0;
    double Size2 = 0;
};

// 16 bytes holding a short string of at most 15; only TrueType texts use it,
// other kinds may hold anything there.
void ReadRecordText(pf::BinaryReader& r, TObjekt& o)
{
    if (o.Kind == KindTrueTypeText)
        o.Text = ReadShortString(r, 15);
    else
        r.skip(16);
}

void ReadRecordV0(pf::BinaryReader& r, TObjekt& o, TOldNumbers& n)
{
    o.Kind = r.u8();
    n.X = r.i16();
    n.Y = r.i16();
    n.Size1 = r.i16();
    n.Size2 = r.i16();
    o.Width = r.i16();
    o.Selected = r.u8();
    o.Layer = r.u8();
    o.Form = r.u8();
    ReadRecordText(r, o);
    r.skip(4);  // list reference
    o.ComponentId = r.i16();
    o.Mark = r.u8();
    o.Spokes = r.i16();
    r.skip(4);  // list reference
    o.Reserved1 = r.u8();
    r.skip(5);
}

// The leading fields that versions 3 and 4 share.
void ReadRecordStart(pf::BinaryReader& r, TObjekt& o, TOldNumbers& n)
{
    o.Kind = r.u8();
    n.X = r.i32();
    n.Y = r.i32();
    n.Size1 = r.i32();
    n.Size2 = r.i32();
    o.Width = r.i32();
    o.Selected = r.u8();
    o.Layer = r.u8();
    o.Form = r.u8();
}

// The fields that follow in both, behind the text of version 3.
void ReadRecordMiddle(pf::BinaryReader& r, TObjekt& o)
{
    r.skip(4 + 2);  // list reference, unused
    o.Mark = r.u8();
    o.Spokes = r.i32();
    r.skip(4);  // list reference
    o.Reserved1 = r.u8();
    o.Fill = r.u8();
    o.Clearance = r.i32();
    r.skip(4 + 4);  // unused, list reference
}

void ReadRecordV3(pf::BinaryReader& r, TObjekt& o, TOldNumbers& n)
{
    ReadRecordStart(r, o, n);
    ReadRecordText(r, o);
    ReadRecordMiddle(r, o);
    r.skip(5);
}

void ReadRecordV4(pf::BinaryReader& r, TObjekt& o, TOldNumbers& n)
{
    ReadRecordStart(r, o, n);
    ReadRecordMiddle(r, o);
    o.Autorouted = r.u8();
    // A vector text kept its mirroring where pads now keep thermal relief.
    const uint8_t mirroredH = r.u8();
    const uint8_t mirroredV = r.u8();
    o.Thermal = o.Kind == KindText ? mirroredH : 0;
    o.AutoHatch = o.Kind == KindText ? mirroredV : 0;
    o.KeepOut = r.u8();
    r.skip(18);
    if (o.Kind == KindText) {
        // The quarter turn of the text.
        static constexpr int32_t Rotation[] = {0, 90, 180, 270};
        o.Param = o.Spokes >= 0 && o.Spokes <= 3 ? Rotation[o.Spokes] : 0;
    }
}

// The version-6 header in old units, without what version 5 did not have yet.
void ReadRecordV5(pf::BinaryReader& r, TObjekt& o, TOldNumbers& n)
{
    TFieldReader io{r};
    ElementHeaderFields(io, o);
    n = {o.Pos.x, o.Pos.y, o.Size1, o.Size2};
    o.ComponentId = 0;
    o.MaskOnly = 0;
    o.Reserved2 = {};
    o.Reserved3 = {};
    o.Reserved4 = {};
}

// Checks and scales what every old record holds.
void ConvertRecord(TObjekt& o, const TOldNumbers& n, int version)
{
    auto within = [](double v) { return std::isfinite(v) && v >= -OldLimit && v <= OldLimit ? v : 0.0; };
    o.Pos.x = static_cast<float>(within(n.X) * OldUnit);
    o.Pos.y = static_cast<float>(within(n.Y) * OldUnit);
    o.Size1 = static_cast<float>(within(n.Size1) * OldUnit);
    // The thickness class of a vector text is no length.
    o.Size2 = static_cast<float>(within(n.Size2) * (o.Kind == KindText ? 1 : OldUnit));
    o.Clearance = static_cast<int32_t>(within(o.Clearance) * OldUnit);
    // Rings keep their stop angle in Width, vector texts their style.
    if (o.Kind != KindRing && o.Kind != KindText && std::abs(double(o.Width)) < OldLimit)
        o.Width = static_cast<int32_t>(o.Width * OldUnit);
    o.Selected = 0;
    o.Closed = 1;
    o.Printing = 0;
    o.Name.clear();
    if (version <= 4)
        o.SolderMask = o.Kind == KindPad || o.Kind == KindSmdPad ? 1 : 0;
    if (version <= 3) {
        o.Autorouted = 0;
        o.Thermal = 0;
        o.AutoHatch = 0;
        o.KeepOut = 0;
    }
}

void SetThermalDefaults(TObjekt& o)
{
    o.Param = 100;
    o.Spokes = 85;
    o.ThermalMarker = ThermalMarkerValid;
    o.Thermal = 0;
}

// What each version leaves unset or meant differently.
void ApplyVersionDefaults(TObjekt& o, int version)
{
    const bool pad = o.Kind == KindPad || o.Kind == KindSmdPad;
    if (version <= 4) {
        if (o.Kind == KindZone) {
            o.Thermal = 0;
            o.AutoHatch = 1;
            o.Param = 60;
        }
        if (pad)
            SetThermalDefaults(o);
    }
    if (o.Kind == KindTrack)
        o.Form = 0;
    if (o.Kind == KindText && version >= 4) {
        o.Form = 0;
        o.Fill = 1;
    }
    if (o.Kind == KindPad && (version <= 2 || version == 5))
        o.Fill = 0;
    if (version <= 2) {
        if (o.Kind == KindRing) {
            o.Width = 0;
            o.Spokes = 0;
            o.Fill = 0;
        }
        o.Clearance = 4000;
        o.Via = 0;
    }
}

void ReadRecord(pf::BinaryReader& r, const TOldLayout& L, TObjekt& o)
{
    TOldNumbers n;
    switch (L.Version) {
    case 0:
    case 1:
    case 2:
        ReadRecordV0(r, o, n);
        break;
    case 3:
        ReadRecordV3(r, o, n);
        break;
    case 4:
        ReadRecordV4(r, o, n);
        break;
    default:
        ReadRecordV5(r, o, n);
        break;
    }
    ConvertRecord(o, n, L.Version);
    ApplyVersionDefaults(o, L.Version);
}

void ReadOldPoints(pf::BinaryReader& r, const TOldLayout& L, std::vector<TFPoint>& points, TNumber counts)
{
    const int pointSize = 2 * NumberSize(L.Points);
    points.resize(size_t(ReadOldCount(r, counts, pointSize, "point count")));
    for (TFPoint& p : points) {
        const double x = ReadNumber(r, L.Points);
        const double y = ReadNumber(r, L.Points);
        p = MakeFPoint(x * OldUnit, y * OldUnit);
    }
}

bool StoresPoints(const TOldLayout& L, uint8_t kind)
{
    return kind == KindZone || kind == KindTrack || (L.PadPoints && (kind == KindPad || kind == KindSmdPad));
}

void ReadOldElement(pf::BinaryReader& r, const TOldLayout& L, TObjekt& o)
{
    ReadRecord(r, L, o);
    if (L.TextString)
        o.Text = ReadElementString(r);
    if (L.NameString)
        o.Name = ReadElementString(r);
    if (L.Groups) {
        o.Groups.resize(size_t(ReadOldCount(r, L.Counts, NumberSize(L.Counts), "group count")));
        for (int32_t& g : o.Groups)
            g = static_cast<int32_t>(ReadNumber(r, L.Counts));
    }
    if (StoresPoints(L, o.Kind))
        ReadOldPoints(r, L, o.Points, L.Counts);
    if (L.Strokes && o.Kind == KindText) {
        const int32_t strokes = ReadCount(r, L.RecordSize + 4, "stroke count");
        for (int32_t i = 0; i < strokes; ++i) {
            TObjekt& s = *o.Strokes.Add(NewObjekt());
            ReadRecord(r, L, s);
            ReadOldPoints(r, L, s.Points, TNumber::Int32);
            s.Form = 0;
        }
    }
    if (L.ViaPartner && o.Kind == KindPad)
        o.OldIndex = r.i32();
}

// --- After the elements ---

TObjekt* OldElementAt(const TObjektList& list, int32_t index)
{
    return index >= 0 && index < list.Count() ? list[index] : nullptr;
}

bool HasLinkBlock(const TOldLayout& L, const TObjekt& o)
{
    return (L.Links != TLinkBlock::None && o.Kind == KindPad) ||
           (L.Links == TLinkBlock::PadsAndSmd && o.Kind == KindSmdPad);
}

// Via pairs are found pad by pad in list order, each pad's link block right
// after; indices outside the list are ignored.
void ReadLinkBlocks(pf::BinaryReader& r, const TOldLayout& L, TObjektList& list)
{
    if (L.ViaPartner)
        for (TObjekt* o : list)
            o->Mark = 0;
    for (int32_t i = 0; i < list.Count(); ++i) {
        TObjekt& o = *list[i];
        if (!HasLinkBlock(L, o))
            continue;
        if (L.ViaPartner && o.Kind == KindPad) {
            o.Via = 0;
            TObjekt* partner = o.OldIndex != i ? OldElementAt(list, o.OldIndex) : nullptr;
            if (partner && !o.Mark && partner->Kind == KindPad && partner->OldIndex == i) {
                o.Via = 1;
                partner->Mark = 1;
            }
        }
        const qint64 at = r.pos();
        const int32_t links = r.i32();
        if (links > 0) {
            if (qint64(links) * 4 > r.remaining())
                FailAt(r, at, QStringLiteral("link count %1 larger than the file").arg(links));
            for (int32_t k = 0; k < links; ++k)
                if (TObjekt* target = OldElementAt(list, r.i32()))
                    o.Links.push_back(target);
        }
        if (L.ViaPartner && o.Kind == KindPad)
            o.Fill = 0;
    }
}

void ReadTrackEnds(pf::BinaryReader& r, TObjektList& list)
{
    for (TObjekt* o : list) {
        if (o->Kind != KindTrack || !o->Autorouted)
            continue;
        o->StartPad = OldElementAt(list, r.i32());
        o->EndPad = OldElementAt(list, r.i32());
    }
}

// The removed half of a via pair hands its links to the surviving pad, and
// everything that referred to it refers to the survivor.
void MergeViaPairs(TObjektList& list)
{
    auto survivor = [&list](TObjekt* o) { return o && o->Mark ? list[o->OldIndex] : o; };
    for (TObjekt* o : list)
        if (o->Mark) {
            TObjekt* partner = list[o->OldIndex];
            partner->Links.insert(partner->Links.end(), o->Links.begin(), o->Links.end());
        }
    for (TObjekt* o : list) {
        if (o->Mark)
            continue;
        if (o->Kind == KindPad || o->Kind == KindSmdPad) {
            // A pad is never its own connection, and one connection is drawn once.
            std::vector<TObjekt*> links;
            for (TObjekt* l : o->Links) {
                TObjekt* target = survivor(l);
                if (target != o && std::find(links.begin(), links.end(), target) == links.end())
                    links.push_back(target);
            }
            o->Links = std::move(links);
        }
        o->StartPad = survivor(o->StartPad);
        o->EndPad = survivor(o->EndPad);
    }
    list.DeleteIf([](const TObjekt& o) { return o.Mark != 0; });
    for (TObjekt* o : list)
        o->OldIndex = 0;
}

// Old files kept only the sizes of pads and SMD pads.
void RebuildPadShapes(TObjektList& list)
{
    const pf::ScopedRestore<int32_t> extra(G.PadShapeExtra);
    for (TObjekt* o : list) {
        if (o->Kind == KindSmdPad) {
            const auto corners = SmdCorners(o->Pos, num::rndClamp(o->Size1), num::rndClamp(o->Size2));
            o->Points.assign(corners.begin(), corners.end());
        } else if (o->Kind == KindPad) {
            o->Points = PadShapePoints(o->Pos, 0, o->Size1, o->Form);
        }
    }
}

using TOffsets = std::unordered_map<const TObjekt*, qint64>;

// An old line becomes a track of two points at its place in the list. What
// referred to a line (only damage can) refers to nothing.
void ReplaceOldLines(TObjektList& list, TOffsets& offsets)
{
    auto isLine = [](const TObjekt* o) { return o && o->Kind == KindLine; };
    for (TObjekt* o : list) {
        std::erase_if(o->Links, isLine);
        if (isLine(o->StartPad))
            o->StartPad = nullptr;
        if (isLine(o->EndPad))
            o->EndPad = nullptr;
    }
    for (int i = 0; i < list.Count(); ++i) {
        const TObjekt& line = *list[i];
        if (line.Kind != KindLine)
            continue;
        auto track = NewObjekt();
        InitTrack(*track, line.Width, line.Layer);
        track->Clearance = line.Clearance;
        track->Points = {line.Pos, MakeFPoint(line.Size1, line.Size2)};
        track->ComponentId = line.ComponentId;
        track->Groups = line.Groups;
        track->Closed = 1;
        offsets[track.get()] = offsets[&line];
        list.Replace(i, std::move(track));
    }
}

// Version 1 kept groups in the component number: the elements of each number
// become one group.
void ComponentNumbersToGroups(TObjektList& list)
{
    std::map<int16_t, std::vector<TObjekt*>> members;
    std::vector<int16_t> order;
    int32_t nextGroup = 1;
    for (TObjekt* o : list) {
        nextGroup = std::max(nextGroup, OutermostGroup(*o));
        if (o->ComponentId == 0)
            continue;
        auto& m = members[o->ComponentId];
        if (m.empty())
            order.push_back(o->ComponentId);
        m.push_back(o);
    }
    for (int16_t id : order) {
        const auto& m = members[id];
        if (m.size() < 2)
            continue;
        ++nextGroup;
        for (TObjekt* o : m)
            AddObjektGroup(*o, nextGroup);
    }
    for (TObjekt* o : list)
        o->ComponentId = 0;
}

// Damaged values the conversions could not mend are refused as in version 6.
void CheckNumbers(const pf::BinaryReader& r, const TObjektList& list, const TOffsets& offsets)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TObjekt& o = *list[i];
        if (Doomed(o))
            continue;
        if (const char* problem = ElementNumberProblem(o))
            FailAt(r, offsets.at(&o), QStringLiteral("element %1: %2").arg(i).arg(QLatin1String(problem)));
    }
}

// --- Board records ---

int32_t ScaledLength(int32_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) * 100, INT32_MIN, INT32_MAX));
}

// The fields versions 3, 4 and 5 stored in old units.
void ConvertBoardUnits(TPlatineSettings& p)
{
    p.PlatineWidth = ScaledLength(p.PlatineWidth);
    p.PlatineHeight = ScaledLength(p.PlatineHeight);
    p.Raster *= 100;
    p.Zoom /= 100;
}

void ReadBoardRecordV3(pf::BinaryReader& r, int version, TPlatine& p)
{
    const qint64 at = r.pos();
    r.skip(4);  // list reference
    p.PlatineWidth = r.i32();
    p.PlatineHeight = r.i32();
    p.AutoMasse = {};
    p.AutoMasse[0] = r.u8();
    p.AutoMasse[2] = r.u8();
    // Ground planes followed the copper layers when these were exchanged.
    if (version == 3 && p.AutoMasse[0] != p.AutoMasse[2]) {
        p.AutoMasse[0] ^= 1;
        p.AutoMasse[2] ^= 1;
    }
    p.Raster = r.f64();
    p.Zoom = r.f64();
    p.ScrollX = r.i32();
    p.ScrollY = r.i32();
    p.ActiveLayer = r.i32();
    p.LayerVisible = {1, 1, 1, 1, 1, 1, 1};
    for (int layer = 0; layer < 4; ++layer) {
        const uint8_t visible = r.u8();
        if (version == 4)
            p.LayerVisible[size_t(layer)] = visible;
    }
    p.Vorlage1Shown = r.u8();
    p.Vorlage2Shown = r.u8();
    p.Vorlage1File = ReadShortString(r, MaxTemplateFile);
    p.Vorlage2File = ReadShortString(r, MaxTemplateFile);
    p.Vorlage1Dpi = r.i32();
    p.Vorlage2Dpi = r.i32();
    p.Vorlage1OffsetX = r.i32();
    p.Vorlage2OffsetX = r.i32();
    p.Vorlage1OffsetY = r.i32();
    p.Vorlage2OffsetY = r.i32();
    p.Vorlage1Color = r.u32();
    p.Vorlage2Color = r.u32();
    p.Nullpunkt = {};
    if (version == 4) {
        p.Nullpunkt.x = r.i32() / 10;
        p.Nullpunkt.y = r.i32() / 10;
    }
    p.InnerLayers = 0;
    ConvertBoardUnits(p);
    CheckBoardRecord(r, at, p);
}

void ReadBoardRecordV5(pf::BinaryReader& r, TPlatine& p)
{
    const qint64 at = r.pos();
    TFieldReader io{r};
    BoardRecordFields(io, p);
    p.Nullpunkt.x /= 10;
    p.Nullpunkt.y /= 10;
    ConvertBoardUnits(p);
    CheckBoardRecord(r, at, p);
}

std::unique_ptr<TProjectData> ReadProjectV0(pf::BinaryReader& r, int version)
{
    auto data = std::make_unique<TProjectData>();
    TBoard& board = data->Boards.emplace_back();
    board.Name = DefaultBoardName();
    TPlatine& p = board.Platine;
    const qint64 at = r.pos();
    p.PlatineWidth = ScaledLength(r.i32());
    p.PlatineHeight = ScaledLength(r.i32());
    p.ScrollX = 0;
    p.ScrollY = 0;
    // In 64 bits: the check below refuses a height whose negation overflows.
    p.Nullpunkt = {0, int32_t(std::clamp<int64_t>(-int64_t(p.PlatineHeight), INT32_MIN, INT32_MAX))};
    CheckBoardRecord(r, at, p);
    ReadOldObjektList(r, version, p.ObjektList);
    CleanObjektList(p.ObjektList);
    FixPadLayers(p.ObjektList);
    data->CurrentIndex = 0;
    return data;
}

}  // namespace

// --- Interface ---

void ReadOldObjektList(pf::BinaryReader& r, int version, TObjektList& list)
{
    const TOldLayout& L = LayoutOf(r, version);
    TObjektList read;
    TOffsets offsets;
    int32_t count = 0;
    const qint64 minElement = L.RecordSize + (L.Version == 2 ? 2 : L.Version >= 3 ? 4 : 0);
    if (L.Counts == TNumber::Int16) {
        // Counts of 0x8000 and more were negative: no elements.
        const qint64 at = r.pos();
        count = std::max<int16_t>(r.i16(), 0);
        if (count * minElement > r.remaining())
            FailAt(r, at, QStringLiteral("element count %1 larger than the file").arg(count));
    } else {
        count = ReadCount(r, minElement, "element count");
    }
    offsets.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        TObjekt* o = read.Add(NewObjekt());
        offsets.emplace(o, r.pos());
        ReadOldElement(r, L, *o);
    }
    if (L.Links != TLinkBlock::None)
        ReadLinkBlocks(r, L, read);
    if (L.TrackEnds)
        ReadTrackEnds(r, read);
    for (TObjekt* o : read)
        if ((o->Kind == KindPad || o->Kind == KindSmdPad) && o->ThermalMarker != ThermalMarkerValid)
            SetThermalDefaults(*o);
    if (L.SwapCopper)
        SwapCopperLayers(read);
    if (L.ViaPartner)
        MergeViaPairs(read);
    if (!L.PadPoints)
        RebuildPadShapes(read);
    ReplaceOldLines(read, offsets);
    if (L.Version == 1)
        ComponentNumbersToGroups(read);
    for (TObjekt* o : read)
        ScaleOldRingAngles(r, *o, offsets.at(o));
    CheckNumbers(r, read, offsets);
    list.AppendAll(std::move(read));
}

std::unique_ptr<TProjectData> ReadOldProject(pf::BinaryReader& r, int version)
{
    LayoutOf(r, version);
    if (version <= 2)
        return ReadProjectV0(r, version);
    auto data = std::make_unique<TProjectData>();
    const int32_t boards = ReadCount(r, 1 + MaxBoardName + BoardRecordSizeOf(version) + 4, "board count");
    data->Boards.reserve(size_t(boards));
    for (int32_t i = 0; i < boards; ++i) {
        TBoard& board = data->Boards.emplace_back();
        board.Name = ReadShortString(r, MaxBoardName);
        if (version == 5)
            ReadBoardRecordV5(r, board.Platine);
        else
            ReadBoardRecordV3(r, version, board.Platine);
        ReadOldObjektList(r, version, board.Platine.ObjektList);
        CleanObjektList(board.Platine.ObjektList);
    }
    if (version == 3) {
        const qint64 at = r.pos();
        data->CurrentIndex = r.i32();
        if (data->CurrentIndex < 0 || data->CurrentIndex >= boards)
            FailAt(r, at, QStringLiteral("current board %1 of %2 boards").arg(data->CurrentIndex).arg(boards));
        // A project zero point the boards of that version never used.
        r.skip(8);
    } else {
        ReadTrailer(r, *data);
    }
    for (TBoard& board : data->Boards)
        FixPadLayers(board.Platine.ObjektList);
    return data;
}

void SwapCopperLayers(TObjektList& list)
{
    for (TObjekt* o : list) {
        if (o->Layer == 1)
            o->Layer = 3;
        else if (o->Layer == 3)
            o->Layer = 1;
    }
}

QString OldVersionNotice()
{
    return pf::Tr3(G.Language,
                   "Dieses Layout wurde mit einer älteren Version erstellt.\r\r"
                   "Die Elemente auf den Kupferlayer K1 und K2 werden automatisch getauscht,\r"
                   "um sich an die neue Layerzuordnung anzupassen.",
                   "This layout was create with an older version.\r\r"
                   "The elements on the copper-layer C1 and C2 will be exchanged,\r"
                   "because of the new layer-structure.",
                   "Ce tracé a été crée avec une ancienne version.\r\r"
                   "Les éléments des couches cuivres C1 et C2 seront interchangés\r"
                   "en raison de la nouvelle structure des couches.");
}

}  // namespace plq
