#include "platiq/cam/gerber_import.h"

#include "platform/errors.h"
#include "platform/numeric.h"
#include "platform/read_file.h"
#include "platform/scoped_value.h"
#include "platiq/cam/import_numbers.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <unordered_map>

namespace plq {

namespace {

using import::IsDigit;
using import::MaxBoardCoordinate;
using import::ToDecimal;

constexpr int32_t ImportClearance = 4000;
constexpr double MaxImportSize = 1e7;
constexpr int MaxPolygonCorners = 1000;
constexpr int MaxMoireRings = 1000;
// Arcs flattened into a region's contour may not make it larger than this.
constexpr size_t MaxRegionPoints = 1000000;

[[noreturn]] void Fail(const QString& what) { throw pf::FormatError(what, -1); }

// A whole number the way the reader takes D codes, format digits and
// primitive codes: anything else is an error of the file.
int32_t ToInt(QStringView text, const char* what)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        Fail(QStringLiteral("%1 \"%2\" is not a whole number").arg(QLatin1String(what), text.left(40).toString()));
    return v;
}

// Text starting with its first character, then every digit after it.
QStringView NumberAfter(QStringView line, qsizetype letterAt)
{
    const qsizetype start = letterAt + 1;
    if (start >= line.size())
        return {};
    qsizetype end = start + 1;
    while (end < line.size() && IsDigit(line[end]))
        ++end;
    return line.mid(start, end - start);
}

bool StartsWith(const QString& s, const char* prefix) { return s.startsWith(QLatin1String(prefix)); }

// The two-digit D and G codes a line holds anywhere in it (as a search
// for each would find them), taken in one pass: the lines are short and
// many.
class TLineCodes {
public:
    explicit TLineCodes(const QString& line)
    {
        const QChar* d = line.constData();
        for (qsizetype i = 0, last = line.size() - 3; i <= last; ++i) {
            const char16_t c = d[i].unicode();
            if ((c == u'D' || c == u'G') && IsDigit(d[i + 1]) && IsDigit(d[i + 2]))
                bits_[c == u'D' ? 0 : 1] |= uint128(1) << ((d[i + 1].unicode() - u'0') * 10 + (d[i + 2].unicode() - u'0'));
        }
    }
    // Has("D01"), Has("G36") ...
    bool Has(const char (&code)[4]) const
    {
        const int n = (code[1] - '0') * 10 + (code[2] - '0');
        return (bits_[code[0] == 'D' ? 0 : 1] >> n) & 1;
    }

private:
    using uint128 = unsigned __int128;
    uint128 bits_[2] = {0, 0};
};

}  // namespace

// --- Reader ---

QStringList SplitImportLines(QByteArrayView data)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = data.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && data[i] != '\r' && data[i] != '\n')
            continue;
        lines << QString::fromLatin1(data.sliced(start, i - start));
        if (i + 1 < n && data[i] == '\r' && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

void TGerberReader::Load(QByteArrayView data) { ImportLines = SplitImportLines(data); }

namespace {

// The four passes of the normalising in one go over the file's bytes
// (taken as Latin-1): each line trimmed of blanks and control characters,
// empty lines dropped, cut after each "*" (the "%" that closes an extended
// command stays with it, the rest is not trimmed again), extended commands
// spread over lines joined, D1/D2/D3 written as D01/D02/D03 outside
// extended commands.
QStringList NormalisedLines(QByteArrayView data)
{
    QStringList out;
    QByteArray joined;  // an extended command being joined
    bool joining = false;
    auto add = [&out](QByteArrayView line) {
        auto shortCode = [&line](qsizetype k) {
            return line[k] == 'D' && k + 2 < line.size() && line[k + 1] >= '1' && line[k + 1] <= '3' &&
                   line[k + 2] == '*';
        };
        qsizetype first = -1;
        if (!line.startsWith('%'))
            for (qsizetype k = 0; k < line.size() && first < 0; ++k)
                if (shortCode(k))
                    first = k;
        if (first < 0) {
            out << QString::fromLatin1(line);
            return;
        }
        QByteArray text = line.first(first).toByteArray();
        for (qsizetype k = first; k < line.size(); ++k) {
            text += line[k];
            if (shortCode(k))
                text += '0';
        }
        out << QString::fromLatin1(text);
    };
    auto piece = [&](QByteArrayView p) {
        if (joining) {
            joined += p;
            if (p.endsWith('%')) {
                add(joined);
                joining = false;
            }
        } else if (p.startsWith('%') && !p.endsWith('%')) {
            joined = p.toByteArray();
            joining = true;
        } else {
            add(p);
        }
    };
    const qsizetype n = data.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && data[i] != '\r' && data[i] != '\n')
            continue;
        qsizetype a = start, b = i;
        if (i + 1 < n && data[i] == '\r' && data[i + 1] == '\n')
            ++i;
        start = i + 1;
        while (a < b && uchar(data[a]) <= ' ')
            ++a;
        while (b > a && uchar(data[b - 1]) <= ' ')
            --b;
        if (a == b)
            continue;
        const QByteArrayView line = data.sliced(a, b - a);
        qsizetype from = 0;
        bool extended = false;
        for (;;) {
            if (from < line.size() && line[from] == '%')
                extended = true;
            const qsizetype star = line.indexOf('*', from);
            if (star < 0 || star + 1 >= line.size()) {
                piece(line.sliced(from));
                break;
            }
            qsizetype end = star + 1;
            if (extended && line[end] == '%') {
                ++end;
                extended = false;
            }
            piece(line.sliced(from, end - from));
            from = end;
            if (from >= line.size())
                break;
        }
    }
    if (joining)
        add(joined);
    return out;
}

}  // namespace

