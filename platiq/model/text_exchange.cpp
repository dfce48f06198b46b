/*
 * Converts board elements to and from text records, each made of a keyword, comma-led NAME=value
 * items and a closing semicolon. Writing picks a function by element kind and leaves out a number
 * of values that have a fixed default. Reading joins lines until a record closes, indexes its
 * items by name, sets up an element with starting values and then overwrites those the record
 * names. Coordinates change the sign of y in both directions, and the writer's item names are the
 * ones the reader looks up.
 */
#include "platiq/model/text_exchange.h"

#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/format.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "platform/scoped_value.h"
#include "platiq/model/geometry.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"

#include <QHash>

#include <memory>
#include <vector>

namespace plq {

namespace {

// The clearance a record leaves out.
constexpr int32_t StandardClearance = 4000;

// --- Writing ---

class TRecordWriter {
public:
    // The keyword stands alone at the start. Each item brings its own leading comma, which the
    // reader needs to recognise a name.
    explicit TRecordWriter(const char* keyword) : s_(QLatin1String(keyword)) {}

    void Int(const char* name, int64_t v) { Item(name) += QString::number(v); }
    // Written as a full word, although the reader decides by the first letter.
    void Bool(const char* name, bool v) { Item(name) += v ? QStringLiteral("true") : QStringLiteral("false"); }
    // The file's y axis points down.
    void Point(const char* name, TFPoint p)
    {
        // A board point (1000, -2500) is written as 1000/2500.
        Item(name) += QString::number(FileInt(p.x)) + u'/' + QString::number(FileInt(-double(p.y)));
    }
    void Text(const char* name, const QString& text) { Item(name) += u'|' + text + u'|'; }
    void Points(const std::vector<TFPoint>& points)
    {
        // Numbered from P0 without gaps, because the reader stops at the first number it does not
        // find.
        for (size_t i = 0; i < points.size(); ++i)
            Point(("P" + std::to_string(i)).c_str(), points[i]);
    }
    // Layer, clearance, keep-out and solder mask as tracks, zones, rings and texts write them.
    void Common(const TObjekt& o)
    {
        // CUTOUT and SOLDERMASK appear only when set, which matches ReadCommon: it takes both as
        // false when they are absent.
        LayerAndClearance(o);
        if (o.KeepOut)
            Bool("CUTOUT", true);
        if (o.SolderMask)
            Bool("SOLDERMASK", true);
    }
    // Pads have a mask opening unless told otherwise.
    void PadCommon(const TObjekt& o)
    {
        LayerAndClearance(o);
        // ReadPadCommon assumes true when the item is missing. Changing the default on one side
        // alone would flip the mask of pads whose record leaves it out.
        if (!o.SolderMask)
            Bool("SOLDERMASK", false);
    }

    // Pad rotations in hundredths of a degree, left out when 0.
    void Rotation(double degrees)
    {
        // The test comes after rounding, so an angle that rounds to 0 is left out too. 45.5
        // degrees is written as 4550.
        if (const int32_t r = FileInt(degrees * 100))
            Int("ROTATION", r);
    }
    // Thermal relief; the per-layer flag exists for through-hole pads only.
    void Thermal(const TObjekt& o, bool perLayerFlag)
    {
        // Without thermal relief the spoke settings are not written either, and a reader keeps the
        // values the pad was initialised with.
        if (!o.Thermal)
            return;
        Bool("THERMAL", true);
        if (perLayerFlag)
            Bool("THERMAL_TRACKS_INDIVIDUAL", o.Fill != 0);
        Int("THERMAL_TRACKS", o.Spokes);
        Int("THERMAL_TRACKS_WIDTH", o.Param);
    }

    static int32_t FileInt(double v) { return num::rndClamp(v); }

    // This semicolon is what EndsRecord looks for when the file is split into records again.
    QString Finish() { return s_ + u';'; }

private:
    void LayerAndClearance(const TObjekt& o)
    {
        Int("LAYER", o.Layer);
        if (o.Clearance != StandardClearance)
            Int("CLEAR", o.Clearance);
    }

    // Returns the buffer itself, so the caller appends the value directly behind the equals sign.
    // The value must be added before the next item is started.
    QString& Item(const char* name)
    {
        s_ += u',';
        s_ += QLatin1String(name);
        s_ += u'=';
        return s_;
    }

