#pragma once
// TRasterHotkeysDlg ("Rasterwerte für Tasten 1..9"): the grids of the keys
// 1 to 9, each changed through the grid dialog. OK copies them to
// G.GridHotkeys; Cancel changes nothing.
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace plq {

class TRasterHotkeysDlg : public QDialog {
    Q_OBJECT
public:
    explicit TRasterHotkeysDlg(QWidget* parent = nullptr);

    // Labels from G.GridHotkeys.
    void FormShow();
    void SB_9Click(int row);
    void OKBtnClick();
    int32_t Tag(int row) const { return tags_[size_t(row)]; }

    // The grid dialog preset with a grid text; the new tag, 0 for Cancel.
    // Tests answer in its place.
    std::function<int32_t(const QString& preset)> AskGrid;

    std::array<QLabel*, 9> Labels{};
    std::array<QPushButton*, 9> Buttons{};
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    std::array<int32_t, 9> tags_{};
};

// The grid dialog shown modally, preset from `preset` when not empty.
int32_t RunGridDialog(QWidget* parent, const QString& preset);

}  // namespace plq
