#pragma once
// What a print of a board is made of: the choices of the print dialog (layers,
// arrangement of the two sides, options, colours, scale, tiles, origin), the
// settings it keeps between runs, the printer calibration, and the layout
// arithmetic of the dialog (centring, dragging, free scaling, the layers a
// board can print). Headless, so that the preview, a printer, a PDF file and
// the clipboard bitmap are all made from one value of TPrintOptions.
//
// Print units: 1 um on paper at 100 %, i.e. board units x `PrintFactor`.
// The printed board is the rectangle (0, 0) - (BoardWidth, -BoardHeight),
// y upwards as on the board.
#include "platiq/model/objekt.h"
#include "platiq/model/view_state.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

namespace pf {
class IniFile;
}

namespace plq {

// SB_Einzeln_1 (seen from the top), SB_Einzeln_2 (seen from the bottom),
// SB_Untereinander (side 2 below side 1), SB_Nebeneinander (side 2 to the
// right of side 1).
enum class TSideArrangement : uint8_t { Top, Bottom, Stacked, SideBySide };

inline bool BothSides(TSideArrangement a) { return a == TSideArrangement::Stacked || a == TSideArrangement::SideBySide; }

// K1, B1, K2, B2, I1, I2, U, solder mask 1, solder mask 2, drill plan.
using TPrintColors = std::array<TColor, 10>;
enum : int { PrintColorMask1 = 7, PrintColorMask2 = 8, PrintColorDrillPlan = 9 };
TPrintColors DefaultPrintColors();

// A scanned template picture and where it lies on its board side.
struct TPrintTemplate {
    QImage Bitmap;  // null: no template
    int32_t Dpi = 300;
    int32_t OffsetX = 0;  // 0.1 mm
    int32_t OffsetY = 0;  // 0.1 mm; positive moves the picture down
};

struct TPrintOptions {
    // The layer boxes CB_K1 .. CB_U by layer number - 1: ticked (and possible).
    std::array<bool, 7> Layers{true, true, true, true, true, true, true};
    TSideArrangement Arrangement = TSideArrangement::Top;
    bool MirrorSide2 = false;  // CB_UntenSpiegeln
    bool BlackWhite = false;   // CB_SW
    bool Mirror = false;       // Spiegeln
    bool Targets = false;      // Passkreuze
    bool Frame = false;        // Rahmen
    bool Template = false;     // CB_Vorlage
    bool Negative = false;     // CB_Negativ
    bool Grid = true;          // CB_Gitter (preview only)
    bool InfoLine = true;      // CB_Infozeile
    bool Mask1 = false;        // CB_LS1
    bool Mask2 = false;        // CB_LS2
    bool DrillPlan = false;    // CB_BP
    bool OneToOne = true;      // S_1zu1 selected, else S_Frei

    TPrintColors PrintColors = DefaultPrintColors();
    // The kinds the solder-mask layers hold: pads, SMD pads, everything else.
    uint8_t MaskPads = 1;
    uint8_t MaskSMD = 1;
    uint8_t MaskOther = 1;
    // Print units; the element painters grow mask shapes by them.
    int32_t MaskOffsetPads = 300;
    int32_t MaskOffsetSMD = 100;
    int32_t MaskOffsetOther = 10;
    int32_t DrillTextHeight = 1000;

    int32_t TilesX = 1;
    int32_t TilesY = 1;
    int32_t TileSpacing = 0;  // print units
    int32_t SideGap = 10000;  // between side 1 and side 2
    int32_t BoardWidth = 0;   // print units
    int32_t BoardHeight = 0;
    // The print coordinate at the top-left corner of the printable area.
    int32_t OriginX = -100;
    int32_t OriginY = 100;
    // 1 for 1:1; 20 / scroll position in free scaling; the print shows
    // 100 / divisor %.
    double ScaleDivisor = 1;

    QString InfoText;
    QDateTime InfoTime;  // the date the info line shows; invalid: now
    TPrintTemplate TemplateTop;
    TPrintTemplate TemplateBottom;
};

// The options of a fresh start with the settings of section "Drucken" of
// `ini` (colours, mask offsets, drill-plan text height, grid, info line).
void ReadPrintSettings(const pf::IniFile& ini, TPrintOptions& o);
void WritePrintSettings(pf::IniFile& ini, const TPrintOptions& o);

// The divisor of free scaling at scroll position `position` (2..100).
double ScaleDivisorAt(int position);
// The scale shown beside the scroll bar: position x 5 and "%".
QString ScaleCaption(int position);
// A new divisor: the origin follows so that the same board point stays in
// the top-left corner.
void ChangeScaleDivisor(TPrintOptions& o, double divisor);

// The printable area of the page in mm.
struct TPrintableArea {
    double Width = 0;
    double Height = 0;
};

// B_Zentrieren: the origin that centres the board (with frame, targets or
// both sides) or the content of the ticked layers on the printable area.
void CentreOrigin(TPrintOptions& o, const TObjektList& list, TPrintableArea area);
// A drag over the preview by (dx, dy) paint-box pixels; `boxWidth` is the
// paint box's width in pixels.
void DragOrigin(TPrintOptions& o, int dx, int dy, TPrintableArea area, int boxWidth);

// Which boxes of the print dialog can be ticked for the board's elements.
struct TPrintablePossible {
    std::array<bool, 7> Layers{};
    bool Mask1 = false;
    bool Mask2 = false;
    bool DrillPlan = false;
};
TPrintablePossible PossiblePrintLayers(const TObjektList& list);

// The info line's project part: the project file's name without folder and
// the board's tab caption, trimmed.
QString PrintInfoText(const QString& projectFile, const QString& tabCaption);
// The print job's title: the project file's name without folder, or "Platiq".
QString PrintJobTitle(const QString& projectFile);

// The size of the clipboard bitmap at 300 pixels per inch (one copy; both
// sides where they lie side by side or one below the other).
QSize ClipboardBitmapSize(const TPrintOptions& o);

// --- Calibration: section "PRINT_CORRECTION", factors x 1000000 ---

struct TPrintCalibration {
    double FactorX = 1;
    double FactorY = 1;
};
TPrintCalibration ReadPrintCalibration(const pf::IniFile& ini);
// Erases the section and writes both keys.
void WritePrintCalibration(pf::IniFile& ini, const TPrintCalibration& c);
// Both factors within 0.8 ... 1.2 (NaN is outside).
bool CalibrationInRange(double x, double y);
// Either factor differs from 1 in its sixth decimal.
bool CalibrationDiffers(const TPrintCalibration& c);

}  // namespace plq