void TGerberReader::NormaliseGerberLines() { ImportLines = NormalisedLines(ImportLines.join(u'\n').toLatin1()); }

void TGerberReader::LoadNormalised(QByteArrayView data) { ImportLines = NormalisedLines(data); }

int TGerberReader::FindLineContaining(QStringView text) const
{
    for (qsizetype i = 0; i < ImportLines.size(); ++i)
        if (ImportLines[i].contains(text))
            return int(i);
    return -1;
}

bool TGerberReader::ReadGerberFormat()
{
    XInt = YInt = 3;
    XDec = YDec = 4;
    LeadingZerosOmitted = true;
    ImportInch = true;
    const int mo = FindLineContaining(u"%MO");
    if (mo >= 0)
        ImportInch = !ImportLines[mo].contains(QLatin1String("MM"));
    else
        ImportInch = FindLineContaining(u"G71") < 0;

    const int fs = FindLineContaining(u"%FS");
    if (fs < 0)
        return false;
    const QString& line = ImportLines[fs];
    const qsizetype at = line.indexOf(QLatin1String("%FS"));
    if (at + 3 < line.size()) {
        if (line[at + 3] == u'L')
            LeadingZerosOmitted = true;
        else if (line[at + 3] == u'T')
            LeadingZerosOmitted = false;
    }
    auto digits = [&line](QChar letter, int32_t& whole, int32_t& decimals) {
        const qsizetype p = line.indexOf(letter);
        if (p < 0 || p + 2 >= line.size() || !IsDigit(line[p + 1]) || !IsDigit(line[p + 2]))
            Fail(QStringLiteral("the format statement \"%1\" has no digits for %2").arg(line.left(40), letter));
        whole = line[p + 1].unicode() - u'0';
        decimals = line[p + 2].unicode() - u'0';
    };
    digits(u'X', XInt, XDec);
    digits(u'Y', YInt, YDec);
    return true;
}

namespace {

TGerberPrimitive ParsePrimitive(QStringView text)
{
    TGerberPrimitive prim;
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0) {
        prim.PrimCode = 0;
        prim.PrimValues.push_back(0);
        prim.PrimExpressions << text.toString();
        return prim;
    }
    prim.PrimCode = ToInt(text.left(comma), "the primitive code");
    for (QStringView p : text.mid(comma + 1).split(u',')) {
        if (p.contains(u'$')) {
            prim.PrimValues.push_back(0);
            prim.PrimExpressions << p.trimmed().toString();
        } else {
            prim.PrimValues.push_back(float(ToDecimal(p)));
            prim.PrimExpressions << QString();
        }
    }
    return prim;
}

}  // namespace

void TGerberReader::ReadGerberMacros()
{
    ImportMacros.clear();
    for (const QString& line : std::as_const(ImportLines)) {
        if (StartsWith(line, "G04"))
            continue;
        const qsizetype at = line.indexOf(QLatin1String("%AM"));
        if (at < 0)
            continue;
        QStringView rest = QStringView(line).mid(at + 3);
        const qsizetype nameEnd = rest.indexOf(u'*');
        TGerberMacro macro;
        macro.MacroName = rest.left(nameEnd < 0 ? rest.size() : nameEnd).left(100).toString();
        rest = nameEnd < 0 ? QStringView() : rest.mid(nameEnd + 1);
        for (qsizetype star = rest.indexOf(u'*'); star >= 0; star = rest.indexOf(u'*')) {
            const QStringView text = rest.left(star).trimmed();
            rest = rest.mid(star + 1);
            if (text.isEmpty() || text.startsWith(u"0 ") || text == u"0")
                continue;
            macro.Primitives.push_back(ParsePrimitive(text));
        }
        ImportMacros.push_back(std::move(macro));
    }
}

