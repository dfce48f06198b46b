/*
 * Connects the main window's print commands with one print dialog that is reused for each
 * printout. SB_PrintClick settles the printer, lends the dialog a temporary copy of the board and
 * shows it; while it is open, its OnPrint callback runs PrintPage, which sends that copy to the
 * printer or to a PDF file. PrintList is set just for that time, so PrintPage returns at once
 * outside it. The calibration factors are read from the settings once, at creation, and then live
 * in the dialog's KorrekturDlg.
 */
#include "platiq/cam/ui/print_commands.h"

#include "platform/errors.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/cam/print_painter.h"
#include "platiq/cam/ui/kor_dlg.h"
#include "platiq/cam/ui/print_dlg.h"
#include "platiq/editor/form1.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/model/view_state.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTabBar>

namespace plq {

namespace {

// Collects the scanned template of one board side; the callers pass 1 and 2. When GetSide reports
// no values, the result is a default template and the bitmap isn't asked for.
TPrintTemplate TemplateOf(int side)
{
    TPrintTemplate t;
    TTemplateSide values;
    if (!Panels().Templates.GetSide(side, values))
        return t;
    t.Bitmap = Panels().Templates.Bitmap(side);
    t.Dpi = values.Dpi;
    t.OffsetX = values.OffsetX;
    t.OffsetY = values.OffsetY;
    return t;
}

}  // namespace

// The object is a Qt child of the form, which is what keeps the captured this valid for the
// commands and the hook registered here. Creating a second object for the same form would append a
// second hook.
TPrintCommands::TPrintCommands(TForm1& form) : QObject(&form), Chooser(&dialogChooser_), form_(form)
{
    setObjectName(QStringLiteral("PrintCommands"));
    PrinterNames = [] { return QPrinterInfo::availablePrinterNames(); };
    Print_Dlg = new TPrint_Dlg(&form.SettingsIni(), &form);
    const TPrintCalibration c = ReadPrintCalibration(form.SettingsIni());
    // KorrekturDlg is created in the constructor of TPrint_Dlg, so the factors can be handed over
    // only after the dialog exists.
    Print_Dlg->KorrekturDlg->FactorX = c.FactorX;
    Print_Dlg->KorrekturDlg->FactorY = c.FactorY;
    Print_Dlg->OnPrint = [this] { PrintPage(); };
    Print_Dlg->OnHelpRequest = [this](int topic) {
        pf::ui::ShowHelpPage(Print_Dlg, QStringLiteral("Platiq"), QString::number(topic), G.Language);
    };
    form.SetCommand(QStringLiteral("Drucken1"), [this] { SB_PrintClick(); });
    form.SetCommand(QStringLiteral("TB_Print"), [this] { SB_PrintClick(); });
    form.SetCommand(QStringLiteral("Druckereinrichten1"), [this] { Druckereinrichten1Click(); });
    // Another project starts with the board in the page's corner.
    form.ProjectReadHooks.push_back([this] {
        Print_Dlg->Options.OriginX = -100;
        Print_Dlg->Options.OriginY = 100;
    });
}

void TPrintCommands::SB_PrintClick()
{
    // An empty PrinterNames function counts as having no printers and leads to the PDF branch.
    const QStringList printers = PrinterNames ? PrinterNames() : QStringList();
    TPrint_Dlg& dlg = *Print_Dlg;
    if (printers.isEmpty()) {
        // Without a printer the print goes to a PDF file.
        pf::ui::showMessage(&form_, QStringLiteral("Platiq"),
                            pf::Tr3(G.Language,
                                    "Es ist kein Drucker eingerichtet.\rDer Ausdruck kann als PDF-Datei gespeichert "
                                    "werden.",
                                    "No printer is installed.\rThe printout can be saved as a PDF file.",
                                    "Aucune imprimante n’est installée.\rL’impression peut être enregistrée dans un "
                                    "fichier PDF."));
        dlg.UsePdfPrinter();
    } else if (dlg.PrintsToPdf() || !printers.contains(dlg.Printer().printerName())) {
        // Reached when the dialog still prints to PDF from an earlier call or its printer is no
        // longer in the list. The system's default printer is taken if it is listed, otherwise the
        // first one. A printer chosen earlier that is still listed skips this branch and stays.
        const QString preferred = QPrinterInfo::defaultPrinterName();
        dlg.Printer().setPrinterName(printers.contains(preferred) ? preferred : printers.first());
        dlg.Printer().setOutputFormat(QPrinter::NativeFormat);
    }
    form_.SelectStandardTool();
    form_.EraseOverlays();

    // The copy lives on the stack until ShowModal has returned, so the dialog may hold its address
    // that long and no longer.
    TObjektList copy;
    MakePrintCopy(copy, G.Objekte);
    dlg.PrintList = &copy;
    dlg.Options.TemplateTop = TemplateOf(1);
    dlg.Options.TemplateBottom = TemplateOf(2);
    dlg.setWindowTitle(dlg.PrinterCaption());
    // Board sizes are converted to print units with G.PrintFactor and rounded, since the options
    // hold whole numbers.
    dlg.Options.BoardWidth = num::rndClamp(G.PlatineWidth * G.PrintFactor);
    dlg.Options.BoardHeight = num::rndClamp(G.PlatineHeight * G.PrintFactor);
    // The dialog compares this text with that of its previous showing to decide whether to tick
    // the layers afresh, so it must be set before ShowModal.
    dlg.Options.InfoText = PrintInfoText(Project.FileName, form_.TabSet->tabText(form_.TabSet->currentIndex()));
    // Takes the loans back on leaving the function, also by an exception. It is declared after
    // copy and so destroyed before it, which means PrintList never points to a dead list. The
    // template bitmaps are released with it.
    struct Release {
        TPrint_Dlg& d;
        ~Release()
        {
            d.PrintList = nullptr;
            d.Options.TemplateTop = {};
            d.Options.TemplateBottom = {};
        }
    } release{dlg};
    dlg.ShowModal();
}

void TPrintCommands::PrintPage()
{
    TPrint_Dlg& dlg = *Print_Dlg;
    if (!dlg.PrintList)
        return;
    // A local copy: answering No below changes the factors of this printout and leaves those in
    // KorrekturDlg alone.
    TPrintCalibration c{dlg.KorrekturDlg->FactorX, dlg.KorrekturDlg->FactorY};
    if (CalibrationDiffers(c)) {
        const QString question =
            pf::Tr3(G.Language, "Möchten Sie die gespeicherten Korrekturfaktoren für diesen Ausdruck verwenden ?",
                    "Do you want to use the saved calibaration values for this printing ?",
                    "Voulez-vous utiliser les valeurs de calibaration enregistrés pour cette impression ?") +
            QStringLiteral("\rX: ") + pf::FloatToStr(c.FactorX) + QStringLiteral("\rY: ") + pf::FloatToStr(c.FactorY);
        const pf::ui::MsgButton answer = pf::ui::ask(&dlg, QStringLiteral("Platiq"), question,
                                                     pf::ui::Yes | pf::ui::No | pf::ui::Cancel, pf::ui::Yes);
        // Cancel gives up the printout, not the dialog, which stays open.
        if (answer == pf::ui::Cancel)
            return;
        if (answer == pf::ui::No)
            c = TPrintCalibration();
    }
    const QString title = PrintJobTitle(Project.FileName);
    // A reference to the dialog's own Options, just refreshed from its controls.
    const TPrintOptions& options = dlg.CurrentOptions();
    QPrinter& printer = dlg.Printer();
    if (dlg.PrintsToPdf()) {
        TFileDialogRequest request;
        request.Caption = pf::Tr3(G.Language, "Ausdruck als PDF speichern", "Save the printout as PDF",
                                  "Enregistrer l’impression en PDF");
        // Only the last extension is cut off: a title "board.v2.plq" proposes "board.v2.pdf".
        request.FileName = QFileInfo(title).completeBaseName() + QStringLiteral(".pdf");
        request.Filter = QStringLiteral("PDF (*.pdf)");
        request.DefaultSuffix = QStringLiteral("pdf");
        const QString path = Chooser->SaveFileName(&dlg, request);
        // An empty path means that the file dialog was cancelled.
        if (path.isEmpty())
            return;
        try {
            // The PDF takes page layout and resolution from the dialog's printer, the same object
            // the preview measures, so the page has the size shown there.
            PrintToPdf(path, options, *dlg.PrintList, c, printer.pageLayout(), title, printer.resolution());
        } catch (const pf::Error& e) {
            pf::ui::showMessage(&dlg, QStringLiteral("Platiq"), e.message(), pf::ui::MsgIcon::Error);
        }
        return;
    }
    // The name has to be set before the canvas starts painting on the printer, because that starts
    // the job.
    printer.setDocName(title);
    pf::Canvas canvas(&printer);
    // Painting can fail to start, for instance when the printer refuses the job; the painter is
    // then inactive and drawing on it would produce nothing.
    if (!canvas.painter() || !canvas.painter()->isActive()) {
        pf::ui::showMessage(&dlg, QStringLiteral("Platiq"),
                            pf::Tr3(G.Language, "Der Druckauftrag konnte nicht gestartet werden.",
                                    "The print job could not be started.",
                                    "Le travail d’impression n’a pas pu être lancé."),
                            pf::ui::MsgIcon::Error);
        return;
    }
    PrintOnCanvas(canvas, options, *dlg.PrintList, c);
    // Ends the painting, and with it the print job, at a definite point.
    canvas.end();
}

// Works on the hidden dialog's printer, so the choice made here holds for the next SB_PrintClick
// if that printer is listed.
void TPrintCommands::Druckereinrichten1Click()
{
    form_.EraseOverlays();
    Print_Dlg->SetupBtnClick();
}

TPrintCommands* AttachPrintCommands(TForm1& form) { return new TPrintCommands(form); }

}  // namespace plq
