// The main window's print, export and clipboard commands, and the single-page
// and form-sheet commands, attached by name.
#include "wirla/output/print_export_commands.h"

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/scoped_value.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "wirla/output/export_dlg.h"
#include "wirla/output/page_setup_dlg.h"
#include "wirla/output/print_preview.h"
#include "wirla/window/form1.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRadioButton>
#include <QTabBar>

#include <algorithm>

namespace wirla {

// The three hooks start out as the real dialogs, and the commands go through them, so replacing a
// hook changes the behaviour without touching a command. Passing the form to QObject makes it the
// owner of this object, which is deleted along with it.
TPrintExportCommands::TPrintExportCommands(TForm1& form) : QObject(&form), form_(form)
{
    RunModal = [](QDialog& d) { return d.exec(); };
    ChooseExportFile = [this](const QString& folder, const QString& name, const QString& filter,
                              const QString& suffix) {
        // An empty folder is tested separately because QDir takes an empty path as the current
        // directory, which would pass exists().
        QFileDialog dlg(&form_, {}, QDir(folder).exists() && !folder.isEmpty() ? folder : QString(), filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(suffix);
        dlg.selectFile(name);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                                 : QString();
    };
    ChooseClipboard = [this](bool hasSelection) -> std::optional<std::pair<int, bool>> {
        TClipboardDlg dlg(form_.Language, hasSelection, &form_);
        dlg.OnHelpRequest = [this](int topic) { help(topic); };
        // RunModal is looked up when the command runs, so a replacement set after construction
        // also serves this dialog. The values are read before the dialog goes out of scope.
        if (RunModal(dlg) != QDialog::Accepted)
            return std::nullopt;
        return std::make_pair(dlg.Dpi(), dlg.SelectionOnly());
    };
}

void TPrintExportCommands::help(int topic)
{
    pf::ui::ShowHelpPage(&form_, QStringLiteral("Wirla"), QString::number(topic), form_.Language);
}

// Created on first use with the form as parent, then reused, so settings held in the window last
// from one print to the next. The form deletes it; callers must not.
TDruckVorschau& TPrintExportCommands::Preview()
{
    if (!preview_) {
        preview_ = new TDruckVorschau(form_.Language, &form_);
        preview_->OnHelpRequest = [this](int topic) { help(topic); };
    }
    return *preview_;
}

TExportDlg& TPrintExportCommands::ExportDialog()
{
    if (!export_) {
        export_ = new TExportDlg(form_.Language, &form_);
        export_->OnHelpRequest = [this](int topic) { help(topic); };
    }
    return *export_;
}

void TPrintExportCommands::PrintCommand()
{
    TEditor* page = form_.CurrentPage;
    if (!page)
        return;
    // The selection is dropped before the preview opens and is not put back afterwards.
    page->DeselectAll();
    form_.RefreshPage();
    std::vector<TEditor*> pages;
    QStringList captions;
    // Both lists are filled in one pass, so an index names the same page in each. The page
    // pointers are borrowed; the form keeps ownership.
    for (size_t i = 0; i < form_.Pages.size(); ++i) {
        pages.push_back(form_.Pages[i].get());
        captions << form_.TabCaption(int(i));
    }
    TDruckVorschau& preview = Preview();
    preview.DocumentFileName = form_.CurrentFileName;
    preview.SetPages(pages, captions, form_.CurrentIndex());
    {
        // The inner block limits the lock to the modal run and Finish(), so it has ended before
        // the page is refreshed below.
        pf::ScopedValue locked(page->PaintLocked, uint8_t(1));
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
        RunModal(preview);
        preview.Finish();
    }
    // CurrentPage is read and tested again after the modal run instead of relying on the pointer
    // taken at the start.
    if (form_.CurrentPage)
        G.ZoomX = G.ZoomY = form_.CurrentPage->Zoom();
    form_.RefreshPage();
}

void TPrintExportCommands::ExportCommand()
{
    TEditor* ed = form_.CurrentPage;
    if (!ed)
        return;
    TExportDlg& dlg = ExportDialog();
    // GIF chosen last time: choosing it again refreshes the enabling.
    if (dlg.Format() == TExportFormat::Gif) {
        dlg.SetFormat(TExportFormat::Bmp);
        dlg.SetFormat(TExportFormat::Gif);
    }
    const std::optional<TFloatRect> selection = ElementBounds(*ed, true);
    const std::optional<TFloatRect> all = ElementBounds(*ed, false);
    dlg.RB_Markierung->setEnabled(selection.has_value());
    // The dialog is kept between exports, so the selection choice may still be set from last time.
    // With nothing selected now, the choice moves to the whole page.
    if (!selection && dlg.RB_Markierung->isChecked())
        dlg.RB_Seite->setChecked(true);
    dlg.PageRect = PageRect(*ed);
    // The bounds fall back step by step: no selection takes the bounds of all elements, and no
    // elements takes the page. On an empty page all three rectangles are therefore equal. They
    // must be set before UpdateSizes().
    dlg.ElementBounds = all.value_or(dlg.PageRect);
    dlg.SelectionBounds = selection.value_or(dlg.ElementBounds);
    dlg.UpdateSizes();
    // Runs on Cancel as well as at the end of the command, so the page's listener is notified
    // either way; a page without a listener is skipped.
    auto changed = [ed] {
        if (ed->OnChange)
            ed->OnChange(ed);
    };
    if (RunModal(dlg) != QDialog::Accepted) {
        changed();
        return;
    }
    TExportRequest rq;
    rq.Format = dlg.Format();
    rq.Area = dlg.Area();
    rq.Dpi = dlg.Dpi();
    rq.BlackWhite = dlg.BlackWhite();
    // Remembered as soon as the dialog is accepted, even if the file choice that follows is
    // cancelled.
    G.ExportDpi = rq.Dpi;
    dlg.UpdateSizes();
    QString filter, suffix;
    switch (rq.Format) {
    case TExportFormat::Bmp:
        filter = QStringLiteral("Bitmaps (*.BMP *.bmp)");
        suffix = QStringLiteral("BMP");
        break;
    case TExportFormat::Gif:
        filter = QStringLiteral("GIF-Files (*.GIF *.gif)");
        suffix = QStringLiteral("GIF");
        break;
    case TExportFormat::Jpg:
        filter = QStringLiteral("JPG-Files (*.JPG *.jpg)");
        suffix = QStringLiteral("JPG");
        break;
    case TExportFormat::Emf:
        filter = QStringLiteral("Enhanced Metafiles (*.EMF *.emf)");
        suffix = QStringLiteral("EMF");
        break;
    case TExportFormat::Svg:
        filter = QStringLiteral("Scalable Vector Graphics (*.SVG *.svg)");
        suffix = QStringLiteral("SVG");
        break;
    }
    // Only the last suffix is cut, so "plan.v2.abc" proposes "plan.v2". A document without a file
    // name proposes an empty name.
    const QString proposed = QFileInfo(form_.CurrentFileName).completeBaseName();
    // A missing hook counts as Cancel, as does an empty path.
    const QString path = ChooseExportFile ? ChooseExportFile(form_.Settings.ExportFolder, proposed, filter, suffix)
                                          : QString();
    if (!path.isEmpty()) {
        // Override cursors form a stack, so this call needs exactly one matching restore. The
        // error branch restores before its message, so that the user does not answer it under a
        // wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            WriteExport(*ed, path, rq);
            // Reached only when WriteExport has not thrown, so a failed export leaves the
            // remembered folder as it was.
            form_.Settings.ExportFolder = pf::withTrailingSlash(QFileInfo(path).absolutePath());
            QApplication::restoreOverrideCursor();
        } catch (const pf::Error& e) {
            QApplication::restoreOverrideCursor();
            pf::ui::showMessage(&form_, QStringLiteral("Wirla"), e.message(), pf::ui::MsgIcon::Error);
        }
        form_.RefreshPage();
    }
    changed();
}

void TPrintExportCommands::ClipboardCommand()
{
    TEditor* ed = form_.CurrentPage;
    if (!ed)
        return;
    // The search stops at the first selected element; a page without elements gives false.
    const bool hasSelection =
        std::any_of(ed->Elements().begin(), ed->Elements().end(), [](const auto& e) { return e->Selected != 0; });
    // An unset hook and Cancel both end as no choice, and nothing is copied.
    const std::optional<std::pair<int, bool>> choice = ChooseClipboard ? ChooseClipboard(hasSelection) : std::nullopt;
    if (!choice)
        return;
    try {
        CopyAsBitmap(*ed, choice->first, choice->second);
    } catch (const pf::Error& e) {
        pf::ui::showMessage(&form_, QStringLiteral("Wirla"), e.message(), pf::ui::MsgIcon::Error);
    }
}

// The command lambdas hold plain pointers to the form and to the new object. That works because
// the form owns the object, so both last as long as the form does; the returned pointer is for
// access, not for deletion.
TPrintExportCommands* AttachPrintAndExport(TForm1& form)
{
    auto* c = new TPrintExportCommands(form);
    c->setObjectName(QStringLiteral("PrintExportCommands"));
    form.SetCommand(QStringLiteral("Drucken1"), [c] { c->PrintCommand(); });
    form.SetCommand(QStringLiteral("BitmapExport1"), [c] { c->ExportCommand(); });
    form.SetCommand(QStringLiteral("Zwischenablage1"), [c] { c->ClipboardCommand(); });
    TForm1* f = &form;
    form.SetCommand(QStringLiteral("Blattspeichernunter1"), [f] { f->SavePageCommand(); });
    form.SetCommand(QStringLiteral("Blattladen1"), [f] { f->LoadPageCommand(); });
    form.SetCommand(QStringLiteral("Hintergrundspeichern1"), [f] { f->SaveFormSheetCommand(); });
    form.SetCommand(QStringLiteral("Hintergrundladen1"), [f] { f->LoadFormSheetCommand(); });
    form.SetCommand(QStringLiteral("Formblattentfernen1"), [f] { f->RemoveFormSheetCommand(); });
    form.SetCommand(QStringLiteral("Explorer1"), [f] { f->TemplatesExplorerCommand(); });
    // RunModal is read from the object at each call, so a hook replaced after attaching applies
    // here too.
    form.SetCommand(QStringLiteral("Blatteinrichten1"), [f, c] { PagePropertiesCommand(*f, c->RunModal); });
    return c;
}

}  // namespace wirla
