/*
 * Connects the text exchange of board elements to the form's import and export commands. Import
 * runs from a file dialog through the clipboard into the form's paste mode, while export writes
 * the board's object list straight to the chosen file. Both remember the folder of the chosen file
 * for the next dialog and show exchange errors in a message box.
 */
#include "platiq/editor/text_io_commands.h"

#include "platform/errors.h"
#include "platform/language.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/file_chooser.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/form1_texts.h"
#include "platiq/model/text_exchange.h"
#include "platiq/model/view_state.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace plq {

namespace {

const QString Program = QStringLiteral("Platiq");

// The folder of the last exchanged file, for the next dialog of this session.
QString TextIOFolder;

TFileDialogRequest Request(const char* captionName)
{
    TFileDialogRequest r;
    // The dialog title reuses the menu caption, so its "&" shortcut mark and trailing dots have to
    // go.
    r.Caption = MainText(captionName, TTextProp::Caption, G.Language).remove(QLatin1Char('&'));
    r.Caption.remove(QStringLiteral("..."));
    // The folder may have been deleted or unplugged since the last exchange; the request then
    // keeps its default folder.
    if (!TextIOFolder.isEmpty() && QDir(TextIOFolder).exists())
        r.Folder = TextIOFolder;
    r.Filter = QtFileFilter(pf::Tr3(G.Language, "Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*",
                                    "Textfiles (*.txt)|*.txt|All files (*.*)|*.*",
                                    "Textfiles (*.txt)|*.txt|All files (*.*)|*.*"));
    r.DefaultSuffix = QStringLiteral("txt");
    return r;
}

}  // namespace

void AttachTextIOCommands(TForm1& form)
{
    form.SetCommand(QStringLiteral("Import_TextIO"), [&form] { ImportTextIOCommand(form); });
    form.SetCommand(QStringLiteral("Export_TextIO"), [&form] { ExportTextIOCommand(form); });
}

void ImportTextIOCommand(TForm1& form)
{
    const QString path = form.FileChooser()->OpenFileName(&form, Request("Import_TextIO"));
    // A cancelled dialog gives an empty path. A name that is not an existing file ends the command
    // just as quietly.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // Stored before the import runs, so that after a failed import the next dialog still opens in
    // this folder.
    TextIOFolder = QFileInfo(path).absolutePath();
    int count = 0;
    try {
        count = ImportTextIOIntoClipboard(path);
    } catch (const pf::Error& e) {
        pf::ui::showMessage(&form, Program, e.message(), pf::ui::MsgIcon::Error);
        return;
    }
    // A file that was read without error can still hold no elements; paste mode must not start
    // then.
    if (count == 0) {
        pf::ui::showMessage(&form, Program, TextIONoDataMessage(G.Language));
        return;
    }
    form.StartPaste();
}

void ExportTextIOCommand(TForm1& form)
{
    TFileDialogRequest request = Request("Export_TextIO");
    const QString path = form.FileChooser()->SaveFileName(&form, request);
    if (path.isEmpty())
        return;
    TextIOFolder = QFileInfo(path).absolutePath();
    try {
        ExportTextIOFile(path, G.Objekte);
    } catch (const pf::Error& e) {
        pf::ui::showMessage(&form, Program, e.message(), pf::ui::MsgIcon::Error);
    }
}

}  // namespace plq
