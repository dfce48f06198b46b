// plq-harness: drives the board model from the command line for tests and
// for anyone checking our files from outside.
//
//   plq-harness roundtrip IN.plq6 OUT.plq6   read a project, write it back (version 6)
//   plq-harness dump IN.plq6                 text listing of boards and elements
//   plq-harness sample OUT.plq6 [N]          the generated test project, or one of N elements
//   plq-harness gerber IN.plq6 OUTDIR [--board N]
//                                            every Gerber output the board can give, with the
//                                            default export settings (board N counts from 0;
//                                            default: the current board)
//   plq-harness excellon IN.plq6 OUTDIR [--board N]
//                                            the drill file OUTDIR/<name of IN>.drl with the default
//                                            drill-data settings (inch 2.4, plain holes and vias, top)
//   plq-harness milling IN.plq6 OUTDIR [--board N]
//                                            the isolation-milling program OUTDIR/<name of IN>.plt with the
//                                            default milling settings and a 0.2 mm tool: isolation of every
//                                            side that has copper (bottom mirrored horizontally), the holes
//                                            with one pen from the top, the board outline from the top
//   plq-harness render IN.plq6 OUT.png [--board N] [--ppmm P]
//                                            the board as the board view shows it, anti-aliased,
//                                            with the default colours and every layer shown, at
//                                            P pixels per millimetre (default 10)
//   plq-harness print IN.plq6 OUT.pdf [--board N]
//                                            the board printed with the default print options (every
//                                            layer it has, 1:1, info line) on an A4 page of a PDF file
//   plq-harness drc IN.plq6 [--board N] [--threads N]
//                                            the design-rule check of the whole board with the rules of
//                                            the settings file (the defaults without one): a line per
//                                            error, then the count by rule; exit 0 whatever it found.
//                                            N threads for the clearance check (default 0: all cores)
//   plq-harness import-gerber OUT.plq6 [--no-vias] [--no-join] [--inch|--mm] [--zeros MODE]
//                                        [--digits I.D] FILE...
//                                            a project of one board "XGerber" from Gerber and Excellon
//                                            files; FILE is [SLOT:]PATH with SLOT one of K1 B1 K2 B2 I1
//                                            I2 U DRILL (or 1..8); without it a drill file goes to
//                                            DRILL, a Gerber file to the layer its name ends with
//                                            (our export's suffixes), else to the next free layer.
//                                            The drill file's unit and zero handling (none, leading,
//                                            trailing, decimal) are detected unless given; digits
//                                            default to 2.4
//
// IN may be a project of any version from 0 on: older versions are converted
// on reading (dump lists their TrueType texts as TTTEXT; the other commands
// turn them into vector texts as the program does). What is written is
// always version 6.
//
// Exit 0 on success; unreadable or damaged input gives a message on stderr
// and a non-zero exit.
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/image_file.h"
#include "platform/ini_file.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/cam/excellon.h"
#include "platiq/cam/gerber_export.h"
#include "platiq/cam/hpgl_program.h"
#include "platiq/cam/gerber_import.h"
#include "platiq/cam/gerber_import_flow.h"
#include "platiq/model/panel_services.h"
#include "platiq/cam/print_painter.h"
#include "platiq/editor/post_load.h"
#include "platiq/editor/settings_file.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/drc_check.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt.h"
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"
#include "tools/harness_output.h"
#include "tools/plq_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

using namespace plq;

namespace {

enum Exit { ExitOk = 0, ExitBadInput = 1, ExitWriteFailed = 2, ExitUsage = 64, ExitInternal = 70 };

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

void report(const TFileResult& r)
{
    err() << QString(r.Message).replace(u'\r', u'\n') << '\n';
    // A save's detail is the tail of its message already.
    if (!r.Detail.isEmpty() && !r.Message.contains(r.Detail))
        err() << r.Detail << '\n';
    err().flush();
}

// --- dump ---

QString Num(double v) { return QString::number(v, 'g', 9); }

QString Quote(const QString& s)
{
    QString q = s;
    q.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\"")).replace(u'\r', QLatin1String("\\r"))
        .replace(u'\n', QLatin1String("\\n"));
    return u'"' + q + u'"';
}

