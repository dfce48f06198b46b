#pragma once
// TDruckVorschau: the print preview of schematic pages. The user chooses the
// scale ("1:1" or a percentage), the orientation, a banner of several sheets
// per page with an overlap, where the drawing lies on the paper (by dragging
// it, fitting or centring it) and which pages to print. Every page keeps its
// own settings (TEditor's print fields); the tab strip switches pages. The
// sheets are drawn on one picture: shadow, white sheet, the page through its
// render operation in the printable area, and a dotted red frame around it.
#include "wirla/output/print_layout.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabBar;
class QToolButton;

namespace pf {
class Surface;
namespace ui {
class PaintBox;
}
}  // namespace pf

namespace wirla {

class TEditor;

// The settings a page is printed with: its own, except that a page printed
// on one sheet takes the page's orientation (as the preview sets it for it).
TPrintSettings EffectivePrintSettings(const TEditor& ed);

class TDruckVorschau : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 5800;

    explicit TDruckVorschau(int language, QWidget* parent = nullptr);
    ~TDruckVorschau() override;

    // The pages with their tab captions; `current` is shown first. The
    // pages' settings are loaded into the controls and stored back when the
    // tab changes and by Finish.
    void SetPages(const std::vector<TEditor*>& pages, const QStringList& captions, int current);
    // Stores the shown page's settings (the window closed).
    void Finish();
    int ShownPage() const { return shown_; }

    // The settings of the controls as they are now.
    TPrintSettings CurrentSettings() const;
    void LoadSettings(const TPrintSettings& s, bool pagePortrait);

    QPrinter& Printer() { return *printer_; }
    const TPrinterMetrics& Metrics() const { return metrics_; }
    const TSheetLayout& Layout() const { return layout_; }
    TDrawingBounds Bounds() const { return bounds_; }
    QString DocumentFileName;

    // The printer's metrics and caption, the orientation of a one-sheet
    // layout, and the sheets.
    void RefreshPrinter();
    void ReadPrinterMetrics();
    void LayoutSheets();
    void AdjustSheetCount();
    void Redraw();
    // Selects the pages of E_Auswahl in `selected` (page count entries).
    std::vector<bool> ApplyPageSelection() const;

    // Buttons and choices.
    void B_AnpassenClick();
    void B_ZentrierenClick();
    void B_AllPagesClick();
    void B_AuswahlClick();
    // Prints what "Drucken" names; false when nothing could be printed.
    bool B_PrintClick();
    bool B_SetupClick();

    // Replaced by tests: the page-selection dialog (pages' captions, the
    // selection in and out; false is Cancel), the printer set-up, the PDF
    // file when no printer is installed (empty: Cancel), messages.
    std::function<bool(const QStringList& captions, std::vector<bool>& selected)> ChoosePages;
    std::function<bool(QPrinter&)> RunPrinterSetup;
    std::function<QStringList()> PrinterNames;
    std::function<QString(const QString& suggested)> ChoosePdfFile;
    std::function<void(int topic)> OnHelpRequest;

    // The preview's picture as painted now.
    const QImage& PreviewImage();

    // Controls (names of the form).
    QGroupBox* GroupBox1;
    QRadioButton* RB_1zu1;
    QRadioButton* RB_Frei;
    QSlider* TB_Prozent;
    QSpinBox* SE_Prozent;
    QGroupBox* GroupBox2;
    QRadioButton* RB_Hoch;
    QRadioButton* RB_Quer;
    QGroupBox* GB_Banner;
    QSpinBox* SE_PageX;
    QSpinBox* SE_PageY;
    QLabel* L_Rand;
    QSpinBox* SE_Ueberlappung;
    QCheckBox* cb_Blattanzeigen;
    QGroupBox* GroupBox3;
    QRadioButton* RB_Aktuell;
    QRadioButton* RB_All;
    QRadioButton* RB_Auswahl;
    QLineEdit* E_Auswahl;
    QToolButton* B_Auswahl;
    QPushButton* B_Anpassen;
    QPushButton* B_Zentrieren;
    QPushButton* B_AllPages;
    QPushButton* B_Setup;
    QPushButton* B_Print;
    QPushButton* B_Close;
    QToolButton* SpeedButton1;
    pf::ui::PaintBox* P_Seite;
    QTabBar* Tabs;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString tr3(const char* de, const char* en, const char* fr) const;
    void buildControls();
    void paintSheets(pf::Surface& pixels);
    void tabChanged(int index);
    void orientationClicked();
    void bannerChanged();
    void percentChanged(int value, bool fromSpin);
    void scaleChoiceChanged();
    void printChoiceChanged();
    void applySettings(const TPrintSettings& s);
    int tileAt(QPoint p) const;
    TScale previewScale() const;

    int language_;
    std::unique_ptr<QPrinter> printer_;
    std::vector<TEditor*> pages_;
    int shown_ = -1;
    TPrinterMetrics metrics_;
    TSheetLayout layout_;
    TDrawingBounds bounds_;
    double shiftX_ = 0;
    double shiftY_ = 0;
    bool pagePortrait_ = false;
    bool busy_ = false;       // the pages are being switched
    bool printing_ = false;
    bool dragging_ = false;
    QPoint last_;
};

}  // namespace wirla
