#pragma once
// TDRC_Dlg ("DRC"): the design-rule check panel: the rules, the two start
// buttons, the progress bar and the list of errors found. The main window
// docks its Panel1 at the right edge; the form itself is never shown. While
// the panel is docked and shown, the board view asks it to mark the chosen
// errors on the board.
#include "platiq/model/drc_check.h"
#include "platiq/model/panel_services.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace plq {

class TPlqSpinEdit;

class TDRC_Dlg : public QWidget, public TDrcPanel {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 13;

    // Reads the settings of G.SettingsIni and takes the language of G.Language.
    explicit TDRC_Dlg(QWidget* parent = nullptr);
    ~TDRC_Dlg() override;

    // TDrcPanel
    void SetObjektList(TObjektList* list) override { Elements = list; }
    void ClearErrors() override;
    void DrawErrorMarkers(QImage& view) override;
    void UpdateUnits() override;
    void SaveSettings() override;

    void LoadSettings();
    void Translate();
    TDrcRules Rules();
    void SetRules(const TDrcRules& rules);

    // The runs over the whole board view and over its visible window.
    void B_KomplettClick();
    void B_FensterClick();
    // Runs the checks over `area` with the window waiting; Escape stops.
    void RunChecks(const TRect& area);
    void B_SelectAllClick();
    void LB_ErrorsClick();
    void LB_ErrorsDblClick();
    // The error of the focused line, nullptr when there is none.
    const TDrcError* FocusedError() const;
    const std::vector<TDrcError>& Errors() const { return errors_; }
    bool Aborted() const { return aborted_; }

    // Not owned: the current board's list, handed over by the main window.
    TObjektList* Elements = nullptr;
    std::function<void()> OnErrorDblClick;
    // Repaints the board view (markers appear or vanish).
    std::function<void()> OnRepaint;
    // The hide button of the panel.
    std::function<void()> OnHide;
    // The board view's visible size and scroll position in pixels, for the
    // two kinds of run.
    std::function<QSize()> ViewClientSize;

    QWidget* Panel1;
    QToolButton* SB_DRCFenster;
    QLabel* L_Titel;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QCheckBox* CB_KupferAbstand;
    QCheckBox* CB_BohrAbstand;
    QCheckBox* CB_BohrMin;
    QCheckBox* CB_BohrMax;
    QCheckBox* CB_TrackMin;
    QCheckBox* CB_RingMin;
    QCheckBox* CB_BestMin;
    QCheckBox* CB_SilkOnPad;
    QCheckBox* CB_HoleOnSMD;
    QCheckBox* CB_PadOhneLS;
    QCheckBox* CB_LSFremd;
    TPlqSpinEdit* SE_Kupfer;
    TPlqSpinEdit* SE_Bohrungen;
    TPlqSpinEdit* SE_BohrMin;
    TPlqSpinEdit* SE_BohrMax;
    TPlqSpinEdit* SE_TrackMin;
    TPlqSpinEdit* SE_RingMin;
    TPlqSpinEdit* SE_BestMin;
    QPushButton* B_Komplett;
    QPushButton* B_Fenster;
    QPushButton* B_SelectAll;
    QProgressBar* PB_Fortschritt;
    QListWidget* LB_Errors;

private:
    std::array<TPlqSpinEdit*, 7> spinEdits() const;
    void showResult();

    std::vector<TDrcError> errors_;
    bool aborted_ = false;
    bool running_ = false;
};

}  // namespace plq