QString KindName(uint8_t kind)
{
    switch (kind) {
    case KindLine:
        return "LINE";
    case KindPad:
        return "PAD";
    case KindTrueTypeText:
        return "TTTEXT";
    case KindZone:
        return "ZONE";
    case KindRing:
        return "CIRCLE";
    case KindTrack:
        return "TRACK";
    case KindText:
        return "TEXT";
    case KindSmdPad:
        return "SMDPAD";
    default:
        return QStringLiteral("KIND%1").arg(kind);
    }
}

template <typename Container, typename F>
QString Join(const Container& items, F format)
{
    QStringList parts;
    for (const auto& item : items)
        parts << format(item);
    return u'[' + parts.join(u' ') + u']';
}

template <size_t N>
QString Bytes(const std::array<uint8_t, N>& bytes)
{
    QString s;
    for (uint8_t b : bytes)
        s += QString::number(b, 16).rightJustified(2, u'0');
    return s;
}

QString Points(const std::vector<TFPoint>& points)
{
    return Join(points, [](const TFPoint& p) { return Num(p.x) + u',' + Num(p.y); });
}

QString Header(const TObjekt& o)
{
    return QStringLiteral("%1 layer %2 form %3 pos %4,%5 size %6 %7 width %8 clearance %9")
               .arg(KindName(o.Kind))
               .arg(o.Layer)
               .arg(o.Form)
               .arg(Num(o.Pos.x), Num(o.Pos.y), Num(o.Size1), Num(o.Size2))
               .arg(o.Width)
               .arg(o.Clearance) +
           QStringLiteral(" fill %1 thermal %2 autohatch %3 keepout %4 param %5 via %6 mask %7 maskonly %8")
               .arg(o.Fill)
               .arg(o.Thermal)
               .arg(o.AutoHatch)
               .arg(o.KeepOut)
               .arg(o.Param)
               .arg(o.Via)
               .arg(o.SolderMask)
               .arg(o.MaskOnly) +
           QStringLiteral(" spokes %1 marker %2 component %3 autorouted %4 mark %5 reserved %6 %7 %8 %9")
               .arg(QString::number(uint32_t(o.Spokes), 16))
               .arg(o.ThermalMarker)
               .arg(o.ComponentId)
               .arg(o.Autorouted)
               .arg(o.Mark)
               .arg(o.Reserved1)
               .arg(Bytes(o.Reserved2), Bytes(o.Reserved3), Bytes(o.Reserved4));
}

void DumpList(QTextStream& out, const TObjektList& list)
{
    std::unordered_map<const TObjekt*, int> index;
    for (int i = 0; i < list.Count(); ++i)
        index.emplace(list[i], i);
    auto ref = [&index](const TObjekt* o) {
        if (!o)
            return QStringLiteral("-");
        const auto it = index.find(o);
        return it == index.end() ? QStringLiteral("?") : u'#' + QString::number(it->second);
    };
    out << "  elements " << list.Count() << '\n';
    for (int i = 0; i < list.Count(); ++i) {
        const TObjekt& o = *list[i];
        out << "  #" << i << ' ' << Header(o) << '\n';
        out << "    text " << Quote(o.Text) << " name " << Quote(o.Name) << " groups "
            << Join(o.Groups, [](int32_t g) { return QString::number(g); }) << '\n';
        if (!o.Points.empty())
            out << "    points " << Points(o.Points) << '\n';
        if (!o.Links.empty())
            out << "    links " << Join(o.Links, ref) << '\n';
        if (o.StartPad || o.EndPad)
            out << "    ends " << ref(o.StartPad) << ' ' << ref(o.EndPad) << '\n';
        for (const TObjekt* s : o.Strokes)
            out << "    stroke " << Header(*s) << " points " << Points(s->Points) << '\n';
        if (IsComponentIdText(o))
            out << "    component offset " << Num(o.PlaceOffset.x) << ',' << Num(o.PlaceOffset.y) << " centre "
                << o.PlaceCentre << " rotation " << Num(o.PlaceRotation) << " package " << Quote(o.Package)
                << " comment " << Quote(o.Comment) << " set " << o.PlaceSet << '\n';
    }
}

