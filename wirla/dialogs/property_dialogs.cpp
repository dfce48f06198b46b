// The property dialogs plugged into the element-dialog registry, and the
// main-window commands built on them (pen width, label fonts, presets).
#include "wirla/dialogs/property_dialogs.h"

#include "wirla/dialogs/ex_text_dialog.h"
#include "wirla/dialogs/label_fonts_dialog.h"
#include "wirla/dialogs/line_fill_dialogs.h"
#include "wirla/dialogs/property_dialog_parts.h"
#include "wirla/dialogs/settings_transfer.h"
#include "wirla/dialogs/text_dialogs.h"
#include "wirla/elements/gruppe.h"
#include "wirla/page/colour_store.h"
#include "wirla/page/editor.h"
#include "wirla/page/page_tools.h"
#include "wirla/window/form1.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace wirla {

using propdlg::RepaintAround;

namespace {

// Connects the property dialogs to the edit commands and the main window. Each adapter class
// follows one sequence: Fill loads an element, Execute shows the dialog, then Apply or ApplyMarked
// writes the result to whichever elements the caller passes. Some adapters own a dialog for one
// use, others share a persistent one and must reset what the last use left in it. Both kinds take
// their parent from dialogParent, so RegisterPropertyDialogFactories has to set it before the
// first dialog is built. Pen width and special shape leave their results in shared values instead
// of writing to elements.
QPointer<QWidget>& dialogParent()
{
    static QPointer<QWidget> parent;
    return parent;
}

// The dialogs that live for the whole run keep their state between uses
// (folding, the last special-shape page, the last pen width).
template <typename D>
D& persistent()
{
    // One pointer per dialog type. It turns null when the parent deletes the dialog, and the next
    // call then builds a new one. A dialog that already exists keeps the parent it was built with,
    // even if dialogParent changes later.
    static QPointer<D> dlg;
    if (!dlg)
        dlg = new D(dialogParent());
    return *dlg;
}

// Kept apart from the dialog's controls, so that entries abandoned with Cancel do not reach
// PenWidthChoice.
TPenWidthChoice& confirmedPenWidth()
{
    static TPenWidthChoice c;
    return c;
}

// A dialog made for one call. The main window owns it as a child too, so it
// may be gone already when the call's object ends.
template <typename D>
class TOwnedDialog {
public:
    TOwnedDialog() : dlg_(new D(dialogParent())) {}
    // If the parent has deleted the dialog first, the pointer is null and the delete does nothing.
    ~TOwnedDialog() { delete dlg_.data(); }
    TOwnedDialog(const TOwnedDialog&) = delete;
    TOwnedDialog& operator=(const TOwnedDialog&) = delete;
    D* operator->() const { return dlg_.data(); }

private:
    QPointer<D> dlg_;
};

class TLineDialog : public TElementDialog {
public:
    void Fill(TElement& e, bool many) override
    {
        dlg_->ManyElements = many;
        dlg_->LoadFromElement(e);
        // The marks are reset after loading, so that only what the user changes from here on
        // counts for ChangesForAll.
        dlg_->ResetChangeMarks();
    }
    bool Execute() override { return dlg_->exec() == QDialog::Accepted; }
    void Apply(TElement& e) override { dlg_->ApplyToElement(e); }
    // A mark alone is not enough: with a single element this stays false, and the result goes
    // through Apply.
    bool ChangesForAll() const override { return dlg_->ManyElements && dlg_->AnyChangeMarked(); }
    void ApplyMarked(TElement& e) override { dlg_->ApplyMarkedToElements({&e}); }

private:
    TOwnedDialog<TLineDlg> dlg_;
};

// Runs the same sequence as TLineDialog, with the fill dialog's own methods for storing and for
// applying marked changes.
class TFillDialog : public TElementDialog {
public:
    void Fill(TElement& e, bool many) override
    {
        dlg_->ManyElements = many;
        dlg_->LoadFromElement(e);
        dlg_->ClearChangeMarks();
    }
    bool Execute() override { return dlg_->exec() == QDialog::Accepted; }
    void Apply(TElement& e) override { dlg_->StoreToElement(e); }
    bool ChangesForAll() const override { return dlg_->ManyElements && dlg_->AnyChanged(); }
    void ApplyMarked(TElement& e) override { dlg_->ApplyChanges({&e}); }

private:
    TOwnedDialog<TLuFDlg> dlg_;
};

// Works on the persistent text dialog, so all adapters of this kind share its controls. Only text_
// belongs to the adapter; it is null when Fill got something other than a text, and Execute then
// returns false without showing the dialog.
class TTextDialog : public TElementDialog {
public:
    void Fill(TElement& e, bool many) override
    {
        TTextDlg& d = persistent<TTextDlg>();
        text_ = dynamic_cast<TText*>(&e);
        if (!text_)
            return;
        d.EditedText = text_;
        d.ManyElements = many;
        // A locked text (a placeholder of the symbol editor, a contact's
        // style) keeps its text: only its look is edited.
        const bool locked = text_->Locked;
        // Set in both directions, because the shared dialog may still be disabled from a locked
        // text edited before.
        d.E_Text->setEnabled(!locked);
        if (locked && !d.Folded())
            d.B_MehrClick();
        d.B_Mehr->setEnabled(!locked);
        d.LoadFromText(*text_);
        d.ResetChangeMarks();
    }
    bool Execute() override
    {
        const bool ok = text_ && persistent<TTextDlg>().exec() == QDialog::Accepted;
        // The dialog outlives this edit, so it must let go of the text after OK and Cancel alike;
        // the text may be deleted before the next use.
        persistent<TTextDlg>().EditedText = nullptr;
        return ok;
    }
    void Apply(TElement& e) override
    {
        // The element need not be the one given to Fill; anything that is not a text is skipped.
        if (auto* t = dynamic_cast<TText*>(&e))
            persistent<TTextDlg>().ApplyToText(*t);
    }
    bool ChangesForAll() const override
    {
        const TTextDlg& d = persistent<TTextDlg>();
        return d.ManyElements && d.AnyChangeMarked();
    }
    void ApplyMarked(TElement& e) override
    {
        if (auto* t = dynamic_cast<TText*>(&e))
            persistent<TTextDlg>().ApplyMarkedToTexts({t});
    }

private:
    TText* text_ = nullptr;
};

// Edits a text frame that changes live while the dialog is open. Fill saves the lines, font and
// alignment, Execute attaches the frame for the run and puts the saved values back on Cancel, and
// restored_ then turns a following Apply into a no-op.
class TTextFrameDialog : public TElementDialog {
public:
    void Fill(TElement& e, bool many) override
    {
        TTextRectDlg& d = persistent<TTextRectDlg>();
        frame_ = dynamic_cast<TTextRect*>(&e);
        if (!frame_)
            return;
        // The frame changes while the dialog is open: keep what Cancel restores.
        savedLines_ = frame_->Lines;
        savedFont_ = frame_->Font;
        savedAlignment_ = frame_->Alignment;
        // No frame is attached while the controls are being loaded; Execute attaches it just
        // before the dialog is shown.
        d.EditedFrame = nullptr;
        d.ManyElements = many;
        d.LoadFromTextFrame(*frame_);
        d.ResetChangeMarks();
    }
    bool Execute() override
    {
        // Cleared on every run, or a Cancel from an earlier run would block Apply after a later
        // OK.
        restored_ = false;
        if (!frame_)
            return false;
        TTextRectDlg& d = persistent<TTextRectDlg>();
        d.EditedFrame = frame_;
        const bool ok = d.exec() == QDialog::Accepted;
        d.EditedFrame = nullptr;
        if (!ok) {
            // Exactly as it was, underline and strike-out included.
            RepaintAround(*frame_, [this] {
                frame_->Lines = savedLines_;
                frame_->Font = savedFont_;
                frame_->Alignment = savedAlignment_;
                // The fields were assigned directly, so the lines have to be built and laid out
                // again from them before the second repaint.
                frame_->BuildLines();
                frame_->LayoutLines();
            });
            // The shared dialog still holds the cancelled entries; reloading brings it back in
            // line with the restored frame.
            d.LoadFromTextFrame(*frame_);
            restored_ = true;
        }
        return ok;
    }
    void Apply(TElement& e) override
    {
        // After Cancel the frame is back already; applying the dialog again
        // (a caller restoring through a scratch copy) would only lose its
        // other style bits and set the frame font default.
        if (restored_)
            return;
        if (auto* f = dynamic_cast<TTextRect*>(&e))
            persistent<TTextRectDlg>().ApplyToTextFrame(*f);
    }
    bool ChangesForAll() const override
    {
        const TTextRectDlg& d = persistent<TTextRectDlg>();
        return d.ManyElements && d.AnyChangeMarked();
    }
    void ApplyMarked(TElement& e) override
    {
        if (auto* f = dynamic_cast<TTextRect*>(&e))
            persistent<TTextRectDlg>().ApplyMarkedToTextFrames({f});
    }

private:
    TTextRect* frame_ = nullptr;
    QStringList savedLines_;
    pf::Font savedFont_;
    uint8_t savedAlignment_ = 0;
    bool restored_ = false;
};

class TContactDialogImpl : public TContactDialog {
public:
    TContactDialogImpl()
    {
        // The outer OnFontClick is read at the moment of the click, so the command can assign it
        // after construction; while it is empty the button does nothing.
        dlg_->OnFontClick = [this](TKontaktDlg*) {
            if (OnFontClick)
                OnFontClick();
        };
    }
    void Fill(TElement& e, bool) override
    {
        auto* k = dynamic_cast<TKontakt*>(&e);
        // Assigned even when the cast fails: the null makes Execute return false without showing
        // the dialog.
        dlg_->EditedContact = k;
        if (!k)
            return;
        dlg_->E_Name->setText(k->ContactName);
        // While contact names are shown, the text to edit is taken from SavedText instead of Text.
        dlg_->E_Text->setText(G.ShowContactNames ? k->SavedText : k->Text);
    }
    bool Execute() override { return dlg_->EditedContact && dlg_->exec() == QDialog::Accepted; }
    void Apply(TElement& e) override
    {
        if (auto* k = dynamic_cast<TKontakt*>(&e))
            ApplyContactFields(*k, ContactName(), ContactText());
    }
    QString ContactName() const override { return dlg_->E_Name->text(); }
    QString ContactText() const override { return dlg_->E_Text->text(); }

private:
    TOwnedDialog<TKontaktDlg> dlg_;
};

// The result travels through confirmedPenWidth, not through an element. After Cancel the confirmed
// values stay as they were, while the persistent dialog keeps what was typed and shows it next
// time.
class TPenWidthDialog : public TElementDialog {
public:
    void Fill(TElement&, bool) override {}
    bool Execute() override
    {
        TStrichstaerkeDlg& d = persistent<TStrichstaerkeDlg>();
        if (d.exec() != QDialog::Accepted)
            return false;
        confirmedPenWidth() = d.Choice();
        return true;
    }
    void Apply(TElement&) override {}
};

class TSpecialShapeDialog : public TElementDialog {
public:
    void Fill(TElement&, bool) override {}
    bool Execute() override
    {
        TVieleckDlg& d = persistent<TVieleckDlg>();
        if (d.exec() != QDialog::Accepted)
            return false;
        // Written only after OK, so Cancel leaves the options of the last confirmed shape in
        // force.
        SpecialShapeOptions() = d.Options();
        return true;
    }
    void Apply(TElement&) override {}
};

// Walks the list in order and descends into groups at any depth, appending to `out`. A null
// `edited` excludes nothing.
void collectTargets(TElementList& list, const TText* edited, std::vector<TText*>& out)
{
    for (auto& e : list) {
        if (auto* g = dynamic_cast<TGruppe*>(e.get()))
            collectTargets(g->Children, edited, out);
        else if (auto* t = dynamic_cast<TText*>(e.get()); t && e->Kind == kText && t->IsLinkTarget && t != edited)
            out.push_back(t);
    }
}

}  // namespace