    QString s_;
};

QString WriteTrack(const TObjekt& o)
{
    TRecordWriter w("TRACK");
    w.Common(o);
    w.Int("WIDTH", o.Width);
    // Two independent bits of Form: a value of 3 writes both flags, and ReadTrack sets the same
    // bits again.
    if (o.Form & 1)
        w.Bool("FLATSTART", true);
    if (o.Form & 2)
        w.Bool("FLATEND", true);
    w.Points(o.Points);
    return w.Finish();
}

QString WriteZone(const TObjekt& o)
{
    TRecordWriter w("ZONE");
    w.Common(o);
    w.Int("WIDTH", o.Width);
    // Element fields change meaning with the kind. In a zone Thermal is the hatch flag and Param
    // the hatch width, while in a pad they are the thermal relief and the spoke width.
    if (o.Thermal)
        w.Bool("HATCH", true);
    if (!o.AutoHatch)
        w.Bool("HATCH_AUTO", false);
    if (o.Thermal && !o.AutoHatch)
        w.Int("HATCH_WIDTH", o.Param);
    w.Points(o.Points);
    return w.Finish();
}

QString WritePad(const TObjekt& o)
{
    TRecordWriter w("PAD");
    w.PadCommon(o);
    w.Point("POS", o.Pos);
    w.Int("FORM", o.Form);
    // The element holds radii and the file diameters, so a Size1 of 7500 becomes SIZE=15000.
    // Doubling before rounding keeps half units: 7500.5 becomes 15001.
    w.Int("SIZE", TRecordWriter::FileInt(2.0 * o.Size1));
    w.Int("DRILL", TRecordWriter::FileInt(2.0 * o.Size2));
    if (o.Via)
        w.Bool("VIA", true);
    w.Rotation(PadRotation(o));
    w.Thermal(o, true);
    return w.Finish();
}

QString WriteSmdPad(const TObjekt& o)
{
    TRecordWriter w("SMDPAD");
    w.PadCommon(o);
    TFPoint centre = o.Pos;
    ObjektCentre(o, centre);
    w.Point("POS", centre);
    // Not doubled as for through-hole pads, since ReadSmdPad passes both sizes on without halving
    // them.
    w.Int("SIZE_X", TRecordWriter::FileInt(o.Size1));
    w.Int("SIZE_Y", TRecordWriter::FileInt(o.Size2));
    w.Rotation(SmdRotation(o));
    w.Thermal(o, false);
    return w.Finish();
}

QString WriteRing(const TObjekt& o)
{
    TRecordWriter w("CIRCLE");
    w.Common(o);
    w.Point("CENTER", o.Pos);
    const double outer = o.Size1, inner = o.Size2;
    // The element stores outer and inner radius, the file the centre line and the line width.
    // Outer 5000 and inner 3000 give RADIUS=4000 and WIDTH=2000.
    w.Int("RADIUS", TRecordWriter::FileInt(outer - (outer - inner) / 2));
    w.Int("WIDTH", TRecordWriter::FileInt(outer - inner));
    // In a ring, Spokes and Width hold the START and STOP values.
    if (o.Spokes)
        w.Int("START", o.Spokes);
    if (o.Width)
        w.Int("STOP", o.Width);
    if (o.Fill)
        w.Bool("FILL", true);
    return w.Finish();
}

QString WriteText(const TObjekt& o)
{
    TRecordWriter w("TEXT");
    w.Common(o);
    w.Point("POS", o.Pos);
    w.Int("HEIGHT", TRecordWriter::FileInt(o.Size1));
    // Size2 is a float, so it is rounded before the comparison. ReadText assumes 1 for both
    // thickness and style when they are missing.
    if (const int32_t thickness = TRecordWriter::FileInt(o.Size2); thickness != 1)
        w.Int("THICKNESS", thickness);
    if (o.Width != 1)
        w.Int("STYLE", o.Width);
    // In a text, Thermal and AutoHatch hold the two mirror flags and Param the rotation, which is
    // written as it is, without the factor 100 used for pads.
    if (o.Thermal)
        w.Bool("MIRROR_HORZ", true);
    if (o.AutoHatch)
        w.Bool("MIRROR_VERT", true);
    if (o.Param)
        w.Int("ROTATION", o.Param);
    w.Text("TEXT", o.Text);
    return w.Finish();
}

// --- Reading ---

QString Shortened(const QString& s) { return s.size() > 24 ? s.left(24) + QStringLiteral("...") : s; }

// Carries no position. ReadTextRecords catches the error and throws it again with the file name
// and line, so the message need only name the item.
[[noreturn]] void Fail(const QString& what) { throw pf::FormatError(what, -1); }

[[noreturn]] void FailNumber(const QString& name, const QString& value)
{
    Fail(pf::Tr3(G.Language, "Ungültiger Zahlenwert für %1: \"%2\"", "Invalid number for %1: \"%2\"",
                 "Valeur numérique invalide pour %1 : \"%2\"")
             .arg(name, Shortened(value)));
}

[[noreturn]] void FailRange(const QString& name, int64_t value)
{
    Fail(pf::Tr3(G.Language, "Wert für %1 außerhalb des zulässigen Bereichs: %2", "Value of %1 out of range: %2",
                 "Valeur de %1 hors limites : %2")
             .arg(name)
             .arg(value));
}

QChar AsciiUpper(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 'a' + 'A') : c; }

QString AsciiUpper(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        out += AsciiUpper(c);
    return out;
}

// Length without the control characters and blanks at the end.
qsizetype TrimmedLength(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].unicode() <= u' ')
        --n;
    return n;
}