void Dump(QTextStream& out, const TProjectData& d)
{
    out << "project version " << d.Version << '\n';
    out << "boards " << d.Boards.size() << " current " << d.CurrentIndex << '\n';
    out << "title " << Quote(d.Info.Title) << '\n';
    out << "author " << Quote(d.Info.Author) << '\n';
    out << "company " << Quote(d.Info.Company) << '\n';
    out << "comment " << Quote(d.Info.Comment) << '\n';
    for (size_t i = 0; i < d.Boards.size(); ++i) {
        const TBoard& b = d.Boards[i];
        const TPlatine& p = b.Platine;
        out << "board " << i << ' ' << Quote(b.Name) << '\n';
        out << "  size " << p.PlatineWidth << ' ' << p.PlatineHeight << " grid " << Num(p.Raster) << " zoom "
            << Num(p.Zoom) << " scroll " << p.ScrollX << ' ' << p.ScrollY << " active " << p.ActiveLayer
            << " inner " << p.InnerLayers << " zero " << p.Nullpunkt.x << ' ' << p.Nullpunkt.y << '\n';
        out << "  groundplanes " << Bytes(p.AutoMasse) << " visible " << Bytes(p.LayerVisible) << '\n';
        out << "  template1 shown " << p.Vorlage1Shown << " dpi " << p.Vorlage1Dpi << " offset " << p.Vorlage1OffsetX
            << ' ' << p.Vorlage1OffsetY << " color " << QString::number(p.Vorlage1Color, 16) << " file "
            << Quote(p.Vorlage1File) << '\n';
        out << "  template2 shown " << p.Vorlage2Shown << " dpi " << p.Vorlage2Dpi << " offset " << p.Vorlage2OffsetX
            << ' ' << p.Vorlage2OffsetY << " color " << QString::number(p.Vorlage2Color, 16) << " file "
            << Quote(p.Vorlage2File) << '\n';
        DumpList(out, p.ObjektList);
    }
}

// --- commands ---

// What the main window does with a project once it is read, at the
// resolution of a common screen, so that a project saved here is the file the
// program would write.
class HarnessWindow : public TBoardWindow {
public:
    void ProjectRead(int, bool) override { RunPostLoadSteps(textDialog_, 96); }

private:
    TTextProps textDialog_;
};

// Reads the project and makes board `board` current (-1: the stored one).
int OpenBoard(const QString& path, int board)
{
    TLoadResult read = ReadProjectFile(path);
    if (!read.Ok) {
        report(read);
        return ExitBadInput;
    }
    InstallProject(std::move(read.Data), false);
    if (board >= 0) {
        if (board >= int(Project.Platinen.size())) {
            err() << "plq-harness: the project has no board " << board << '\n';
            err().flush();
            return ExitBadInput;
        }
        SwitchPlatine(board);
    }
    return ExitOk;
}

// Saves the open project the way the program does.
int SaveTo(const QString& path)
{
    const TFileResult saved = SaveProject(path);
    if (!saved.Ok) {
        report(saved);
        return ExitWriteFailed;
    }
    return ExitOk;
}

int Roundtrip(const QStringList& args)
{
    // The program's own path: hand the project over, then save it.
    if (const int opened = OpenBoard(args[0], -1); opened != ExitOk)
        return opened;
    return SaveTo(args[1]);
}

int DumpCommand(const QStringList& args)
{
    TLoadResult read = ReadProjectFile(args[0]);
    if (!read.Ok) {
        report(read);
        return ExitBadInput;
    }
    QTextStream out(stdout);
    Dump(out, *read.Data);
    return ExitOk;
}

int Sample(const QStringList& args)
{
    bool number = true;
    const int elements = args.size() > 1 ? args[1].toInt(&number) : 0;
    if (!number || elements < 0)
        return ExitUsage;
    auto data = args.size() > 1 ? plq_fixtures::LargeProject(elements) : plq_fixtures::SampleProject();
    InstallProject(std::move(data), false);
    return SaveTo(args[0]);
}

int OutputArguments(const QStringList& args, int& board);