void FillLinkTargetMenu(TForm1& form, QMenu* menu, TText* edited, const std::function<void(const QString&)>& pick)
{
    for (size_t i = 0; i < form.Pages.size(); ++i) {
        std::vector<TText*> targets;
        collectTargets(form.Pages[i]->Elements(), edited, targets);
        // A page without targets gets no submenu but still counts in the numbering: if the second
        // of three pages has none, the menu shows 1 and 3.
        if (targets.empty())
            continue;
        // Caption and target: a text with placeholders shows what it reads
        // as well, but the link names the text itself.
        std::vector<std::pair<QString, QString>> items;
        // A text "A" that displays as "B" is listed as "A | B", yet picking it passes on "A".
        for (TText* t : targets)
            items.emplace_back(t->HasPlaceholders() ? t->Text + QStringLiteral(" | ") + t->DisplayText : t->Text, t->Text);
        // Natural order puts "Text 2" before "Text 10". The stable sort leaves texts with equal
        // captions in page order.
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return NaturalCompare(a.first, b.first) < 0; });
        const QString& name = form.Pages[i]->Page().PageName;
        QMenu* sub = menu->addMenu(G.TabPageNumbers ? QStringLiteral("%1: %2").arg(i + 1).arg(name) : name);
        // The callback and the target are copied into the action, because it fires after this
        // function and its lists are gone.
        for (const auto& item : items)
            sub->addAction(item.first, menu, [pick, target = item.second] { pick(target); });
    }
}

