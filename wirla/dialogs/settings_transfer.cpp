// The settings dialog and the main window: filling the dialog, taking the
// values back after OK, and the commands that open it.
#include "wirla/dialogs/settings_transfer.h"

#include "platform/errors.h"
#include "platform/format.h"
#include "platform/language.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "wirla/dialogs/dimension_dialog.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/bemassung.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/text.h"
#include "wirla/elements/text_rect.h"
#include "wirla/page/code_page_check.h"
#include "wirla/window/form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

namespace wirla {

namespace {

const QString kCaption = QStringLiteral("Wirla");

// The dialog's tab order (texts, text frames, contacts, identifier labels,
// value labels) over G's default fonts.
std::array<TFontDefaults*, 5> tabOrderFonts()
{
    // The order must match FontTabs in the dialog, because fill and takeBack pair the two arrays
    // by index. Pointers are returned so that takeBack can write the edited fonts straight back
    // into G.
    return {&G.TextDefaultFont, &G.TextRectDefaultFont, &G.ContactDefaultFont, &G.IdentDefaultFont,
            &G.ValueDefaultFont};
}

// Depth first: a group is handed to f before its children. It descends into groups alone, not into
// the body of a component, so a caller that needs those elements has to walk them itself. f should
// not add or remove elements, since a range loop is running over the list.
void forEachElement(TElementList& list, const std::function<void(TElement&)>& f)
{
    for (auto& e : list) {
        f(*e);
        if (e->Kind == kGruppe)
            forEachElement(static_cast<TGruppe&>(*e).Children, f);
    }
}

// Hooks are optional, and calling an empty std::function would throw, so an unset one is skipped.
void call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

}  // namespace

// Changes the elements and nothing else: the undo step, the modified flag and the repaint are left
// to the caller.
void ApplyDimensionStyle(TElementList& list, const TDimensionStyle& style)
{
    forEachElement(list, [&style](TElement& e) {
        if (e.Kind != kBemassung)
            return;
        auto& d = static_cast<TBemassung&>(e);
        // Bit 1 is bold and bit 2 italic; the merge below replaces these two and keeps the higher
        // bits. With italic alone chosen, a text style of 5 becomes (5 & ~3) | 2 = 6.
        const uint8_t fontStyle = uint8_t((style.FontBold ? 1 : 0) | (style.FontItalic ? 2 : 0));
        for (TDimensionText* t : {&d.ValueText, &d.UpperTolerance, &d.LowerTolerance}) {
            t->FontName = style.FontName;
            t->FontColor = style.TextColor;
            t->FontStyle = uint8_t((t->FontStyle & ~3) | fontStyle);
        }
        d.ValueText.FontHeight = style.FontHeight;
        // Tolerances are written at half the value's height.
        const int32_t half = int32_t(std::nearbyint(style.FontHeight / 2.0));
        // In the default rounding mode nearbyint takes halves to the even neighbour: height 25
        // gives 12.5 and so 12, height 27 gives 13.5 and so 14.
        d.UpperTolerance.FontHeight = half;
        d.LowerTolerance.FontHeight = half;
        d.DimStyle = style;
    });
}

TSettingsTransfer::TSettingsTransfer(TForm1& form) : QObject(&form), form_(form)
{
    // SettingsTransfer() finds the instance by this name. If the two strings differed, each call
    // would create another transfer with a dialog of its own.
    setObjectName(QStringLiteral("SettingsTransfer"));
    // Both ways of showing the dialog go through this hook, so a replacement can supply the answer
    // without a modal loop.
    ExecDialog = [](TOptionsDlg& dlg) { return dlg.exec(); };
}

TOptionsDlg& TSettingsTransfer::Dialog()
{
    // Ten pages of controls: built when first opened, not with the window.
    if (dialog_)
        return *dialog_;
    // The form is the parent and deletes the dialog. The language is read here, once, when the
    // dialog is built.
    dialog_ = new TOptionsDlg(form_.Language, &form_);
    dialog_->OnLibraryFolderChosen = [this] { OptionsLibraryFolderChosen(); };
    dialog_->OnApplyDimensionStyle = [this] { ApplyDimensionStyleNow(); };
    dialog_->OnManageLibraries = [this] { call(OnManageLibraries); };
    dialog_->OnHelpRequest = [this](int topic) {
        if (OnHelpTopic)
            OnHelpTopic(topic);
        else
            pf::ui::ShowHelpPage(dialog_, kCaption, QString::number(topic), form_.Language);
    };
    // The user variables are stored in the document.
    GuardDocumentText(*dialog_, form_.Language, {dialog_->SG_UserVar});
    return *dialog_;
}

// One transfer per form, created on the first request. The form owns it as a QObject child, so the
// reference is good only as long as the form lives.
TSettingsTransfer& SettingsTransfer(TForm1& form)
{
    if (auto* t = form.findChild<TSettingsTransfer*>(QStringLiteral("SettingsTransfer"), Qt::FindDirectChildrenOnly))
        return *t;
    return *new TSettingsTransfer(form);
}

// ------------------------------------------------------------ filling

void TSettingsTransfer::fillTextLists()
{
    TOptionsDlg& d = Dialog();
    d.SetTextConstants(form_.TextConstants.Texts);
    d.SetUserVars(form_.UserVars);
    // Cleared after the grids are filled, so that what counts as a change is what happens from
    // here on. The flag later decides whether the document's variables are replaced.
    d.UserVarsChanged = 0;
}

// Copies the state of G, the form's settings and the current page into the controls. Without a
// current page, the grid step and the scale controls keep what they showed before.
void TSettingsTransfer::fill()
{
    TOptionsDlg& d = Dialog();
    // In the symbol editor the page tree is locked and takes the button colour. Both are set on
    // each fill, because the same dialog is used again later for normal pages.
    const bool symbolEditor = form_.CurrentPage && form_.CurrentPage->SymbolEditorMode;
    d.TV_Tabs->setEnabled(!symbolEditor);
    QPalette tree = d.TV_Tabs->palette();
    tree.setColor(QPalette::Base, d.palette().color(symbolEditor ? QPalette::Button : QPalette::Base));
    d.TV_Tabs->setPalette(tree);

    const TWirlaSettings& s = form_.Settings;
    d.CB_Blatt_Seitennummer->setChecked(G.TabPageNumbers);
    d.CB_Bauteil_Seitennummer->setChecked(G.CompPageNumbers);
    d.CB_TextGlaetten->setChecked(G.SmoothText);
    d.CB_Lineale->setChecked(s.RulersVisible);
    d.CB_LinealeWeiss->setChecked(s.WhiteRulers);
    d.CB_Rasterfang->setChecked(G.GridSnapOn);
    d.CB_Gummiband->setChecked(G.RubberBandMode);
    d.CB_Anschlussfang->setChecked(G.ConnectionSnapOn);
    d.CB_Dateiinfo->setChecked(s.KeepFileInfo);
    d.CB_BMPZLib->setChecked(G.CompressPictures);
    d.E_VerzWRY->setText(s.DefaultDrawingsFolder);
    d.E_VerzSBK->setText(s.DefaultFormSheetFolder);
    d.E_VerzExport->setText(s.DefaultExportFolder);

    // The dialog gets copies of the fonts, so Cancel leaves the defaults in G as they were.
    const auto fonts = tabOrderFonts();
    for (size_t i = 0; i < fonts.size(); ++i)
        d.FontTabs[i] = *fonts[i];
    (s.RememberFonts ? d.RB_FontMerken : d.RB_FontSetzen)->setChecked(true);
    d.ShowFontTab();
    d.ShowFontPreview();
    d.EnableFontControls(!s.RememberFonts);

    // A pointer to the live list, not a copy, so edits last even after Cancel. It has to be set
    // before the list box is filled from it.
    d.LibraryEntries = &form_.Settings.LibraryFolders;
    d.AppendPathDelimiters();
    d.FillLibraryList(s.ActiveLibraryFolder);

    fillTextLists();

    if (form_.CurrentPage)
        d.SE_Raster->setValue(form_.CurrentPage->GridStep());
    // An index past the end would leave the combo box without a selection, and takeBack would then
    // store -1. A stored 7 becomes 3, a stored -2 becomes 0.
    d.CB_Kontrast->setCurrentIndex(std::clamp(G.GridContrast, 0, 3));
    d.CB_RasterMarkierung->setCurrentIndex(std::clamp(G.GridMarking, 0, 3));
    (G.DotGrid ? d.RB_PunktRaster : d.RB_LinienRaster)->setChecked(true);
    d.SetDimensionStyle(G.DimensionStyle);

    if (form_.CurrentPage) {
        const TPage& page = form_.CurrentPage->Page();
        const QLocale system;
        // The default locale may write a decimal comma; takeScale accepts a comma as well as a
        // point, so the text can be read back.
        d.E_Massstab->setText(pf::FloatToStr(page.Scale, &system));
        // takeScale holds the reverse of this table, and the two must stay in step. Any divisor
        // not listed shows entry 0, which is read back as 1.
        d.CB_MassstabEinheit->setCurrentIndex(page.UnitDivisor == 10        ? 1
                                              : page.UnitDivisor == 1000    ? 2
                                              : page.UnitDivisor == 1000000 ? 3
                                                                            : 0);
    }
    const bool autoSave = form_.AutoSaveTimer->isActive();
    d.RB_AutoSave->setChecked(autoSave);
    // The timer counts milliseconds, the control minutes: 300000 shows as 5. The division drops a
    // remainder, so 90000 shows as 1.
    d.SE_Zyklus->setValue(form_.AutoSaveTimer->interval() / 60000);
    d.SE_Zyklus->setEnabled(autoSave);
    d.L_Zyklus->setEnabled(autoSave);
}

// A negative pageIndex leaves the dialog on its present page. The result is true for OK, but
// library folder edits and anything applied by a button inside the dialog remain after Cancel too.
bool TSettingsTransfer::ShowOptionsDialog(int pageIndex)
{
    TOptionsDlg& d = Dialog();
    fill();
    if (pageIndex >= 0)
        d.SelectPage(pageIndex);
    d.RepaintNeeded = 0;
    const auto& entries = form_.Settings.LibraryFolders;
    const int active = form_.Settings.ActiveLibraryFolder;
    // The active entry is remembered by path, since editing the list can move it to another index.
    // This is read after fill, which has already appended the path delimiters, so the later
    // comparison sees the same spelling. An index out of range gives an empty path, which matches
    // nothing.
    activePath_ = active >= 0 && active < int(entries.size()) ? entries[size_t(active)].Path : QString();
    const bool ok = ExecDialog(d) == QDialog::Accepted;
    // The entries were edited in place, whichever button closed the dialog.
    keepActiveEntry();
    call(OnLibraryFoldersEdited);
    if (ok)
        takeBack();
    return ok;
}

// A short route for the two text lists: the other controls are not filled, and so OK must not run
// takeBack, which would store whatever they last held.
void TSettingsTransfer::EditTextLists(int page)
{
    TOptionsDlg& d = Dialog();
    fillTextLists();
    d.SortTextConstants();
    d.SortUserVars();
    d.SelectPage(page);
    if (ExecDialog(d) != QDialog::Accepted) {
        // Cancel: the lists as they were, on disk and in the dialog.
        fillTextLists();
        return;
    }
    takeTextLists(d.UserVarsChanged);
    if (d.UserVarsChanged)
        form_.RefreshPage();
}

// ------------------------------------------------------------ taking back

void TSettingsTransfer::takeTextLists(bool userVarsEdited)
{
    TOptionsDlg& d = Dialog();
    d.SortTextConstants();
    form_.TextConstants.Texts = d.TextConstants();
    form_.TextConstants.Sort();
    // A failed save is reported but not passed on, so the remaining settings are still taken over
    // after OK.
    try {
        form_.TextConstants.Save(form_.DataFolder + QStringLiteral("USERTEXT.DAT"));
    } catch (const pf::Error& e) {
        // The list stays in memory; the next save tries again.
        pf::ui::showMessage(&d, kCaption, e.message(), pf::ui::MsgIcon::Warning);
    }
    // Without an edit the variables stay untouched, and the document is not marked as modified
    // merely because OK was pressed.
    if (!userVarsEdited)
        return;
    // Empty rows at the end go, then the list is sorted.
    TUserVars vars = d.UserVars();
    // Only blank names at the end are dropped, and one row always stays: A, blank, B, blank, blank
    // becomes A, blank, B.
    while (vars.Rows.size() > 1 && vars.Rows.back().Name.isEmpty())
        vars.Rows.pop_back();
    // The shortened list goes back through the grid because the sorting is done there; the form's
    // copy must be read after that.
    d.SetUserVars(vars);
    d.SortUserVars();
    form_.UserVars = d.UserVars();
    form_.DocumentModified = true;
    // The texts are refreshed only after form_.UserVars holds the new values. The false leaves
    // identifier labels without placeholders alone.
    RefreshTextFrames();
    RefreshPlaceholderTexts(false);
}

void TSettingsTransfer::takeScale()
{
    TOptionsDlg& d = Dialog();
    if (!form_.CurrentPage)
        return;
    TPage& page = form_.CurrentPage->Page();
    // A point or a comma: either is the decimal separator.
    QString text = d.E_Massstab->text().trimmed();
    // "2,5" is read as 2.5. A comma is never a thousands separator here: "1,000" means 1, and
    // "1.234,5" is refused because it ends up with two points.
    text.replace(u',', u'.');
    bool ok = false;
    const double scale = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(scale)) {
        pf::ui::showMessage(&d, kCaption,
                            pf::Tr3(form_.Language, "\"%1\" ist kein gültiger Maßstab. Der Maßstab bleibt %2.",
                                    "\"%1\" is not a valid scale. The scale stays %2.",
                                    "\"%1\" n´est pas une échelle valide. L´échelle reste %2.")
                                .arg(d.E_Massstab->text(), pf::FloatToStr(page.Scale)),
                            pf::ui::MsgIcon::Warning);
    } else {
        // Zero and negative numbers become 0.1, and 5000 becomes 999, without a message.
        page.Scale = std::clamp(scale, 0.1, 999.0);
    }
    const int unit = d.CB_MassstabEinheit->currentIndex();
    page.UnitDivisor = unit == 1 ? 10 : unit == 2 ? 1000 : unit == 3 ? 1000000 : 1;
    call(OnGridLabel);
    call(OnScaleLabels);
}

