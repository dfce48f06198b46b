#pragma once
// TLochDlg ("Bohrdaten exportieren"): the options of the Excellon drill file.
// TBohrInfoDlg ("Bohrungen"): the board's drill diameters with their counts,
// which it can copy to the clipboard.
#include "platiq/cam/excellon.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace pf {
class IniFile;
}

namespace plq {

class TLochDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 46;

    // Applies the stored format options of `ini` (may be null).
    explicit TLochDlg(const pf::IniFile* ini, QWidget* parent = nullptr);

    QLabel* Label1;
    QGroupBox* GroupBox3;
    QCheckBox* CB_Bohrungen;
    QCheckBox* CB_Vias;
    QGroupBox* GroupBox2;
    QRadioButton* RB_Best;
    QRadioButton* RB_Kupfer;
    QRadioButton* RB_Kupfer_HPGL;
    QCheckBox* CB_Sortieren;
    QGroupBox* GroupBox1;
    QRadioButton* RB_MM32;
    QRadioButton* RB_MM33;
    QRadioButton* RB_Zoll;
    QCheckBox* CB_LeadingZero;
    QCheckBox* cb_MitKomma;
    QGroupBox* GroupBox4;
    QCheckBox* CB_M71;
    QCheckBox* CB_NoG90;
    QCheckBox* CB_NoComments;
    QPushButton* Button1;
    QPushButton* Button2;

    std::function<void(int topic)> OnHelpRequest;

    TExcellonOptions Options() const;
    void SetOptions(const TExcellonOptions& o);
    void SaveSettings(pf::IniFile& ini) const;
};

class TBohrInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBohrInfoDlg(QWidget* parent = nullptr);

    QCheckBox* CB_Bohrungen;
    QCheckBox* CB_Vias;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* OKBtn;

    // Fills Memo1; set by the owner.
    std::function<void(TBohrInfoDlg&)> OnFill;
    void CB_BohrungenClick();
    void Button1Click();
};

// The main window's fill routine of the drill list.
void FillDrillList(TBohrInfoDlg& dlg);

}  // namespace plq
