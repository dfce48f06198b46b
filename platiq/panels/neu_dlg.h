#pragma once
// TNeuDlg ("Neue Platine"): the shape and size of a new board: an empty
// working area, or one with a rectangular or a round board outline and a
// margin around it, each at most 500 x 500 mm, and the board's name. The main
// window creates the board with GetWorkArea and lets the dialog add the
// outline.
#include "platiq/model/panel_services.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace plq {

class TPlqSpinEdit;

class TNeuDlg : public QDialog, public TNewBoardDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 6;
    // The largest working area, in board units (500 mm).
    static constexpr int32_t MaxWorkArea = 5000000;

    // Takes the language of G.Language.
    explicit TNeuDlg(QWidget* parent = nullptr);

    // TNewBoardDialog
    bool ShowModal() override;
    QString BoardName() const override;
    void GetWorkArea(int32_t& width, int32_t& height) const override;
    void AddBoardOutline() override;

    // 0 empty working area, 1 rectangular outline, 2 round outline.
    int Page() const { return page_; }
    void SetPage(int page);
    // Recomputes the resulting working area of pages 1 and 2.
    void UpdateResult();
    // The checks of OK; true when the dialog may close.
    bool FormCloseQuery();
    void accept() override;

    bool GlyphsFlipped = false;
    std::function<void(int topic)> OnHelpRequest;

    std::array<QToolButton*, 3> PageButtons{};  // SB_Leer, SB_Rechteck, SB_Rund
    QStackedWidget* Pages;
    TPlqSpinEdit* SE_Leer_X;
    TPlqSpinEdit* SE_Leer_Y;
    TPlqSpinEdit* SE_Rect_X;
    TPlqSpinEdit* SE_Rect_Y;
    TPlqSpinEdit* SE_Rect_Rand;
    TPlqSpinEdit* SE_Rund_DM;
    TPlqSpinEdit* SE_Rund_Rand;
    QLabel* L_Rect_Breite;
    QLabel* L_Rect_Hoehe;
    QLabel* L_Rund_Breite;
    QLabel* L_Rund_Hoehe;
    QLineEdit* E_Name;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowResult(QLabel* label, int32_t value);
    void FlipGlyphs();

    int page_ = 0;
};

}  // namespace plq