int GerberCommand(const QStringList& args)
{
    int board = -1;
    if (const int ready = OutputArguments(args, board); ready != ExitOk)
        return ready;
    TGerberJob job;
    job.Folder = args[1];
    job.Prefix = QFileInfo(args[0]).completeBaseName();
    job.Options.Outputs = AvailableGerberOutputs();
    QTextStream out(stdout);
    try {
        ExportGerber(job, {nullptr, [&out](const QString& path) { out << path << '\n'; }});
    } catch (const pf::Error& e) {
        out.flush();
        err() << e.message() << '\n';
        err().flush();
        return ExitWriteFailed;
    }
    return ExitOk;
}

// The board argument of the output commands: IN OUTDIR [--board N].
int OutputArguments(const QStringList& args, int& board)
{
    board = -1;
    if (args.size() == 4) {
        bool number = false;
        board = args[3].toInt(&number);
        if (args[2] != QLatin1String("--board") || !number)
            return ExitUsage;
    } else if (args.size() != 2) {
        return ExitUsage;
    }
    if (const int opened = OpenBoard(args[0], board); opened != ExitOk)
        return opened;
    if (!QDir().mkpath(args[1])) {
        err() << "plq-harness: cannot create the folder " << args[1] << '\n';
        err().flush();
        return ExitWriteFailed;
    }
    return ExitOk;
}

// Opens the board, writes OUTDIR/<name of IN><extension> with `write` and
// prints the file's path.
int WriteNamedOutput(const QStringList& args, const char* extension, const std::function<void(const QString&)>& write)
{
    int board = -1;
    if (const int ready = OutputArguments(args, board); ready != ExitOk)
        return ready;
    const QString path = QDir(args[1]).filePath(QFileInfo(args[0]).completeBaseName() + QLatin1String(extension));
    try {
        write(path);
    } catch (const pf::Error& e) {
        err() << e.message() << '\n';
        err().flush();
        return ExitWriteFailed;
    }
    QTextStream(stdout) << path << '\n';
    return ExitOk;
}

int ExcellonCommand(const QStringList& args)
{
    return WriteNamedOutput(args, ".drl", [](const QString& path) {
        TExcellonOptions options;
        ReadExcellonSettings(pf::IniFile(), options);
        WriteExcellonFile(path, options);
    });
}

int MillingCommand(const QStringList& args)
{
    return WriteNamedOutput(args, ".plt", [](const QString& path) {
        const TMillingOptions options = CommandLineMillingOptions();
        const QStringList jobs = BuildJobList(options, MillingAvailability(options), 1);
        SaveHpgl(path, BuildMillingProgram(options, jobs, nullptr), options, jobs, 1);
    });
}

// Options "--NAME VALUE" from args[first] on, each read by its parser,
// which returns false for a value it does not take. False for an unknown
// option or a missing value.
using TOptionParsers = std::map<QString, std::function<bool(const QString&)>>;
bool ParseOptions(const QStringList& args, int first, const TOptionParsers& parsers)
{
    for (int i = first; i < args.size(); i += 2) {
        const auto it = parsers.find(args[i]);
        if (i + 1 >= args.size() || it == parsers.end() || !it->second(args[i + 1]))
            return false;
    }
    return true;
}

// A whole number of at least 0.
std::function<bool(const QString&)> Count(int& value)
{
    return [&value](const QString& text) {
        bool number = false;
        value = text.toInt(&number);
        return number && value >= 0;
    };
}

// Pictures larger than this are refused rather than attempted.
constexpr double MaxRenderPixels = 100e6;

