/*
 * Turns the entries of the component list into delimited text for assembly data. ExportLines
 * filters the entries and builds one line per remaining component, with its cells in the sequence
 * of Order; ExportHeaderLine walks the same Order, so captions and data stay in step.
 * ExportFileText puts the comment lines, the header and finished data lines together. The
 * functions keep no state of their own: what they need comes in as options, placement or ini file,
 * and CurrentBoardPlacement is the one that reads the global board state.
 */
#include "platiq/panels/bt_export_core.h"

#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/save_file.h"
#include "platiq/model/groups.h"
#include "platiq/model/view_state.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace plq {

namespace {

const QString Section = QStringLiteral("BT_Export");
// Stands for one coordinate; a component without a position gets it twice.
const QString Dashes = QStringLiteral("---");

// The locale's long time without a time-zone name: the time written is the
// user's wall clock, as the short date is.
QString LongTimeFormat(const QLocale& locale)
{
    // An English format such as "h:mm:ss AP t" becomes "h:mm:ss AP": the pattern takes a
    // free-standing run of t together with the blanks before it.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return format.trimmed();
}

}  // namespace

// Within one language the eight captions must differ, because ExportColumnOfCaption and the
// dialog's order list find a column by its caption.
QString ExportColumnCaption(int code, int l)
{
    switch (code) {
    case ExNumber:
        return pf::Tr3(l, "Lfd. Nummer", "Number", "Nombre");
    case ExName:
        return pf::Tr3(l, "Bezeichner", "ID", "ID");
    case ExValue:
        return pf::Tr3(l, "Wert", "Value", "Valeur");
    case ExLayer:
        return pf::Tr3(l, "Layer", "Layer", "Couche");
    case ExPosition:
        return QStringLiteral("Position");
    case ExRotation:
        return QStringLiteral("Rotation");
    case ExPackage:
        return pf::Tr3(l, "Package", "Package", "Boîtier");
    case ExComment:
        return pf::Tr3(l, "Kommentar", "Comment", "Commentaire");
    default:
        return {};
    }
}

// Compares with the captions of the given language, so it must be the language the caption was
// made in. The 0 for no match is not a column code.
int ExportColumnOfCaption(const QString& caption, int language)
{
    for (int code = ExNumber; code <= ExComment; ++code)
        if (ExportColumnCaption(code, language) == caption)
            return code;
    return 0;
}

// A column already present keeps its place, so Order holds no code twice. From {1, 2, 3},
// unticking 2 and ticking it again gives {1, 3, 2}.
void SetExportColumn(TExportOptions& o, int code, bool ticked)
{
    auto it = std::find(o.Order.begin(), o.Order.end(), code);
    if (ticked) {
        if (it == o.Order.end())
            o.Order.push_back(code);
    } else if (it != o.Order.end()) {
        o.Order.erase(it);
    }
}