void TGerberReader::ReadGerberApertures()
{
    ImportApertures.clear();
    // The first macro of a name counts.
    std::unordered_map<QString, const TGerberMacro*> macros;
    for (const TGerberMacro& m : ImportMacros)
        macros.emplace(m.MacroName, &m);
    for (const QString& line : std::as_const(ImportLines)) {
        const qsizetype at = line.indexOf(QLatin1String("%ADD"));
        if (at < 0)
            continue;
        const QStringView text = QStringView(line).mid(at + 4);
        qsizetype codeLength = std::min<qsizetype>(2, text.size());
        while (codeLength < 4 && codeLength < text.size() && IsDigit(text[codeLength]))
            ++codeLength;
        TGerberAperture ap;
        ap.DCode = ToInt(text.left(codeLength), "the D code");
        const QStringView rest = text.mid(codeLength);
        const qsizetype comma = rest.indexOf(u',');
        QStringView params;
        if (comma < 0 || comma > 1) {
            ap.Letter = u'M';
            const qsizetype nameEnd = comma >= 0 ? comma : rest.indexOf(u'*');
            const QStringView name = nameEnd >= 0 ? rest.left(nameEnd) : rest;
            params = nameEnd >= 0 ? rest.mid(nameEnd + 1) : QStringView();
            if (const auto it = macros.find(name.toString()); it != macros.end())
                ap.Primitives = it->second->Primitives;
        } else {
            ap.Letter = rest.isEmpty() ? QChar() : rest[0];
            params = rest.mid(2);
        }
        if (params.size() >= 2) {
            const QList<QStringView> pieces = params.split(u'X');
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                QStringView piece = pieces[i];
                if (i + 1 == pieces.size())
                    piece.chop(std::min<qsizetype>(2, piece.size()));
                if (i < GerberMaxParams)
                    ap.Params[size_t(i + 1)] = ToDecimal(piece);
            }
            ap.ParamCount = int32_t(std::min<qsizetype>(pieces.size(), 1 << 30));
        }
        // Evaluated in order: a variable definition applies to what follows it.
        for (TGerberPrimitive& prim : ap.Primitives) {
            for (qsizetype k = 0; k < prim.PrimExpressions.size() && k < qsizetype(prim.PrimValues.size()); ++k) {
                const QString& expr = prim.PrimExpressions[k];
                if (expr.isEmpty())
                    continue;
                if (prim.PrimCode == 0) {
                    const qsizetype eq = expr.indexOf(u'=');
                    const qsizetype dollar = expr.indexOf(u'$');
                    if (eq < 0 || dollar < 0 || dollar > eq)
                        Fail(QStringLiteral("the macro variable definition \"%1\" cannot be read").arg(expr.left(40)));
                    const int n = ToInt(QStringView(expr).mid(dollar + 1, eq - dollar - 1), "the macro variable");
                    const float v = EvalGerberExpression(QStringView(expr).mid(eq + 1), ap.Params);
                    if (n >= 1 && n <= GerberMaxParams)
                        ap.Params[size_t(n)] = v;
                } else {
                    prim.PrimValues[size_t(k)] = EvalGerberExpression(expr, ap.Params);
                }
            }
        }
        ImportApertures.push_back(std::move(ap));
    }
}

namespace {

double ParseCoordinate(QStringView line, QChar letter, int32_t intDigits, int32_t decDigits, bool leadingOmitted)
{
    const qsizetype at = line.indexOf(letter);
    if (at < 0)
        return 0;
    QStringView text = NumberAfter(line, at);
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        text = text.mid(1);
    } else if (!text.isEmpty() && !IsDigit(text[0])) {
        text = {};
    }
    // Only digits are left: padded with zeros to the format's length, the
    // first intDigits (at most 9) are the whole part, the next (at most 10)
    // the fraction, each read as a whole number, exactly as a decimal
    // conversion reads it.
    const qsizetype wanted = intDigits + decDigits;
    const qsizetype pad = std::max<qsizetype>(0, wanted - text.size());
    const qsizetype length = text.size() + pad;
    auto digitAt = [&](qsizetype k) -> int {
        const qsizetype at = leadingOmitted ? k - pad : k;
        return at >= 0 && at < text.size() ? text[at].unicode() - u'0' : 0;
    };
    auto number = [&](qsizetype from, qsizetype count) {
        uint64_t v = 0;
        for (qsizetype k = from; k < from + count; ++k)
            v = v * 10 + uint64_t(digitAt(k));
        return double(v);
    };
    const qsizetype whole = std::min<qsizetype>(std::max(intDigits, 0), length);
    const qsizetype fractionDigits = std::min<qsizetype>(length - whole, 10);
    const double value = (whole > 0 ? number(0, whole) : 0.0) +
                         (fractionDigits > 0 ? number(whole, fractionDigits) / std::pow(10.0, decDigits) : 0.0);
    return negative ? -value : value;
}

}  // namespace

double TGerberReader::ParseGerberX(QStringView line) const
{
    return ParseCoordinate(line, u'X', XInt, XDec, LeadingZerosOmitted);
}

