#pragma once
// TBauteilDlg: the component dialog. It edits identifier, value, the
// visibility and numbering options, the parts-list data, the library
// caption and the contact names and texts of one component, or of several
// selected ones at once (multi-edit: each changed control is marked and only
// marked values go to the others). Its "Editor..." button opens the symbol
// editor on the component. The page's component command reaches it through
// the element-dialog registry (RegisterComponentDialog).
#include "wirla/elements/component_values.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;

namespace wirla {

class TBauteil;
class TBauteilEditor;
class TElement;

// Whether the contact list was unfolded last time (for the whole run).
bool& ContactListShown();

class TBauteilDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBauteilDlg(int language, QWidget* parent = nullptr);
    ~TBauteilDlg() override;

    int Language = 0;
    // The component the dialog was filled from (the one clicked).
    TBauteil* Component = nullptr;
    // Its contacts, given by the caller.
    std::vector<TElement*> Contacts;
    bool EditorAccepted = false;
    bool EditorOpened = false;
    bool MultiEdit = false;
    // The component is the library panel's marked symbol.
    bool LibrarySymbol = false;
    // Runs for every child of a parent whose parent flag is cleared; unset:
    // only the children the parent lists are unlinked.
    TDetachChildren DetachChildren;
    // The extended text entry for the "..." buttons and the contact cell
    // editor: the text and its selection; no value is Cancel. Tests and the
    // text dialogs replace the default (a plain input box).
    std::function<std::optional<QString>(const QString& text, int selStart, int selLength)> EditExtendedText;
    // Creates the symbol editor window (tests script it).
    std::function<std::unique_ptr<TBauteilEditor>()> MakeSymbolEditor;
    // What ApplyToComponent returned while the symbol editor was accepted.
    bool EditorIdentifierChanged = false;

    void LoadFromComponent(TBauteil& c);
    // All controls except the value text, and the contact list; true when
    // the identifier text changed.
    bool ApplyToComponent(TBauteil& c);
    // The marked controls only, the value text among them.
    bool ApplyMarkedToComponent(TBauteil& c);
    void ResetChangeMarks();
    bool AnyChangeMarked() const;
    uint32_t ChangeMarks() const;
    void FillContactGrid();
    void StoreContacts();
    // The controls' values (the contact grid included).
    TComponentValues Values() const;
    QString ValueText() const;
    // Unfolds or folds the contact list (the fold button's click).
    void SetContactsUnfolded(bool on);
    bool ContactsUnfolded() const;
    // The three buttons beside the list.
    void CopyContactsToClipboard();
    void EditContactCell();
    // "Editor...": the symbol editor on the component; the dialog closes at
    // once with OK when the editor was accepted, else with Cancel.
    void OpenEditor();

    QGroupBox* GB_Bezeichner = nullptr;
    QLineEdit* E_Bezeichner = nullptr;
    QToolButton* B_ExTextBez = nullptr;
    QCheckBox* RB_BezSichtbar = nullptr;
    QCheckBox* RB_AutoNum = nullptr;
    QGroupBox* GB_Wert = nullptr;
    QLineEdit* E_Wert = nullptr;
    QToolButton* B_ExTextWert = nullptr;
    QCheckBox* RB_WertSichtbar = nullptr;
    QCheckBox* RB_Nachfragen = nullptr;
    QGroupBox* GB_Optionen = nullptr;
    QCheckBox* CB_AcceptChilds = nullptr;
    QCheckBox* CB_Slist = nullptr;
    QLabel* L_SLText = nullptr;
    QLineEdit* E_SLText = nullptr;
    QLabel* L_Beschreibung = nullptr;
    QLineEdit* E_Beschreibung = nullptr;
    QWidget* P_Kontakte = nullptr;
    QTableWidget* SG_Kontakte = nullptr;
    QPushButton* B_Kontakte = nullptr;
    QPushButton* B_Clipboard = nullptr;
    QPushButton* B_KontaktEdit = nullptr;
    QPushButton* B_Editor = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString tr3(const char* de, const char* en, const char* fr) const;
    void markChanged(QWidget* control);
    void editWithExtendedText(QLineEdit* edit);
    std::vector<std::pair<QWidget*, uint32_t>> markable_;
    bool loading_ = false;
};

// Registers the component dialog for the page's component command.
void RegisterComponentDialog();

}  // namespace wirla
