/*
 * Composes the drill file of the current board as Excellon text, keeps its format options in the
 * settings file and words the drill list and the silkscreen warning. WriteExcellonFile shifts the
 * board to the output origin, lets BuildExcellon compose the text and then saves it. BuildExcellon
 * takes the tools from the drill list, sends each pad through FilePoint and formats the numbers
 * with ExcellonNumber. Board, size and output origin are read from the global G, so the result
 * depends on its state at the time of the call.
 */
#include "platiq/cam/excellon.h"

#include "platform/errors.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/save_file.h"
#include "platiq/cam/board_frame.h"
#include "platiq/model/drill_list.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace plq {

namespace {

const QString Section = QStringLiteral("Excellon");

struct NumberFormat {
    int Integers;
    int Decimals;
    double UnitsPerFileUnit;  // board units per mm or per inch
};

// Board units are 1/10000 mm, which makes an inch 254000 of them. The digit counts fix the
// resolution: with Inch24 the last digit is 0.0001 inch, or 25.4 board units.
NumberFormat FormatOf(TExcellonUnit u)
{
    switch (u) {
    case TExcellonUnit::MM32:
        return {3, 2, 10000};
    case TExcellonUnit::MM33:
        return {3, 3, 10000};
    case TExcellonUnit::Inch24:
        break;
    }
    return {2, 4, 254000};
}

bool Metric(const TExcellonOptions& o) { return o.Unit != TExcellonUnit::Inch24; }

// Board point -> file point: origin at the board's lower left corner (or the
// zero point), x mirrored for drilling from the bottom.
TPoint FilePoint(const TObjekt& pad, const TExcellonOptions& o, const TRect& frame)
{
    int32_t x = num::rndClamp(pad.Pos.x);
    // Adding the board height moves the origin: with a height of 1000000, y = -1000000 becomes 0
    // and y = 0 becomes 1000000. The sum is formed in double, so it cannot overflow int32.
    const int32_t y = num::rndClamp(double(num::rndClamp(pad.Pos.y)) + G.PlatineHeight);
    switch (o.Side) {
    case TDrillSide::Top:
        break;
    // On a board 1000000 wide, x = 300000 becomes 700000; relative to the zero point it becomes
    // -300000.
    case TDrillSide::BottomGerber:
        // As the mirrored Gerber files: across the board width, or across the
        // zero point when output is relative to it.
        x = num::rndClamp(double(G.CamNullpunkt ? 0 : G.PlatineWidth) - x);
        break;
    // Left + Right - x: in a frame from 100000 to 900000, x = 200000 becomes 800000.
    case TDrillSide::BottomHpgl:
        x = MirrorAcrossX(frame, x);
        break;
    }
    return {x, y};
}

// Sorts the pads by their place in G.Objekte. The index map spares a list search in each
// comparison. The pads must be in G.Objekte: operator[] would give an unknown one index 0.
void BoardOrder(std::vector<TObjekt*>& pads)
{
    std::unordered_map<const TObjekt*, int> index;
    for (int i = 0; i < G.Objekte.Count(); ++i)
        index[G.Objekte[i]] = i;
    std::sort(pads.begin(), pads.end(), [&index](const TObjekt* a, const TObjekt* b) { return index[a] < index[b]; });
}

}  // namespace

void ReadExcellonSettings(const pf::IniFile& ini, TExcellonOptions& o)
{
    if (ini.ReadBool(Section, QStringLiteral("MM32"), false))
        o.Unit = TExcellonUnit::MM32;
    if (ini.ReadBool(Section, QStringLiteral("MM33"), false))
        o.Unit = TExcellonUnit::MM33;
    if (ini.ReadBool(Section, QStringLiteral("Zoll"), true))
        o.Unit = TExcellonUnit::Inch24;
    o.NoLeadingZeros = ini.ReadBool(Section, QStringLiteral("Zero"), false);
    o.DecimalPoint = ini.ReadBool(Section, QStringLiteral("Komma"), false);
    o.M71 = ini.ReadBool(Section, QStringLiteral("M71"), false);
    // "G90" and "Kommentare" are stored in the negative sense: true leaves the G90 line or the
    // comments out.
    o.NoG90 = ini.ReadBool(Section, QStringLiteral("G90"), false);
    o.NoComments = ini.ReadBool(Section, QStringLiteral("Kommentare"), false);
}

void WriteExcellonSettings(pf::IniFile& ini, const TExcellonOptions& o)
{
    // Exactly one of the three unit keys is written as true, so the reader's order of precedence
    // does not matter when these settings are read back.
    ini.WriteBool(Section, QStringLiteral("MM32"), o.Unit == TExcellonUnit::MM32);
    ini.WriteBool(Section, QStringLiteral("MM33"), o.Unit == TExcellonUnit::MM33);
    ini.WriteBool(Section, QStringLiteral("Zoll"), o.Unit == TExcellonUnit::Inch24);
    ini.WriteBool(Section, QStringLiteral("Zero"), o.NoLeadingZeros);
    ini.WriteBool(Section, QStringLiteral("Komma"), o.DecimalPoint);
    ini.WriteBool(Section, QStringLiteral("M71"), o.M71);
    ini.WriteBool(Section, QStringLiteral("G90"), o.NoG90);
    ini.WriteBool(Section, QStringLiteral("Kommentare"), o.NoComments);
}