QString TrimmedRight(const QString& s) { return s.left(TrimmedLength(s)); }

// Blanks or a CR after the ";" must not keep the record open.
bool EndsRecord(const QString& record)
{
    // Only the last visible character counts. A semicolon further inside the line, as in
    // TEXT=|a;b|, does not close the record.
    const qsizetype n = TrimmedLength(record);
    return n > 0 && record[n - 1] == u';';
}

// The named values of a record without its text, blanks removed and in
// upper case. A name counts only whole: right after a comma and followed by
// "="; the first such item of a name wins.
class TRecordItems {
public:
    // `rest` must begin at the comma after the keyword, because a name is recognised only behind a
    // comma. Dropping blanks everywhere makes ", Width = 300" the same as ",WIDTH=300".
    TRecordItems(QString keyword, const QString& rest) : keyword_(std::move(keyword))
    {
        s_.reserve(rest.size());
        for (QChar c : rest)
            if (c != u' ')
                s_ += AsciiUpper(c);
        const qsizetype n = s_.size();
        // Each comma may open a name that runs to the next equals sign or comma. The index keeps
        // the position behind the equals sign, not a value, since the type is known only at the
        // lookup. For ",LAYER=1,VIA=true" LAYER maps to 7 and VIA to 13.
        for (qsizetype i = 0; i < n; ++i) {
            if (s_[i] != u',')
                continue;
            qsizetype j = i + 1;
            while (j < n && s_[j] != u'=' && s_[j] != u',')
                ++j;
            if (j < n && s_[j] == u'=' && j > i + 1) {
                const QString name = s_.mid(i + 1, j - i - 1);
                if (!values_.contains(name))
                    values_.insert(name, j + 1);
            }
            // The loop adds one again, so the scan resumes at the character that stopped the name.
            // If that is a comma, it can open the next item.
            i = j - 1;
        }
    }

    bool Has(const QString& name) const { return values_.contains(name); }

    // A value the element cannot do without.
    int32_t Required(const QString& name) const
    {
        if (!Has(name))
            Fail(pf::Tr3(G.Language, "%1-Eintrag ohne %2", "%1 record without %2", "Enregistrement %1 sans %2")
                     .arg(keyword_, name));
        // The default 0 is never returned, as a missing item has already failed above.
        return Int(name, 0);
    }

    int32_t Int(const QString& name, int32_t def) const
    {
        const auto it = values_.constFind(name);
        if (it == values_.cend())
            return def;
        qsizetype end = 0;
        return IntAt(name, it.value(), end);
    }

    // Only within lo..hi.
    int32_t Int(const QString& name, int32_t def, int32_t lo, int32_t hi) const
    {
        // A default goes through the range check like a value from the record.
        const int32_t v = Int(name, def);
        if (v < lo || v > hi)
            FailRange(name, v);
        return v;
    }

