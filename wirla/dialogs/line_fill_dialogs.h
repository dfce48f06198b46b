#pragma once
// The line dialog (lines, polylines, Bezier curves) and the outline-and-fill
// dialog (areas). Each edits one element, or several at once: then only the
// controls the user changed carry a mark, and only the marked values go into
// every element of the list. The values and what is marked are plain data,
// applied by ApplyLineValues and ApplyFillValues without any widget.
#include "wirla/dialogs/property_dialog_parts.h"
#include "wirla/elements/element.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QSpinBox;
class QToolButton;

namespace wirla {

class TPolyline;

// ---- line values
struct TLineValues {
    int32_t Width = 2;
    TColor Color = pf::clBlack;
    uint8_t Pattern = 0;
    // Polylines and Bezier curves only.
    uint8_t StartStyle = 0;
    uint8_t EndStyle = 0;
    int32_t EndSize = 1;  // 0 small, 1 medium, 2 large
    uint8_t TwoColored = 0;
    TColor SecondColor = pf::clRed;
};
enum TLineField : unsigned {
    lfWidth = 1u << 0,
    lfColor = 1u << 1,
    lfPattern = 1u << 2,
    lfStartStyle = 1u << 3,
    lfEndStyle = 1u << 4,
    lfEndSize = 1u << 5,
    lfTwoColored = 1u << 6,
    lfSecondColor = 1u << 7,
    lfAllLine = (1u << 8) - 1,
};
// Kinds with line ends and a second colour (polyline, Bezier curve).
bool HasLineEnds(const TElement& e);
TLineValues ReadLineValues(const TElement& e);
// Writes the fields in `fields`; the line-end and colour fields only where
// the kind has them.
void ApplyLineValues(TElement& e, const TLineValues& v, unsigned fields);

// ---- outline and fill values
struct TFillValues {
    int32_t Width = 2;
    TColor PenColor = pf::clBlack;
    uint8_t NoOutline = 0;
    TColor FillColor = pf::clWhite;
    uint8_t NoFill = 1;
    int HatchIndex = 0;  // index of the hatch list, see FillStyleOfHatch
    // Ellipses, rectangles and polygons only.
    int32_t OutlinePattern = 0;
    uint8_t TwoColored = 0;
    TColor SecondColor = pf::clRed;
};
enum TFillField : unsigned {
    ffWidth = 1u << 0,
    ffPenColor = 1u << 1,
    ffNoOutline = 1u << 2,
    ffFillColor = 1u << 3,
    ffNoFill = 1u << 4,
    ffFillStyle = 1u << 5,
    ffOutlinePattern = 1u << 6,
    ffTwoColored = 1u << 7,
    ffSecondColor = 1u << 8,
    ffAllFill = (1u << 9) - 1,
};
// The hatch list: 0 solid, 1 backward diagonal, 2 forward diagonal,
// 3 diagonal cross, 4 horizontal, 5 vertical, 6 cross.
uint8_t FillStyleOfHatch(int index);
// The list index of a fill style; a clear brush keeps `current`.
int HatchOfFillStyle(uint8_t fillStyle, int current);
// Ellipse, rectangle, polygon: outline pattern and two colours.
bool HasAreaOutline(const TElement& e);
// `hatchShown`: the list entry a clear brush keeps.
TFillValues ReadFillValues(const TElement& e, int hatchShown = 0);
void ApplyFillValues(TElement& e, const TFillValues& v, unsigned fields);

// ---- the line dialog
class TLineDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLineDlg(QWidget* parent = nullptr);
    ~TLineDlg() override;

    // Several elements: changed controls are marked.
    bool ManyElements = false;

    void LoadFromElement(TElement& e);
    void ApplyToElement(TElement& e);
    void ResetChangeMarks();
    bool AnyChangeMarked() const;
    void ApplyMarkedToElements(const std::vector<TElement*>& list);
    // The values shown and the marked fields.
    TLineValues Values() const;
    unsigned MarkedFields() const;

    // What the user does, also for tests.
    void SetStartStyle(int style);
    void SetEndStyle(int style);
    void SetPattern(int pattern);
    void B_DefaultClick();
    // Opens a button's drop-down menu (the line-end menu knows which end).
    void DropDown(QToolButton* button);

    QGroupBox* GB_Linie;
    QToolButton* SB_StartStyle;
    QToolButton* SB_Style;
    QToolButton* SB_EndStyle;
    QLabel* L_Breite;
    QSpinBox* SE_Breite;
    QLabel* L_Einheit;
    QLabel* L_PfeilGroesse;
    QComboBox* CB_PfeilGroesse;
    QLabel* L_Farbe;
    TColorField* P_Farbe;
    TColorField* P_ExFarbe;
    QCheckBox* CB_Zweifarbig;
    QPushButton* B_OK;
    QPushButton* B_Abbrechen;
    QPushButton* B_Default;
    QMenu* POP_StartStyle;
    QMenu* POP_Style;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void translate();
    void showLineEnds(bool on);
    void changed(QWidget* w);
    void redrawButtons();
    QIcon styleIcon(int style, bool start, QSize size, bool marked, bool menu) const;
    QIcon patternIcon(int pattern, QSize size, bool marked, bool menu) const;
    void fillMenus();

    propdlg::TMarkTable marks_;
    bool loading_ = false;
    bool lineEnds_ = true;
    bool menuForEnd_ = false;
    int startStyle_ = 0, endStyle_ = 0, pattern_ = 0;
    // Draws the previews.
    std::unique_ptr<TPolyline> previewLine_;
};

// ---- the outline-and-fill dialog
class TLuFDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLuFDlg(QWidget* parent = nullptr);
    ~TLuFDlg() override;

    bool ManyElements = false;

    void LoadFromElement(TElement& e);
    void StoreToElement(TElement& e);
    void ClearChangeMarks();
    bool AnyChanged() const;
    void ApplyChanges(const std::vector<TElement*>& list);
    TFillValues Values() const;
    unsigned MarkedFields() const;
    void B_DefaultClick();
    // The preview as drawn (56 x 56 pixels).
    QImage PreviewImage() const;

    QGroupBox* GB_Umriss;
    QLabel* L_PenStyle;
    QComboBox* CB_PenStyle;
    QLabel* L_Breite;
    QSpinBox* SE_Breite;
    QLabel* L_Einheit;
    QLabel* L_Farbe;
    TColorField* P_Farbe;
    TColorField* P_Farbe2;
    QCheckBox* CB_Zweifarbig;
    QCheckBox* CB_NoLine;
    QGroupBox* GB_Fuellung;
    QLabel* L_FFarbe;
    TColorField* P_FFarbe;
    QLabel* L_Style;
    QComboBox* CB_Style;
    QCheckBox* CB_NoFill;
    QGroupBox* GB_Vorschau;
    QLabel* PB_Vorschau;
    QPushButton* B_OK;
    QPushButton* B_Abbrechen;
    QPushButton* B_Default;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void translate();
    void changed(QWidget* w);
    void updateEnabled();
    void redraw();
    void redrawLists();

    propdlg::TMarkTable marks_;
    bool loading_ = false;
};

// The main window's line and fill presets: the dialogs on a temporary
// element made from the defaults; OK takes the values into G.LineDefaults or
// G.FillDefaults. False for Cancel.
bool EditLineDefaults(QWidget* parent);
bool EditFillDefaults(QWidget* parent);

}  // namespace wirla
