// The extended text entry: one line of text with menus of fixed placeholders,
// user variables and text constants to insert.
#include "wirla/dialogs/ex_text_dialog.h"

#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "wirla/dialogs/property_dialog_parts.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace wirla {

using namespace propdlg;

// Builds a modal one-line editor whose three menus insert placeholder text at the caret, and wraps
// it in one call that edits a caller's string. The fixed menu is filled once in the constructor,
// while the two user menus are refilled from the shared service callbacks just before they drop
// down. A chosen entry goes through InsertText into the edit. EditTextExtended hands text and
// selection to a reused dialog before exec, showEvent restores that selection, and the string is
// written back only on OK.
TExTextServices& ExTextServices()
{
    static TExTextServices services;
    return services;
}

// Built on the first call and returned by reference, so callers share one list. The order here is
// the menu order, and the lone "-" splits the first eight placeholders from the four about parents
// and children.
const QStringList& FixedVariableItems()
{
    static const QStringList items = {
        QStringLiteral("<TIME>"),      QStringLiteral("<DATE>"),        QStringLiteral("<PAGENO>"),
        QStringLiteral("<PAGECOUNT>"), QStringLiteral("<PAGENAME>"),    QStringLiteral("<FILENAME>"),
        QStringLiteral("<VERSION>"),   QStringLiteral("<FILEPATH>"),    QStringLiteral("-"),
        QStringLiteral("<PARENT_ID>"), QStringLiteral("<PARENT_VALUE>"), QStringLiteral("<CHILDNO>"),
        QStringLiteral("<CHILDCHAR>"),
    };
    return items;
}

TExTextDlg::TExTextDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExTextDlg"));
    GB_Text = new QGroupBox(this);
    Edit1 = new QLineEdit(GB_Text);
    Edit1->setMinimumWidth(380);
    Edit1->setAccessibleName(QStringLiteral("Edit1"));
    B_Variable = new QPushButton(GB_Text);
    LMDButton2 = new QPushButton(GB_Text);
    LMDButton1 = new QPushButton(GB_Text);
    Button2 = new QPushButton(GB_Text);
    Button1 = new QPushButton(GB_Text);
    Popup_Variable = new QMenu(this);
    Popup_UserVar = new QMenu(this);
    Popup_UserText = new QMenu(this);

    for (const QString& item : FixedVariableItems()) {
        // The "-" entry must not become an action, otherwise choosing it would insert a dash into
        // the text.
        if (item == QLatin1String("-"))
            Popup_Variable->addSeparator();
        else
            Popup_Variable->addAction(item, this, [this, item] { InsertText(item); });
    }

    auto* g = new QGridLayout(GB_Text);
    g->addWidget(Edit1, 0, 0, 1, 2);
    g->addWidget(B_Variable, 1, 0);
    g->addWidget(LMDButton2, 2, 0);
    g->addWidget(Button2, 2, 1, Qt::AlignLeft);
    g->addWidget(LMDButton1, 3, 0);
    g->addWidget(Button1, 3, 1, Qt::AlignLeft);
    auto* buttons = OkCancelRow(this, B_OK, B_Abbrechen);
    auto* top = new QVBoxLayout(this);
    top->addWidget(GB_Text);
    top->addLayout(buttons);

    connect(B_Variable, &QPushButton::clicked, this, [this] { dropDown(B_Variable, Popup_Variable); });
    // The fill has to run before the drop. When it finds nothing it shows a message and leaves the
    // menu empty, and dropDown then opens nothing.
    connect(LMDButton2, &QPushButton::clicked, this, [this] {
        Popup_UserVarPopup();
        dropDown(LMDButton2, Popup_UserVar);
    });
    connect(LMDButton1, &QPushButton::clicked, this, [this] {
        Popup_UserTextPopup();
        dropDown(LMDButton1, Popup_UserText);
    });
    // Button1 sits beside the text-constant button and asks for page 4; Button2 sits beside the
    // user-variable button and asks for page 5. The callback is looked up at click time, so one
    // assigned after construction still works.
    connect(Button1, &QPushButton::clicked, this, [] {
        if (ExTextServices().Define)
            ExTextServices().Define(4);
    });
    connect(Button2, &QPushButton::clicked, this, [] {
        if (ExTextServices().Define)
            ExTextServices().Define(5);
    });
    InstallDialogHelp(this, 6730);
    // Translate writes to the group box, all the push buttons except OK, and the window title, so
    // it can run only once these widgets exist, B_Abbrechen from OkCancelRow included.
    Translate();
    pf::ui::NameControls(this);
}

