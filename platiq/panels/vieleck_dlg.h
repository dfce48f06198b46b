#pragma once
// TVielEckDlg ("Spezialformen"): a regular polygon, a round or square
// spiral, or a drawing frame with reference bands, with a live preview. On
// OK the main window generates the shape into its clipboard and places it
// like a paste, zoomed out to FitZoom first when it would not fit the view.
#include "platiq/panels/generator_parts.h"
#include "platiq/panels/special_shapes.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace plq {

class TVielEckDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 17;

    // Takes the language of G.Language.
    explicit TVielEckDlg(QWidget* parent = nullptr);

    // Appends the shape of the visible page (on the active layer).
    void BuildShape(TObjektList& list);
    TPolygonShape Polygon() const;
    TSpiralShape Spiral() const;
    TFrameShape Frame() const;

    // The zoom at which the shape fits the board view; set by OK.
    double FitZoom = 0;
    // The board view's client size, for FitZoom; the main window sets it.
    QSize ViewClientSize{800, 600};
    TPreviewPainter OnPreview;
    std::function<void(int topic)> OnHelpRequest;

    void B_AutosizeClick();
    // Rounds the turns to quarters, as leaving the box does.
    void SE_Spirale_UmdrehungenExit();
    // The checks of OK; true when the dialog may close.
    bool FormCloseQuery();
    void accept() override;
    void Preview();

    QTabWidget* PageControl;
    TPlqSpinEdit* SE_Radius;
    TPlqSpinEdit* SE_Linienbreite;
    TPlqSpinEdit* SE_Ecken;
    TPlqSpinEdit* SE_Winkeloffset;
    QCheckBox* CB_Strahlen;
    QCheckBox* CB_Gefuellt;
    TPlqSpinEdit* SE_Spirale_Startradius;
    TPlqSpinEdit* SE_Spirale_Abstand;
    TPlqSpinEdit* SE_Spirale_Linienbreite;
    TPlqSpinEdit* SE_Spirale_Umdrehungen;
    QRadioButton* RB_Rund;
    QRadioButton* RB_Quadratisch;
    QLabel* L_Spirale_DM;
    TPlqSpinEdit* SE_Spalten;
    QComboBox* CB_Spalten_Char;
    QComboBox* CB_Spalten_Visible;
    TPlqSpinEdit* SE_Zeilen;
    QComboBox* CB_Zeilen_Char;
    QComboBox* CB_Zeilen_Visible;
    TPlqSpinEdit* SE_Breite;
    TPlqSpinEdit* SE_Hoehe;
    QPushButton* B_Autosize;
    pf::ui::PaintBox* PB_Vorschau;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool loading_ = true;
};

}  // namespace plq
