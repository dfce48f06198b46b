#pragma once
// TKorrekturDlg ("Korrekturfaktoren"): the horizontal and vertical factors
// that make up for a printer's scale error. A factor above 1 stretches the
// print along its axis, one below 1 shrinks it. The factors live in the
// dialog for the whole run; OK takes them only when both lie within
// 0.8 ... 1.2, and otherwise keeps the dialog open with a message.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace plq {

class TKorrekturDlg : public QDialog {
    Q_OBJECT
public:
    // Takes the language of G.Language.
    explicit TKorrekturDlg(QWidget* parent = nullptr);

    double FactorX = 1;
    double FactorY = 1;

    void accept() override;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* HKorrektur;
    QLabel* Label3;
    QLineEdit* VKorrektur;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Localise();
};

}  // namespace plq