double TGerberReader::ParseGerberY(QStringView line) const
{
    return ParseCoordinate(line, u'Y', YInt, YDec, LeadingZerosOmitted);
}

double TGerberReader::ToBoard(double fileUnits) const
{
    const double v = fileUnits * (ImportInch ? 254000.0 : 10000.0);
    if (!(std::fabs(v) <= MaxBoardCoordinate))
        Fail(QStringLiteral("a coordinate or size lies beyond 100 m"));
    return v;
}

float EvalGerberExpression(QStringView text, const TGerberParams& params)
{
    auto term = [&text, &params]() -> float {
        qsizetype n = 0;
        while (n < text.size() && (IsDigit(text[n]) || text[n] == u'$' || text[n] == u'.'))
            ++n;
        const QStringView t = text.left(n);
        text = text.mid(n);
        if (t.startsWith(u'$')) {
            bool ok = false;
            const int k = t.mid(1).toInt(&ok);
            return ok && k >= 1 && k <= GerberMaxParams ? float(params[size_t(k)]) : 0.0f;
        }
        return float(ToDecimal(t));
    };
    float result = term();
    while (!text.isEmpty()) {
        const QChar op = text[0];
        text = text.mid(1);
        const float v = term();
        if (op == u'+')
            result += v;
        else if (op == u'-')
            result -= v;
        else if (op == u'X' || op == u'x')
            result *= v;
        else if (op == u'/')
            result = v == 0 ? 0.0f : result / v;
    }
    return std::isfinite(result) ? result : 0.0f;
}

QByteArray ReadImportFile(const QString& path)
{
    QByteArray data;
    QString why;
    if (!pf::readWholeFile(path, data, why, MaxImportFileBytes))
        throw pf::IoError(QStringLiteral("%1: %2").arg(path, why));
    return data;
}

bool ProbeGerberFile(const QString& path)
{
    try {
        TGerberReader reader;
        reader.LoadNormalised(ReadImportFile(path));
        return reader.ReadGerberFormat();
    } catch (const pf::Error&) {
        return false;
    }
}

// --- Interpretation ---

namespace {

class TInterpreter {
public:
    TInterpreter(TGerberReader& reader, int layer, TObjektList& out) : r_(reader), layer_(uint8_t(layer)), out_(out)
    {
        // The first definition of a D code counts.
        for (const TGerberAperture& a : r_.ImportApertures)
            byCode_.emplace(a.DCode, &a);
    }

    void Run();

private:
    TGerberReader& r_;
    uint8_t layer_;
    TObjektList& out_;
    TFPoint current_;  // file units
    bool draw_ = false;
    bool inRegion_ = false;
    std::vector<TFPoint> contour_;
    // The region so far is one full circle (file units): it becomes a
    // filled ring rather than a polygon.
    struct Circle {
        double X = 0, Y = 0;
        double Radius = 0;
    };
    std::optional<Circle> circle_;
    bool multiQuadrant_ = false;
    bool clockwise_ = false;
    bool dark_ = true;
    int32_t aperture_ = 0;
    std::unordered_map<int32_t, const TGerberAperture*> byCode_;

    const TGerberAperture* Aperture(int32_t dcode) const
    {
        const auto it = byCode_.find(dcode);
        return it == byCode_.end() ? nullptr : it->second;
    }
    TFPoint Board(TFPoint p) const { return MakeFPoint(r_.ToBoard(p.x), r_.ToBoard(p.y)); }
    TFPoint Board(double x, double y) const { return MakeFPoint(r_.ToBoard(x), r_.ToBoard(y)); }
    // Sizes of apertures and arcs: beyond a metre they are no board's, and
    // outlines of such sizes would take long to compute.
    double Size(double fileUnits) const
    {
        const double v = r_.ToBoard(fileUnits);
        if (!(std::fabs(v) <= MaxImportSize))
            Fail(QStringLiteral("a size lies beyond 1 m"));
        return v;
    }
    int32_t BoardLength(double fileUnits) const { return num::rnd(Size(fileUnits)); }

    TObjekt* New()
    {
        if (out_.Count() >= MaxImportElements)
            Fail(QStringLiteral("the file makes more than %1 elements").arg(MaxImportElements));
        TObjekt* o = out_.Add(NewObjekt());
        return o;
    }
    void Finish(TObjekt* o) { o->Clearance = ImportClearance; }