int RenderCommand(const QStringList& args)
{
    int board = -1;
    double ppmm = 10;
    const bool read = ParseOptions(args, 2,
                                   {{QStringLiteral("--board"), Count(board)},
                                    {QStringLiteral("--ppmm"), [&ppmm](const QString& text) {
                                         bool number = false;
                                         ppmm = text.toDouble(&number);
                                         return number && std::isfinite(ppmm) && ppmm > 0;
                                     }}});
    if (!read)
        return ExitUsage;
    if (const int opened = OpenBoard(args[0], board); opened != ExitOk)
        return opened;
    const double w = std::ceil(G.PlatineWidth * ppmm / 10000.0);
    const double h = std::ceil(G.PlatineHeight * ppmm / 10000.0);
    if (!(w * h <= MaxRenderPixels)) {
        err() << "plq-harness: a picture of " << QString::number(w, 'f', 0) << " x " << QString::number(h, 'f', 0)
              << " pixels is too large; choose fewer pixels per mm\n";
        err().flush();
        return ExitBadInput;
    }
    // As the board view shows it after start-up: default colours, the
    // anti-aliased layer, every layer visible.
    G.Colors = StandardColors();
    G.SelectionColor = HighlightColor();
    G.MarkColor = InvertColor(G.Colors[0]);
    G.Antialias = 1;
    TBoard* current = CurrentBoard();
    if (!current)
        return ExitBadInput;
    pf::ScopedValue<std::array<uint8_t, 7>> visible(current->Platine.LayerVisible, {1, 1, 1, 1, 1, 1, 1});
    // Through the programs' checked save: a short write must not replace an
    // earlier picture with a cut-off one.
    try {
        pf::SaveImageFile(args[1], RenderBoardImage(ppmm), pf::ImageFileType::Png);
    } catch (const pf::Error& e) {
        err() << "plq-harness: " << e.message() << '\n';
        err().flush();
        return ExitWriteFailed;
    }
    return ExitOk;
}

int PrintCommand(const QStringList& args)
{
    int board = -1;
    if (args.size() == 4) {
        bool number = false;
        board = args[3].toInt(&number);
        if (args[2] != QLatin1String("--board") || !number || board < 0)
            return ExitUsage;
    } else if (args.size() != 2) {
        return ExitUsage;
    }
    if (const int opened = OpenBoard(args[0], board); opened != ExitOk)
        return opened;
    // As the print dialog opens for a board the first time, without settings.
    TPrintOptions options;
    ReadPrintSettings(pf::IniFile(), options);
    options.Layers = PossiblePrintLayers(G.Objekte).Layers;
    options.BoardWidth = num::rndClamp(G.PlatineWidth * G.PrintFactor);
    options.BoardHeight = num::rndClamp(G.PlatineHeight * G.PrintFactor);
    options.InfoText = PrintInfoText(args[0], TabCaption(Project.CurrentPlatine));
    TObjektList copy;
    MakePrintCopy(copy, G.Objekte);
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    try {
        PrintToPdf(args[1], options, copy, TPrintCalibration(), a4, PrintJobTitle(args[0]));
    } catch (const pf::Error& e) {
        err() << "plq-harness: " << e.message() << '\n';
        err().flush();
        return ExitWriteFailed;
    }
    return ExitOk;
}

// --- drc ---

// The design-rule check of the whole board with the rules of the settings
// file: one line per error (its text, its marker's centre in mm from the
// board's zero point, its layer), then the count of errors by rule.
int DrcCommand(const QStringList& args)
{
    int board = -1, threads = 0;
    if (!ParseOptions(args, 1, {{QStringLiteral("--board"), Count(board)}, {QStringLiteral("--threads"), Count(threads)}}))
        return ExitUsage;
    if (const int opened = OpenBoard(args[0], board); opened != ExitOk)
        return opened;
    const pf::IniFile settings(pf::SettingsDir(QStringLiteral("Platiq60")) + SettingsFileName);
    if (!settings.loadError().isEmpty()) {
        err() << "plq-harness: " << settings.loadError() << '\n';
        err().flush();
        return ExitBadInput;
    }
    // The board and whatever lies beyond its edges.
    TRect area{0, -G.PlatineHeight, G.PlatineWidth, 0};
    NormalizeRect(area);
    for (const TObjekt* o : G.Objekte)
        area = UnionRect(area, ObjektRect(*o));
    const TDrcResult result = RunDrc(ReadDrcRules(&settings), area, {}, threads);

    QByteArray out;
    auto mm = [](double units) { return QByteArray::number(units / 10000.0, 'f', 3); };
    std::map<TDrcText, int> byRule;
    for (const TDrcError& e : result.Errors) {
        const double x = (double(e.Marker.Left) + e.Marker.Right) / 2 - G.Nullpunkt.x;
        const double y = (double(e.Marker.Top) + e.Marker.Bottom) / 2 - G.Nullpunkt.y;
        out += DrcErrorText(e.Text, G.Language).toUtf8() + ": " + mm(x) + ", " + mm(y) + " mm, layer " +
               QByteArray::number(e.Layer) + '\n';
        ++byRule[e.Text];
    }
    out += QByteArray::number(qulonglong(result.Errors.size())) + (result.Errors.size() == 1 ? " error" : " errors");
    const char* separator = ": ";
    for (const auto& [text, count] : byRule) {
        out += separator + DrcErrorText(text, G.Language).toUtf8() + ' ' + QByteArray::number(count);
        separator = ", ";
    }
    out += '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    return ExitOk;
}

