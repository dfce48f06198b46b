#pragma once
// The program-wide variables of the schematic editor that the element model
// reads: drawing defaults, colours and the drawing state. The main window and
// the page editor write most of them; the elements only read them.
#include "platform/color.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace pf {
class Canvas;
}

namespace wirla {

class TBauteil;
class TText;

using pf::TColor;

struct TLineDefaults {
    TColor Color = pf::clBlack;
    TColor SecondColor = pf::clRed;
    int32_t PenWidth = 2;
    uint8_t Pattern = 0;
    uint8_t TwoColored = 0;
    uint8_t StartStyle = 0;
    uint8_t EndStyle = 0;
    int32_t EndSize = 1;
};

struct TFillDefaults {
    TColor OutlineColor = pf::clBlack;
    TColor FillColor = pf::clWhite;
    TColor SecondColor = pf::clRed;
    int32_t PenWidth = 2;
    uint8_t FillStyle = 0;
    int32_t OutlinePattern = 0;
    uint8_t TwoColored = 0;
    uint8_t NoOutline = 0;
    uint8_t NoFill = 1;
};

// The look of a dimension; new dimensions copy the program-wide one.
struct TDimensionStyle {
    QString FontName = QStringLiteral("Arial");
    int32_t FontHeight = 32;  // 0.1 mm
    uint8_t FontBold = 0;
    uint8_t FontItalic = 0;
    TColor TextColor = 0x808080;
    int32_t ArrowAngle = 15;   // full opening angle, degrees
    int32_t ArrowLength = 28;  // 0.1 mm
    TColor HelperLineColor = 0x808080;
    TColor DimLineColor = 0x808080;
    uint8_t DecimalPoint = 0;  // "." in place of the system separator
    int32_t Decimals = 10;     // 1 none, 10 one, 100 two decimal places
};

struct TFontDefaults {
    QString Name = QStringLiteral("Arial");
    int32_t Height = 40;  // 0.1 mm
    uint8_t Bold = 0;
    uint8_t Italic = 0;
    TColor Color = pf::clBlack;
};

struct TWirlaState {
    // Document and files.
    QString HeaderMagic = QStringLiteral("WIRLA70");
    int32_t FileVersion = 70;  // version of the file being read, else 70
    uint8_t Language = 0;      // 0 German, 1 English, 2 French
    // Document options: component identifiers carry their page number;
    // page tabs carry the page number.
    uint8_t CompPageNumbers = 0;
    uint8_t TabPageNumbers = 1;

    // Settings read by elements and editors.
    uint8_t GridSnapOn = 1;
    uint8_t SmoothText = 1;
    uint8_t RubberBandMode = 1;
    uint8_t ConnectionSnapOn = 1;
    uint8_t CompressPictures = 1;
    int32_t AngleSnap = 450;
    int32_t RotateAngleSnap = 450;
    uint8_t ParentChildColouring = 1;
    uint8_t ShowDimensions = 1;

    // Drawing defaults.
    TLineDefaults LineDefaults;
    TFillDefaults FillDefaults;
    std::array<int32_t, 6> DashArray{};
    TDimensionStyle DimensionStyle;

    // Page display: grid contrast (0 hides the grid), mark interval code
    // (1 every 4th, 2 every 5th, 3 every 10th step), dots or lines.
    int32_t GridContrast = 2;
    int32_t GridMarking = 2;
    uint8_t DotGrid = 1;
    uint8_t MagneticLinesHidden = 0;
    TFontDefaults TextDefaultFont;
    TFontDefaults TextRectDefaultFont;
    TFontDefaults ContactDefaultFont{QStringLiteral("Arial"), 18};
    TFontDefaults ValueDefaultFont{QStringLiteral("Arial"), 24};
    TFontDefaults IdentDefaultFont{QStringLiteral("Arial"), 24};

    // Colours.
    TColor SelectionColor = 0xF028F0;
    TColor SelectionFillColor = 0xC828C8;
    TColor PageColor = 0xF2FEFF;
    TColor FormSheetColor = 0xE6E6E6;
    TColor LibraryColor = 0xF8E8DE;
    TColor LibraryMarkColor = 0xFFC8B4;
    TColor HoverColor = 0xCCCCF6;
    TColor ParentTint = 0xFFE2E2;
    TColor ParentTintMarked = 0xFFBEB4;
    TColor ChildTint = 0xE6E4FF;
    TColor ChildTintMarked = 0xBEBEFF;

    // Element drawing state.
    double ZoomX = 1.0;  // device pixels per 0.1 mm
    double ZoomY = 1.0;
    QPoint ScreenOrigin{0, 0};
    uint8_t PrintMode = 0;
    uint8_t ExportMode = 0;
    int32_t ExportDpi = 96;
    uint8_t BoundsWithPen = 0;
    // The shown page's canvas and the repaint request of its window (the
    // scroll box), used by TElement::Invalidate.
    pf::Canvas* ElementCanvas = nullptr;
    std::function<void(const QRect&)> InvalidateEditor;
    uint8_t SnapEndsOnly = 0;
    uint8_t DimensionPreview = 0;
    uint8_t RotateTextsAlways = 0;
    uint8_t ShowContactNames = 0;
    uint8_t LibraryPreview = 0;
    uint8_t SnapshotMode = 0;
    uint8_t NoInvalidate = 0;
    uint8_t LibraryScope = 0;
    uint8_t InsertContext = 0;
    // The page name "<PAGENAME>" stands for inside the symbol editor window:
    // the name of the page of the component being edited, set by the
    // component-properties command.
    QString PlaceholderPageName;
    // Shift held during the command being applied: set by the editor from
    // its event, read by texts when they rotate and mirror.
    uint8_t ShiftHeld = 0;
    // Components read from a stream, waiting for their parent links.
    std::vector<TBauteil*> LoadedComponents;
    // The link under the cursor, set by the page editor: the text, its part
    // (1 target marker, 2 internal link, 3 external link, 0 none) and the
    // name the link tooltip shows.
    TText* LinkText = nullptr;
    uint8_t LinkKind = 0;
    QString LinkTargetName;
};

extern TWirlaState G;

// Back to the values at start (tests).
void ResetState();

}  // namespace wirla
