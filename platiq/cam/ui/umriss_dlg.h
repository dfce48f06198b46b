#pragma once
// TUmrissDlg ("Isolationsfräsen"): the options of the isolation-milling export
// and the jobs it will write, in an order the user changes by dragging. Lives
// as long as the main window; part of its choices persist in the settings.
#include "platiq/cam/hpgl_program.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace pf {
class IniFile;
}

namespace plq {

class TPlqSpinEdit;

// One reference-hole mark around the board sketch: a click switches it.
class TPassImage : public QLabel {
    Q_OBJECT
public:
    TPassImage(int index, QWidget* parent);
    int Tag = 0;
    std::function<void(TPassImage&)> OnMouseDown;
    void SetTag(int tag);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Draw(bool hover);
    bool hover_ = false;
};

class TUmrissDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 32;

    explicit TUmrissDlg(const pf::IniFile* ini, QWidget* parent = nullptr);

    QGroupBox* GB_Isolation;
    QLabel* Label1;
    TPlqSpinEdit* SE_Breite;
    QLabel* SH_K1;
    QLabel* SH_K2;
    QCheckBox* CB_K1;
    QCheckBox* CB_K2;
    QComboBox* CB_Spiegeln_K1;
    QComboBox* CB_Spiegeln_K2;
    QCheckBox* CB_Koernen_K1;
    QCheckBox* CB_Koernen_K2;
    QGroupBox* GB_Spuren;
    QLabel* L_Anzahl;
    QSpinBox* SE_Anzahl;
    QLabel* L_Abstand;
    QSpinBox* SE_Overlap;
    QLabel* L_Prozent;
    QGroupBox* GB_Bohrungen;
    QComboBox* CB_Bohrungen;
    QRadioButton* RB_Bohrungen_CI;
    QLabel* Label2;
    TPlqSpinEdit* SE_CI_Breite;
    QRadioButton* RB_Bohrungen_Equal;
    QRadioButton* RB_Bohrungen_Separat;
    QLabel* P_KeineBohrungen;
    QGroupBox* GB_Kontur;
    QComboBox* CB_Platinenkontur;
    QLabel* L_Platinenkontur;
    QLabel* SH_Platinenkontur;
    QLabel* P_KeinePlatinenkontur;
    QGroupBox* GB_Passbohrungen;
    std::array<TPassImage*, 8> IM_Passbohrung{};
    QLabel* L_Passbohrungen;
    QLabel* L_Anzahl_Passbohrungen;
    QLabel* L_PassAbstand;
    TPlqSpinEdit* SE_Passbohrungen_Abstand;
    QGroupBox* GB_Texte;
    QLabel* L_Normal;
    QRadioButton* RB_Text_Outline_Normal;
    QRadioButton* RB_Text_Singleline_Normal;
    QLabel* L_Markiert;
    QRadioButton* RB_Text_Outline_Markiert;
    QRadioButton* RB_Text_Singleline_Markiert;
    QGroupBox* GB_Optionen;
    QCheckBox* CB_NurMarkierte;
    QCheckBox* CB_Bohrungen_Vorschub;
    QLabel* L_Skalierung;
    QComboBox* CB_Skalierung;
    QLabel* L_Sortiere;
    QTreeWidget* LB_Jobs;
    QCheckBox* CB_JobListe;
    QCheckBox* CB_GetrennteDateien;
    QCheckBox* CB_PassbohrungenAlsNullpunkt;
    QPushButton* Button1;
    QPushButton* Button2;

    std::function<void(int topic)> OnHelpRequest;

    void UpdateUnits();
    void UpdateOptions();
    void BuildJobList();
    void UpdateZeroPointOption();
    // The entries of LB_Jobs in their order.
    QStringList Jobs() const;
    // What dragging an entry onto another's place does.
    void MoveJob(int from, int to);
    // The options of the controls (what a disabled control offers is off).
    TMillingOptions Options() const;
    void SaveSettings(pf::IniFile& ini) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Translate();
    void PaintSwatches();
    TMillingAvailability availability_;
    QPoint dragFrom_;
};

}  // namespace plq
