/*
 * Moves the print dialog's choices between the settings file and memory and does its layout
 * arithmetic. Lengths pass through ToPrint on reading and ToBoard on writing, so TPrintOptions
 * holds print units, while page sizes come in millimetres of 10000 board units. Origins are the
 * print coordinates at the top-left corner of the printable area, so centring subtracts half a
 * page and a new divisor rescales them. G.PrintFactor has to be the same while settings are read,
 * used and written.
 */
#include "platiq/cam/print_options.h"

#include "platform/ini_file.h"
#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"

#include <QFileInfo>

#include <cmath>

namespace plq {

namespace {

const QString Section = QStringLiteral("Drucken");
const QString Correction = QStringLiteral("PRINT_CORRECTION");

// The index is shared with DefaultPrintColors, TPrintOptions::PrintColors and the PrintColorMask1
// group of constants: layers 1 to 7 sit at layer - 1, then come both masks and the drill plan.
// Reordering here alone would swap stored colours.
const std::array<const char*, 10> ColorKeys = {"K1", "B1", "K2", "B2", "I1", "I2", "U", "LS1", "LS2", "BP"};

// Lengths kept in board units in the settings, in print units in memory.
int32_t ToPrint(int32_t boardUnits) { return num::rndClamp(boardUnits * G.PrintFactor); }
int32_t ToBoard(int32_t printUnits) { return num::rndClamp(printUnits / G.PrintFactor); }

int32_t Nearest(double v) { return num::rndClamp(v); }

// Print units per half page at the current divisor.
int64_t HalfPage(double mm, double divisor) { return Nearest(mm * 5000 * G.PrintFactor * divisor); }

bool OnAnyLayer(const TObjekt& o, std::initializer_list<int> layers)
{
    for (int l : layers)
        if (ObjektOnLayer(o, l))
            return true;
    return false;
}

// Pixels of a length in print units at 300 dpi.
int BitmapPixels(int64_t printUnits) { return Nearest(double(printUnits) / 10000 / G.PrintFactor / 25.4 * 300); }

}  // namespace

TPrintColors DefaultPrintColors() { return {0, 255, 0, 255, 0x808000, 0x800080, 0x00FF00, 0, 0, 0}; }

void ReadPrintSettings(const pf::IniFile& ini, TPrintOptions& o)
{
    const TPrintColors d = DefaultPrintColors();
    for (size_t i = 0; i < ColorKeys.size(); ++i)
        o.PrintColors[i] = TColor(ini.ReadInteger(Section, QLatin1String(ColorKeys[i]), int(d[i]))) & 0xFFFFFF;
    // The defaults are board units like the stored values: at a PrintFactor of 0.1, 3000 becomes
    // 300 print units.
    o.MaskOffsetPads = ToPrint(ini.ReadInteger(Section, QStringLiteral("LS_LA"), 3000));
    o.MaskOffsetSMD = ToPrint(ini.ReadInteger(Section, QStringLiteral("LS_SMD"), 1000));
    o.MaskOffsetOther = ToPrint(ini.ReadInteger(Section, QStringLiteral("LS_Sonstige"), 100));
    o.DrillTextHeight = ToPrint(ini.ReadInteger(Section, QStringLiteral("BP_Height"), 10000));
    o.Grid = ini.ReadBool(Section, QStringLiteral("Gitter"), true);
    o.InfoLine = ini.ReadBool(Section, QStringLiteral("Infozeile"), true);
}

void WritePrintSettings(pf::IniFile& ini, const TPrintOptions& o)
{
    for (size_t i = 0; i < ColorKeys.size(); ++i)
        ini.WriteInteger(Section, QLatin1String(ColorKeys[i]), int(o.PrintColors[i]));
    // Rounding to print units loses detail: at a factor of 0.1 a stored 3004 is read as 300 and
    // written back as 3000.
    ini.WriteInteger(Section, QStringLiteral("LS_LA"), ToBoard(o.MaskOffsetPads));
    ini.WriteInteger(Section, QStringLiteral("LS_SMD"), ToBoard(o.MaskOffsetSMD));
    ini.WriteInteger(Section, QStringLiteral("LS_Sonstige"), ToBoard(o.MaskOffsetOther));
    ini.WriteInteger(Section, QStringLiteral("BP_Height"), ToBoard(o.DrillTextHeight));
    ini.WriteBool(Section, QStringLiteral("Gitter"), o.Grid);
    ini.WriteBool(Section, QStringLiteral("Infozeile"), o.InfoLine);
}

double ScaleDivisorAt(int position) { return 20.0 / std::max(position, 1); }

QString ScaleCaption(int position) { return QString::number(position * 5) + u'%'; }

void ChangeScaleDivisor(TPrintOptions& o, double divisor)
{
    // Taken before ScaleDivisor is overwritten. Going from 1 to 2 turns an origin of -100 into
    // -200, the same distance on paper at half the scale.
    const double ratio = divisor / o.ScaleDivisor;
    o.OriginX = Nearest(o.OriginX * ratio);
    o.OriginY = Nearest(o.OriginY * ratio);
    o.ScaleDivisor = divisor;
}

void CentreOrigin(TPrintOptions& o, const TObjektList& list, TPrintableArea area)
{
    const int64_t W = o.BoardWidth, H = o.BoardHeight, n = o.TilesX, m = o.TilesY, s = o.TileSpacing, g = o.SideGap;
    const int64_t PW = HalfPage(area.Width, o.ScaleDivisor);
    const int64_t PH = HalfPage(area.Height, o.ScaleDivisor);
    int64_t x, y;
    if (o.Frame || o.Targets || BothSides(o.Arrangement)) {
        // Middle of the tiled block minus half a page: one board of 100000 on a 210 mm page at
        // factor 0.1 gives 50000 - 105000 = -55000, a left margin of 55 mm.
        x = (W * n + (n - 1) * s) / 2 - PW;
        if (o.Arrangement == TSideArrangement::SideBySide)
            x += ((W + g) * n) / 2;
        y = PH - (H * m + (m - 1) * s) / 2;
        if (o.Arrangement == TSideArrangement::Stacked)
            y -= ((H + g) * m) / 2;
    } else {
        TRect r;
        for (const TObjekt* obj : list) {
            bool ticked = false;
            for (int l = 1; l <= 7 && !ticked; ++l)
                ticked = o.Layers[size_t(l - 1)] && ObjektOnLayer(*obj, l);
            if (ticked)
                r = UnionRect(r, ObjektRect(*obj));
        }
        const int64_t w = int64_t(r.Right) - r.Left, h = int64_t(r.Bottom) - r.Top;
        // Copies repeat every W + s, but at the outer ends only the content width w counts. For W
        // = 100, s = 10, w = 60 and two copies the span is 50 + 120 = 170, half of it 85.
        const int64_t across = ((s + W - w) * (n - 1) + w * n) / 2;
        // Mirroring about the board's middle turns the right edge into the left one: with W = 100,
        // content from 10 to 70 then starts at 30.
        x = across + (o.Mirror ? W - r.Right : int64_t(r.Left)) - PW;
        // y grows upwards, so r.Bottom, the larger y value, is the upper edge of the content.
        y = PH - ((s + H - h) * (m - 1) + h * m) / 2 + r.Bottom;
    }
    o.OriginX = num::rndClamp(double(x));
    o.OriginY = num::rndClamp(double(y));
}

void DragOrigin(TPrintOptions& o, int dx, int dy, TPrintableArea area, int boxWidth)
{
    if (boxWidth <= 0)
        return;
    // Print units per paint-box pixel at divisor 1: 200 mm across 400 pixels at factor 0.1 make
    // 500. The same value serves dy, so the preview needs equal scales on both axes.
    const double h = area.Width * 10000 * G.PrintFactor / boxWidth;
    o.OriginX = num::rndClamp(double(o.OriginX) + Nearest(dx * h * o.ScaleDivisor));
    o.OriginY = num::rndClamp(double(o.OriginY) - Nearest(o.ScaleDivisor * h * dy));
}

TPrintablePossible PossiblePrintLayers(const TObjektList& list)
{
    TPrintablePossible p;
    for (const TObjekt* o : list) {
        for (int l : {1, 2, 3, 4, 7})
            p.Layers[size_t(l - 1)] = p.Layers[size_t(l - 1)] || ObjektOnLayer(*o, l);
        if (G.InnerLayers)
            for (int l : {5, 6})
                p.Layers[size_t(l - 1)] = p.Layers[size_t(l - 1)] || ObjektOnLayer(*o, l);
        if (HasMaskOpening(*o)) {
            p.Mask1 = p.Mask1 || ObjektOnLayer(*o, 1);
            p.Mask2 = p.Mask2 || ObjektOnLayer(*o, 3);
        }
        if (o->Kind == KindPad && GetPadData(*o).DrillRadius > 0 && OnAnyLayer(*o, {1, 3, 5, 6, 7}))
            p.DrillPlan = true;
    }
    return p;
}

QString PrintInfoText(const QString& projectFile, const QString& tabCaption)
{
    return QFileInfo(projectFile).fileName() + QStringLiteral(" [") + tabCaption.trimmed() + u']';
}

QString PrintJobTitle(const QString& projectFile)
{
    return projectFile.isEmpty() ? QStringLiteral("Platiq") : QFileInfo(projectFile).fileName();
}

QSize ClipboardBitmapSize(const TPrintOptions& o)
{
    // Only the board size counts, not tiles, origin or scale; 100 mm gives 1181 pixels. The second
    // side is rounded together with its gap.
    int w = BitmapPixels(o.BoardWidth), h = BitmapPixels(o.BoardHeight);
    if (o.Arrangement == TSideArrangement::SideBySide)
        w += BitmapPixels(int64_t(o.BoardWidth) + o.SideGap);
    if (o.Arrangement == TSideArrangement::Stacked)
        h += BitmapPixels(int64_t(o.BoardHeight) + o.SideGap);
    return QSize(w, h);
}

TPrintCalibration ReadPrintCalibration(const pf::IniFile& ini)
{
    TPrintCalibration c;
    c.FactorX = ini.ReadInteger(Correction, QStringLiteral("X"), 1000000) / 1e6;
    c.FactorY = ini.ReadInteger(Correction, QStringLiteral("Y"), 1000000) / 1e6;
    // A factor the calibration dialog would refuse (a damaged or hand-edited
    // file; zero would divide the print by zero) prints uncorrected.
    if (!CalibrationInRange(c.FactorX, 1))
        c.FactorX = 1;
    // Each axis is tested with 1 for the other, so a stored X of 2 falls back to 1 while a Y of
    // 1.05 is kept.
    if (!CalibrationInRange(1, c.FactorY))
        c.FactorY = 1;
    return c;
}

void WritePrintCalibration(pf::IniFile& ini, const TPrintCalibration& c)
{
    ini.EraseSection(Correction);
    ini.WriteInteger(Correction, QStringLiteral("X"), Nearest(c.FactorX * 1e6));
    ini.WriteInteger(Correction, QStringLiteral("Y"), Nearest(c.FactorY * 1e6));
}

bool CalibrationInRange(double x, double y) { return x >= 0.8 && x <= 1.2 && y >= 0.8 && y <= 1.2; }

bool CalibrationDiffers(const TPrintCalibration& c)
{
    // Compared as stored, in rounded millionths: 1.0000004 counts as 1, 1.000001 does not.
    return Nearest(c.FactorX * 1e6) != 1000000 || Nearest(c.FactorY * 1e6) != 1000000;
}

}  // namespace plq
