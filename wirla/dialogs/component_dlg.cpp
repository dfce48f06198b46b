// The component dialog (TBauteilDlg): identifier, value, options, parts-list
// data and contacts of one or several components, and its registration.
#include "wirla/dialogs/component_dlg.h"

#include "wirla/page/code_page_check.h"
#include "wirla/dialogs/change_marks.h"
#include "wirla/page/editor.h"
#include "wirla/page/element_dialogs.h"
#include "wirla/dialogs/ex_text_dialog.h"
#include "wirla/dialogs/symbol_editor.h"

#include "platform/language.h"
#include "platform/scoped_value.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/families.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace wirla {

namespace {

// The change mark of a multi-edit, as a style sheet: this dialog's edits and
// boxes take their face from their style.
const QString kMarkedStyle = QStringLiteral("background-color: %1;").arg(kChangeMarkColour.name());
// Longest identifier the edit takes. LoadFromComponent cuts the stored text to the same length, so
// a 230-character identifier shows its first 200 characters.
constexpr int kIdentifierEditLimit = 200;
const char* const kTagProperty = "tag";

// The identifier and value groups: the edit with its "..." button, below it two boxes.
void textGroup(QGroupBox* box, QLineEdit* edit, QToolButton* dots, QCheckBox* left, QCheckBox* right)
{
    // Three columns: the edit spans 0 and 1 with the dots button in 2, and the right box spans 1
    // and 2 below. The layout reparents the widgets to the box, so they may be created with the
    // dialog as parent.
    auto* g = new QGridLayout(box);
    g->addWidget(edit, 0, 0, 1, 2);
    g->addWidget(dots, 0, 2);
    g->addWidget(left, 1, 0);
    g->addWidget(right, 1, 1, 1, 2);
}

}  // namespace

// Returns a reference so that the fold button can assign through it. Only that button's click
// writes it in this dialog; folding by code, as for a component without contacts, leaves the
// user's choice as it was.
bool& ContactListShown()
{
    static bool shown = false;
    return shown;
}

