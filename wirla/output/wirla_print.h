#pragma once
// Printing schematic pages on a printer or into a PDF file: each page at its
// own scale, position, orientation and banner layout, one printer page per
// banner sheet, row by row. The pages draw themselves through the page
// editor's render operation.
#include "wirla/output/print_layout.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <vector>

class QPagedPaintDevice;

namespace wirla {

class TEditor;

// The print settings a page keeps between showings of the preview.
TPrintSettings PrintSettingsOf(const TEditor& ed);
void StorePrintSettings(TEditor& ed, const TPrintSettings& s);

struct TPrintJobPage {
    TEditor* Page = nullptr;
    TPrintSettings Settings;
};

// Prints the pages on the device, which is not yet painting; each page's
// sheets in its orientation. False when the device cannot start painting.
bool PrintPages(QPagedPaintDevice& device, const std::vector<TPrintJobPage>& pages);

// A4 with 5 mm unprintable margins: the paper of PDF prints by default.
QPageLayout DefaultPdfLayout();

// The same into a PDF file at `dpi`, written through a temporary file.
// Throws pf::Error.
void PrintPagesToPdf(const QString& fileName, const std::vector<TPrintJobPage>& pages, const QString& title,
                     const QPageLayout& layout = DefaultPdfLayout(), int dpi = 600);

// The print job's title: the document's file name without folder, or "Wirla".
QString PrintJobTitle(const QString& documentFileName);

}  // namespace wirla