TPenWidthChoice PenWidthChoice() { return confirmedPenWidth(); }

void RegisterPropertyDialogFactories(QWidget* parent)
{
    // Set before anything else, since dialogs built from here on take this parent; the factories
    // below create nothing until they are called. Null is allowed and gives dialogs without a
    // parent.
    dialogParent() = parent;
    TextDialogServices().ExtendedEdit = EditTextExtended;
    auto& f = ElementDialogs();
    f[TDialogKind::Line] = [](TEditor&) { return std::make_unique<TLineDialog>(); };
    f[TDialogKind::OutlineFill] = [](TEditor&) { return std::make_unique<TFillDialog>(); };
    f[TDialogKind::Text] = [](TEditor&) { return std::make_unique<TTextDialog>(); };
    f[TDialogKind::TextFrame] = [](TEditor&) { return std::make_unique<TTextFrameDialog>(); };
    f[TDialogKind::Contact] = [](TEditor&) { return std::make_unique<TContactDialogImpl>(); };
    f[TDialogKind::PenWidth] = [](TEditor&) { return std::make_unique<TPenWidthDialog>(); };
    f[TDialogKind::SpecialShape] = [](TEditor&) { return std::make_unique<TSpecialShapeDialog>(); };
}

void ChangeSelectionPenWidth(TEditor& page, QWidget* parent, const std::function<bool(TStrichstaerkeDlg&)>& run)
{
    // With the mouse busy on the page nothing happens, and the dialog is not shown either.
    if (page.MouseBusy)
        return;
    // `parent` only fills in when none is registered, and only while the dialog is built for the
    // first time. The earlier value returns right after, so later dialogs are not tied to this
    // caller's widget.
    QPointer<QWidget> saved = dialogParent();
    if (parent && !dialogParent())
        dialogParent() = parent;
    TStrichstaerkeDlg& d = persistent<TStrichstaerkeDlg>();
    dialogParent() = saved;
    const bool ok = run ? run(d) : d.exec() == QDialog::Accepted;
    if (!ok)
        return;
    // Stored first, so PenWidthChoice already reports the new values while the selection is being
    // changed.
    confirmedPenWidth() = d.Choice();
    page.SetSelectionPenWidth(confirmedPenWidth().Fixed, confirmedPenWidth().Width, confirmedPenWidth().Percent);
}

