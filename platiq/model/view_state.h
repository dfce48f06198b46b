#pragma once
// The program-wide state of the board editor (view, current board settings,
// painter flags) and the small point, angle, spoke-bit, colour and mapping
// helpers everybody shares. While a board is current, its size, grid, zoom,
// zero point, ground-plane flags, active layer and inner-layer flag live here;
// its board record is updated only when another board becomes current or the
// project is saved.
#include "platform/canvas_mapping.h"
#include "platiq/model/objekt.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QWidget;
class QImage;

namespace pf {
class BinaryReader;
class Agg2D;
class IniFile;
}  // namespace pf

namespace plq {

// 0x00BBGGRR.
using TColor = uint32_t;
// 0 background, 1..7 layers 1..7, 8 rubber band, 9 vias, 10 grid lines, 11 grid dots.
using TColorTable = std::array<TColor, 12>;

TColorTable StandardColors();

struct TPlqState {
    // View state and the current board's settings.
    uint8_t Language = 0;  // 0 German, 1 English, 2 French
    double Zoom = 0.001;   // pixels per board unit
    uint8_t UnitMil = 0;
    TColorTable Colors = StandardColors();
    std::array<TColorTable, 4> ColorSchemes = {StandardColors(), StandardColors(), StandardColors(), StandardColors()};
    uint8_t RealAnsichtOn = 0;
    uint8_t RealAnsichtUnten = 0;
    int32_t PlatineWidth = 1600000;
    int32_t PlatineHeight = 1000000;
    double Raster = 12700;
    TPoint Nullpunkt{0, -1000000};
    uint8_t NullpunktOben = 0;
    uint8_t CamNullpunkt = 1;
    uint8_t InnerLayers = 0;
    std::array<uint8_t, 7> AutoMasse{};  // index 0 = layer 1
    uint8_t ActiveLayer = 3;
    double RotationAngle = 45;
    uint8_t ToolMode = 0;
    uint8_t Antialias = 0;
    uint8_t ViewMode = 0;  // 0 board view, 1 macro preview, 2 bitmap, 3 dialog preview
    TPoint ViewOrigin;     // pixel origin in view modes 1 and 3
    // Widgets and drawing objects belong to the main window, which sets them.
    QWidget* BoardPaintBox = nullptr;
    QWidget* MakroPaintBox = nullptr;
    QWidget* PreviewPaintBox = nullptr;
    QWidget* BoardScrollBox = nullptr;
    QImage* ViewSnapshot = nullptr;
    // Scroll position of the board view in pixels, kept current by the window;
    // the board paint box's top left corner lies at its negation.
    TPoint BoardScrollPos;
    uint8_t PrintOneColor = 0;
    TColor PrintColor = 0;
    int32_t MaskOffsetPads = 0;
    int32_t MaskOffsetSMD = 0;
    int32_t MaskOffsetOther = 0;
    double PrintFactor = 0.1;
    uint8_t Modified = 0;
    pf::IniFile* SettingsIni = nullptr;
    QString SettingsDir;
    pf::Agg2D* Agg = nullptr;  // the anti-aliased layer's painter while a frame is open

    // Settings and painter flags.
    uint8_t TransparentLayers = 0;
    uint8_t AutoMasseDunkel = 1;
    uint8_t AllGroundPlanes = 1;
    int32_t DrillHoleColor = 0;
    TColor SelectionColor = 0xFFAAFF;  // kept equal to HighlightColor()
    TColor MarkColor = 0xFFFFFF;       // kept equal to InvertColor(Colors[0])
    TColor LayerPaintColor = 0;
    TColor PhotoBoardColor = 0x167516;
    TColor PhotoMaskColor = 0x00BE00;
    TColor PhotoSilkColor = 0xDCDCDC;
    TColor PhotoBoardShade = 0x006400;
    uint8_t RenderingConnectivity = 0;
    uint8_t DrcConnectivity = 0;
    uint8_t TestToolActive = 0;
    uint8_t PrintPainting = 0;
    uint8_t BlackBitmapExport = 0;
    uint8_t PreviewPainting = 0;
    uint8_t MaskMode = 0;
    uint8_t NoThermalOutline = 0;
    uint8_t PadGrowing = 0;
    // Set by every pad shape computation and read by the outline that
    // follows it on the same thread: each thread keeps its own, so that
    // elements can be grown and outlined side by side.
    static thread_local int32_t PadShapeExtra;
    uint8_t ChamferCorners = 0;
    double ChamferLength = 0;
    uint8_t LimitTextHeight = 0;
    uint8_t OptimizeTracks = 1;
    // Component labels keep reading upright when rotated (board and macros).
    uint8_t BezWertFlip = 1;
    uint8_t TestRatsNest = 0;
    uint8_t BlinkTest = 1;
    uint8_t CaptureWithCtrl = 1;
    uint8_t MagneticSnapOn = 1;
    int32_t RubberBandLevel = 0;
    uint8_t MakroPadsAsVias = 0;
    uint8_t CentreUsesPickPlace = 0;  // second result of ComponentCentre
    std::array<uint8_t, 15> ToolHotkeys = {'Z', 'L', 'P', 'S', 'R', 'Q', 'F', 'N', 'T', 'C', 'A', 'X', 'M', 'V', 'O'};
    std::array<int32_t, 9> GridHotkeys = {10002545, 10001275, 10006354, 10031753, 10158752,
                                          20793754, 23968753, 10001005, 10000105};
    // Escape stopped the last route's wave; the view's Escape shortcut then
    // does not also leave the autoroute tool, and clears it.
    uint8_t RouteEscaped = 0;
    uint8_t Panning = 0;
    uint8_t Drawing = 0;  // a multi-click or drag interaction is open in the board view
    uint8_t Dragging = 0;
    // The repaint that hides a dragged component leaves out the centre marks,
    // so that the drag's view snapshot shows none at the old place.
    uint8_t SuppressCentreMarks = 0;
    uint8_t ZeroPointMoving = 0;
    uint8_t NodeDrag = 0;
    int32_t NodeElement = 0;
    int32_t NodeIndex = 0;
    TFPoint* NodeRef = nullptr;  // inside a point list; valid while that list keeps its size
    TPoint NewZeroPoint;
    std::vector<TFPoint*> RubberBandPoints;  // track nodes, valid while their lists keep their size
    std::vector<TObjekt*> FollowedTracks;
    QWidget* ViewAreaPanel = nullptr;