// --- import-gerber ---

// The slot a file goes to: named, recognised by content and name, or the
// next free Gerber slot; 0 when none is left.
int ImportSlotFor(QString& file, const TImportFiles& taken)
{
    static const char* const names[] = {"K1", "B1", "K2", "B2", "I1", "I2", "U", "DRILL"};
    if (const qsizetype colon = file.indexOf(u':'); colon > 0) {
        const QString prefix = file.left(colon).toUpper();
        for (int slot = 1; slot <= ImportSlotCount; ++slot)
            if (prefix == QLatin1String(names[slot - 1]) || prefix == QString::number(slot)) {
                file = file.mid(colon + 1);
                return slot;
            }
    }
    // The drill test first: it is quick for a file that is no drill file.
    if (ProbeExcellonFile(file) && !ProbeGerberFile(file))
        return DrillSlot;
    const TGerberSettings defaults;
    for (const TGerberOutput& o : GerberOutputs)
        if (o.Kind <= 7 && file.endsWith(defaults.Suffixes[size_t(o.Kind - 1)], Qt::CaseInsensitive) &&
            taken[size_t(o.Layer - 1)].isEmpty())
            return o.Layer;
    for (int slot = 1; slot < DrillSlot; ++slot)
        if (taken[size_t(slot - 1)].isEmpty())
            return slot;
    return 0;
}

int ImportGerberCommand(const QStringList& args)
{
    TImportFiles files;
    TExcellonSettings drill;
    bool join = true;
    // Drill settings given on the command line win over the detection.
    int unit = -1, zeros = -1, whole = -1, decimals = -1;
    static const QStringList zeroNames = {"none", "leading", "trailing", "decimal"};
    for (int i = 1; i < args.size(); ++i) {
        QString file = args[i];
        if (file == QLatin1String("--no-vias")) {
            drill.CreateVias = false;
            continue;
        }
        if (file == QLatin1String("--no-join")) {
            join = false;
            continue;
        }
        if (file == QLatin1String("--inch") || file == QLatin1String("--mm")) {
            unit = file == QLatin1String("--inch") ? 1 : 0;
            continue;
        }
        if (file == QLatin1String("--zeros") || file == QLatin1String("--digits")) {
            if (i + 1 >= args.size())
                return ExitUsage;
            const QString value = args[++i];
            if (file == QLatin1String("--zeros")) {
                zeros = int(zeroNames.indexOf(value));
                if (zeros < 0)
                    return ExitUsage;
            } else {
                static const QRegularExpression format(QStringLiteral("^([0-9])\\.([0-9])$"));
                const QRegularExpressionMatch m = format.match(value);
                if (!m.hasMatch())
                    return ExitUsage;
                whole = m.captured(1).toInt();
                decimals = m.captured(2).toInt();
            }
            continue;
        }
        const int slot = ImportSlotFor(file, files);
        if (slot == 0 || !files[size_t(slot - 1)].isEmpty()) {
            err() << "plq-harness: no free layer for " << args[i] << '\n';
            err().flush();
            return ExitUsage;
        }
        if (!QFileInfo(file).isFile()) {
            err() << "plq-harness: cannot read " << file << '\n';
            err().flush();
            return ExitBadInput;
        }
        files[size_t(slot - 1)] = file;
    }
    // The drill file's unit and zero handling as the dialog detects them.
    if (const QString& d = files[DrillSlot - 1]; !d.isEmpty()) {
        try {
            const QStringList lines = CleanExcellonLines(ReadImportFile(d));
            drill.Inch = unit >= 0 ? unit == 1 : DetectExcellonInch(lines);
            drill.ZeroMode = zeros >= 0 ? zeros : std::max(DetectExcellonZeros(lines), 0);
            if (whole >= 0) {
                drill.IntDigits = whole;
                drill.DecDigits = decimals;
            }
        } catch (const pf::Error& e) {
            err() << e.message() << '\n';
            err().flush();
            return ExitBadInput;
        }
    }
    // The program asks whether to go on with a file that holds no Gerber or
    // drill data; without anyone to ask, such a file is refused.
    auto refuse = [](const QString& file, bool drillFile) {
        err() << file << ": " << NotImportDataText(G.Language, drillFile) << "\nplq-harness: nothing imported\n";
        err().flush();
        return ExitBadInput;
    };
    if (const QString& d = files[DrillSlot - 1]; !d.isEmpty() && !ProbeExcellonFile(d))
        return refuse(d, true);
    ResetProject();
    AddPlatine(QStringLiteral("XGerber"), 1600000, 1000000);
    const TImportOutcome outcome = ImportAllSlots(files, drill, G.Objekte);
    if (!outcome.Failures.empty()) {
        err() << ImportFailureText(G.Language, outcome.Failures).replace(u'\r', u'\n') << '\n';
        err().flush();
        return ExitBadInput;
    }
    if (!outcome.WithoutFormat.empty())
        return refuse(outcome.WithoutFormat.front(), false);
    if (join) {
        TProgressWindow silent;
        JoinImportedTracks(G.Objekte, silent);
    }
    FitImportedBoard(G.Objekte);
    return SaveTo(args[0]);
}