bool PlaceNewText(TEditor& page, TFloatPoint at, bool firstText, const std::function<bool(TTextDlg&)>& run)
{
    TTextDlg& d = persistent<TTextDlg>();
    // The dialog is shared with TTextDialog, which may have left it disabled for a locked text or
    // set for many elements, so each of these is put back.
    d.EditedText = nullptr;
    d.ManyElements = false;
    d.E_Text->setEnabled(true);
    d.B_Mehr->setEnabled(true);
    // For later texts this part is skipped, and the text and font left from the last use of the
    // dialog stay as the starting point.
    if (firstText) {
        const TFontDefaults& f = G.TextDefaultFont;
        d.E_Text->setText(G.Language == 2 ? QStringLiteral("Texte...") : QStringLiteral("Text..."));
        d.CB_Font->SetFontName(f.Name);
        d.SE_mmHoehe->setValue(f.Height);
        d.CB_Bold->setChecked(f.Bold);
        d.CB_Italic->setChecked(f.Italic);
        d.CB_Farbe->SetColor(f.Color);
    }
    // Link and alignment start afresh for every new text, so a link set on the previous one is not
    // carried over.
    d.CB_Link->setChecked(false);
    d.L_LinkZiel->clear();
    d.E_Link->clear();
    d.CB_Ausrichtung->setCurrentIndex(0);
    d.ResetChangeMarks();
    d.UpdatePreview();
    if (!(run ? run(d) : d.exec() == QDialog::Accepted))
        return false;
    // Comes after the dialog, so Cancel leaves no undo step, and before the text is added, so the
    // step holds the page without it.
    page.PushUndo();
    auto text = std::make_unique<TText>();
    page.Callbacks().Wire(*text);
    if (page.EditingFormSheet)
        text->SetFormSheet(true);
    text->SetPosition(at);
    // The dialog's font becomes the default of the next text as well.
    d.ApplyToText(*text);
    text->SetSelected(true);
    // The move empties `text`, so everything that sets it up has to come before this line.
    page.Elements().push_back(std::move(text));
    page.Tools().ShowSelectionFrame();
    return true;
}