// Builds the controls first, then the layouts, the mark table and the connections, since each
// stage uses pointers set by the one before. Nothing is read from a component here; the dialog
// needs LoadFromComponent before it shows values.
TBauteilDlg::TBauteilDlg(int language, QWidget* parent) : QDialog(parent), Language(language)
{
    setObjectName(QStringLiteral("BauteilDlg"));
    setWindowTitle(tr3("Bauteileigenschaften", "Component properties", "Propriétés composants"));

    auto dots = [this](const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("..."));
        return b;
    };
    auto check = [this](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto edit = [this](const char* name, int limit) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(limit);
        return e;
    };
    // Without autoDefault off, a focused push button would take over the Enter key. This way Enter
    // in any field still reaches OKBtn, the default button.
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };

    GB_Bezeichner = new QGroupBox(tr3("Bezeichner", "Identifier", "Identificateur"), this);
    E_Bezeichner = edit("E_Bezeichner", kIdentifierEditLimit);
    B_ExTextBez = dots("B_ExTextBez");
    RB_BezSichtbar = check("RB_BezSichtbar", tr3("sichtbar", "V&isible", "V&isible"));
    RB_AutoNum = check("RB_AutoNum", tr3("automatisch Nummerieren", "Automatic &numbering", "Numérotation automatique"));
    textGroup(GB_Bezeichner, E_Bezeichner, B_ExTextBez, RB_BezSichtbar, RB_AutoNum);
    GB_Wert = new QGroupBox(tr3("Wert", "Type/Value", "Type/Valeur"), this);
    E_Wert = edit("E_Wert", kComponentTextLimit);
    B_ExTextWert = dots("B_ExTextWert");
    RB_WertSichtbar = check("RB_WertSichtbar", tr3("sichtbar", "&Visible", "&Visible"));
    RB_Nachfragen = check("RB_Nachfragen",
                          tr3("beim Reinziehen nachfragen", "&Request type/value", "&Rechercher type/valeur"));
    textGroup(GB_Wert, E_Wert, B_ExTextWert, RB_WertSichtbar, RB_Nachfragen);
    GB_Optionen = new QGroupBox(tr3("Optionen", "Options", "Options"), this);
    CB_AcceptChilds = check("CB_AcceptChilds",
                            tr3("Parent (akzeptiere Childs)", "Parent (accept childs)", "Parent (accept enfants)"));
    CB_Slist = check("CB_Slist", tr3("Bauteil in Stückliste aufnehmen", "&Add to components list",
                                     "&Ajouter à la liste de composants"));
    L_SLText = new QLabel(tr3("Zusatztext für Stückliste:", "Additional text for component list:",
                              "Texte additionnel liste composants:"),
                          this);
    E_SLText = edit("E_SLText", kComponentTextLimit);
    L_SLText->setBuddy(E_SLText);
    L_Beschreibung = new QLabel(
        tr3("Unterschrift in der Bibliothek:", "Description for library:", "Description pour librairie:"), this);
    E_Beschreibung = edit("E_Beschreibung", kComponentTextLimit);
    L_Beschreibung->setBuddy(E_Beschreibung);
    {
        auto* v = new QVBoxLayout(GB_Optionen);
        v->addWidget(CB_AcceptChilds);
        v->addWidget(CB_Slist);
        v->addWidget(L_SLText);
        v->addWidget(E_SLText);
        v->addWidget(L_Beschreibung);
        v->addWidget(E_Beschreibung);
    }

    OKBtn = button("OKBtn", tr3("&OK", "&OK", "&OK"));
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", tr3("&Abbrechen", "&Cancel", "&Annuler"));
    B_Editor = button("B_Editor", tr3("&Editor...", "&Editor...", "Editeur..."));
    B_Kontakte = button("B_Kontakte", tr3("Kontakte", "Contacts", "Contacts"));

    P_Kontakte = new QWidget(this);
    P_Kontakte->setObjectName(QStringLiteral("P_Kontakte"));
    SG_Kontakte = new QTableWidget(0, 2, P_Kontakte);
    SG_Kontakte->setObjectName(QStringLiteral("SG_Kontakte"));
    SG_Kontakte->setAccessibleName(tr3("Kontakte", "Contacts", "Contacts"));
    SG_Kontakte->setHorizontalHeaderLabels({tr3("Name", "Name", "Nom"), tr3("Text", "Text", "Texte")});
    SG_Kontakte->verticalHeader()->hide();
    SG_Kontakte->horizontalHeader()->setStretchLastSection(true);
    SG_Kontakte->setMinimumWidth(260);
    B_Clipboard = new QPushButton(tr3("Zwischenablage", "Clipboard", "Presse-papiers"), P_Kontakte);
    B_Clipboard->setObjectName(QStringLiteral("B_Clipboard"));
    B_Clipboard->setAutoDefault(false);
    B_KontaktEdit = new QPushButton(tr3("Edit...", "Edit...", "Editer..."), P_Kontakte);
    B_KontaktEdit->setObjectName(QStringLiteral("B_KontaktEdit"));
    B_KontaktEdit->setAutoDefault(false);
    {
        auto* v = new QVBoxLayout(P_Kontakte);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(SG_Kontakte, 1);
        auto* h = new QHBoxLayout;
        h->addWidget(B_Clipboard);
        h->addWidget(B_KontaktEdit);
        v->addLayout(h);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(GB_Bezeichner);
    left->addWidget(GB_Wert);
    left->addWidget(GB_Optionen);
    left->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addSpacing(12);
    buttons->addWidget(B_Editor);
    buttons->addStretch(1);
    buttons->addWidget(B_Kontakte);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons);
    main->addWidget(P_Kontakte, 1);
    // Ties the window to the layout's size hint, so hiding or showing P_Kontakte makes the dialog
    // shrink or grow by itself.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Pairs each control that can be marked with its bit. Marking, resetting and ChangeMarks all
    // run over this one table, so a new field needs an entry here to take part in a multi-edit.
    markable_ = {{E_Bezeichner, MarkIdentifier},       {RB_BezSichtbar, MarkIdentifierVisible},
                 {RB_AutoNum, MarkAutoNumbering},      {E_Wert, MarkValue},
                 {RB_WertSichtbar, MarkValueVisible},  {RB_Nachfragen, MarkAskOnDrop},
                 {CB_AcceptChilds, MarkAcceptChildren}, {CB_Slist, MarkPartsList},
                 {E_SLText, MarkPartsListText},        {E_Beschreibung, MarkCaption}};
    // textEdited and clicked come only from the user; setText and setChecked do not raise them.
    // Code that changes a field on the user's behalf therefore has to call markChanged itself, as
    // editWithExtendedText does.
    for (auto [w, mark] : markable_) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textEdited, this, [this, e] { markChanged(e); });
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            connect(c, &QCheckBox::clicked, this, [this, c] { markChanged(c); });
    }

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_Editor, &QPushButton::clicked, this, [this] { OpenEditor(); });
    // The click is the one place where the fold state is remembered for later dialogs; showEvent
    // reads it back.
    connect(B_Kontakte, &QPushButton::clicked, this, [this] {
        SetContactsUnfolded(!ContactsUnfolded());
        ContactListShown() = ContactsUnfolded();
    });
    connect(B_Clipboard, &QPushButton::clicked, this, [this] { CopyContactsToClipboard(); });
    connect(B_KontaktEdit, &QPushButton::clicked, this, [this] { EditContactCell(); });
    connect(B_ExTextBez, &QToolButton::clicked, this, [this] { editWithExtendedText(E_Bezeichner); });
    connect(B_ExTextWert, &QToolButton::clicked, this, [this] { editWithExtendedText(E_Wert); });

    // The entry function edits its text in place, so it works on a copy. A false result becomes
    // nullopt, which callers treat as Cancel and which keeps it apart from a text the user
    // emptied.
    EditExtendedText = [this](const QString& text, int start, int length) -> std::optional<QString> {
        QString s = text;
        return EditTextExtended(this, s, start, length) ? std::optional<QString>(s) : std::nullopt;
    };
    MakeSymbolEditor = [this] { return std::make_unique<TBauteilEditor>(Language); };
    pf::ui::InstallHelpButton(this, [this] {
        pf::ui::ShowHelpPage(this, QStringLiteral("Wirla"), QStringLiteral("4200"), Language);
    });
    SetContactsUnfolded(false);
    GuardDocumentText(*this, Language, {E_Bezeichner, E_Wert, E_SLText, E_Beschreibung});
    pf::ui::NameControls(this);
}