// Runs only after OK. Settings with a visible effect are compared with their old value first, so
// that their refresh runs only on a real change.
void TSettingsTransfer::takeBack()
{
    TOptionsDlg& d = Dialog();
    TWirlaSettings& s = form_.Settings;
    // Collects the reasons for a redraw, starting with the dialog's own, so that the page is
    // redrawn once at the end for all of them.
    bool repaint = d.RepaintNeeded;

    if (d.CB_Blatt_Seitennummer->isChecked() != bool(G.TabPageNumbers)) {
        G.TabPageNumbers = d.CB_Blatt_Seitennummer->isChecked();
        form_.UpdateTabCaptions();
    }
    if (d.CB_Bauteil_Seitennummer->isChecked() != bool(G.CompPageNumbers)) {
        G.CompPageNumbers = d.CB_Bauteil_Seitennummer->isChecked();
        // True sets each designator label again, even one without placeholders, because the page
        // number option concerns them all.
        RefreshPlaceholderTexts(true);
        repaint = true;
    }
    if (d.CB_TextGlaetten->isChecked() != bool(G.SmoothText)) {
        G.SmoothText = d.CB_TextGlaetten->isChecked();
        form_.RefreshPage();
        call(OnRepaintLibrary);
    }
    if (d.CB_Lineale->isChecked() != s.RulersVisible) {
        s.RulersVisible = d.CB_Lineale->isChecked();
        call(OnShowRulers);
    }
    if (d.CB_LinealeWeiss->isChecked() != s.WhiteRulers) {
        s.WhiteRulers = d.CB_LinealeWeiss->isChecked();
        call(OnRepaintRulers);
    }
    bool glyphs = false;
    // Each box is paired with the flag it controls. The three share one hook, called once after
    // the loop however many of them changed.
    for (auto [box, flag] : {std::pair{d.CB_Rasterfang, &G.GridSnapOn}, std::pair{d.CB_Gummiband, &G.RubberBandMode},
                             std::pair{d.CB_Anschlussfang, &G.ConnectionSnapOn}}) {
        if (box->isChecked() != bool(*flag)) {
            *flag = box->isChecked();
            glyphs = true;
        }
    }
    if (glyphs)
        call(OnStatusGlyphs);
    s.KeepFileInfo = d.CB_Dateiinfo->isChecked();
    G.CompressPictures = d.CB_BMPZLib->isChecked();

    s.DefaultDrawingsFolder = d.E_VerzWRY->text();
    s.DefaultFormSheetFolder = d.E_VerzSBK->text();
    s.DefaultExportFolder = d.E_VerzExport->text();
    // The default folders are stored as typed, but the current ones follow only if the folder
    // exists. The test for empty is needed because QDir takes an empty path as the working
    // directory, which would pass as existing.
    for (auto [folder, current] : {std::pair{&s.DefaultDrawingsFolder, &s.DrawingsFolder},
                                   std::pair{&s.DefaultFormSheetFolder, &s.FormSheetFolder},
                                   std::pair{&s.DefaultExportFolder, &s.ExportFolder}})
        if (!folder->isEmpty() && QDir(*folder).exists())
            *current = *folder;

    const auto fonts = tabOrderFonts();
    for (size_t i = 0; i < fonts.size(); ++i)
        *fonts[i] = d.FontTabs[i];
    s.RememberFonts = d.RB_FontMerken->isChecked();
    if (!s.RememberFonts) {
        // Chosen as the defaults: in the file at once, not only at close.
        WriteFontsToIni(form_.Ini);
        try {
            form_.Ini.UpdateFile();
        } catch (const pf::Error&) {
            // The fonts are written again at close, which reports a failure.
        }
    }

    takeTextLists(d.UserVarsChanged);

    if (form_.CurrentPage)
        form_.CurrentPage->SetGridStep(d.SE_Raster->value());
    G.GridContrast = d.CB_Kontrast->currentIndex();
    G.GridMarking = d.CB_RasterMarkierung->currentIndex();
    G.DotGrid = d.RB_PunktRaster->isChecked();
    call(OnGridLabel);

    // Dimensions already drawn keep their own DimStyle; changing those is the job of
    // ApplyDimensionStyleNow.
    G.DimensionStyle = d.DimensionStyleFromControls();

    takeScale();

    // The interval is stored even when autosave is off, so fill can show it next time. With
    // autosave on, start() begins a new cycle at each OK: 5 minutes means the next tick is 300000
    // ms away.
    form_.AutoSaveTimer->setInterval(d.SE_Zyklus->value() * 60000);
    if (d.RB_AutoSave->isChecked())
        form_.AutoSaveTimer->start();
    else
        form_.AutoSaveTimer->stop();

    if (repaint || d.UserVarsChanged) {
        form_.RefreshPage();
        call(OnRepaintRulers);
    }
}

