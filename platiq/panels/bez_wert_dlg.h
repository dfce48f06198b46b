#pragma once
// TBezWertDlg ("Bauteil"): edits one component: its identifier and value
// labels, their text properties, and the pick-and-place block of the
// identifier label. Every change is written into the elements at once;
// Cancel restores the whole list as it was when the dialog was loaded. With
// several components selected, the controls the user touched (sky blue) can
// be copied to the others; the component can be broken up into a group.
#include "platiq/panels/bez_wert_core.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace plq {

class TPlqSpinEdit;

class TBezWertDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 47;
    // Modal results.
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    static constexpr int ResultBreakUp = 5;

    explicit TBezWertDlg(QWidget* parent = nullptr);

    // Fills the dialog for a component of `list` (0: from the selection);
    // macro mode edits the macro preview's list.
    void LoadComponent(TObjektList& list, int32_t componentId, bool macroMode = false);
    // Writes the label settings of the controls, creating missing labels.
    void StoreTexts();
    bool AlignTexts(bool apply);
    // The settings the controls hold.
    TComponentSettings Settings() const;
    // Marks a control as touched for the copy to other components (several
    // components only).
    void MarkChanged(QWidget* control);
    uint32_t Marks() const { return marks_; }
    void SetExpanded(bool on);
    bool Expanded() const { return expanded_; }

    void OKBtnClick();
    void CancelBtnClick();
    void B_AufloesenClick();
    void ApplyToSelected(bool breakUp);

    TBezWertCore Core;
    // The visible boxes of the last OK; macros dropped as components start
    // with them.
    static inline bool LastIdVisible = true;
    static inline bool LastValueVisible = true;

    // Repaints the view the dialog edits (board view or macro preview).
    std::function<void()> OnRepaint;
    std::function<void(int topic)> OnHelpRequest;

    QLineEdit* E_Bez;
    QComboBox* CB_Layer_Bez;
    QCheckBox* CB_Bez;
    QLineEdit* E_Wert;
    QComboBox* CB_Layer_Wert;
    QCheckBox* CB_Wert;
    TPlqSpinEdit* SE_Texthoehe;
    QComboBox* CB_TextStil;
    QComboBox* CB_TextStaerke;
    QPushButton* B_TexteAusrichten;
    QLineEdit* E_Kommentar;
    QToolButton* SB_Expand;
    QWidget* P_PickPlace;
    QCheckBox* CB_PickPlaceData;
    TPlqSpinEdit* SE_Rotation;
    QLineEdit* E_Package;
    QRadioButton* RB_Kupfer;
    QRadioButton* RB_Best;
    QRadioButton* RB_KupferBest;
    TPlqSpinEdit* SE_X;
    TPlqSpinEdit* SE_Y;
    QPushButton* B_ZeroOffset;
    QPushButton* B_Aufloesen;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLayerList(QComboBox* box);
    void TextChanged(QWidget* sender);
    void EnablePickPlaceControls(bool on);
    void Repaint();
    void MarkerChange(const std::function<void()>& change);

    bool loading_ = false;
    bool expanded_ = false;
    uint32_t marks_ = 0;
    QWidget* lastFocused_ = nullptr;
    std::vector<QWidget*> marked_;
};

}  // namespace plq