TBauteilDlg::~TBauteilDlg() = default;

QString TBauteilDlg::tr3(const char* de, const char* en, const char* fr) const
{
    return pf::Tr3(Language, de, en, fr);
}

// Does nothing when a single component is edited, because then OK writes every control and no mark
// is needed. The loading_ test keeps filling the controls from counting as a change.
void TBauteilDlg::markChanged(QWidget* control)
{
    if (!MultiEdit || loading_)
        return;
    control->setProperty(kTagProperty, 1);
    control->setStyleSheet(kMarkedStyle);
}

// Takes off tag and colour together. The tag is what ChangeMarks reads and the colour is what the
// user sees, so they must not get out of step.
void TBauteilDlg::ResetChangeMarks()
{
    for (auto [w, mark] : markable_) {
        w->setProperty(kTagProperty, 0);
        w->setStyleSheet(QString());
    }
}

// Collects the marks from the widgets' tags; no separate mask is kept. With the identifier and the
// value edited, the result is MarkIdentifier | MarkValue.
uint32_t TBauteilDlg::ChangeMarks() const
{
    uint32_t marks = 0;
    for (auto [w, mark] : markable_)
        if (w->property(kTagProperty).toInt() == 1)
            marks |= mark;
    return marks;
}

bool TBauteilDlg::AnyChangeMarked() const { return ChangeMarks() != 0; }

// Contacts must be set before this call, because the values are read with that list. The component
// is kept as a plain pointer for FillContactGrid, ApplyToComponent and OpenEditor, so it has to
// outlive their use.
void TBauteilDlg::LoadFromComponent(TBauteil& c)
{
    // Holds until the method returns, so it covers the grid as well as the fields.
    const pf::ScopedValue loading(loading_, true);
    Component = &c;
    const TComponentValues v = LoadComponentValues(c, Contacts);
    E_Bezeichner->setText(v.Identifier.left(kIdentifierEditLimit));
    RB_BezSichtbar->setChecked(v.ShowIdentifier);
    RB_AutoNum->setChecked(v.AutoNumbering);
    E_Wert->setText(v.Value);
    RB_WertSichtbar->setChecked(v.ShowValue);
    RB_Nachfragen->setChecked(v.AskOnDrop);
    CB_AcceptChilds->setChecked(v.AcceptChildren);
    CB_Slist->setChecked(v.InPartsList);
    E_SLText->setText(v.PartsListText);
    E_Beschreibung->setText(v.Caption);
    FillContactGrid();
}

