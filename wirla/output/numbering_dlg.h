#pragma once
// The page choice shared by numbering, the parts list, the contact list and
// printing (TAutoNumDlg), and the order and tile of numbering (TAutoNum2Dlg).
#include "wirla/elements/numbering.h"

#include <QDialog>
#include <QIcon>
#include <QStringList>

#include <vector>

class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QLabel;

namespace wirla {

class TAutoNumDlg : public QDialog {
    Q_OBJECT
public:
    // `caption` empty: the numbering command's caption.
    TAutoNumDlg(int language, const QStringList& pages, int current, const QString& caption = {},
                const QIcon& glyph = {}, QWidget* parent = nullptr);

    std::vector<bool> Selected() const;
    void SetSelected(int index, bool on);

    QListWidget* LB_Seiten = nullptr;
    QPushButton* B_All = nullptr;
    QPushButton* B_None = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

class TAutoNum2Dlg : public QDialog {
    Q_OBJECT
public:
    TAutoNum2Dlg(int language, TAutoNumberOrder order, int tileMm, QWidget* parent = nullptr);

    TAutoNumberOrder Order() const;
    int TileMm() const;

    QRadioButton* RB_Keine = nullptr;
    QRadioButton* RB_Spalten = nullptr;
    QRadioButton* RB_Zeilen = nullptr;
    QSpinBox* SE_Raster = nullptr;
    QLabel* L_mm = nullptr;

private:
    void updateTile();
};

// The page choice as a function: the chosen flags, or none on Cancel.
using TChoosePages = std::function<std::optional<std::vector<bool>>(const QString& caption, const QStringList& pages,
                                                                     int current)>;

}  // namespace wirla