void ConnectPageTextTools(TEditor& page)
{
    // The text dialog starts from "Text..." and the text defaults once per page.
    page.Tools().PlaceText = [firstText = true](TEditor& p, TFloatPoint at) mutable {
        const bool placed = PlaceNewText(p, at, firstText);
        firstText = false;
        return placed;
    };
    page.Tools().TextFrameDone = [](TEditor& p, TElement& frame) { p.EditTextFrame(frame); };
}

void AttachPropertyCommands(TForm1& form)
{
    form.SetCommand(QStringLiteral("Strichstaerkeveraendern1"), [&form] {
        if (form.CurrentPage) {
            ChangeSelectionPenWidth(*form.CurrentPage, &form);
            // Runs after Cancel as well, because ChangeSelectionPenWidth does not report whether
            // anything changed.
            form.RefreshPage();
        }
    });
    form.SetCommand(QStringLiteral("Beschriftung1"), [&form] { ComponentLabelFontsCommand(form); });
    // The line and fill presets of the status bar and the options menu.
    form.SetCommand(QStringLiteral("SB_LineDefault"), [f = QPointer<TForm1>(&form)] {
        if (f && EditLineDefaults(f))
            f->DrawLineDefaultGlyph();
    });
    form.SetCommand(QStringLiteral("SB_FillDefault"), [f = QPointer<TForm1>(&form)] {
        if (f && EditFillDefaults(f))
            f->DrawFillDefaultGlyph();
    });
}

void RegisterPropertyDialogs(TForm1& form)
{
    SetCustomColorsFolder(form.DataFolder);
    RegisterPropertyDialogFactories(&form);
    // Without these the text tool placed nothing and a drawn text frame stayed empty.
    form.PageConnectedHooks.push_back(ConnectPageTextTools);
    for (const auto& p : form.Pages)
        ConnectPageTextTools(*p);
    AttachPropertyCommands(form);
    // The services set from here on are program-wide and can outlive the window, so each holds a
    // QPointer and checks it. Registering another window replaces them.
    TextDialogServices().FillLinkTargets = [f = QPointer<TForm1>(&form)](
                                               QMenu* menu, TText* edited,
                                               const std::function<void(const QString&)>& pick) {
        if (f)
            FillLinkTargetMenu(*f, menu, edited, pick);
    };
    ExTextServices().TextConstants = [f = QPointer<TForm1>(&form)] {
        // Without the window the text entry gets an empty list.
        return f ? f->TextConstants.Texts : QStringList();
    };
    ExTextServices().Define = [f = QPointer<TForm1>(&form)](int page) {
        if (f)
            SettingsTransfer(*f).EditTextLists(page);
    };
    // Replaces the default handler, which opens the help page without a window. Dialogs that
    // already have a help button follow along, as they look the handler up on each request.
    propdlg::DialogHelpHandler() = [f = QPointer<TForm1>(&form)](int topic) {
        if (f)
            f->ShowHelpTopic(topic);
    };
    ExTextServices().UserVariables = [f = QPointer<TForm1>(&form)] {
        // The names are collected anew on each call, in row order, so variables added later appear
        // as well.
        QStringList names;
        if (f)
            for (const TUserVariable& v : f->UserVars.Rows)
                names << v.Name;
        return names;
    };
}

}  // namespace wirla