// Rounds to whole steps of the last digit first and works on that integer afterwards. With Inch24,
// 1000000 units are 39370 steps: "039370" in the implied form, "39370" without leading zeros and
// "03.9370" with a decimal point.
QString ExcellonNumber(double units, const TExcellonOptions& o)
{
    const NumberFormat f = FormatOf(o.Unit);
    const double scale = std::pow(10.0, f.Decimals);
    // Whole steps of the last digit, so that the decimal and the implied
    // forms name the same position.
    const double steps = num::rnd(units / f.UnitsPerFileUnit * scale);
    const bool negative = steps < 0;
    const auto magnitude = static_cast<long long>(std::fabs(steps));
    QString digits;
    if (o.DecimalPoint) {
        const long long whole = magnitude / static_cast<long long>(scale);
        const long long fraction = magnitude % static_cast<long long>(scale);
        QString w = QString::number(whole);
        // Padding does not cut a longer whole part, and the point marks where it ends, so this
        // form needs no range check.
        if (!o.NoLeadingZeros)
            w = w.rightJustified(f.Integers, u'0');
        // The fraction needs its zeros: 10050 steps with Inch24 are 1.0050, and unpadded they
        // would read 1.50.
        digits = w + u'.' + QString::number(fraction).rightJustified(f.Decimals, u'0');
    } else {
        digits = QString::number(magnitude);
        // Without leading zeros a reader counts the decimals from the right, so extra digits do no
        // harm. With them the length is fixed: MM32 allows 99999, which is 999.99 mm, and 100000
        // throws.
        if (!o.NoLeadingZeros) {
            // Readers take the first digits as the whole part: a longer number
            // would name another position.
            if (digits.size() > f.Integers + f.Decimals)
                throw num::RangeError("Excellon coordinate: value out of range");
            digits = digits.rightJustified(f.Integers + f.Decimals, u'0');
        }
    }
    // The sign is added after padding and takes no digit's place: -39370 steps become "-039370".
    return negative && magnitude != 0 ? u'-' + digits : digits;
}

