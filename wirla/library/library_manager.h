#pragma once
// TBiboVerwaltenDlg: copies, moves and deletes library files between two
// library folders. Nothing is overwritten; every failure is reported.
#include "wirla/window/settings.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace wirla {

class TBiboVerwaltenDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 5200;
    TBiboVerwaltenDlg(const std::vector<TBiboEintrag>& folders, int language, QWidget* parent = nullptr);

    // Fills a side (0 left, 1 right) from its combo's folder.
    void FillSide(int side);
    // Copies or moves the selected rows of `from` to the other side.
    void Transfer(int from, bool move);
    // Deletes the selected rows of a side after asking.
    void DeleteSelected(int side);
    void UpdateButtons();
    // Selects the rows of a side whose file names are given.
    void SelectFiles(int side, const QStringList& fileNames);
    QStringList FileNames(int side) const;

    QComboBox* CB_Bibo[2] = {};
    QLabel* L_Path[2] = {};
    QTreeWidget* LB_Bibo[2] = {};
    QPushButton* B_Delete[2] = {};
    QPushButton* B_Copy12 = nullptr;
    QPushButton* B_Move12 = nullptr;
    QPushButton* B_Copy21 = nullptr;
    QPushButton* B_Move21 = nullptr;
    QPushButton* B_Close = nullptr;
    // The frame's help button and F1; asks the main window by default.
    std::function<void(int topic)> OnHelpRequest;

private:
    QString tr3(const char* de, const char* en, const char* fr) const;
    QString folderOf(int side) const;
    QStringList selectedPaths(int side) const;
    std::vector<TBiboEintrag> folders_;
    int language_ = 0;
};

}  // namespace wirla
