#pragma once
// The print painter: the print copy of a board's elements as printed artwork.
// For every tile and for one or both board sides it draws, in a fixed order,
// the ground plane or the negative background, the scanned template, the
// elements of each chosen layer in that layer's print colour, the drill
// holes, the solder-mask layers, the drill plan, registration marks and a
// frame; the info line goes at the bottom of the page. The preview, a
// printer, a PDF file and the clipboard bitmap all paint through here; only
// the canvas and its mapping differ.
//
// The element painters are those of the board view; this unit only chooses
// colours, order and the painter flags of the program-wide state.
#include "platform/canvas.h"
#include "platiq/cam/print_options.h"

#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace plq {

// Board units to print units (`PrintFactor`), by kind; pads get their outline
// rebuilt for the new size.
void ScaleObjekt(TObjekt& obj);
// Mirrors about the middle of the printed board (W / 2, H / 2).
void MirrorObjekt(TObjekt& obj, int32_t boardWidth, int32_t boardHeight);
// Mirrors every element of a list for its lifetime (when `on`), and back on
// every way out.
class TPrintMirror {
public:
    TPrintMirror(TObjektList& list, bool on, int32_t boardWidth, int32_t boardHeight);
    ~TPrintMirror();
    TPrintMirror(const TPrintMirror&) = delete;
    TPrintMirror& operator=(const TPrintMirror&) = delete;

private:
    void Flip();
    TObjektList& list_;
    bool on_;
    int32_t w_, h_;
};

// Deep copies of `src` scaled to print units, in place of what `copy` held.
void MakePrintCopy(TObjektList& copy, const TObjektList& src);

// The drill plan's label of a hole with drill radius `r` (print units): the
// diameter in mm with two decimals, or in mil with one while `UnitMil` is
// set, in the locale's form, at most 10 characters.
QString DrillPlanText(double r, const QLocale& locale);

// The layers of a side in painting order: the ticked ones of the
// arrangement's order (side 2 is empty for one-side arrangements).
std::vector<int> SideLayers(const TPrintOptions& o, int side);

class TPrintPainter {
public:
    explicit TPrintPainter(const TPrintOptions& options);

    // The origin the pages are drawn at: the options' origin, or (0, 0) for
    // the clipboard bitmap.
    int32_t DrawOriginX = 0;
    int32_t DrawOriginY = 0;
    // The elements are mirrored at the moment (read by the template).
    uint8_t Mirrored = 0;
    // On the preview, the paint box's client area in device pixels; clipping
    // never reaches beyond it. Unset on every other canvas.
    std::optional<QRect> PreviewArea;
    // The printer's device: the template goes through a device-independent
    // copy there.
    bool OnPrinter = false;

    std::vector<int> Side1Layers;
    std::vector<int> Side2Layers;

    // The whole artwork; the canvas has the print mapping (window origin is
    // set per page).
    void DrawPages(pf::Canvas& canvas, TObjektList& list);
    // The info line in the rectangle `area` of device pixels (the canvas in
    // text mapping): a frame, the info text with the scale at the left, the
    // date and time at the right. Nothing unless the option is ticked.
    void DrawInfoLine(pf::Canvas& canvas, const QRect& area) const;
    // The print colour of layer 1..7: black in black-and-white mode; 0 for
    // other numbers.
    TColor LayerPrintColor(int layer) const;

private:
    TColor PanelColor(int index) const;
    void ClipToBoard(pf::Canvas& c) const;
    void RestoreClip(pf::Canvas& c) const;
    void DrawSide(pf::Canvas& c, TObjektList& list, const std::vector<int>& layers, bool maskTop, bool maskBottom);
    void DrawLayerBackground(pf::Canvas& c, TObjektList& list, const std::vector<int>& layers);
    void DrawGroundPlane(pf::Canvas& c, TObjektList& list, int layer);
    void DrawLayers(pf::Canvas& c, TObjektList& list, const std::vector<int>& layers);
    void DrawLayerElements(pf::Canvas& c, TObjektList& list, int layer);
    void DrawDrillHoles(pf::Canvas& c, TObjektList& list, int layer);
    void DrawMaskLayer(pf::Canvas& c, TObjektList& list, int layer);
    void DrawDrillPlan(pf::Canvas& c, TObjektList& list);
    void DrawTargets(pf::Canvas& c) const;
    void DrawBoardFrame(pf::Canvas& c) const;
    void DrawTemplate(pf::Canvas& c, int side, int layer);
    void FillBoard(pf::Canvas& c, TColor colour) const;

    const TPrintOptions& o_;
};

// A printer page (or a PDF page): the info line in device pixels, then the
// print mapping (10 mm on paper per 10000 print units at 1:1, divided by the
// calibration factors) with the options' origin, the elements mirrored when
// the print is, and the pages. `list` comes back as it went in.
void PrintOnCanvas(pf::Canvas& canvas, const TPrintOptions& o, TObjektList& list, TPrintCalibration calibration);

// The clipboard bitmap: one copy at 300 pixels per inch on white.
QImage RenderClipboardBitmap(const TPrintOptions& o, TObjektList& list);

// Prints to a PDF file of one page with `layout` at `dpi`, written through
// the checked save. Throws pf::IoError when the file cannot be written.
void PrintToPdf(const QString& path, const TPrintOptions& o, TObjektList& list, TPrintCalibration calibration,
                const QPageLayout& layout, const QString& title, int dpi = 1200);

}  // namespace plq
