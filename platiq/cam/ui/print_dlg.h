#pragma once
// TPrint_Dlg: prints the current board true to scale. The user picks the
// layers and their colours, how the two board sides lie on the sheet,
// scaling, orientation, mirroring, marks, frame, templates, negative output,
// drill plan and solder masks; the preview shows the sheet to scale with mm
// rulers, and the board can be dragged on it or centred. The dialog works on
// a scaled copy of the board (PrintList, owned by the caller) and hands the
// printing itself to its owner (OnPrint). It lives for the whole run.
//
// The pictures come from the print painter; the dialog only keeps the
// choices (Options) and the preview's geometry.
#include "platform/color.h"
#include "platform/page_metrics.h"
#include "platiq/cam/print_options.h"

#include <QDialog>
#include <QFrame>
#include <QImage>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;

namespace pf {
class Canvas;
class IniFile;
class Surface;
namespace ui {
class PaintBox;
}
}  // namespace pf

namespace plq {

class TKachel_Dlg;
class TKorrekturDlg;

// A panel that shows one colour; a mouse press on it reports itself.
class TColorPanel : public QFrame {
public:
    explicit TColorPanel(QWidget* parent = nullptr);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    std::function<void()> OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TColor color_ = 0;
};

// The page as the printer describes it, in device pixels.
using TPageMetrics = pf::PageMetrics;
TPageMetrics PageMetrics(QPrinter& printer);

class TPrint_Dlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 40;

    // Reads section "Drucken" of `ini` (may be null); takes the language of
    // G.Language.
    explicit TPrint_Dlg(pf::IniFile* ini, QWidget* parent = nullptr);
    ~TPrint_Dlg() override;

    // The fields the painter reads (board size, origin, divisor, tiles,
    // colours, mask offsets, info text, templates); the control choices are
    // copied in by CurrentOptions.
    TPrintOptions Options;
    TObjektList* PrintList = nullptr;
    QString LastInfoText;
    double PrintableWidth = 0;  // mm
    double PrintableHeight = 0;
    double PaperWidth = 0;
    double PaperHeight = 0;
    std::function<void()> OnPrint;
    std::function<void(int topic)> OnHelpRequest;

    QPrinter& Printer() { return *printer_; }
    // Prints to PDF files instead of a printer (no printer installed).
    void UsePdfPrinter();
    bool PrintsToPdf() const;
    // The caption: the printer's name, "PDF" for PDF files.
    QString PrinterCaption() const;

    // The options with the controls' choices as they are now.
    const TPrintOptions& CurrentOptions();
    TPrintableArea PrintableArea();
    // The print colour of layer 1..7 (black in black-and-white mode).
    TColor LayerPrintColor(int layer) const;

    // Shown modally through RunModal.
    int ShowModal();
    void UpdatePreview(bool relayout);
    void ShowPrintColors();
    void TakePrintColors();
    void SetPreviewMapping(pf::Canvas& canvas);
    // The printer set-up dialog; after OK the caption, preview and rulers
    // follow the printer. False when cancelled.
    bool SetupBtnClick();

    // The preview's picture as painted now (paints what is pending).
    const QImage& PreviewImage();

    // How modal dialogs, the printer set-up and the colour choice run; tests
    // answer in place of the user.
    std::function<int(QDialog&)> RunModal;
    std::function<bool(QPrinter&)> RunPrinterSetup;
    std::function<bool(TColor& colour)> ChooseColor;

    TKorrekturDlg* KorrekturDlg;
    TKachel_Dlg* KachelDlg;

    // Controls (names of the form).
    QGroupBox* GB_Layer;
    std::array<QCheckBox*, 7> LayerBoxes{};    // CB_K1, CB_B1, CB_K2, CB_B2, CB_I1, CB_I2, CB_U
    // P_K1 .. P_U, P_LS1, P_LS2, P_BP, in the order of the print colours.
    std::array<TColorPanel*, 10> ColorPanels{};
    QToolButton* SB_Einzeln_1;
    QToolButton* SB_Einzeln_2;
    QToolButton* SB_Untereinander;
    QToolButton* SB_Nebeneinander;
    QCheckBox* CB_UntenSpiegeln;
    QGroupBox* GB_Sonderlayer;
    QCheckBox* CB_LS1;
    QCheckBox* CB_LS2;
    QCheckBox* CB_BP;
    QPushButton* B_Options;
    QGroupBox* GB_Optionen;
    QCheckBox* CB_SW;
    QCheckBox* Spiegeln;
    QCheckBox* Passkreuze;
    QCheckBox* Rahmen;
    QCheckBox* CB_Vorlage;
    QCheckBox* CB_Negativ;
    QCheckBox* CB_Gitter;
    QCheckBox* CB_Infozeile;
    QGroupBox* GB_Skalierung;
    QRadioButton* S_1zu1;
    QRadioButton* S_Frei;
    QScrollBar* S_Wert;
    QLabel* L_Scale;
    QGroupBox* GB_Ausrichtung;
    QRadioButton* RB_Hochformat;
    QRadioButton* RB_Querformat;
    QPushButton* B_Zentrieren;
    QPushButton* B_Clipboard;
    QPushButton* KachelBtn;
    QPushButton* KorrekturBtn;
    QPushButton* SetupBtn;
    QPushButton* B_Print;
    QPushButton* CancelBtn;
    QToolButton* SB_Help;
    QWidget* P_Preview;
    QFrame* SH_Shadow;
    QFrame* SH_Blatt;
    pf::ui::PaintBox* PaintBox1;
    pf::ui::PaintBox* PB_HRuler;
    pf::ui::PaintBox* PB_VRuler;

    // Handlers.
    void ScalingClick();
    void S_WertChange();
    void CB_SWClick();
    void LayerBoxClick();
    void ArrangementClick();
    void OrientationClick(bool landscape);
    void ColorPanelMouseDown(int index);
    void B_ZentrierenClick();
    void B_ClipboardClick();
    void KachelBtnClick();
    void KorrekturBtnClick();
    void B_OptionsClick();
    void B_PrintClick();
    void SB_HelpClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Localise();
    void FormShow();
    void FollowPrinterOrientation();
    void LayoutPreview();
    void PaintPreview(pf::Surface& pixels);
    void PaintRuler(pf::Surface& pixels, bool horizontal);
    void ShowRulerMarkers(QPoint paintBoxPos);
    void HideRulerMarkers();
    void DrawRulerMarker(bool horizontal, int at);
    TSideArrangement Arrangement() const;

    pf::IniFile* ini_;
    std::unique_ptr<QPrinter> printer_;
    QButtonGroup* arrangement_;
    bool relayout_ = false;
    bool updating_ = false;  // handlers suppressed
    bool dragging_ = false;
    QPoint dragStart_;
    QPoint marker_;
    bool hMarkerShown_ = false;
    bool vMarkerShown_ = false;
};

}  // namespace plq