// Reads the values afresh, so it can run on its own once Component is set; it dereferences that
// pointer without a test. The table owns the items and deletes the ones that setItem replaces.
void TBauteilDlg::FillContactGrid()
{
    const TComponentValues v = LoadComponentValues(*Component, Contacts);
    SG_Kontakte->setRowCount(int(v.Contacts.size()));
    for (int i = 0; i < int(v.Contacts.size()); ++i) {
        SG_Kontakte->setItem(i, 0, new QTableWidgetItem(v.Contacts[size_t(i)].first));
        SG_Kontakte->setItem(i, 1, new QTableWidgetItem(v.Contacts[size_t(i)].second));
    }
    // Without contacts there is nothing to unfold: grid and fold button are disabled and the list
    // is folded. The remembered state stays, so the next component with contacts can open unfolded
    // again.
    const bool any = !v.Contacts.empty();
    SG_Kontakte->setEnabled(any);
    B_Kontakte->setEnabled(any);
    if (!any)
        SetContactsUnfolded(false);
}

// A snapshot of what the controls show now, whether marked or not. The apply methods decide which
// parts of it reach a component.
TComponentValues TBauteilDlg::Values() const
{
    TComponentValues v;
    v.Identifier = E_Bezeichner->text();
    v.ShowIdentifier = RB_BezSichtbar->isChecked();
    v.AutoNumbering = RB_AutoNum->isChecked();
    v.Value = E_Wert->text();
    v.ShowValue = RB_WertSichtbar->isChecked();
    v.AskOnDrop = RB_Nachfragen->isChecked();
    v.AcceptChildren = CB_AcceptChilds->isChecked();
    v.InPartsList = CB_Slist->isChecked();
    v.PartsListText = E_SLText->text();
    v.Caption = E_Beschreibung->text();
    // One pair for each grid row, in row order, so the position of a contact is kept. A cell
    // without an item counts as empty text, and its row is still added.
    for (int i = 0; i < SG_Kontakte->rowCount(); ++i) {
        auto cell = [this, i](int col) {
            const QTableWidgetItem* it = SG_Kontakte->item(i, col);
            return it ? it->text() : QString();
        };
        v.Contacts.emplace_back(cell(0), cell(1));
    }
    return v;
}

// Offered separately because ApplyToComponent leaves the value text out; TComponentDialog::Apply
// writes it afterwards through SetValueText.
QString TBauteilDlg::ValueText() const { return E_Wert->text(); }

void TBauteilDlg::StoreContacts() { StoreContactRows(Values().Contacts, Contacts); }

// The contact list goes along only when c is the very object the dialog was loaded from, compared
// by address. The grid rows describe that component's contacts, so any other component is given an
// empty list.
bool TBauteilDlg::ApplyToComponent(TBauteil& c)
{
    return ApplyComponentValues(Values(), c, &c == Component ? Contacts : std::vector<TElement*>{}, DetachChildren);
}

// Passes all values together with the mask, which selects the ones to write. Contacts have no mark
// and are not passed as elements, unlike in ApplyToComponent.
bool TBauteilDlg::ApplyMarkedToComponent(TBauteil& c)
{
    return ApplyMarkedComponentValues(Values(), ChangeMarks(), c, DetachChildren);
}

// The layout direction moves the icon to the other side of the caption: unfolded, a left arrow
// stands before the text; folded, a right arrow stands after it. It leaves ContactListShown alone.
void TBauteilDlg::SetContactsUnfolded(bool on)
{
    P_Kontakte->setVisible(on);
    B_Kontakte->setIcon(style()->standardIcon(on ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight));
    B_Kontakte->setLayoutDirection(on ? Qt::LeftToRight : Qt::RightToLeft);
}

