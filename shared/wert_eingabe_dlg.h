#pragma once
// TWertEingabeDlg: asks for one number within a range. Both editors use it:
// the board editor through AskValue, the schematic editor by setting the
// range, the caption and the start text itself and reading Value after OK.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace shared {

class TWertEingabeDlg : public QDialog {
    Q_OBJECT
public:
    // `language` 0 German, 1 English, 2 French; `programName` titles the
    // range message ("Platiq" or "Wirla").
    TWertEingabeDlg(int language, const QString& programName, QWidget* parent = nullptr);

    // Sets the bounds, the caption and the start value and shows the dialog
    // modally; returns the modal result.
    int AskValue(const QString& caption, double start, double minimum, double maximum);
    // The same dialog for a text: without range limits any entry is taken
    // (read it from Edit1 after OK).
    int AskText(const QString& caption, const QString& text);

    // The checks of OK: "," becomes "." (also in the edit), the number lands
    // in Value, and a number outside the range (or no number at all) is
    // refused with the range message. True when the dialog may close.
    bool FormCloseQuery();
    void accept() override;

    double Value = 0;
    double MinValue = -1000000;
    double MaxValue = 1000000;
    // Set while the limits are cleared for a text entry.
    bool AnyText = false;

    QLineEdit* Edit1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int language_;
    QString programName_;
};

}  // namespace shared