struct Command {
    const char* name;
    int minArguments;
    int maxArguments;
    const char* usage;
    std::function<int(const QStringList&)> run;
};

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands = {
        {"roundtrip", 2, 2, "roundtrip IN.plq6 OUT.plq6", Roundtrip},
        {"dump", 1, 1, "dump IN.plq6", DumpCommand},
        {"sample", 1, 2, "sample OUT.plq6 [ELEMENTS]", Sample},
        {"gerber", 2, 4, "gerber IN.plq6 OUTDIR [--board N]", GerberCommand},
        {"excellon", 2, 4, "excellon IN.plq6 OUTDIR [--board N]", ExcellonCommand},
        {"milling", 2, 4, "milling IN.plq6 OUTDIR [--board N]", MillingCommand},
        {"render", 2, 6, "render IN.plq6 OUT.png [--board N] [--ppmm P]", RenderCommand},
        {"print", 2, 4, "print IN.plq6 OUT.pdf [--board N]", PrintCommand},
        {"drc", 1, 5, "drc IN.plq6 [--board N] [--threads N]", DrcCommand},
        {"import-gerber", 1, 1000, "import-gerber OUT.plq6 [--no-vias] [--no-join] [--inch|--mm] [--zeros MODE] [--digits I.D] FILE...", ImportGerberCommand},
    };
    return commands;
}

int Usage()
{
    err() << "usage:\n";
    for (const Command& c : Commands())
        err() << "  plq-harness " << c.usage << '\n';
    err().flush();
    return ExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    // Pictures and prints may hold texts, which need the font engine of a GUI
    // application; it runs without a display.
    const bool gui = argc > 1 && (QByteArray(argv[1]) == "render" || QByteArray(argv[1]) == "print");
    if (gui && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        gui ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    G.Language = 1;  // messages for the console in English
    HarnessWindow window;
    SetBoardWindow(&window);
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty())
        return Usage();
    const QString name = args.takeFirst();
    for (const Command& c : Commands()) {
        if (name != QLatin1String(c.name))
            continue;
        if (args.size() < c.minArguments || args.size() > c.maxArguments)
            return Usage();
        try {
            const int exit = c.run(args);
            if (exit == ExitUsage)
                return Usage();
            if (const QString failure = harness::StandardOutputFailure(); !failure.isEmpty()) {
                err() << "plq-harness: " << failure << '\n';
                err().flush();
                return exit == ExitOk ? ExitWriteFailed : exit;
            }
            return exit;
        } catch (const std::exception& e) {
            err() << "plq-harness: " << e.what() << '\n';
            err().flush();
            return ExitInternal;
        }
    }
    return Usage();
}