    bool Bool(const QString& name, bool def) const
    {
        const auto it = values_.constFind(name);
        if (it == values_.cend())
            return def;
        // Letters are in upper case by now, so "true", "T" and "t" all count as true and anything
        // else, "1" included, as false. The size check covers an item that ends right after its
        // equals sign.
        return it.value() < s_.size() && s_[it.value()] == u'T';
    }

    // x, any one separating character, y; the file's y axis points down.
    TFPoint Point(const QString& name, TFPoint def = {}) const
    {
        const auto it = values_.constFind(name);
        if (it == values_.cend())
            return def;
        qsizetype end = 0;
        const int32_t x = IntAt(name, it.value(), end);
        // The first read leaves `end` on the separator, so y starts one character later.
        // "100/-200" gives x 100 and y -200 in the file, hence the board point (100, 200).
        const int32_t y = IntAt(name, end + 1, end);
        return MakeFPoint(x, -double(y));
    }

    std::vector<TFPoint> Points() const
    {
        std::vector<TFPoint> points;
        for (int i = 0;; ++i) {
            // Stops at the first missing number: with P0, P1 and P3 present, P3 is ignored.
            const QString name = QStringLiteral("P%1").arg(i);
            if (!Has(name))
                return points;
            points.push_back(Point(name));
        }
    }

private:
    // Any first character, then the digits that follow it directly.
    int32_t IntAt(const QString& name, qsizetype pos, qsizetype& end) const
    {
        const qsizetype n = s_.size();
        // Taking the first character unseen lets a sign through; whether the result is a number is
        // decided by the conversion below. From "12.5" it takes 12 and leaves `end` on the dot.
        // The limit to codes below 128 is needed because isDigit also accepts the digits of other
        // scripts.
        end = pos < n ? pos + 1 : pos;
        while (end < n && s_[end].isDigit() && s_[end].unicode() < 128)
            ++end;
        const QString text = s_.mid(pos, end - pos);
        int32_t v = 0;
        if (!pf::TryStrToInt(text, v))
            FailNumber(name, text);
        return v;
    }

    QString keyword_;
    QString s_;
    QHash<QString, qsizetype> values_;
};

constexpr int32_t MaxLayer = 7;

uint8_t Layer(const TRecordItems& items, uint8_t def)
{
    // The range check comes before the cast, so the value always fits into the byte.
    return static_cast<uint8_t>(items.Int(QStringLiteral("LAYER"), def, 1, MaxLayer));
}

uint8_t Flag(bool b) { return b ? 1 : 0; }

void ReadLayerAndClearance(const TRecordItems& items, TObjekt& o, int32_t clearance)
{
    // The layer already in the element serves as the default, so the Init call has to come before
    // this one.
    o.Layer = Layer(items, o.Layer);
    o.Clearance = items.Int(QStringLiteral("CLEAR"), clearance);
}

// Layer, clearance, keep-out and solder mask of tracks, zones, rings and texts.
void ReadCommon(const TRecordItems& items, TObjekt& o, int32_t clearance = StandardClearance)
{
    ReadLayerAndClearance(items, o, clearance);
    o.KeepOut = Flag(items.Bool(QStringLiteral("CUTOUT"), false));
    o.SolderMask = Flag(items.Bool(QStringLiteral("SOLDERMASK"), false));
}

// Pads have a mask opening unless told otherwise.
void ReadPadCommon(const TRecordItems& items, TObjekt& o)
{
    ReadLayerAndClearance(items, o, StandardClearance);
    o.SolderMask = Flag(items.Bool(QStringLiteral("SOLDERMASK"), true));
}

// Turns a pad about its position by hundredths of a degree.
void ReadRotation(const TRecordItems& items, TObjekt& o)
{
    if (!items.Has(QStringLiteral("ROTATION")))
        return;
    // RotateObjekt is given no angle, so it is set in the view state for this call. ROTATION=4500
    // means 45 degrees.
    const pf::ScopedValue angle(G.RotationAngle, items.Int(QStringLiteral("ROTATION"), 0) / 100.0);
    RotateObjekt(o, o.Pos);
}