// Goes over the same tool list twice: the header names the diameters, the body lists the
// positions. Both loops number the tools by counting from 1, so neither may skip a tool the other
// keeps. A coordinate that does not fit throws num::RangeError before holeCount is set.
QByteArray BuildExcellon(const TExcellonOptions& o, int* holeCount)
{
    const TDrillList tools = BuildDrillList(o.Pads, o.Vias, false, false, 0);
    // The frame costs every element's outline: only the HPGL variant needs it.
    const TRect frame = o.Side == TDrillSide::BottomHpgl ? MillingBoardFrame() : TRect{};
    const NumberFormat f = FormatOf(o.Unit);
    QStringList lines;
    // With NoComments the FILE_FORMAT line goes as well, and the file no longer states its digit
    // counts.
    auto comment = [&](const QString& text) {
        if (!o.NoComments)
            lines << u';' + text;
    };
    lines << QStringLiteral("M48");
    // Common readers (gerbv among them) take the number format from the
    // FILE_FORMAT comment only when it precedes the INCH/METRIC line, but let
    // an M71/M72 code after it fall back to inch: the code goes first, the
    // word after the comments.
    if (o.M71)
        lines << (Metric(o) ? QStringLiteral("M71") : QStringLiteral("M72"));
    comment(QStringLiteral("DRILL FILE Platiq"));
    comment(QStringLiteral("FILE_FORMAT=%1:%2").arg(f.Integers).arg(f.Decimals));
    comment(QStringLiteral("ZERO SUPPRESSION %1").arg(o.DecimalPoint     ? QStringLiteral("NONE (DECIMAL POINT)")
                                                      : o.NoLeadingZeros ? QStringLiteral("LEADING")
                                                                         : QStringLiteral("NONE")));
    switch (o.Side) {
    case TDrillSide::Top:
        comment(QStringLiteral("DRILL FROM TOP"));
        break;
    case TDrillSide::BottomGerber:
        comment(QStringLiteral("DRILL FROM BOTTOM, X MIRRORED AS THE MIRRORED GERBER FILES"));
        break;
    case TDrillSide::BottomHpgl:
        comment(QStringLiteral("DRILL FROM BOTTOM, X MIRRORED AS THE MIRRORED HPGL FILES"));
        break;
    }
    // Diameters get a decimal point whatever the options say, so zero suppression cannot change
    // their meaning: 8000 units with MM33 are written as 0.800.
    TExcellonOptions diameterFormat = o;
    diameterFormat.DecimalPoint = true;
    diameterFormat.NoLeadingZeros = true;
    // TZ: trailing zeros kept (leading ones left out); LZ: leading zeros kept.
    const QString zeros = o.NoLeadingZeros ? QStringLiteral("TZ") : QStringLiteral("LZ");
    // With M71 set, the code above has already named the unit.
    if (!o.M71)
        lines << (Metric(o) ? QStringLiteral("METRIC,") : QStringLiteral("INCH,")) + zeros;
    int number = 0;
    int holes = 0;
    for (const TDrillTool& t : tools) {
        ++number;
        holes += int(t.Pads.size());
        comment(QStringLiteral("T%1 %2 mm, %3 holes")
                    .arg(number)
                    .arg(pf::FloatToStrF(t.Diameter / 10000.0, pf::FloatFormat::Fixed, 15, 3))
                    .arg(t.Pads.size()));
        lines << QStringLiteral("T%1C").arg(number) + ExcellonNumber(t.Diameter, diameterFormat);
    }
    // Ends the header that M48 opened; what follows is the drilling program.
    lines << QStringLiteral("%");
    if (!o.NoG90)
        lines << QStringLiteral("G90");
    lines << QStringLiteral("G05");
    number = 0;
    for (const TDrillTool& t : tools) {
        ++number;
        lines << QStringLiteral("T%1").arg(number);
        // A copy, because BoardOrder sorts in place. With Sort on, the order of the drill list
        // stands.
        std::vector<TObjekt*> pads = t.Pads;
        if (!o.Sort)
            BoardOrder(pads);
        for (const TObjekt* pad : pads) {
            const TPoint p = FilePoint(*pad, o, frame);
            lines << u'X' + ExcellonNumber(p.x, o) + u'Y' + ExcellonNumber(p.y, o);
        }
    }
    comment(QStringLiteral("%1 holes").arg(holes));
    if (holeCount)
        *holeCount = holes;
    // T0 puts the last tool away and M30 ends the program.
    lines << QStringLiteral("T0") << QStringLiteral("M30");
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

int WriteExcellonFile(const QString& path, const TExcellonOptions& o)
{
    QByteArray data;
    int holes = 0;
    try {
        // Lives in the try block alone, so the board is back in place before the file is written,
        // and also when BuildExcellon throws.
        const CamOriginShift shift;
        data = BuildExcellon(o, &holes);
    } catch (const num::RangeError&) {
        throw pf::Error(QStringLiteral("%1 could not be written: a hole lies too far outside the board "
                                       "for drill coordinates.")
                            .arg(QDir::toNativeSeparators(path)));
    }
    // The text is complete by now: a coordinate out of range leaves a file already at this path
    // untouched.
    pf::saveFileAtomically(path, data);
    return holes;
}

QStringList DrillListLines(bool pads, bool vias)
{
    const QLocale locale;
    QStringList lines;
    int total = 0;
    for (const TDrillTool& t : BuildDrillList(pads, vias, false, false, 0)) {
        const int k = int(t.Pads.size());
        total += k;
        // A mil is 254 board units, so a diameter of 8000 shows as 31 mil or 0.80 mm, the latter
        // with the locale's decimal sign.
        const QString d = G.UnitMil ? QString::number(num::rnd(t.Diameter / 254.0)) + QStringLiteral(" mil")
                                    : pf::FloatToStrF(t.Diameter / 10000.0, pf::FloatFormat::Fixed, 15, 2, &locale) +
                                          QStringLiteral(" mm");
        lines << QString::number(k).rightJustified(4) + QStringLiteral(" x ") + d.rightJustified(8);
    }
    lines << QString(16, u'-');
    lines << QString::number(total).rightJustified(4) +
                 pf::Tr3(G.Language, " Bohrungen", " drilings", " percages");
    return lines;
}

QString SilkscreenDrillWarning(int language)
{
    int n = 0;
    // Counts pads with a hole that lie neither on copper nor on the outline layer 7. A Size2 that
    // rounds to 0 means no hole.
    for (const TObjekt* o : G.Objekte)
        if (o->Kind == KindPad && num::rnd(o->Size2) != 0 && !IsCopperLayer(o->Layer) && o->Layer != 7)
            ++n;
    if (n == 0)
        return {};
    const QString count = QString::number(n);
    return pf::Tr3(language, "Es befinden sich ", "There are ", "Il y a ") + count +
           pf::Tr3(language, " Bohrungen auf den Bestückungslayern.", " drillings on the silkscreen layer.",
                   " perçages sur la couche sérigraphie.") +
           u'\r' +
           pf::Tr3(language, "Diese Bohrungen weden ignoriert.", "These drillings will be ignored.",
                   "Ces perçages seront ignorés.");
}

}  // namespace plq
