#pragma once
// TBT_ExportDlg ("Bauteildaten-Export"): writes the components of the board
// as delimited text for assembly and pick-and-place machines. The columns,
// their order, the delimiter, the coordinate format, the side texts, the
// rotation prefix and the filters are chosen here; the preview shows the data
// lines exactly as they are written. The lines and the file come from
// bt_export_core.h.
#include "platiq/editor/file_chooser.h"
#include "platiq/panels/bt_export_core.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace pf {
class IniFile;
}

namespace plq {

class TBT_ExportDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 61;

    explicit TBT_ExportDlg(QWidget* parent = nullptr);

    // The component list's entries; read, never kept beyond the showing.
    void SetEntries(const std::vector<TListEintrag>* entries);
    // The options the controls hold.
    TExportOptions Options() const;
    void SetOptions(const TExportOptions& o);
    void RefreshPreview();
    // The file of the current controls; `now` is the time written.
    QString FileText(const QDateTime& now) const;
    // Asks for the file and writes it; false when nothing was written.
    bool B_ExportierenClick();
    void LoadSettings(const pf::IniFile& ini);
    void SaveSettings(pf::IniFile& ini) const;

    // Where the components are measured (default: the current board).
    std::function<TExportPlacement()> Placement = [] { return CurrentBoardPlacement(); };
    // The project's path, for the proposed file name and the first line.
    std::function<QString()> BoardFileName;
    std::function<void(int topic)> OnHelpRequest;
    void SetFileChooser(TFileChooser* chooser) { chooser_ = chooser; }

    std::array<QCheckBox*, 9> Columns{};  // by code 1..8
    QListWidget* LB1;
    QRadioButton* RB_Komma;
    QRadioButton* RB_Semikolon;
    QRadioButton* RB_Tab;
    QComboBox* CB_Einheit;
    QSpinBox* SE_NK;
    QCheckBox* CB_NullenEntfernen;
    QLineEdit* E_LayerTop;
    QLineEdit* E_LayerBottom;
    QPushButton* B_LayerDefault;
    QCheckBox* CB_RPrefix;
    QCheckBox* CB_SMD;
    QCheckBox* CB_TH;
    QCheckBox* CB_Top;
    QCheckBox* CB_Bottom;
    QCheckBox* CB_PickPlaceData;
    QPlainTextEdit* Memo1;
    QPushButton* B_Exportieren;
    QPushButton* B_Schliessen;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ColumnTicked(int code, bool ticked);
    void SetTabStops(const QStringList& lines);

    const std::vector<TListEintrag>* entries_ = nullptr;
    QChar delimiter_ = u',';
    bool loading_ = false;
    TDialogFileChooser dialogChooser_;
    TFileChooser* chooser_ = &dialogChooser_;
};

}  // namespace plq
