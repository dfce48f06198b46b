#pragma once
// TProjektInfoDlg ("Projektinfo"): title, author, company and a comment of
// the project. The project keeps them (Project.Info, which the project file
// reads and writes); the dialog shows them and takes back what was edited
// only when it is closed with OK.
#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace plq {

class TProjektInfoDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 56;
    static constexpr int MaxLine = 100;
    static constexpr int MaxComment = 1900;

    // Takes the language of G.Language.
    explicit TProjektInfoDlg(QWidget* parent = nullptr);

    // Fills the controls from the project's information.
    void FormShow();
    // Stores the controls into the project's information.
    void StoreInfo() const;
    void accept() override;

    std::function<void(int topic)> OnHelpRequest;

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* E_Titel;
    QLineEdit* E_Autor;
    QLineEdit* E_Firma;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LimitComment();
};

// The command "Projektinfo...": shows the dialog; OK marks the project modified.
// Returns whether it was closed with OK.
bool ShowProjectInfo(QWidget* parent, std::function<void(int topic)> help = {});

}  // namespace plq
