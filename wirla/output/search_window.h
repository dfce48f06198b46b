#pragma once
// The component search window: finds components by parts of identifier and
// value, jumps to a hit on a double click and edits a hit's value in place.
// It stays open beside the main window.
#include "wirla/elements/component_search.h"

#include <QAction>
#include <QDialog>
#include <QKeySequence>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace wirla {

class TF_Suchen : public QDialog {
    Q_OBJECT
public:
    explicit TF_Suchen(int language, QWidget* parent = nullptr);
    ~TF_Suchen() override;

    // Set by the main window each time it opens the window.
    std::function<std::vector<TFoundRow>(TF_Suchen&)> OnSearch;
    std::function<void(TF_Suchen&, const TFoundRow&)> OnShowFound;
    std::function<void(TF_Suchen&, const TFoundRow&)> OnValueEdited;

    void Search();
    void SetRows(const std::vector<TFoundRow>& rows);
    const std::vector<TFoundRow>& Rows() const { return rows_; }
    int SelectedRow() const;
    void SelectRow(int row);
    // Opens the in-place edit over the value of the selected row.
    void StartValueEdit();
    // Writes the edit's text into the row and reports it.
    void FinishValueEdit();
    // Esc: the row's value back into the edit, the edit hidden.
    void CancelValueEdit();
    void ShowSelected();

    QLineEdit* E_Bez = nullptr;
    QLineEdit* E_Wert = nullptr;
    QCheckBox* CB_All = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTreeWidget* LB_Found = nullptr;
    QLineEdit* Edit = nullptr;
    QLabel* StatusBar = nullptr;
    QTimer* Timer1 = nullptr;
    int EditedRow = -1;
    // The main window's "Löschen" item: its short-cut (Del) is lifted while
    // this window is active, so that Del edits the search fields.
    QPointer<QAction> DeleteMenuItem;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool event(QEvent* e) override;

private:
    void restoreDeleteShortcut();
    QKeySequence liftedShortcut_;
    bool shortcutLifted_ = false;
    void placeEdit();
    int language_;
    std::vector<TFoundRow> rows_;
    bool editing_ = false;
};

}  // namespace wirla