// Thermal relief of through-hole and SMD pads.
void ReadThermal(const TRecordItems& items, TObjekt& o)
{
    // An item that is missing leaves the value the pad was initialised with.
    o.Thermal = Flag(items.Bool(QStringLiteral("THERMAL"), o.Thermal));
    o.Spokes = items.Int(QStringLiteral("THERMAL_TRACKS"), o.Spokes);
    o.Param = items.Int(QStringLiteral("THERMAL_TRACKS_WIDTH"), o.Param);
}

std::unique_ptr<TObjekt> ReadTrack(const TRecordItems& items)
{
    auto o = NewObjekt();
    // Starts from the current track width and active layer, which then serve as defaults for WIDTH
    // and LAYER.
    InitTrack(*o, G.TrackWidth, G.ActiveLayer);
    o->Width = items.Int(QStringLiteral("WIDTH"), o->Width);
    ReadCommon(items, *o);
    if (items.Bool(QStringLiteral("FLATSTART"), false))
        o->Form |= 1;
    if (items.Bool(QStringLiteral("FLATEND"), false))
        o->Form |= 2;
    o->Points = items.Points();
    return o;
}

std::unique_ptr<TObjekt> ReadZone(const TRecordItems& items)
{
    auto o = NewObjekt();
    InitZone(*o, G.TrackWidth, G.ActiveLayer);
    o->Width = items.Int(QStringLiteral("WIDTH"), o->Width);
    ReadCommon(items, *o, G.DefaultClearance);
    o->Thermal = Flag(items.Bool(QStringLiteral("HATCH"), o->Thermal));
    o->AutoHatch = Flag(items.Bool(QStringLiteral("HATCH_AUTO"), o->AutoHatch));
    o->Param = items.Int(QStringLiteral("HATCH_WIDTH"), o->Param);
    o->Points = items.Points();
    return o;
}

std::unique_ptr<TObjekt> ReadPad(const TRecordItems& items)
{
    const int32_t form = items.Int(QStringLiteral("FORM"), PadRound, PadRound, PadRectY);
    const int32_t size = items.Required(QStringLiteral("SIZE"));
    const int32_t drill = items.Required(QStringLiteral("DRILL"));
    const TFPoint pos = items.Point(QStringLiteral("POS"));
    auto o = NewObjekt();
    // Halving in floating point keeps odd diameters exact: SIZE=15001 gives a radius of 7500.5.
    // Layer 1 applies until the record names another.
    InitPad(*o, pos, 1, size / 2.0, drill / 2.0, static_cast<uint8_t>(form));
    ReadPadCommon(items, *o);
    o->Via = Flag(items.Bool(QStringLiteral("VIA"), false));
    o->Fill = Flag(items.Bool(QStringLiteral("THERMAL_TRACKS_INDIVIDUAL"), o->Fill));
    ReadThermal(items, *o);
    // Turning comes last, because it works on a pad whose position, size and form are already set.
    ReadRotation(items, *o);
    return o;
}

std::unique_ptr<TObjekt> ReadSmdPad(const TRecordItems& items)
{
    const int32_t sizeY = items.Required(QStringLiteral("SIZE_Y"));
    const int32_t sizeX = items.Required(QStringLiteral("SIZE_X"));
    const TFPoint pos = items.Point(QStringLiteral("POS"));
    auto o = NewObjekt();
    InitSmdPad(*o, pos, sizeX, sizeY, 1);
    ReadPadCommon(items, *o);
    ReadThermal(items, *o);
    ReadRotation(items, *o);
    return o;
}

std::unique_ptr<TObjekt> ReadText(const TRecordItems& items, const QString& text)
{
    const int32_t thickness = items.Int(QStringLiteral("THICKNESS"), 1, 0, 2);
    const int32_t style = items.Int(QStringLiteral("STYLE"), 1, 0, 2);
    const int32_t rotation = items.Int(QStringLiteral("ROTATION"), 0);
    const int32_t height = items.Required(QStringLiteral("HEIGHT"));
    const bool mirrorH = items.Bool(QStringLiteral("MIRROR_HORZ"), false);
    const bool mirrorV = items.Bool(QStringLiteral("MIRROR_VERT"), false);
    const TFPoint pos = items.Point(QStringLiteral("POS"));
    auto o = NewObjekt();
    InitText(*o, pos, text, rotation, height, thickness, style, 1, mirrorH, mirrorV);
    ReadCommon(items, *o);
    // Runs after ReadCommon, so the layer, clearance and flags are final when the strokes are
    // built.
    BuildTextStrokes(*o, false);
    return o;
}