// There are 10000 board units to a millimetre. With two decimals, 25400 gives "2.54" in mm; in mil
// it is 99.9998, rounded to "100.00", which zeroDel shortens to "100".
QString FormatCoordinate(double v, int unit, int decimals, bool zeroDel)
{
    if (unit == 1)
        v *= 39.37;
    QString t = pf::FloatToStrF(v / 10000, pf::FloatFormat::Fixed, 15, std::clamp(decimals, 0, 4));
    // A decimal comma would split the number into two fields when the comma is also the delimiter.
    t.replace(u',', u'.');
    // Without the test for a point, a whole number such as "100" would lose its own zeros.
    if (zeroDel && t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.trimmed();
}

// An entry must pass the mounting type and the board side. If both boxes of a pair are off,
// nothing passes.
bool PassesExportFilter(const TListEintrag& e, const TExportOptions& o)
{
    if (o.OnlyPickPlace && !e.UsePickPlace)
        return false;
    if (!((o.Smd && e.Smd) || (o.Th && !e.Smd)))
        return false;
    return (o.Top && e.Top) || (o.Bottom && !e.Top);
}

// Zero point and board height are copied now, whereas Centre asks for the component each time it
// is called; fetch a new placement for each run.
TExportPlacement CurrentBoardPlacement()
{
    TExportPlacement p;
    p.Centre = [](int16_t id) { return ComponentCentre(id); };
    p.Nullpunkt = G.Nullpunkt;
    p.CamNullpunkt = G.CamNullpunkt != 0;
    p.BoardHeight = G.PlatineHeight;
    return p;
}

QStringList ExportLines(const std::vector<TListEintrag>& entries, const TExportOptions& o,
                        const TExportPlacement& place)
{
    QStringList lines;
    const QString d(o.Delimiter);
    for (const TListEintrag& e : entries) {
        if (!PassesExportFilter(e, o))
            continue;
        QStringList cells;
        for (int code : o.Order) {
            switch (code) {
            case ExNumber:
                // Counts the lines already written, not the entries, so filtered components leave
                // no gaps in the numbering.
                cells << QString::number(lines.size() + 1);
                break;
            case ExName:
                cells << e.Name;
                break;
            case ExValue:
                cells << e.Value;
                break;
            case ExLayer:
                cells << (e.Top ? o.LayerTop : o.LayerBottom);
                break;
            case ExPosition:
                // The cell carries a delimiter inside, so that X and Y fill two fields here too,
                // as under "Pos-X" and "Pos-Y" in the header.
                if (!e.UsePickPlace || !place.Centre) {
                    cells << Dashes + d + Dashes;
                } else {
                    const TFPoint c = place.Centre(e.Id);
                    double x = c.x, y = c.y;
                    if (place.CamNullpunkt) {
                        x -= place.Nullpunkt.x;
                        y -= place.Nullpunkt.y;
                    } else {
                        // Only y is shifted: with a board height of 800000, a y of -300000 becomes
                        // 500000, written as 50 mm.
                        y += place.BoardHeight;
                    }
                    cells << FormatCoordinate(x, o.Unit, o.Decimals, o.ZeroDel) + d +
                                 FormatCoordinate(y, o.Unit, o.Decimals, o.ZeroDel);
                }
                break;
            case ExRotation: {
                QString r = e.Rotation;
                r.replace(u',', u'.');
                cells << (o.RPrefix ? QStringLiteral("R") + r : r);
                break;
            }
            case ExPackage:
                cells << e.Package;
                break;
            case ExComment:
                cells << e.Comment;
                break;
            default:
                break;
            }
        }
        lines << cells.join(d);
    }
    return lines;
}

QString ExportHeaderLine(const TExportOptions& o)
{
    // Indexed by column code. The entry for ExPosition is empty because that column gets two
    // captions, added separately below.
    static const char* const names[] = {"", "No", "Name", "Value", "Layer", "", "Rot", "Package", "Comment"};
    const QString d(o.Delimiter);
    QStringList cells;
    for (int code : o.Order) {
        if (code == ExPosition)
            cells << QStringLiteral("Pos-X") + d + QStringLiteral("Pos-Y");
        else if (code >= ExNumber && code <= ExComment)
            cells << QString::fromLatin1(names[code]);
    }
    return QStringLiteral("* ") + cells.join(d);
}

QString ExportFileText(const QStringList& lines, const TExportOptions& o, const QString& boardFile,
                       const QDateTime& now, const QLocale& locale, int language)
{
    const QString eol = QStringLiteral("\r\n");
    const QString name = boardFile.isEmpty() ? QString() : QFileInfo(boardFile).fileName();
    QString text = pf::Tr3(language, "* Bauteilliste aus Datei: ", "* Partlist from file: ", "* Partlist from file: ") +
                   u'"' + name + u'"' + QStringLiteral(" / ") + locale.toString(now.date(), QLocale::ShortFormat) +
                   u' ' + locale.toString(now.time(), LongTimeFormat(locale)) + eol;
    text += QStringLiteral("*") + eol;
    // The unit matters only to coordinates, so its line is left out when the position column is
    // not chosen.
    if (std::find(o.Order.begin(), o.Order.end(), int(ExPosition)) != o.Order.end()) {
        text += pf::Tr3(language, "* Alle Koordinaten in ", "* All coordinates in ", "* All coordinates in ") +
                (o.Unit == 1 ? QStringLiteral("mil") : QStringLiteral("mm")) + eol;
        text += QStringLiteral("*") + eol;
    }
    text += ExportHeaderLine(o) + eol;
    text += QStringLiteral("*") + eol;
    for (const QString& line : lines)
        text += line + eol;
    return text;
}

void WriteExportFile(const QString& path, const QString& text)
{
    pf::saveFileAtomically(path, text.toUtf8());
}

QString ProposedExportName(const QString& boardFile)
{
    if (boardFile.isEmpty())
        return {};
    // Only the last suffix is replaced: "main.v2.abc" proposes "main.v2.txt".
    return QFileInfo(boardFile).completeBaseName() + QStringLiteral(".txt");
}

// Leaves the filters in `o` untouched. Without the section the default columns apply; a section
// without column keys gives an empty order.
void LoadExportSettings(const pf::IniFile& ini, TExportOptions& o)
{
    if (ini.SectionExists(Section)) {
        o.Order.clear();
        for (int i = 0;; ++i) {
            // The keys R0, R1, ... are read up to the first missing one. An unknown code is
            // skipped without ending the loop, and a repeated one is dropped by SetExportColumn.
            const int code = ini.ReadInteger(Section, QStringLiteral("R") + QString::number(i), -1);
            if (code == -1)
                break;
            if (code >= ExNumber && code <= ExComment)
                SetExportColumn(o, code, true);
        }
    } else {
        o.Order = TExportOptions().Order;
    }
    // A stored code outside a character's range counts as the default tab.
    const int delimiter = ini.ReadInteger(Section, QStringLiteral("Delimiter"), 9);
    o.Delimiter = delimiter > 0 && delimiter < 0x10000 ? QChar(char16_t(delimiter)) : QChar(u'\t');
    o.LayerTop = ini.ReadString(Section, QStringLiteral("LayerTop"), QStringLiteral("Top"));
    o.LayerBottom = ini.ReadString(Section, QStringLiteral("LayerBottom"), QStringLiteral("Bottom"));
    o.Unit = std::clamp(ini.ReadInteger(Section, QStringLiteral("Unit"), 0), 0, 1);
    o.Decimals = std::clamp(ini.ReadInteger(Section, QStringLiteral("NK"), 2), 0, 4);
    o.ZeroDel = ini.ReadBool(Section, QStringLiteral("ZeroDel"), false);
    o.RPrefix = ini.ReadBool(Section, QStringLiteral("RPrefix"), false);
}

void SaveExportSettings(pf::IniFile& ini, const TExportOptions& o)
{
    // Column keys of a longer, earlier order must go: after eight columns, saving three would
    // leave R3 to R7 behind, and loading would read them as well.
    ini.EraseSection(Section);
    for (size_t i = 0; i < o.Order.size(); ++i)
        ini.WriteInteger(Section, QStringLiteral("R") + QString::number(i), o.Order[i]);
    ini.WriteInteger(Section, QStringLiteral("Delimiter"), o.Delimiter.unicode());
    ini.WriteString(Section, QStringLiteral("LayerTop"), o.LayerTop);
    ini.WriteString(Section, QStringLiteral("LayerBottom"), o.LayerBottom);
    ini.WriteInteger(Section, QStringLiteral("Unit"), o.Unit);
    ini.WriteInteger(Section, QStringLiteral("NK"), o.Decimals);
    ini.WriteBool(Section, QStringLiteral("ZeroDel"), o.ZeroDel);
    ini.WriteBool(Section, QStringLiteral("RPrefix"), o.RPrefix);
}

}  // namespace plq