// Asks isHidden rather than isVisible, because a child of a dialog that is not on screen yet is
// never visible, even when it is set to be shown.
bool TBauteilDlg::ContactsUnfolded() const { return !P_Kontakte->isHidden(); }

// Applies the remembered fold state on showing, when the grid has been filled. If the list was
// last unfolded, a component with 3 contacts opens unfolded and one with 0 opens folded. The focus
// goes to the value field.
void TBauteilDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetContactsUnfolded(ContactListShown() && SG_Kontakte->rowCount() > 0);
    E_Wert->setFocus();
}

// Takes the rows from the grid, so cell edits not yet stored in the component are copied too.
void TBauteilDlg::CopyContactsToClipboard()
{
    QApplication::clipboard()->setText(ContactRowsText(Values().Contacts));
    pf::ui::showMessage(this, QStringLiteral("Wirla"),
                        tr3("Die Kontaktdaten wurden in die Zwischenablage kopiert",
                            "The contact data is now in the clipboard",
                            "Les données du contact sont maintenant dans le presse-papiers"),
                        pf::ui::MsgIcon::Information);
}

// With no current cell the row is -1 and nothing happens. The text entry starts at position 0 with
// no selection.
void TBauteilDlg::EditContactCell()
{
    const int row = SG_Kontakte->currentRow(), col = std::max(0, SG_Kontakte->currentColumn());
    if (row < 0 || !EditExtendedText)
        return;
    // A cell may have no item, and the new text needs one to be set on. If the entry is then
    // cancelled, an empty item remains, which Values reads just like a missing one.
    QTableWidgetItem* it = SG_Kontakte->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        SG_Kontakte->setItem(row, col, it);
    }
    if (const auto s = EditExtendedText(it->text(), 0, 0))
        it->setText(*s);
}

// Runs the extended entry on one of the two edits and behaves like typing: a changed text is
// marked in a multi-edit, a cancelled or unchanged one is not.
void TBauteilDlg::editWithExtendedText(QLineEdit* edit)
{
    if (!EditExtendedText)
        return;
    // Hands over the selection, or the cursor with length 0. For "R12" with "12" selected that is
    // start 1, length 2; with only the cursor at the end it is start 3, length 0.
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int length = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
    const auto s = EditExtendedText(edit->text(), start, length);
    if (!s || *s == edit->text())
        return;
    // The entry does not know the field's limit, so the text is cut here. setText raises no
    // textEdited, hence the explicit mark below.
    edit->setText(s->left(edit->maxLength()));
    markChanged(edit);
}