    // Editing core.
    TObjektList Objekte;           // the current board's elements, in drawing order
    TObjektList MakroObjekte;      // the elements shown in the macro preview
    TObjektList ClipboardObjekte;  // the internal clipboard
    int32_t TrackWidth = 0;        // width of new tracks
    int32_t DefaultClearance = 4000;
    uint8_t SelectedOnly = 0;
    uint8_t NoUndo = 0;
    uint8_t Busy = 0;  // loading, switching boards or closing: nothing paints
};

extern TPlqState G;

// What a worker thread must take over from the thread that started it to
// compute the same outlines: the pad-shape extra, which each thread keeps
// for itself. Take it on the starting thread, apply it in the worker.
class TThreadGeometry {
public:
    TThreadGeometry() : extra_(TPlqState::PadShapeExtra) {}
    class Applied {
    public:
        explicit Applied(const TThreadGeometry& from) : saved_(TPlqState::PadShapeExtra)
        {
            TPlqState::PadShapeExtra = from.extra_;
        }
        ~Applied() { TPlqState::PadShapeExtra = saved_; }
        Applied(const Applied&) = delete;
        Applied& operator=(const Applied&) = delete;

    private:
        int32_t saved_;
    };

private:
    int32_t extra_;
};

// Back to the state of a fresh start with default settings.
void ResetState();

// --- Mapping between board units and board-view pixels ---

enum class MappingMode { Text, Isotropic, Anisotropic };

// What the board view's canvas is set to so that board units can be drawn
// directly; the canvas applies it.
struct TViewMapping {
    MappingMode Mode = MappingMode::Isotropic;
    TPoint WindowExt;
    TPoint WindowOrg;
    TPoint ViewportExt;
    TPoint ViewportOrg;
};

TViewMapping SetBoardViewMapping();
// The mapping as a canvas applies it, for conversions in both directions.
pf::Mapping CanvasMapping(const TViewMapping& m);
// A board point in device pixels under the mapping, with the canvas's integer
// rounding.
TPoint LogicalToDevice(const TViewMapping& m, TPoint p);
// The rectangle in device pixels, normalised and `margin` pixels larger.
QRect DeviceArea(const TViewMapping& m, const TRect& r, int margin);
// ViewSnapshot := a copy of the visible board view (the view's pixels, whose
// top left corner is the scroll position); the snapshot lives until freed.
void SnapshotBoardView(const QImage& viewPixels);
void FreeViewSnapshot();
// Pixel relative to the board paint box -> board point.
TFPoint ScreenToWorld(TPoint pixel);
// Board point -> view pixel (not rounded).
TFPoint WorldToScreen(TFPoint p);
double WorldToScreenX(double x);
double WorldToScreenY(double y);

// --- Points ---

TFPoint MakeFPoint(double x, double y);
TPoint FPointToPoint(TFPoint p);
TFPoint PointToFPoint(TPoint p);
// Counter-clockwise in board coordinates for positive angles (degrees).
TFPoint RotateFPoint(TFPoint p, TFPoint centre, double angle);
void RotatePointList(std::vector<TFPoint>& points, TFPoint centre, double angle);
// Radians in [0, 2 pi), clockwise from +x in board coordinates.
double VectorAngle(TFPoint p1, TFPoint p2);
TFPoint InterpolateFPoint(TFPoint a, TFPoint b, double fx, double fy);
double FPointDistance(TFPoint p1, TFPoint p2);
// A w x h rectangle centred between points 0 and 2 of `corners`, turned like
// the edge from point 0 to point 1.
std::array<TFPoint, 4> RotatedRectCorners(const std::vector<TFPoint>& corners, double w, double h);
bool SamePoint(TPoint p1, TPoint p2);
bool PointsNear(TPoint p1, TPoint p2, int32_t tol);
bool SameRoundedFPoint(TFPoint p1, TFPoint p2);
bool FPointsNear(TFPoint p1, TFPoint p2, double tol);
bool SegmentIntersection(TFPoint p1, TFPoint p2, TFPoint p3, TFPoint p4, TFPoint& crossing);
TFPoint PixelCentre(TFPoint p);

// --- Thermal spoke bits: bit k-1 is spoke k at (k-1) x 45 degrees ---

uint8_t RotateSpokeBits(uint8_t bits);
uint8_t MirrorSpokeBitsH(uint8_t bits);
uint8_t MirrorSpokeBitsV(uint8_t bits);

// --- Colours ---

TColor LayerColor(int layer);
inline TColor LayerColorOf(int layer) { return LayerColor(layer); }
TColor InvertColor(TColor c);
bool IsDarkBackground();
TColor HighlightColor();

// --- Text and streams ---

// A length in the display unit ("100.0 mil", "2.540 mm"), fixed-point with 6
// significant digits in the user's locale; negative decimals give the unit's
// default (1 for mil, 3 for mm).
QString FormatLength(int decimals, double value);
// An int32 byte count and that many Windows-1252 bytes; a count of 0 or less
// is the empty string with nothing more read.
QString ReadStreamString(pf::BinaryReader& reader);

}  // namespace plq