std::unique_ptr<TObjekt> ReadRing(const TRecordItems& items)
{
    const int32_t radius = items.Required(QStringLiteral("RADIUS"));
    const int32_t width = items.Required(QStringLiteral("WIDTH"));
    const TFPoint centre = items.Point(QStringLiteral("CENTER"));
    // Exact half units, so that an odd width is written back as it was read.
    const double outer = radius + width / 2.0, inner = radius - width / 2.0;
    auto o = NewObjekt();
    InitRing(*o, centre, num::rndClamp(outer), num::rndClamp(inner), 1);
    // Replaces the rounded radii passed to InitRing. RADIUS=100 and WIDTH=5 give 102.5 and 97.5,
    // from which WriteRing gets 100 and 5 again.
    o->Size1 = static_cast<float>(outer);
    o->Size2 = static_cast<float>(inner);
    ReadCommon(items, *o);
    o->Spokes = items.Int(QStringLiteral("START"), o->Spokes);
    o->Width = items.Int(QStringLiteral("STOP"), o->Width);
    o->Fill = Flag(items.Bool(QStringLiteral("FILL"), false));
    return o;
}

// Text from the first bar to the next one; without a closing bar it runs to
// the end, a final ";" excepted. `rest` is the record without it, bars included.
QString CutText(const QString& record, QString& rest)
{
    // From "TEXT,TEXT=|a,B=1|,STYLE=2;" this returns "a,B=1" and leaves "TEXT,TEXT=,STYLE=2;" in
    // `rest`. Left in place, the comma and equals sign of the text would pass for an item named B.
    const qsizetype open = record.indexOf(u'|');
    if (open < 0) {
        rest = record;
        return QString();
    }
    qsizetype close = record.indexOf(u'|', open + 1);
    qsizetype textEnd = close;
    if (close < 0) {
        textEnd = record.endsWith(u';') ? record.size() - 1 : record.size();
        // Points at the last character of the text, so `rest` still receives the final semicolon
        // when there is one.
        close = textEnd - 1;
    }
    rest = record.left(open) + record.mid(close + 1);
    return record.mid(open + 1, textEnd - open - 1);
}

QString DecodeFile(QByteArrayView data)
{
    static constexpr char Utf8Bom[] = "\xEF\xBB\xBF";
    // Only a byte order mark selects UTF-8. Everything else is read as Windows-1252, the encoding
    // TextRecordsData writes.
    if (data.startsWith(QByteArrayView(Utf8Bom, 3)))
        return QString::fromUtf8(data.sliced(3));
    return pf::fromCp1252(data);
}

}  // namespace

QString WriteTextRecord(const TObjekt& obj)
{
    switch (obj.Kind) {
    case KindTrack:
        return WriteTrack(obj);
    case KindZone:
        return WriteZone(obj);
    case KindPad:
        return WritePad(obj);
    case KindSmdPad:
        return WriteSmdPad(obj);
    case KindRing:
        return WriteRing(obj);
    case KindText:
        return WriteText(obj);
    // An element of another kind has no record; TextRecordsData skips the empty string.
    default:
        return QString();
    }
}

