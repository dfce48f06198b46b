#pragma once
// TRasterDlg ("Neues Raster"): one grid pitch in mm, um or mil, between
// 0.001 mm and 10 mm, for a user grid of the grid menu or a grid key 1 to 9.
// Grids are kept as 8-digit tags: the unit (1 mm, 2 um, 3 mil), the six
// digits of the number padded with zeros in front, and the position of the
// digit before which its decimal separator stands (0 for none).
#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace plq {

class TRasterDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 7;

    // Takes the language of G.Language.
    explicit TRasterDlg(QWidget* parent = nullptr);

    // The filter of typed characters: "," and "." become the decimal
    // separator (in `key`); false when the character is refused.
    bool E_RasterKeyPress(QChar& key) const;
    // The number in mm; 0 for a text that is no number.
    double GetGridMM() const;
    // "2.54 mm", "79.375 µm", "0.5 mm" (a leading separator gets a "0").
    QString GetGridText() const;
    int32_t GetGridTag() const;
    // Takes a grid caption such as "2.54 mm (100 mil)".
    void SetGridText(const QString& caption);
    // The checks of OK; true when the dialog may close.
    bool FormCloseQuery();
    void accept() override;

    std::function<void(int topic)> OnHelpRequest;

    QLineEdit* E_Raster;
    QComboBox* CB_Einheit;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The tag of a grid text as GetGridText writes it ("2.54 mm"); the decimal
// separator is "." or `separator`.
int32_t GridTagOf(const QString& gridText, QChar separator);

}  // namespace plq