    void Pad(TFPoint centre, double outer, double drill, uint8_t shape)
    {
        TObjekt* o = New();
        InitPad(*o, centre, layer_, outer, drill, shape);
        Finish(o);
    }
    void Track(int32_t width, std::initializer_list<TFPoint> points)
    {
        TObjekt* o = New();
        InitTrack(*o, width, layer_);
        for (TFPoint p : points)
            AddObjektPoint(*o, p);
        Finish(o);
    }
    TObjekt* Zone(const std::vector<TFPoint>& points)
    {
        TObjekt* o = New();
        InitZone(*o, 0, layer_);
        for (TFPoint p : points)
            AddObjektPoint(*o, p);
        Finish(o);
        return o;
    }
    void Ring(TFPoint centre, int32_t outer, int32_t inner, bool filled, int32_t start = 0, int32_t stop = 0)
    {
        TObjekt* o = New();
        InitRing(*o, centre, outer, std::max(inner, 0), layer_);
        o->Fill = filled ? 1 : 0;
        o->Spokes = start;
        o->Width = stop;
        Finish(o);
    }
    std::vector<TFPoint> RegularPolygon(TFPoint centre, double radius, int n, double rotation) const
    {
        std::vector<TFPoint> pts;
        for (int i = 0; i < n; ++i) {
            const double a = (360.0 / n * i + rotation) * std::numbers::pi / 180.0;
            pts.push_back(MakeFPoint(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)));
        }
        return pts;
    }

    void Flash(TFPoint p, int32_t dcode);
    void Primitive(TFPoint p, const TGerberPrimitive& prim);
    void Segment(TFPoint from, TFPoint to, int32_t dcode);
    void Region();
    // File units, in full precision.
    struct Centre {
        double x, y;
    };
    Centre ArcCentre(TFPoint start, TFPoint end, double i, double j) const;
    void Arc(TFPoint start, TFPoint end, double i, double j, int32_t dcode);
    void RegionArc(TFPoint start, TFPoint end, double i, double j);
};

void TInterpreter::Run()
{
    for (qsizetype n = 0; n < r_.ImportLines.size(); ++n) {
        const QString& line = r_.ImportLines[n];
        try {
            if (StartsWith(line, "G04"))
                continue;
            if (StartsWith(line, "%LPD*"))
                dark_ = true;
            else if (StartsWith(line, "%LPC*"))
                dark_ = false;
            if (line.contains(u'%'))
                continue;
            const TLineCodes codes(line);
            if (codes.Has("D01"))
                draw_ = true;
            if (codes.Has("D02"))
                draw_ = false;
            if (codes.Has("G36")) {
                inRegion_ = true;
                contour_.assign(1, current_);
                circle_.reset();
            }
            if (codes.Has("D02") && inRegion_) {
                Region();
                contour_.assign(1, current_);
            }
            if (codes.Has("G37")) {
                inRegion_ = false;
                Region();
                contour_.clear();
            }
            if (codes.Has("G75"))
                multiQuadrant_ = true;
            if (codes.Has("G74"))
                multiQuadrant_ = false;
            if (codes.Has("G03"))
                clockwise_ = false;
            if (codes.Has("G02"))
                clockwise_ = true;
            const bool hasI = line.contains(u'I'), hasJ = line.contains(u'J');
            const bool arc = (hasI || hasJ || codes.Has("G02") || codes.Has("G03")) && !codes.Has("G01");
            const bool hasX = line.contains(u'X'), hasY = line.contains(u'Y');
            TFPoint next = current_;
            if (hasX)
                next.x = float(r_.ParseGerberX(line));
            if (hasY)
                next.y = float(r_.ParseGerberY(line));
            if (arc) {
                const double i = hasI ? ParseCoordinate(line, u'I', r_.XInt, r_.XDec, r_.LeadingZerosOmitted) : 0.0;
                const double j = hasJ ? ParseCoordinate(line, u'J', r_.YInt, r_.YDec, r_.LeadingZerosOmitted) : 0.0;
                // Only a drawing arc in dark polarity makes copper; a full
                // circle needs a centre away from its point.
                const bool fullCircle = next == current_;
                const bool draws = draw_ || (fullCircle && (i != 0 || j != 0));
                const bool empty = fullCircle && i == 0 && j == 0;
                // In a region an arc is a piece of the contour, not a stroke.
                if (inRegion_) {
                    if (draw_ && !empty)
                        RegionArc(current_, next, i, j);
                } else if (dark_ && draws && !empty) {
                    Arc(current_, next, i, j, aperture_);
                }
            } else if ((hasX || hasY) && !codes.Has("D03")) {
                if (inRegion_) {
                    if (draw_) {
                        if (contour_.size() >= MaxRegionPoints)
                            Fail(QStringLiteral("a region has more than %1 points").arg(MaxRegionPoints));
                        contour_.push_back(next);
                        circle_.reset();
                    } else if (contour_.size() == 1)
                        contour_[0] = next;
                } else if (draw_ && dark_) {
                    Segment(current_, next, aperture_);
                }
            }
            if (const qsizetype d = line.indexOf(u'D'); d >= 0) {
                const int32_t code = ToInt(NumberAfter(line, d), "the D code");
                if (code >= 10 && code <= 9999)
                    aperture_ = code;
            }
            if (codes.Has("D03") && dark_)
                Flash(next, aperture_);
            current_ = next;
        } catch (const pf::FormatError& e) {
            throw pf::FormatError(e.detail(), -1, {}, int(n + 1));
        } catch (const num::RangeError&) {
            throw pf::FormatError(QStringLiteral("a number lies out of range"), -1, {}, int(n + 1));
        }
    }
}

