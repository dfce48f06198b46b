#pragma once
// The two small page dialogs: where to insert a new or copied page, and the
// page order by drag and drop.
#include <QDialog>
#include <QStringList>

class QRadioButton;
class QSpinBox;
class QLabel;
class QListWidget;

namespace wirla {

enum class TInsertPosition { First, Last, Before, After };

// The page index a new page goes to: `pageNumber` is 1-based.
int InsertTargetIndex(TInsertPosition where, int pageNumber, int pageCount);

class TBlattEinfuegenDlg : public QDialog {
    Q_OBJECT
public:
    TBlattEinfuegenDlg(int language, int pageCount, int currentTab, QWidget* parent = nullptr);

    TInsertPosition Position() const;
    int PageNumber() const;

    QRadioButton* RB_Anfang;
    QRadioButton* RB_Ende;
    QRadioButton* RB_Vor;
    QRadioButton* RB_Nach;
    QLabel* L_Blatt;
    QSpinBox* SE_Blatt;

private:
    void updateEnabled();
};

class TBlattSortierenDlg : public QDialog {
    Q_OBJECT
public:
    TBlattSortierenDlg(int language, const QStringList& names, QWidget* parent = nullptr);
    QStringList Names() const;

    QListWidget* LB_Pages;
};

// The exchanges that bring `names` into `order` (both the same names, maybe
// repeated): for each position i, when names[i] differs from order[i], the
// last later page named order[i] is exchanged with page i. Applies them to
// `names` and returns them as (i, j) pairs.
std::vector<std::pair<int, int>> SortExchanges(QStringList& names, const QStringList& order);

}  // namespace wirla
