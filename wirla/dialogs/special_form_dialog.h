#pragma once
// The special-form dialog: the parameters of the four shapes the special-
// shape tool draws (regular polygon, star, table, sine curve), one page each.
#include "wirla/page/special_shapes.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace wirla {

class TVieleckDlg : public QDialog {
    Q_OBJECT
public:
    explicit TVieleckDlg(QWidget* parent = nullptr);

    // The choices as the special-shape tool reads them.
    TSpecialShapeOptions Options() const;
    void Translate();

    QTabWidget* PageControl;
    QLabel* L_Ecken;
    QSpinBox* SE_Ecken;
    QLabel* L_WinkelOffset;
    QSpinBox* SE_WinkelOffset;
    QRadioButton* RB_VieleckLinie;
    QRadioButton* RB_VieleckPolygon;
    QLabel* L_SternZacken;
    QSpinBox* SE_SternZacken;
    QLabel* L_SternZackenTiefe;
    QSpinBox* SE_SternZackenTiefe;
    QLabel* L_SternWinkelOffset;
    QSpinBox* SE_SternWinkelOffset;
    QRadioButton* RB_SternLinie;
    QRadioButton* RB_SternPolygon;
    QLabel* L_TabSpalten;
    QSpinBox* SE_TabSpalten;
    QLabel* L_TabZeilen;
    QSpinBox* SE_TabZeilen;
    QCheckBox* CB_TabRahmen;
    QCheckBox* CB_TabText;
    QLabel* L_TabTextHoehe;
    QSpinBox* SE_TabTextHoehe;
    QLabel* L_TabProzent;
    QLabel* L_SinusSchwingungen;
    QSpinBox* SE_SinusSchwingungen;
    QPushButton* B_OK;
    QPushButton* B_Abbrechen;

private:
    void tabTextClick();
};

}  // namespace wirla