void TInterpreter::Region()
{
    const std::optional<Circle> circle = std::exchange(circle_, std::nullopt);
    if (!dark_ || contour_.size() <= 2)
        return;
    if (circle) {
        const TFPoint c = Board(circle->X, circle->Y);
        const int32_t radius = num::rnd(Size(circle->Radius));
        if (radius >= 101) {
            // Our own writer strokes a filled ring's circle and then fills
            // it: the stroke read just before becomes the filled ring again.
            if (!out_.Empty()) {
                TObjekt& last = *out_[out_.Count() - 1];
                const double mid = (double(last.Size1) + last.Size2) / 2;
                if (last.Kind == KindRing && !last.Fill && last.Layer == layer_ && last.Spokes == last.Width &&
                    FPointsNear(last.Pos, c, 1) && std::fabs(mid - radius) <= 1) {
                    last.Fill = 1;
                    return;
                }
            }
            Ring(c, radius, radius, true);
            return;
        }
    }
    std::vector<TFPoint> pts;
    pts.reserve(contour_.size());
    for (TFPoint p : contour_)
        pts.push_back(Board(p));
    Zone(pts);
}

void TInterpreter::Flash(TFPoint p, int32_t dcode)
{
    const TGerberAperture* a = Aperture(dcode);
    if (!a)
        return;
    const TFPoint c = Board(p);
    const auto& v = a->Params;
    if (a->Letter == u'M') {
        for (const TGerberPrimitive& prim : a->Primitives)
            Primitive(p, prim);
    } else if (a->Letter == u'C') {
        Pad(c, Size(v[1]) / 2, Size(v[2]) / 2, PadRound);
    } else if (a->Letter == u'R') {
        const int32_t sx = BoardLength(v[1]), sy = BoardLength(v[2]);
        if (num::rnd(Size(v[1]) / 2) == num::rnd(Size(v[2]) / 2)) {
            Pad(c, Size(v[1]) / 2, Size(v[3]) / 2, PadSquare);
        } else {
            TObjekt* o = New();
            InitSmdPad(*o, c, sx, sy, layer_);
            Finish(o);
        }
    } else if (a->Letter == u'O') {
        const int32_t sx = BoardLength(v[1]), sy = BoardLength(v[2]);
        const int32_t small = std::min(sx, sy), large = std::max(sx, sy);
        if (int64_t(large) == 2 * int64_t(small)) {
            Pad(c, small / 2.0, Size(v[3]) / 2, sx > sy ? PadOblongX : PadOblongY);
        } else {
            const double d = large / 2.0 - small / 2.0;
            if (sx > sy)
                Track(small, {MakeFPoint(c.x - d, c.y), MakeFPoint(c.x + d, c.y)});
            else
                Track(small, {MakeFPoint(c.x, c.y - d), MakeFPoint(c.x, c.y + d)});
        }
    } else if (a->Letter == u'P') {
        if (v[2] > 0 && v[2] < 200) {
            const int n = num::rnd(v[2]);
            if (n >= 3)
                Zone(RegularPolygon(c, Size(v[1]) / 2, n, v[3]));
        }
    }
}

void TInterpreter::Primitive(TFPoint p, const TGerberPrimitive& prim)
{
    auto v = [&prim](size_t i) -> double { return i < prim.PrimValues.size() ? prim.PrimValues[i] : 0.0; };
    auto at = [&](double dx, double dy) { return Board(p.x + dx, p.y + dy); };
    switch (prim.PrimCode) {
    case 1: {
        const int32_t radius = num::rnd(Size(v(1) / 2));
        if (radius >= 101)
            Ring(at(v(2), v(3)), radius, radius, true);
        break;
    }
    case 2:
    case 20:
        Track(BoardLength(v(1)), {at(v(2), v(3)), at(v(4), v(5))});
        break;
    case 4: {
        std::vector<TFPoint> pts;
        const double n = v(1);
        for (size_t i = 0; double(i) < n - 0.5 && 3 + 2 * i < prim.PrimValues.size(); ++i)
            pts.push_back(at(v(2 + 2 * i), v(3 + 2 * i)));
        if (pts.size() >= 3)
            Zone(pts);
        break;
    }
    case 5: {
        const double n = v(1);
        if (n >= 2.5 && n < MaxPolygonCorners + 0.5)
            Zone(RegularPolygon(at(v(2), v(3)), Size(v(4)) / 2, num::rnd(n), v(5)));
        break;
    }
    case 6: {
        const TFPoint c = at(v(0), v(1));
        const double rings = std::min<double>(v(5), MaxMoireRings);
        for (int k = 0; k < num::rnd(std::max(rings, 0.0)); ++k) {
            const int32_t outer = num::rnd(Size(v(2) / 2 - k * v(3) - k * v(4)));
            if (outer < 0)
                break;
            const int32_t inner = num::rnd(outer - Size(v(3)));
            if (inner >= 0)
                Ring(c, outer, inner, false);
        }
        const int32_t w = BoardLength(v(6));
        const double half = Size(v(7)) / 2;
        Track(w, {MakeFPoint(c.x - half, c.y), MakeFPoint(c.x + half, c.y)});
        Track(w, {MakeFPoint(c.x, c.y - half), MakeFPoint(c.x, c.y + half)});
        break;
    }
    case 21: {
        const double hx = v(1) / 2, hy = v(2) / 2;
        TObjekt* z = Zone({at(v(3) - hx, v(4) - hy), at(v(3) + hx, v(4) - hy), at(v(3) + hx, v(4) + hy),
                           at(v(3) - hx, v(4) + hy)});
        if (v(5) != 0) {
            pf::ScopedValue<double> angle(G.RotationAngle, v(5));
            RotateObjekt(*z, at(v(3), v(4)));
        }
        break;
    }
    case 22: {
        const double x = v(3), y = v(4);
        Zone({at(x, y), at(x, y + v(2)), at(x + v(1), y + v(2)), at(x + v(1), y)});
        break;
    }
    default:
        break;
    }
}