// ------------------------------------------------------------ callbacks

void TSettingsTransfer::keepActiveEntry()
{
    // Looks for the remembered path and takes the first match: if entry 2 was active and entry 0
    // was deleted, the index becomes 1. If the path is gone, the old index is limited to the list,
    // so 4 with three entries becomes 2. An empty list gives 0, so users of the index still have
    // to check it against the size.
    const auto& entries = form_.Settings.LibraryFolders;
    int& active = form_.Settings.ActiveLibraryFolder;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!activePath_.isEmpty() && entries[i].Path == activePath_) {
            active = int(i);
            return;
        }
    active = std::clamp(active, 0, std::max(0, int(entries.size()) - 1));
}

void TSettingsTransfer::OptionsLibraryFolderChosen()
{
    const int index = Dialog().LB1->currentRow();
    if (index < 0 || index >= int(form_.Settings.LibraryFolders.size()))
        return;
    form_.Settings.ActiveLibraryFolder = index;
    // The remembered path moves along with the choice; otherwise keepActiveEntry would go back to
    // the earlier entry when the dialog closes.
    activePath_ = form_.Settings.LibraryFolders[size_t(index)].Path;
    call(OnLibraryFoldersEdited);
    if (OnSelectLibraryFolder)
        OnSelectLibraryFolder(index);
}

