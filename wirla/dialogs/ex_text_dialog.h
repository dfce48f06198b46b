#pragma once
// The extended text entry: one line of text into which fixed placeholders,
// user variables and text constants are inserted from three menus. The text
// dialogs, the contact dialog and the component dialog open it on one of
// their edits.
#include <QDialog>
#include <QStringList>

#include <functional>

class QGroupBox;
class QLineEdit;
class QMenu;

namespace wirla {

// Where the lists come from and where they are defined; an unset one gives
// empty lists (or a disabled "Definieren..." button).
struct TExTextServices {
    // The text-constant rows as the settings dialog keeps them.
    std::function<QStringList()> TextConstants;
    // The user-variable names, in grid order (without the header row).
    std::function<QStringList()> UserVariables;
    // The settings dialog on its text-constant page (4) or user-variable page
    // (5), sorted first, modally.
    std::function<void(int page)> Define;
};
TExTextServices& ExTextServices();

// The fixed placeholders of the first menu ("-" is the separator).
const QStringList& FixedVariableItems();

class TExTextDlg : public QDialog {
    Q_OBJECT
public:
    explicit TExTextDlg(QWidget* parent = nullptr);

    // Inserts a caption at the caret, replacing the selection, through the
    // clipboard (which keeps it).
    void InsertText(const QString& caption);
    // Fill the menus as opening them does (also for tests).
    void Popup_UserTextPopup();
    void Popup_UserVarPopup();
    void Translate();

    QGroupBox* GB_Text;
    QLineEdit* Edit1;
    QPushButton* B_Variable;
    QPushButton* LMDButton2;
    QPushButton* LMDButton1;
    QPushButton* Button2;
    QPushButton* Button1;
    QMenu* Popup_Variable;
    QMenu* Popup_UserVar;
    QMenu* Popup_UserText;
    QPushButton* B_OK;
    QPushButton* B_Abbrechen;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void dropDown(QPushButton* button, QMenu* menu);
};

// The extended entry on `text` with a selection; false for Cancel.
bool EditTextExtended(QWidget* parent, QString& text, int selStart, int selLength);

}  // namespace wirla