void TInterpreter::Segment(TFPoint from, TFPoint to, int32_t dcode)
{
    const TGerberAperture* a = Aperture(dcode);
    if (!a)
        return;
    const TFPoint s = Board(from), e = Board(to);
    if (a->Letter != u'R') {
        Track(BoardLength(a->Params[1]), {s, e});
        return;
    }
    const double hx = Size(a->Params[1]) / 2, hy = Size(a->Params[2]) / 2;
    const double dx = double(s.x) - e.x, dy = double(s.y) - e.y;
    if (num::rnd(dx) == 0 || num::rnd(dy) == 0) {
        TObjekt* o = New();
        InitSmdPad(*o, MakeFPoint((double(s.x) + e.x) / 2, (double(s.y) + e.y) / 2), num::rnd(std::fabs(dx) + 2 * hx),
                   num::rnd(std::fabs(dy) + 2 * hy), layer_);
        Finish(o);
        return;
    }
    auto corner = [hx, hy](TFPoint c, int sx, int sy) { return MakeFPoint(c.x + sx * hx, c.y + sy * hy); };
    const TFPoint A = corner(s, -1, 1), B = corner(s, 1, 1), C = corner(s, 1, -1), D = corner(s, -1, -1);
    const TFPoint E = corner(e, -1, 1), F = corner(e, 1, 1), Gc = corner(e, 1, -1), H = corner(e, -1, -1);
    if (dx > 0 && dy > 0)
        Zone({A, B, C, Gc, H, E});
    else if (dx < 0 && dy > 0)
        Zone({B, A, D, H, Gc, F});
    else if (dx < 0 && dy < 0)
        Zone({A, D, C, Gc, F, E});
    else
        Zone({B, C, D, H, E, F});
}

TInterpreter::Centre TInterpreter::ArcCentre(TFPoint start, TFPoint end, double i, double j) const
{
    double cx, cy;
    if (multiQuadrant_) {
        cx = start.x + i;
        cy = start.y + j;
    } else {
        // Unsigned offsets: the quadrant follows from where the end lies.
        const TFPoint s = clockwise_ ? start : end, e = clockwise_ ? end : start;
        int q;
        if (e.x <= s.x && e.y >= s.y)
            q = 3;
        else if (e.x >= s.x && e.y < s.y)
            q = 1;
        else if (e.x >= s.x && e.y >= s.y)
            q = 2;
        else
            q = 4;
        i = std::fabs(i);
        j = std::fabs(j);
        cx = (q == 1 || q == 4) ? start.x - i : start.x + i;
        cy = (q == 1 || q == 2) ? start.y - j : start.y + j;
    }
    return {cx, cy};
}

void TInterpreter::Arc(TFPoint start, TFPoint end, double i, double j, int32_t dcode)
{
    const TGerberAperture* a = Aperture(dcode);
    if (!a)
        return;
    const double d = a->Params[1];
    const Centre centre = ArcCentre(start, end, i, j);
    const double cx = centre.x, cy = centre.y;
    const double r = std::hypot(start.x - cx, start.y - cy);
    const int32_t outer = num::rnd(Size(r + d / 2));
    const int32_t inner = num::rnd(Size(r - d / 2));
    TObjekt* o = New();
    InitRing(*o, Board(cx, cy), outer, std::max(inner, 0), layer_);
    const int as = CircleAngleOfPoint(*o, Board(start)), ae = CircleAngleOfPoint(*o, Board(end));
    o->Spokes = (clockwise_ ? ae : as) * 1000;
    o->Width = (clockwise_ ? as : ae) * 1000;
    Finish(o);
}