void TSettingsTransfer::ApplyDimensionStyleNow()
{
    TEditor* page = form_.CurrentPage;
    if (!page)
        return;
    // The undo step has to be taken before the elements change, so that it holds the old styles.
    // All this happens while the dialog is still open, and Cancel does not reverse it.
    page->PushUndo();
    G.DimensionStyle = Dialog().DimensionStyleFromControls();
    ApplyDimensionStyle(page->Elements(), G.DimensionStyle);
    form_.DocumentModified = true;
    form_.RefreshPage();
}

void TSettingsTransfer::RefreshTextFrames()
{
    // All pages are covered, not just the one shown, since the variables belong to the whole
    // document.
    for (auto& page : form_.Pages)
        forEachElement(page->Elements(), [](TElement& e) {
            if (e.Kind != kTextRect)
                return;
            auto& frame = static_cast<TTextRect&>(e);
            if (frame.HasPlaceholders()) {
                frame.BuildLines();
                frame.LayoutLines();
            }
        });
}

void TSettingsTransfer::RefreshPlaceholderTexts(bool identifierLabels)
{
    // The hook replaces the walk below completely; it does not run in addition to it.
    if (OnRefreshPlaceholderTexts) {
        OnRefreshPlaceholderTexts(identifierLabels);
        return;
    }
    auto refresh = [](TText& t) {
        // Setting a text to itself looks idle, but the call is made for its effect: the
        // placeholders are worked out again from the unchanged source text.
        if (t.HasPlaceholders())
            t.SetText(t.Text);
    };
    for (auto& page : form_.Pages)
        forEachElement(page->Elements(), [&](TElement& e) {
            if (e.Kind == kText) {
                refresh(static_cast<TText&>(e));
            } else if (e.Kind == kBauteil) {
                auto& c = static_cast<TBauteil&>(e);
                if (c.ValueLabel)
                    refresh(*c.ValueLabel);
                if (c.DesignatorLabel && (identifierLabels || c.DesignatorLabel->HasPlaceholders()))
                    c.DesignatorLabel->SetText(c.DesignatorLabel->Text);
                // forEachElement stops at a component, so the texts in its body need a walk of
                // their own.
                if (c.Body)
                    forEachElement(c.Body->Children, [&](TElement& inner) {
                        if (inner.Kind == kText)
                            refresh(static_cast<TText&>(inner));
                    });
            }
        });
}