// Returns null for a record to pass over: one without a comma, with an unknown keyword, or a track
// or zone without vertices. A known keyword with an unusable value throws instead.
std::unique_ptr<TObjekt> ParseTextRecord(const QString& record)
{
    const QString trimmed = TrimmedRight(record);
    const qsizetype comma = trimmed.indexOf(u',');
    if (comma < 0)
        return nullptr;
    const QString keyword = AsciiUpper(trimmed.left(comma).trimmed());

    std::unique_ptr<TObjekt> o;
    if (keyword == u"TEXT") {
        QString rest;
        const QString text = CutText(trimmed, rest);
        // The comma position found in `trimmed` is still right for `rest`: the keyword TEXT
        // contains no bar, so the cut lies behind that comma.
        o = ReadText(TRecordItems(keyword, rest.mid(comma)), text);
    } else {
        const TRecordItems items(keyword, trimmed.mid(comma));
        if (keyword == u"TRACK")
            o = ReadTrack(items);
        else if (keyword == u"ZONE")
            o = ReadZone(items);
        else if (keyword == u"PAD")
            o = ReadPad(items);
        else if (keyword == u"SMDPAD")
            o = ReadSmdPad(items);
        else if (keyword == u"CIRCLE")
            o = ReadRing(items);
        else
            return nullptr;
        // A track or zone without a single vertex is nothing to place.
        if ((o->Kind == KindTrack || o->Kind == KindZone) && o->Points.empty())
            return nullptr;
    }
    // Every later operation measures the element in 32-bit board units.
    try {
        // The rectangle is not used. The call is made for the RangeError it raises when the
        // element does not fit.
        ObjektRect(*o);
    } catch (const num::RangeError&) {
        Fail(pf::Tr3(G.Language, "%1-Element liegt außerhalb des nutzbaren Bereichs",
                     "%1 element lies outside the usable area", "L'élément %1 est hors de la zone utilisable")
                 .arg(keyword));
    }
    return o;
}

int ReadTextRecords(QByteArrayView data, TObjektList& into, const QString& fileName)
{
    const QString text = DecodeFile(data);
    // Collects the elements until the whole input has been parsed, so an error in a late record
    // leaves `into` unchanged.
    std::vector<std::unique_ptr<TObjekt>> read;
    QString record;
    int line = 0, recordLine = 1;
    auto parse = [&] {
        try {
            if (auto o = ParseTextRecord(record))
                read.push_back(std::move(o));
        } catch (const pf::FormatError& e) {
            throw pf::FormatError(e.detail(), -1, fileName, recordLine);
        }
        record.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype pos = 0; pos < n;) {
        // Lines end at CR LF, LF or a lone CR.
        qsizetype end = pos;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        ++line;
        // An empty line leaves the record empty, so the number moves on until a line with at least
        // one character.
        if (record.isEmpty())
            recordLine = line;
        // Lines are joined with nothing between them, so a record may be broken at any point, even
        // inside a name or number.
        record += QStringView(text).sliced(pos, end - pos);
        if (EndsRecord(record))
            parse();
        // CR LF is stepped over as one break. At the end of the data the position moves past `n`
        // and the loop ends.
        pos = end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n' ? end + 2 : end + 1;
    }
    // A last record without its semicolon is parsed as well.
    if (!record.isEmpty())
        parse();

    for (auto& o : read)
        into.Add(std::move(o));
    // Counts the elements added, not the records met, as some records yield none.
    return static_cast<int>(read.size());
}

int ImportTextIOFile(const QString& path, TObjektList& into)
{
    QByteArray data;
    QString why;
    if (!pf::readWholeFile(path, data, why))
        throw pf::IoError(pf::Tr3(G.Language, "Die Datei %1 kann nicht gelesen werden: %2",
                                  "Cannot read the file %1: %2", "Impossible de lire le fichier %1 : %2")
                              .arg(path, why));
    return ReadTextRecords(data, into, path);
}

int ImportTextIOIntoClipboard(const QString& path)
{
    // Emptied before the file is read, so after a failed import the clipboard holds nothing.
    G.ClipboardObjekte.Clear();
    return ImportTextIOFile(path, G.ClipboardObjekte);
}

QByteArray TextRecordsData(const TObjektList& list)
{
    QString text;
    for (const TObjekt* o : list) {
        const QString record = WriteTextRecord(*o);
        if (record.isEmpty())
            continue;
        text += record;
        text += u'\n';
    }
    // Each record stands on a line of its own, and no byte order mark is put in front, so
    // DecodeFile takes its Windows-1252 branch.
    return pf::toCp1252(text);
}

void ExportTextIOFile(const QString& path, const TObjektList& list)
{
    pf::saveFileAtomically(path, TextRecordsData(list));
}

QString TextIONoDataMessage(int language)
{
    return pf::Tr3(language, "Keine gültigen Daten gefunden.", "No valid data found.",
                   "Pas de données valides trouvé.");
}

}  // namespace plq