void TInterpreter::RegionArc(TFPoint start, TFPoint end, double i, double j)
{
    const Centre centre = ArcCentre(start, end, i, j);
    const double r = std::hypot(double(start.x) - centre.x, double(start.y) - centre.y);
    const double boardRadius = Size(r);
    const bool full = start == end;
    if (full && contour_.size() == 1 && contour_[0] == start)
        circle_ = Circle{centre.x, centre.y, r};
    else
        circle_.reset();
    // Flattened as a ring's outline is: the finer the larger the circle.
    const double aS = std::atan2(double(start.y) - centre.y, double(start.x) - centre.x);
    const double aE = std::atan2(double(end.y) - centre.y, double(end.x) - centre.x);
    double sweep = clockwise_ ? aS - aE : aE - aS;
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    if (full)
        sweep = 2 * std::numbers::pi;
    const double perTurn = num::rnd(boardRadius / 5000) + 24;
    const int steps = std::max(1, int(std::ceil(perTurn * sweep / (2 * std::numbers::pi))));
    if (contour_.size() + size_t(steps) > MaxRegionPoints)
        Fail(QStringLiteral("a region has more than %1 points").arg(MaxRegionPoints));
    for (int k = 1; k < steps; ++k) {
        const double a = clockwise_ ? aS - sweep * k / steps : aS + sweep * k / steps;
        contour_.push_back(MakeFPoint(centre.x + r * std::cos(a), centre.y + r * std::sin(a)));
    }
    contour_.push_back(end);
}

}  // namespace

void ThinImportedZones(TObjektList& list)
{
    for (TObjekt* z : list) {
        if (z->Kind != KindZone || z->Points.size() <= 2)
            continue;
        std::vector<TFPoint> kept;
        kept.reserve(z->Points.size());
        for (TFPoint p : z->Points)
            if (kept.empty() || !FPointsNear(p, kept.back(), 50))
                kept.push_back(p);
        if (kept.size() > 2 && FPointsNear(kept.back(), kept.front(), 50))
            kept.pop_back();
        z->Points = std::move(kept);
    }
}

void RecogniseOctagons(TObjektList& list)
{
    // The zones go in one pass at the end; their pads follow the other
    // elements in the zones' order.
    std::vector<const TObjekt*> octagons;
    std::vector<std::unique_ptr<TObjekt>> pads;
    for (const TObjekt* z : list) {
        if (z->Kind != KindZone || z->Points.size() != 8)
            continue;
        const auto& p = z->Points;
        const double first = FPointDistance(p[0], p[1]);
        bool octagon = first > 0;
        for (size_t k = 0; octagon && k < 8; ++k) {
            const double e = FPointDistance(p[k], p[(k + 1) % 8]);
            octagon = std::fabs(e - first) <= first / 100 && e <= 900000;
        }
        if (!octagon)
            continue;
        TFPoint centre;
        ObjektCentre(*z, centre);
        const double radius = FPointDistance(p[0], p[5]) / 2;
        const double angle = VectorAngle(p[0], p[1]) * 180.0 / std::numbers::pi;
        auto pad = NewObjekt();
        InitPad(*pad, centre, z->Layer, radius, 0, PadOctagon);
        pad->Clearance = z->Clearance;
        {
            pf::ScopedValue<double> turn(G.RotationAngle, angle);
            RotateObjekt(*pad, centre);
        }
        octagons.push_back(z);
        pads.push_back(std::move(pad));
    }
    if (octagons.empty())
        return;
    std::sort(octagons.begin(), octagons.end());
    list.DeleteIf([&octagons](const TObjekt& o) { return std::binary_search(octagons.begin(), octagons.end(), &o); });
    for (auto& pad : pads)
        list.Add(std::move(pad));
}

bool ImportGerberData(QByteArrayView data, int layer, TObjektList& target, const QString& fileName)
{
    TGerberReader reader;
    reader.LoadNormalised(data);
    TObjektList fresh;
    try {
        if (!reader.ReadGerberFormat())
            return false;
        reader.ReadGerberMacros();
        reader.ReadGerberApertures();
        TInterpreter(reader, layer, fresh).Run();
        // Rounding a zone's points may still meet a number out of range.
        ThinImportedZones(fresh);
        RecogniseOctagons(fresh);
    } catch (const pf::FormatError& e) {
        throw pf::FormatError(e.detail(), -1, fileName, e.line());
    } catch (const num::RangeError&) {
        throw pf::FormatError(QStringLiteral("a number lies out of range"), -1, fileName);
    }
    target.AppendAll(std::move(fresh));
    return true;
}

bool ImportGerberFile(const QString& path, int layer, TObjektList& target)
{
    return ImportGerberData(ReadImportFile(path), layer, target, QFileInfo(path).fileName());
}

}  // namespace plq
