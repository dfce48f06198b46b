// Single pages and form sheets between the document and files, and the
// templates folder in the desktop's file manager.
#include "wirla/window/form1.h"

#include "wirla/window/form1_captions.h"
#include "wirla/window/form1_util.h"

#include "platform/ui/message_box.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QUrl>

#include <algorithm>

namespace wirla {

namespace {

// Returns an empty string when nothing was chosen, which the callers take as a cancel. An empty
// folder is tested separately because QDir reads an empty path as the working directory, which
// would pass as existing.
QString chooseFile(TForm1& f, const QString& folder, const QString& filter, const QString& suffix, bool save)
{
    // A folder that is gone is not offered.
    const QString start = QDir(folder).exists() && !folder.isEmpty() ? folder : QString();
    // A ChooseSheetFile callback replaces the dialog completely but gets the same start folder,
    // filter and suffix.
    if (f.ChooseSheetFile)
        return f.ChooseSheetFile(start, filter, suffix, save);
    QFileDialog dlg(&f, {}, start, filter);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without an extension gets this one: plan becomes plan.blt when a page is saved.
    dlg.setDefaultSuffix(suffix);
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
}

QString pageFilter(int language)
{
    // Language 1 is English, 2 French, and other values fall back to German. The file pattern is
    // the same in each.
    return language == 1   ? QStringLiteral("Pages (*.blt)")
           : language == 2 ? QStringLiteral("Pages (*.blt)")
                           : QStringLiteral("Blätter (*.blt)");
}

QString formSheetFilter(int language)
{
    return language == 1   ? QStringLiteral("Forms (*.sbk)")
           : language == 2 ? QStringLiteral("Formulaires (*.sbk)")
                           : QStringLiteral("Formblätter (*.sbk)");
}

bool hasFormSheet(TEditor& ed)
{
    // Form sheet elements lie in the same list as the drawing's own and are told apart only by a
    // FormSheet value other than 0.
    return std::any_of(ed.Elements().begin(), ed.Elements().end(), [](const auto& e) { return e->FormSheet != 0; });
}

}  // namespace

void TForm1::SavePageCommand()
{
    if (!CurrentPage)
        return;
    const QString name = chooseFile(*this, Settings.DrawingsFolder, pageFilter(Language), QStringLiteral("blt"), true);
    // The last argument is what separates this from SaveFormSheetCommand: false writes the page,
    // true the form sheet.
    if (!name.isEmpty())
        SaveDocument(name, false, true, false);
}

bool TForm1::LoadPageCommand()
{
    // Without a ChooseInsertIndex callback the page goes to the end, as the index one past the
    // last page.
    const std::optional<int> target = ChooseInsertIndex ? ChooseInsertIndex(int(Pages.size()), CurrentIndex())
                                                        : std::optional<int>(int(Pages.size()));
    if (!target)
        return false;
    const QString name = chooseFile(*this, Settings.DrawingsFolder, pageFilter(Language), QStringLiteral("blt"), false);
    if (name.isEmpty())
        return false;
    // The page count is compared as well as the result, so a read that added no page ends here,
    // before another page is moved by mistake.
    const size_t before = Pages.size();
    // The reader reports why a file cannot be read; the pages stay as they were.
    if (!LoadDocument(name, false, true, false) || Pages.size() == before)
        return false;
    // The page just read is taken to be the last one. With three pages before, it has index 3, and
    // a target of 3 leaves it there.
    const int last = int(Pages.size()) - 1;
    const int to = std::clamp(*target, 0, last);
    MovePage(last, to);
    // The tab bar signals only a real change of index. If the tab is already selected, the page
    // has to be shown directly.
    if (Blatt_Tabs->currentIndex() != to)
        Blatt_Tabs->setCurrentIndex(to);
    else
        ShowPage(to);
    // MovePage updates the captions only when the page changes its place, so a page that stays
    // last needs this call.
    UpdateTabCaptions();
    DocumentModified = true;
    RefreshPage();
    return true;
}

void TForm1::SaveFormSheetCommand()
{
    if (!CurrentPage)
        return;
    const QString name =
        chooseFile(*this, Settings.FormSheetFolder, formSheetFilter(Language), QStringLiteral("sbk"), true);
    if (!name.isEmpty())
        SaveDocument(name, false, true, true);
}

bool TForm1::LoadFormSheetCommand()
{
    if (!CurrentPage)
        return false;
    const QString name =
        chooseFile(*this, Settings.FormSheetFolder, formSheetFilter(Language), QStringLiteral("sbk"), false);
    if (name.isEmpty())
        return false;
    // The old form sheet goes first (one undo step brings it back, also
    // when the new one cannot be read).
    if (hasFormSheet(*CurrentPage))
        CurrentPage->DeleteFormSheet();
    // The result is only kept for the caller. Sorting, repainting and OnChange follow even after a
    // failed read, because the old form sheet may already be gone.
    const bool ok = LoadDocument(name, false, true, true);
    CurrentPage->SortFormSheetFirst();
    RefreshPage();
    if (CurrentPage->OnChange)
        CurrentPage->OnChange(CurrentPage);
    return ok;
}

void TForm1::RemoveFormSheetCommand()
{
    if (!CurrentPage)
        return;
    const QString text = tr3("Soll das Formblatt wirklich vom Schaltplan entfernt werden?", "Remove form?",
                             "Enlever formulaire?");
    // No is the preselected answer here. The question comes before the test for a form sheet, so
    // confirming it on a page without one changes nothing and does not mark the document as
    // modified.
    if (pf::ui::ask(this, form1::Caption(), text, pf::ui::Yes | pf::ui::No, pf::ui::No) != pf::ui::Yes)
        return;
    if (hasFormSheet(*CurrentPage)) {
        CurrentPage->DeleteFormSheet();
        DocumentModified = true;
        RefreshPage();
        if (CurrentPage->OnChange)
            CurrentPage->OnChange(CurrentPage);
    }
}

void TForm1::EditFormSheetCommand()
{
    if (!CurrentPage)
        return;
    // The command is its own reverse. The banner and the menu's check mark are read back from the
    // page, so they must follow the switch.
    CurrentPage->SetFormSheetEditing(!CurrentPage->EditingFormSheet);
    ShowFormSheetBanner();
    if (QAction* item = Act(QStringLiteral("Hintergrundbearbeiten")))
        item->setChecked(CurrentPage->EditingFormSheet);
    RefreshPage();
}

QWidget* TForm1::BuildFormSheetBanner(QWidget* parent)
{
    Panel_Formblatt = new QFrame(parent);
    Panel_Formblatt->setObjectName(QStringLiteral("Panel_Formblatt"));
    // Without this the frame would not paint the palette's background colour.
    Panel_Formblatt->setAutoFillBackground(true);
    QPalette pal = Panel_Formblatt->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    // The text colour is fixed along with the pale background, so the banner stays readable under
    // a dark desktop theme.
    pal.setColor(QPalette::WindowText, Qt::black);
    Panel_Formblatt->setPalette(pal);
    L_Formblatt = new QLabel(CaptionOf("L_Formblatt", Language), Panel_Formblatt);
    L_Formblatt->setObjectName(QStringLiteral("L_Formblatt"));
    L_Formblatt->setAccessibleName(L_Formblatt->text());
    L_Formblatt->setAlignment(Qt::AlignCenter);
    L_Formblatt->setCursor(Qt::PointingHandCursor);
    QFont bold = L_Formblatt->font();
    bold.setBold(true);
    L_Formblatt->setFont(bold);
    auto* layout = new QHBoxLayout(Panel_Formblatt);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->addWidget(L_Formblatt);
    // The banner starts hidden and is shown only through ShowFormSheetBanner. The frame belongs to
    // the parent, the label and layout to the frame.
    Panel_Formblatt->hide();
    return Panel_Formblatt;
}

void TForm1::ShowFormSheetBanner()
{
    // Editing the form sheet is a state of each page, so this is called again whenever another
    // page is shown. With no page left the banner is hidden.
    if (Panel_Formblatt)
        Panel_Formblatt->setVisible(CurrentPage && CurrentPage->EditingFormSheet);
}

void TForm1::TemplatesExplorerCommand()
{
    // Creates the folder with its missing parents, and does nothing if it is there, so that the
    // file manager has something to open.
    QDir().mkpath(TemplatesFolder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(TemplatesFolder));
}

}  // namespace wirla
