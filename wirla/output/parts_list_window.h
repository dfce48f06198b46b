#pragma once
// The parts-list window: the list as formatted text, printed, copied, saved
// as RTF and exported as delimited text through TSListExportDlg.
#include "wirla/elements/parts_list.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QPrinter;
class QTextEdit;

namespace wirla {

class TSListExportDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSListExportDlg(int language, QWidget* parent = nullptr);

    // Fills the preview; set by the list window.
    std::function<void(TSListExportDlg&)> OnRefresh;
    // The file to write; empty is Cancel. Tests replace it.
    std::function<QString()> ChooseFile;

    void SetGrid(const std::vector<TExportRow>& grid);
    const std::vector<TExportRow>& Grid() const { return grid_; }
    QChar Separator() const;
    // Writes the grid; false after a reported failure or Cancel.
    bool Save();

    QRadioButton* RB_Semikolon = nullptr;
    QRadioButton* RB_Tab = nullptr;
    QCheckBox* CB_Feldnamen = nullptr;
    QCheckBox* CB_Leerzeilen = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int language_;
    std::vector<TExportRow> grid_;
};

class TSListForm : public QDialog {
    Q_OBJECT
public:
    explicit TSListForm(int language, QWidget* parent = nullptr);

    // Builds the list anew with the window's options (set by the command).
    std::function<void(TSListForm&)> OnRebuild;
    std::function<QString(bool save)> ChooseRtfFile;

    TPartsListOptions Options() const;
    void ShowList(const TPartsList& list);
    // The list as it stands in the editor (the user may have edited it).
    TPartsList CurrentList() const;
    QStringList Lines() const;
    // Fills the export dialog's grid from the list's text.
    void FillExportPreview(TSListExportDlg& dlg);
    bool SaveRtf(const QString& fileName);
    // Shows a list read from an RTF file; false after a reported failure.
    bool OpenRtf(const QString& fileName);
    void CopyToClipboard();
    void Print();
    // Prints on a printer already set up (Print asks for it first).
    void PrintTo(QPrinter& printer);
    void Export();

    QTextEdit* RichEdit = nullptr;
    QCheckBox* RB_Werte = nullptr;
    QCheckBox* RB_Dateidaten = nullptr;
    QRadioButton* RB_Anzahl = nullptr;
    QRadioButton* RB_Alphabet = nullptr;
    QSpinBox* SE_Oben = nullptr;
    QSpinBox* SE_Links = nullptr;
    QLabel* StatusBar = nullptr;
    TSListExportDlg* ExportDlg = nullptr;
    int PageCount = 0;  // pages named under the title with file data

private:
    void updateStatus();
    int language_;
    int tabStop_ = 40;
};

}  // namespace wirla
