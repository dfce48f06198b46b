#pragma once
// TFadenkreuz: the crosshair of the board view. It is drawn over the finished
// picture of the view (full-width and full-height lines through the cursor
// and, with anti-aliased drawing, a box with the cursor's coordinates and
// what is being measured or drawn) and removed by putting back the view
// snapshot taken before, never by repainting the board. So anything that
// repaints the view must hide the crosshair first (or clear Shown), or the
// removal would bring back an old picture.
#include "platiq/model/view_state.h"

#include <QString>

#include <vector>

class QLabel;
class QWidget;

namespace pf {
class Surface;
}

namespace plq {

// The main window's panel that shows the relative values when the box is off.
struct TExtraCoordinates {
    QWidget* P_ExtraKoordinaten = nullptr;
    QLabel* L_XDX = nullptr;
    QLabel* L_XDY = nullptr;
    QLabel* L_XDistance = nullptr;
    QLabel* L_uDX = nullptr;
    QLabel* L_uDY = nullptr;
    QLabel* L_uDistance = nullptr;
};

class TFadenkreuz {
public:
    enum TMode : uint8_t { ModeNormal = 0, ModeMeasure = 1, ModeZeroPoint = 2 };
    // Which colour a row of the box takes.
    enum TRowKind : uint8_t { RowPosition, RowRelative, RowDistance };
    struct TBoxRow {
        QString Label;
        QString Value;
        TRowKind Kind;
    };
    // The arc of the measure tool between the horizontal and the measured
    // line: start and sweep in radians (clockwise on the screen) and the
    // angle shown, always 0 to 90 degrees.
    struct TMeasureArc {
        double Start;
        double Sweep;
        double ShownDegrees;
    };

    TFadenkreuz() { Init(); }

    void Init();
    void Done();

    // Draws the crosshair at P on the board view, or removes it when shown
    // (a second Draw at the same place removes it).
    void Draw(pf::Surface& view, TFPoint p);
    // Removes it where it is and draws it at P.
    void MoveTo(pf::Surface& view, TFPoint p);
    void Hide(pf::Surface& view);
    void SetHighlight(pf::Surface& view, bool on);
    void EnsureViewSnapshot(const pf::Surface& view);
    // Puts the view snapshot back and forgets that the crosshair is shown.
    void RestoreView(pf::Surface& view);

    // The rows of the text box for the cursor at P.
    std::vector<TBoxRow> BoxRows(TFPoint p) const;
    static TMeasureArc MeasureArc(double vectorAngle);
    // Height of the box in pixels.
    int BoxHeight() const;

    int32_t BoxLeft = 0;
    int32_t BoxTop = 0;
    int32_t BoxTextWidth = 0;
    int32_t LineHeight = 12;
    TFPoint LastPoint;
    TFPoint StartPoint;
    uint8_t Shown = 0;
    uint8_t Highlight = 0;
    uint8_t Mode = ModeNormal;
    uint8_t Measuring = 0;
    uint8_t ShowTick = 0;
    uint8_t ArcValues = 0;
    double ArcStart = 0;
    double ArcStop = 0;
    double ArcDiameter = 0;
    // Options (settings FK_TextBox, FK_Diagonal, FK_TextBig, FK_Transparent, FK_TextBlack).
    uint8_t TextBox = 1;
    uint8_t Diagonal = 0;
    uint8_t TextBig = 0;
    uint8_t Transparent = 1;
    uint8_t TextBlack = 1;

    TExtraCoordinates Extra;

private:
    void DrawAntialiased(pf::Surface& view, TFPoint p);
    void DrawPlain(pf::Surface& view, TFPoint p);
    void DrawTextBox(int x, int y, int w, int h, TFPoint p);
    void ShowExtraCoordinates(TFPoint p);
};

}  // namespace plq