// ------------------------------------------------------------ registration

void RegisterSettingsDialogs(TForm1& form)
{
    TSettingsTransfer& transfer = SettingsTransfer(form);
    // The captured reference is bound to the transfer itself, not to the local name, so it
    // outlives this function. The -1 keeps the page shown last.
    form.SetCommand(QStringLiteral("Grundeinstellungen1"), [&transfer] { transfer.ShowOptionsDialog(-1); });
    form.ShowOptionsPage = [&transfer](int page) { transfer.ShowOptionsDialog(page); };
    // The provider may be called after the form and its transfer are gone; the QPointer is null
    // then and the answer is nullptr. Otherwise the call builds the dialog if it has not been
    // opened yet.
    QPointer<TSettingsTransfer> lender(&transfer);
    RegisterDimensionDialog([lender]() -> TOptionsDlg* { return lender ? &lender->Dialog() : nullptr; });
    // What the window shows of the settings follows them at once.
    TForm1* f = &form;
    transfer.OnShowRulers = [f] { f->ShowRulers(); };
    transfer.OnRepaintRulers = [f] { f->RepaintRulers(); };
    transfer.OnStatusGlyphs = [f] {
        f->UpdateGridSnapButton();
        f->UpdateRubberBandButton();
        f->UpdateConnectionSnapButton();
    };
    transfer.OnGridLabel = [f] { f->ShowGridLabel(f->CurrentIndex()); };
    transfer.OnScaleLabels = [f] { f->ShowScaleLabels(); };
    // With this hook set, the dialog's help requests go to the form and the fallback in Dialog()
    // is not used.
    transfer.OnHelpTopic = [f](int topic) { f->ShowHelpTopic(topic); };
}

}  // namespace wirla
