#pragma once
// TBTList: the component list panel. One row per component of the current
// board, sorted naturally by identifier; choosing a row selects the
// component on the board, the identifier and value cells rename the labels in
// place, a double click asks for the component dialog, and the Export button
// opens the component-data export.
#include "platiq/model/panel_services.h"
#include "platiq/panels/bt_list_core.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace pf {
class IniFile;
}

namespace plq {

class TBT_ExportDlg;

class TBTList : public QWidget, public TComponentListPanel {
    Q_OBJECT
public:
    explicit TBTList(QWidget* parent = nullptr);

    // TComponentListPanel (`Shown` is the panel's visibility in the main window).
    void RebuildList() override;
    QWidget* DockContent() override { return this; }
    void ClearGridSelection() override;
    void SelectComponentRow(int16_t id) override;
    int32_t GetOptBreite() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void LoadSettings(const pf::IniFile& ini);
    void SaveSettings(pf::IniFile& ini);

    // A cell was chosen: selects the component on the board.
    void SG1SelectCell(int row, int column);
    // The edited text of an identifier or value cell.
    void SG1SetEditText(int row, int column, const QString& text);
    void SG1DblClick(int row);
    void CB_NummerClick(int column, bool ticked);
    void UpdateFitState();
    void B_ExportClick();

    const std::vector<TListEintrag>& Entries() const { return entries_; }
    TBT_ExportDlg* ExportDialog() const { return export_; }

    std::function<void()> OnComponentDblClick;
    std::function<void()> OnFitWidth;
    int16_t SelectedComponent = 0;
    uint8_t Busy = 0;

    QToolButton* SB_BreiteAnpassen;
    QTableWidget* SG1;
    QLabel* Label1;
    std::array<QCheckBox*, ColCount> ViewBoxes{};  // by column; number, layer, rotation, package, comment
    QPushButton* B_Export;

private:
    void ReadWidths();
    void ApplyWidths();

    std::vector<TListEintrag> entries_;
    TColWidths widths_ = DefaultColWidths();
    TBT_ExportDlg* export_;
};

}  // namespace plq