void TExTextDlg::Translate()
{
    setWindowTitle(Tr3("Erweiterte Texteingabe", "Extended text edit", "Editer texte étendu"));
    GB_Text->setTitle(Tr3("Text", "Text", "Texte"));
    B_Variable->setText(Tr3("Feste Variable einfügen", "Insert fixed variable...", "Insérer variable fixe..."));
    LMDButton2->setText(
        Tr3("Anwender-Variable einfügen", "Insert user variable...", "Insérer var. personnalisable..."));
    LMDButton1->setText(Tr3("Textkonstante einfügen", "Insert text constant...", "Insérer constante texte..."));
    for (QPushButton* b : {Button1, Button2})
        b->setText(Tr3("Definieren...", "Define...", "Définir..."));
    B_Abbrechen->setText(Tr3("&Abbrechen", "&Cancel", "&Annuler"));
}

// Opens the menu with its top left corner at the button's bottom left; for a button 25 pixels high
// that is the local point (0, 25), mapped to the screen. popup() returns at once, so the chosen
// action runs later from the event loop.
void TExTextDlg::dropDown(QPushButton* button, QMenu* menu)
{
    if (!menu->isEmpty())
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TExTextDlg::InsertText(const QString& caption)
{
    // paste() reads the clipboard, so the caption must be put there first; whatever the user had
    // copied before is replaced.
    QApplication::clipboard()->setText(caption);
    Edit1->paste();
    if (Edit1->isEnabled())
        Edit1->setFocus();
}

void TExTextDlg::Popup_UserTextPopup()
{
    // Starting from an empty menu keeps entries of an earlier opening from appearing twice and
    // drops constants that have since been removed.
    Popup_UserText->clear();
    const QStringList rows = ExTextServices().TextConstants ? ExTextServices().TextConstants() : QStringList();
    // Trimming only decides whether a row is blank. The row is inserted with its own leading and
    // trailing spaces, and from the captured copy, because the local list is gone when the action
    // fires.
    for (const QString& row : rows)
        if (!row.trimmed().isEmpty())
            Popup_UserText->addAction(row, this, [this, row] { InsertText(row); });
    if (Popup_UserText->isEmpty())
        pf::ui::showMessage(this, QStringLiteral("Wirla"),
                            Tr3("Es sind keine Textkonstanten definiert.", "There are no text constants defined.",
                               "Il n´y a aucune constante Texte de définie."));
}

void TExTextDlg::Popup_UserVarPopup()
{
    Popup_UserVar->clear();
    const QStringList names = ExTextServices().UserVariables ? ExTextServices().UserVariables() : QStringList();
    for (const QString& name : names)
        if (!name.trimmed().isEmpty()) {
            // The brackets are added here, not by the service: a name Kunde is shown and inserted
            // as <Kunde>.
            const QString caption = u'<' + name + u'>';
            Popup_UserVar->addAction(caption, this, [this, caption] { InsertText(caption); });
        }
    if (Popup_UserVar->isEmpty())
        pf::ui::showMessage(this, QStringLiteral("Wirla"),
                            Tr3("Es sind keine Anwender-Variablen definiert.", "There are no user variables defined.",
                               "Il n´y a aucune variable de définie."));
}

void TExTextDlg::showEvent(QShowEvent* event)
{
    // Checked at every showing because the dialog is kept between calls and the callback may have
    // been set or cleared meanwhile.
    Button1->setEnabled(bool(ExTextServices().Define));
    Button2->setEnabled(bool(ExTextServices().Define));
    QDialog::showEvent(event);
    if (Edit1->isEnabled())
        Edit1->setFocus();
    // The caller's selection stays as set, not the focus's select-all.
    const int start = property("selStart").toInt(), length = property("selLength").toInt();
    Edit1->setSelection(start, length);
    // Runs once control is back in the event loop, after focus events still pending from the
    // showing, which could otherwise change the selection just set. With this as context the call
    // is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this, start, length] { Edit1->setSelection(start, length); });
}

bool EditTextExtended(QWidget* parent, QString& text, int selStart, int selLength)
{
    // Created once and kept, as the text dialogs are.
    static QPointer<TExTextDlg> dlg;
    // The dialog is keyed on the top-level window, so several edits in one window share it, and a
    // call from another window replaces it. If the old window was destroyed and took the dialog
    // along, the QPointer is null and a new one is made.
    if (!dlg || dlg->parentWidget() != (parent ? parent->window() : nullptr)) {
        delete dlg.data();
        dlg = new TExTextDlg(parent ? parent->window() : nullptr);
    }
    dlg->Edit1->setText(text);
    // Both properties must be set before exec, since showEvent reads them; a dialog shown without
    // them gets 0 and 0, which puts the caret at the start.
    dlg->setProperty("selStart", selStart);
    dlg->setProperty("selLength", selLength);
    dlg->Edit1->setSelection(selStart, selLength);
    if (dlg->exec() != QDialog::Accepted)
        return false;
    text = dlg->Edit1->text();
    return true;
}

}  // namespace wirla
