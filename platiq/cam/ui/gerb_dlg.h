#pragma once
// TGerberDlg ("Gerber-Export"): the outputs, options and mask offsets of the
// Gerber export, the output folder and the file names; runs the export and
// lists what it wrote. TGerberDateinamenDlg edits the file-name suffixes.
// Both live as long as the main window, so their choices and the result list
// persist between openings.
#include "platiq/cam/gerber_export.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pf {
class IniFile;
}

namespace plq {

class TPlqSpinEdit;
struct TPlqSettings;

class TGerberDateinamenDlg : public QDialog {
    Q_OBJECT
public:
    TGerberDateinamenDlg(pf::IniFile* ini, QWidget* parent = nullptr);

    std::array<QLabel*, GerberOutputCount> Labels{};
    std::array<QLineEdit*, GerberOutputCount> Edits{};
    QPushButton* B_OK;
    QPushButton* B_Cancel;
    QPushButton* B_Default;

    // The suffixes of the edits.
    std::array<QString, GerberOutputCount> Suffixes() const;
    void LoadSuffixes();
    void B_OKClick();
    void B_CancelClick();
    void B_DefaultClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    pf::IniFile* ini_;
};

class TGerberDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 45;

    // `settings` holds the folder settings (last-used folders, EqualDir).
    TGerberDlg(pf::IniFile* ini, TPlqSettings* settings, QWidget* parent = nullptr);

    std::array<QCheckBox*, GerberOutputCount> LayerBoxes{};  // CB_K1 .. CB_SMD2 in table order
    std::array<QLineEdit*, GerberOutputCount> FileEdits{};   // E_K1 .. E_SMD2
    std::array<QLabel*, GerberOutputCount> Swatches{};
    QGroupBox* GroupBox3;
    QGroupBox* GroupBox5;
    QGroupBox* GB_Loetstop;
    QGroupBox* GB_SMD;
    QCheckBox* CB_Spiegeln;
    QCheckBox* CB_Rahmen;
    QCheckBox* CB_BohrungenFreistanzen;
    QCheckBox* CB_BohrungenKoernen;
    QCheckBox* CB_LS_Invertiert;
    QCheckBox* CB_LS_LA;
    QCheckBox* CB_LS_SMD;
    QCheckBox* CB_LS_Sonstige;
    QCheckBox* CB_SMD_Invertiert;
    TPlqSpinEdit* SE_LS_LA;
    TPlqSpinEdit* SE_LS_SMD;
    TPlqSpinEdit* SE_LS_Sonstige;
    TPlqSpinEdit* SE_SMD;
    QLabel* Label1;
    QLabel* L_Dir;
    QLabel* Label6;
    QLabel* Label3;
    QLineEdit* E_Prefix;
    QPushButton* B_Dateinamen;
    QPushButton* SB_ChangeDir;
    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    TGerberDateinamenDlg* DateinamenDlg;

    // Asks for a folder (prompt, start folder); empty when cancelled. Tests
    // answer in place of the desktop's dialog.
    std::function<QString(QWidget*, const QString&, const QString&)> ChooseFolder;
    std::function<void(int topic)> OnHelpRequest;
    // The project file whose name becomes the prefix.
    QString ProjectFileName;

    void FormShow();
    void RefreshNames();
    void B_ChangeDirClick();
    void OKBtnClick();
    void SaveSettings();
    // What the export of the dialog's current choices would be.
    TGerberJob Job() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Localise();
    void AddMemo(const QString& line);

    pf::IniFile* ini_;
    TPlqSettings* settings_;
    TGerberSettings gerber_;
};

}  // namespace plq