// Control passes from this dialog to the symbol editor and does not come back to the user here. On
// acceptance the component is already written when the dialog closes, and EditorAccepted tells the
// adapter not to apply the controls again.
void TBauteilDlg::OpenEditor()
{
    if (!Component || !MakeSymbolEditor)
        return;
    EditorOpened = true;
    // The editor's window paints and invalidates through the program-wide
    // canvas of the shown page; the page behind this dialog gets it back.
    const pf::ScopedRestore canvas(G.ElementCanvas);
    // Both restores are declared outside the block that owns the editor, so they run after its
    // window is destroyed and have the last word on these globals.
    const pf::ScopedRestore invalidate(G.InvalidateEditor);
    bool ok = false;
    {
        std::unique_ptr<TBauteilEditor> editor = MakeSymbolEditor();
        editor->LoadComponent(*Component, LibrarySymbol);
        // Stays set while the editor runs and while its result is stored or undone, and is put
        // back before the editor is destroyed.
        const pf::ScopedValue context(G.InsertContext, uint8_t(2));
        {
            // Narrower than the context above: it covers the editor's run and ApplyToComponent,
            // and the former setting is back before StoreComponent or RestoreComponent.
            const pf::ScopedValue names(G.ShowContactNames, uint8_t(1));
            ok = editor->Execute();
            // The dialog's own values are written first and the editor's symbol after them. The
            // result is kept because the identifier is compared here, and a later comparison would
            // find the texts equal.
            if (ok)
                EditorIdentifierChanged = ApplyToComponent(*Component);
        }
        // Acceptance stores the edited symbol; cancelling has the editor put the component back.
        if (ok)
            editor->StoreComponent(*Component);
        else
            editor->RestoreComponent(*Component);
        EditorAccepted = ok;
    }
    // Ends the dialog's exec with the editor's outcome, so the caller of Execute sees an accepted
    // dialog although OKBtn was not clicked.
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

// ------------------------------------------------------------ registration

namespace {

// The component dialog behind the page's component command.
class TComponentDialog : public TElementDialog {
public:
    // Everything that depends on the page is settled here, before Fill. LibrarySymbol in
    // particular must be known by the time OpenEditor hands it to the editor.
    explicit TComponentDialog(TEditor& page)
        : dlg_(std::make_unique<TBauteilDlg>(G.Language, QApplication::activeWindow()))
    {
        dlg_->LibrarySymbol = page.IsLibraryPanel != 0;
        // A parent that stops accepting children lets every one go, on
        // whichever page it lies, each repainted.
        dlg_->DetachChildren = [](TBauteil& parent) { wirla::DetachChildren(parent); };
    }

    // Contacts goes first because loading reads it. The marks are reset last, so a multi-edit
    // starts with no control marked.
    void Fill(TElement& element, bool many) override
    {
        if (element.Kind != kBauteil)
            return;
        auto& c = static_cast<TBauteil&>(element);
        dlg_->Contacts = CollectKontakte(c.Body->Children);
        dlg_->MultiEdit = many;
        dlg_->LoadFromComponent(c);
        dlg_->ResetChangeMarks();
    }

    bool Execute() override { return dlg_->exec() == QDialog::Accepted; }

    // Writes the component the dialog was filled from. identifierChanged_ holds the result of the
    // latest call only, while parentChanged_ stays true once any element has changed its parent
    // flag.
    void Apply(TElement& element) override
    {
        if (element.Kind != kBauteil)
            return;
        auto& c = static_cast<TBauteil&>(element);
        const bool wasParent = c.IsParent;
        // OpenEditor has already applied the controls, so only its result is fetched; applying
        // again would compare the identifier with itself.
        if (dlg_->EditorAccepted) {
            identifierChanged_ = dlg_->EditorIdentifierChanged;
        } else {
            identifierChanged_ = dlg_->ApplyToComponent(c);
        }
        SetValueText(c, dlg_->ValueText());
        parentChanged_ = parentChanged_ || wasParent != c.IsParent;
    }

    // True only if there is something to spread: several components, at least one mark, and no
    // accepted symbol editor, whose outcome belongs to the one component it was opened on.
    bool ChangesForAll() const override { return dlg_->MultiEdit && !dlg_->EditorAccepted && dlg_->AnyChangeMarked(); }

    // For the other selected components. The value text needs no extra step here, as it has its
    // own mark. The parent flag is read before the values are written so that a switch can be
    // noticed.
    void ApplyMarked(TElement& element) override
    {
        if (element.Kind != kBauteil || dlg_->EditorAccepted)
            return;
        auto& c = static_cast<TBauteil&>(element);
        const bool wasParent = c.IsParent;
        identifierChanged_ = dlg_->ApplyMarkedToComponent(c);
        parentChanged_ = parentChanged_ || wasParent != c.IsParent;
    }

    bool IdentifierChanged() const override { return identifierChanged_; }
    bool EditorAccepted() const override { return dlg_->EditorAccepted; }
    // A disabled box keeps its tick, and Values still reads it, so disabling bars the user from
    // changing the setting without altering it.
    void SetAcceptChildrenEnabled(bool on) override { dlg_->CB_AcceptChilds->setEnabled(on); }
    bool ParentSettingChanged() const override { return parentChanged_; }

    TBauteilDlg& Dialog() { return *dlg_; }

private:
    std::unique_ptr<TBauteilDlg> dlg_;
    bool identifierChanged_ = false;
    bool parentChanged_ = false;
};

}  // namespace

// The factory builds a new dialog on each call, so marks, EditorAccepted and the changed flags
// start out clear every time the command runs.
void RegisterComponentDialog()
{
    ElementDialogs()[TDialogKind::Component] = [](TEditor& page) -> std::unique_ptr<TElementDialog> {
        return std::make_unique<TComponentDialog>(page);
    };
}

}  // namespace wirla
