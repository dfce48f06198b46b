// wirla-harness: drives the schematic element model from the command line
// for tests and for anyone checking our files from outside. IN and OUT are
// element streams (the count of elements - 1 as int32, then per element its
// kind byte and record), read as the current version.
//
//   wirla-harness elements-roundtrip IN OUT     read a stream, write it back
//   wirla-harness elements-svg IN OUT.svg       the elements as SVG, on a page that holds them all
//   wirla-harness elements-render IN OUT.png [--zoom Z]
//                                               the elements painted at Z pixels per 0.1 mm (default 1)
//   wirla-harness elements-sample OUT           write the showcase drawing the tests use
//   wirla-harness texts-sample OUT              write the texts, frames, contacts and component showcase
//   wirla-harness component-sample OUT          write one resistor component, R12 (10k)
//
// Documents (.wry7, .wry, .bak; .blt single pages, .LIB libraries and .sbk
// form sheets by their extension), of every version:
//
//   wirla-harness roundtrip IN OUT              read a document, write it back (version 70)
//   wirla-harness dump IN                       text listing of pages and elements
//   wirla-harness render IN OUT.png [--page N] [--dpi D]
//                                               paint a page (default: the current one, 96 dpi)
//   wirla-harness svg IN OUT.svg [--page N]     a page as SVG
//   wirla-harness print IN OUT.pdf [--pages LIST]
//                                               print with the default settings to PDF (A4, each page in
//                                               its own orientation, at 1:1 from the printable corner);
//                                               LIST as "1,3" (default: every page)
//   wirla-harness export IN OUT.{bmp,jpg,gif,emf,svg} [--page N] [--dpi D]
//                                               the whole page as the export command writes it (default
//                                               150 dpi; EMF holds only the elements' area)
//
// The element clipboard (the system clipboard of the display in use):
//
//   wirla-harness clip-copy IN [--picture IMG]  copy the elements of stream IN (and a picture) as a page
//                                               does, list them, then keep the clipboard until another
//                                               program takes it (at most a minute)
//   wirla-harness clip-paste OUT                paste as a page does, list what was pasted, write it as a stream
//
// Every command runs Wirla's own steps after reading (RunPostLoadSteps, as
// the window does when it opens a file), so that roundtrip writes what
// opening and saving in Wirla writes.
//
// Exit 0 on success; unreadable or damaged input gives a message on stderr
// and a non-zero exit.
#include "platform/errors.h"
#include "platform/image_file.h"
#include "platform/numeric.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "tools/harness_output.h"
#include "tools/wirla_fixtures.h"
#include "wirla/page/editor.h"
#include "wirla/elements/document.h"
#include "wirla/elements/post_load.h"
#include "wirla/elements/svg_export.h"
#include "wirla/elements/text.h"
#include "wirla/elements/user_texts.h"
#include "wirla/library/bibo.h"
#include "wirla/output/graphics_export.h"
#include "wirla/output/print_preview.h"
#include "wirla/output/wirla_print.h"
#include "tools/wirla_text_fixtures.h"
#include "platform/ui/message_box.h"
#include "wirla/page/element_clipboard.h"
#include "wirla/elements/pixel_bitmap.h"

#include <QClipboard>
#include <QEventLoop>
#include <QMimeData>
#include <QTimer>

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <exception>
#include <new>

using namespace wirla;

namespace {

int usage()
{
    std::fputs("usage: wirla-harness elements-roundtrip IN OUT\n"
               "       wirla-harness elements-svg IN OUT.svg\n"
               "       wirla-harness elements-render IN OUT.png [--zoom Z]\n"
               "       wirla-harness elements-sample OUT\n"
               "       wirla-harness roundtrip IN OUT\n"
               "       wirla-harness dump IN\n"
               "       wirla-harness render IN OUT.png [--page N] [--dpi D]\n"
               "       wirla-harness svg IN OUT.svg [--page N]\n"
               "       wirla-harness print IN OUT.pdf [--pages LIST]\n"
               "       wirla-harness export IN OUT.{bmp,jpg,gif,emf,svg} [--page N] [--dpi D]\n"
               "       wirla-harness texts-sample OUT\n"
               "       wirla-harness component-sample OUT\n"
               "       wirla-harness clip-copy IN [--picture IMG]\n"
               "       wirla-harness clip-paste OUT\n",
               stderr);
    return 2;
}

TContainerKind kindOf(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("sbk"))
        return TContainerKind::FormSheet;
    if (ext == QLatin1String("lib"))
        return TContainerKind::Library;
    if (ext == QLatin1String("blt"))
        return TContainerKind::SinglePage;
    return TContainerKind::Document;
}

// A file as the program holds it once read: one page editor a page, texts
// expanding their placeholders as the window's do, and Wirla's post-load
// steps run, so that every command shows and writes what opening the file
// in the program gives.
class TOpenDocument {
public:
    TOpenDocument(TReadResult res, const QString& fileName, TContainerKind kind)
        : Version(res.Version), FileName(fileName), Kind(kind)
    {
        TDocument& doc = res.Document;
        Header.CompPageNumbers = doc.CompPageNumbers;
        Header.TabPageNumbers = doc.TabPageNumbers;
        Header.HasOptions = doc.HasOptions;
        Header.CurrentPage = doc.CurrentPage;
        // A name given twice keeps its first value, as the window does when
        // the user declines to replace it.
        for (const TUserVariable& v : doc.UserVariables)
            if (Vars.Find(v.Name) < 0)
                Vars.Add(v);
        if (doc.HasOptions) {
            G.CompPageNumbers = doc.CompPageNumbers;
            G.TabPageNumbers = doc.TabPageNumbers;
        }
        for (auto& p : doc.Pages) {
            auto ed = std::make_unique<TEditor>(std::move(p));
            ed->OnExpandText = [this](TElement* e, int) { ExpandText(static_cast<TText&>(*e), PlaceholderDataOf(View())); };
            WireTexts(ed->Elements(), ed->Callbacks().OnTextChanged);
            Pages.push_back(std::move(ed));
        }
        if (kind == TContainerKind::Library) {
            // As the library panel reads its files.
            if (!Pages.empty())
                LinkComponents(Pages[0]->Elements(), 0);
            return;
        }
        RunPostLoadSteps(View().Pages, kind == TContainerKind::Document, [this](bool identifiers) {
            std::vector<TElementList*> lists;
            for (const auto& ed : Pages)
                lists.push_back(&ed->Elements());
            RefreshPlaceholderTexts(lists, identifiers);
        });
    }
    TOpenDocument(const TOpenDocument&) = delete;
    TOpenDocument& operator=(const TOpenDocument&) = delete;

    TDocumentView View() const
    {
        TDocumentView v;
        for (size_t i = 0; i < Pages.size(); ++i) {
            const QString name = Pages[i]->Page().PageName;
            v.Pages.push_back({name, G.TabPageNumbers ? QStringLiteral("%1: %2").arg(i + 1).arg(name) : name,
                               &Pages[i]->Elements()});
        }
        v.FileName = FileName;
        v.UserVars = &Vars;
        v.CurrentPage = Header.CurrentPage;
        return v;
    }

    QByteArray Write(TContainerKind kind) const
    {
        TDocument header;
        header.UserVariables = Vars.Variables();
        header.CompPageNumbers = G.CompPageNumbers;
        header.TabPageNumbers = G.TabPageNumbers;
        header.CurrentPage = Header.CurrentPage;
        std::vector<const TPage*> pages;
        for (const auto& ed : Pages)
            pages.push_back(&ed->Page());
        return WriteDocument(header, pages, kind);
    }

    int32_t Version;
    QString FileName;
    TContainerKind Kind;
    TDocument Header;  // options and the current page; the pages are the editors'
    TUserVars Vars;
    std::vector<std::unique_ptr<TEditor>> Pages;
};

std::unique_ptr<TOpenDocument> readDocument(const QString& fileName)
{
    QByteArray data;
    QString error;
    if (!pf::readWholeFile(fileName, data, error))
        throw pf::IoError(fileName + ": " + error);
    TReadOptions o;
    o.Kind = kindOf(fileName);
    o.FileName = fileName;
    o.CompPageNumbers = G.CompPageNumbers;
    G.LoadedComponents.clear();
    TReadResult res = ReadDocument(data, o);
    if (res.Status == TReadStatus::Foreign)
        throw pf::FormatError(QStringLiteral("not a Wirla file"), 0, fileName);
    if (res.Status == TReadStatus::TooNew)
        throw pf::FormatError(QStringLiteral("written by a newer version of Wirla (version %1)").arg(res.Version), 6,
                              fileName);
    return std::make_unique<TOpenDocument>(std::move(res), fileName, o.Kind);
}

// A bare element stream, held as one page and read on as pasted elements are.
std::unique_ptr<TOpenDocument> readStream(const QString& fileName)
{
    QByteArray data;
    QString error;
    if (!pf::readWholeFile(fileName, data, error))
        throw pf::IoError(fileName + ": " + error);
    G.LoadedComponents.clear();
    TReadResult res;
    res.Document.Pages.push_back(std::make_unique<TPage>());
    res.Document.Pages[0]->Elements = fixtures::ReadStream(data, fileName);
    return std::make_unique<TOpenDocument>(std::move(res), fileName, TContainerKind::SinglePage);
}

const char* kindName(uint8_t kind)
{
    static const char* const names[] = {"line",     "ellipse", "rectangle", "text",    "polyline",
                                        "polygon",  "group",   "component", "dot",     "bitmap",
                                        "textrect", "contact", "bezier",    "kind13",  "dimension"};
    return kind < 15 ? names[kind] : "unknown";
}

void dumpElements(QTextStream& out, const TElementList& list, const QString& indent)
{
    for (const auto& e : list) {
        const TFloatRect b = e->GetBounds(nullptr);
        out << indent << kindName(e->Kind) << QStringLiteral(" (%1, %2)-(%3, %4) pen %5")
                                                  .arg(double(b.Left), 0, 'g', 7)
                                                  .arg(double(b.Top), 0, 'g', 7)
                                                  .arg(double(b.Right), 0, 'g', 7)
                                                  .arg(double(b.Bottom), 0, 'g', 7)
                                                  .arg(e->Style.PenWidth);
        if (e->FormSheet)
            out << " form-sheet";
        out << '\n';
        if (e->Kind == kGruppe)
            dumpElements(out, static_cast<TGruppe&>(*e).Children, indent + QStringLiteral("  "));
    }
}

QString floats(const std::vector<float>& v)
{
    QStringList parts;
    for (float f : v)
        parts << QString::number(double(f), 'g', 7);
    return parts.join(u' ');
}

void dump(const TOpenDocument& doc)
{
    QTextStream out(stdout);
    const TDocument& d = doc.Header;
    out << "file " << QFileInfo(doc.FileName).fileName() << '\n';
    out << "version " << doc.Version << '\n';
    for (const TUserVariable& v : doc.Vars.Variables())
        out << "variable " << v.Name << " = " << v.Value << '\n';
    if (d.HasOptions)
        out << "options component-page-numbers " << d.CompPageNumbers << " tab-page-numbers " << d.TabPageNumbers
            << '\n';
    out << "pages " << doc.Pages.size() << ", current " << d.CurrentPage + 1 << '\n';
    for (size_t i = 0; i < doc.Pages.size(); ++i) {
        const TPage& p = doc.Pages[i]->Page();
        out << "page " << i + 1 << " \"" << p.PageName << "\" " << p.PageWidth << " x " << p.PageHeight
            << " mm format " << p.PaperFormat << (p.Portrait ? " portrait" : " landscape") << " grid "
            << p.GridStep << " scroll " << p.ScrollX << ' ' << p.ScrollY << " zoom " << double(p.Zoom) << '\n';
        out << "  zero " << double(p.ZeroPointX) << ' ' << double(p.ZeroPointY) << " scale " << p.Scale << " unit "
            << p.UnitDivisor << '\n';
        if (!p.PageDescription.isEmpty())
            out << "  description " << p.PageDescription << '\n';
        if (!p.Lines.Horizontal.empty() || !p.Lines.Vertical.empty())
            out << "  magnetic lines horizontal " << floats(p.Lines.Horizontal) << " vertical "
                << floats(p.Lines.Vertical) << '\n';
        out << "  elements " << p.Elements.size() << '\n';
        dumpElements(out, p.Elements, QStringLiteral("    "));
    }
}

// The element list, then the size and first pixel of every picture.
void listElements(const TElementList& list)
{
    QTextStream out(stdout);
    dumpElements(out, list, QString());
    for (const auto& e : list)
        if (e->Kind == kPixelBitmap) {
            const QImage& p = static_cast<const TPixelBitmap&>(*e).Picture;
            out << "picture " << p.width() << " x " << p.height() << ' '
                << (p.isNull() ? QStringLiteral("none") : p.pixelColor(0, 0).name()) << '\n';
        } else if (e->Kind == kTextRect) {
            out << "lines " << static_cast<const TTextRect&>(*e).Lines.join(u'|') << '\n';
        } else if (e->Kind == kText) {
            out << "text " << static_cast<const TText&>(*e).Text << '\n';
        }
}

int clipCopy(const QStringList& args)
{
    if (args.size() != 2 && !(args.size() == 4 && args[2] == QLatin1String("--picture")))
        return usage();
    const std::unique_ptr<TOpenDocument> doc = readStream(args[1]);
    TEditor& ed = *doc->Pages[0];
    if (args.size() == 4) {
        const QImage image(args[3]);
        auto b = std::make_unique<TPixelBitmap>();
        QString error;
        if (!b->PasteImage(image, &error))
            throw pf::IoError(args[3] + QStringLiteral(": ") + error);
        ed.Callbacks().Wire(*b);
        ed.Elements().push_back(std::move(b));
    }
    for (const auto& e : ed.Elements())
        e->SetSelected(true);
    ed.CopySelection();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasFormat(ElementMimeType()))
        throw pf::Error(QStringLiteral("the clipboard did not take the elements"));
    listElements(ed.Elements());
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    // The elements stay on offer while this program owns the clipboard.
    QEventLoop loop;
    QObject::connect(clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return 0;
}

int clipPaste(const QStringList& args)
{
    if (args.size() != 2)
        return usage();
    QString refused;
    pf::ui::ScopedMsgResponder box([&](const pf::ui::MsgRequest& r) {
        refused = r.text;
        return pf::ui::Ok;
    });
    TEditor ed;
    ed.Paste();
    if (!refused.isEmpty())
        throw pf::Error(refused);
    if (ed.Elements().empty())
        throw pf::Error(QStringLiteral("the clipboard holds nothing to paste"));
    listElements(ed.Elements());
    pf::saveFileAtomically(args[1], fixtures::WriteStream(ed.Elements()));
    return 0;
}

// The page chosen with --page N (1-based; default the current one) and the
// remaining option pairs.
struct PageArgs {
    int page = -1;
    double dpi = 96;
    bool ok = true;
};

PageArgs pageArgs(const QStringList& args, int from, bool dpiAllowed)
{
    PageArgs a;
    if ((args.size() - from) % 2 != 0) {
        a.ok = false;
        return a;
    }
    for (int i = from; i + 1 < args.size(); i += 2) {
        bool ok = false;
        if (args[i] == QLatin1String("--page")) {
            a.page = args[i + 1].toInt(&ok);
            a.ok = a.ok && ok && a.page >= 1;
        } else if (dpiAllowed && args[i] == QLatin1String("--dpi")) {
            a.dpi = args[i + 1].toDouble(&ok);
            a.ok = a.ok && ok && a.dpi >= 1 && a.dpi <= 2400;
        } else {
            a.ok = false;
        }
    }
    return a;
}

TEditor& choosePage(TOpenDocument& doc, const PageArgs& a)
{
    const int index = a.page < 0 ? doc.Header.CurrentPage : a.page - 1;
    if (index >= int(doc.Pages.size()))
        throw pf::Error(QStringLiteral("%1: there is no page %2 (the document has %3)")
                            .arg(doc.FileName).arg(index + 1).arg(doc.Pages.size()));
    return *doc.Pages[size_t(index)];
}

int printCommand(const QStringList& args)
{
    QString list;
    if (args.size() == 5 && args[3] == QLatin1String("--pages"))
        list = args[4];
    else if (args.size() != 3)
        return usage();
    const std::unique_ptr<TOpenDocument> doc = readDocument(args[1]);
    const auto& editors = doc->Pages;
    const int count = int(editors.size());
    std::vector<int> pages;
    if (list.isNull()) {
        for (int i = 1; i <= count; ++i)
            pages.push_back(i);
    } else {
        pages = SelectedPages(list, count);
        if (pages.empty())
            throw pf::Error(QStringLiteral("%1: \"%2\" names none of the %3 pages").arg(args[1], list).arg(count));
    }
    std::vector<TPrintJobPage> jobs;
    for (int i : pages) {
        TEditor& ed = *editors[size_t(i - 1)];
        jobs.push_back({&ed, EffectivePrintSettings(ed)});
    }
    PrintPagesToPdf(args[2], jobs, PrintJobTitle(args[1]));
    return 0;
}

int exportCommand(const QStringList& args)
{
    PageArgs a = pageArgs(args, 3, true);
    if (!a.ok || args.size() < 3)
        return usage();
    if (!args.contains(QLatin1String("--dpi")))
        a.dpi = 150;
    const std::optional<TExportFormat> format = ExportFormatOf(args[2]);
    if (!format)
        throw pf::Error(QStringLiteral("%1: the extension names no export format (bmp, jpg, gif, emf, svg)").arg(args[2]));
    if (a.dpi != std::floor(a.dpi))
        return usage();
    const std::unique_ptr<TOpenDocument> doc = readDocument(args[1]);
    TEditor& editor = choosePage(*doc, a);
    TExportRequest rq;
    rq.Format = *format;
    rq.Area = TExportArea::Page;
    rq.Dpi = int(a.dpi);
    WriteExport(editor, args[2], rq);
    return 0;
}

int runCommand(const QStringList& args)
{
    if (args.size() < 2)
        return usage();
    const QString& cmd = args[0];
    if (cmd == QLatin1String("dump") && args.size() == 2) {
        dump(*readDocument(args[1]));
        return 0;
    }
    if (cmd == QLatin1String("roundtrip") && args.size() == 3) {
        const std::unique_ptr<TOpenDocument> doc = readDocument(args[1]);
        pf::saveFileAtomically(args[2], doc->Write(doc->Kind));
        return 0;
    }
    if (cmd == QLatin1String("svg") && args.size() >= 3) {
        const PageArgs a = pageArgs(args, 3, false);
        if (!a.ok)
            return usage();
        const std::unique_ptr<TOpenDocument> doc = readDocument(args[1]);
        const TPage& page = choosePage(*doc, a).Page();
        TSVG svg(std::max(1, page.PageWidth) * 10, std::max(1, page.PageHeight) * 10,
                 QFileInfo(args[1]).completeBaseName());
        for (const auto& e : page.Elements)
            e->WriteSVG(svg);
        pf::saveFileAtomically(args[2], svg.ToUtf8());
        return 0;
    }
    if (cmd == QLatin1String("print"))
        return printCommand(args);
    if (cmd == QLatin1String("export"))
        return exportCommand(args);
    if (cmd == QLatin1String("render") && args.size() >= 3) {
        const PageArgs a = pageArgs(args, 3, true);
        if (!a.ok)
            return usage();
        const std::unique_ptr<TOpenDocument> doc = readDocument(args[1]);
        TEditor& editor = choosePage(*doc, a);
        const TPage& page = editor.Page();
        const double scale = a.dpi / 254.0;  // pixels per 0.1 mm
        const double w = std::ceil(std::max(1, page.PageWidth) * 10 * scale);
        const double h = std::ceil(std::max(1, page.PageHeight) * 10 * scale);
        // A picture beyond this is no test picture; refuse it rather than exhaust memory.
        if (w * h > 100e6)
            throw pf::Error(QStringLiteral("%1: the page is too large to render (%2 x %3 pixels)")
                                .arg(args[1]).arg(w).arg(h));
        QImage image(int(w), int(h), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            pf::Canvas canvas(image);
            editor.Render(canvas, QPoint(0, 0), scale, scale, QPoint(0, 0), false, false);
        }
        pf::SaveImageFile(args[2], image, pf::ImageFileType::Png);
        return 0;
    }
    if (cmd == QLatin1String("elements-sample") && args.size() == 2) {
        pf::saveFileAtomically(args[1], fixtures::WriteStream(fixtures::Showcase()));
        return 0;
    }
    if (cmd == QLatin1String("texts-sample") && args.size() == 2) {
        pf::saveFileAtomically(args[1], fixtures::WriteStream(fixtures::TextShowcase()));
        return 0;
    }
    if (cmd == QLatin1String("component-sample") && args.size() == 2) {
        TElementList list;
        list.push_back(fixtures::MakeResistor({20, 60}, QStringLiteral("R"), 12, QStringLiteral("10k")));
        pf::saveFileAtomically(args[1], fixtures::WriteStream(list));
        return 0;
    }
    if (cmd == QLatin1String("clip-copy"))
        return clipCopy(args);
    if (cmd == QLatin1String("clip-paste"))
        return clipPaste(args);
    if (args.size() < 3)
        return usage();
    if (cmd == QLatin1String("elements-roundtrip") && args.size() == 3) {
        const std::unique_ptr<TOpenDocument> doc = readStream(args[1]);
        const TElementList& list = doc->Pages[0]->Elements();
        pf::saveFileAtomically(args[2], fixtures::WriteStream(list));
        return 0;
    }
    if (cmd == QLatin1String("elements-svg") && args.size() == 3) {
        const std::unique_ptr<TOpenDocument> doc = readStream(args[1]);
        const TElementList& list = doc->Pages[0]->Elements();
        const QSize page = fixtures::PageSizeFor(list);
        pf::saveFileAtomically(args[2], fixtures::Svg(list, page.width(), page.height(),
                                                      QFileInfo(args[1]).completeBaseName()));
        return 0;
    }
    if (cmd == QLatin1String("elements-render") && (args.size() == 3 || args.size() == 5)) {
        double zoom = 1;
        if (args.size() == 5) {
            bool ok = false;
            zoom = args[4].toDouble(&ok);
            if (args[3] != QLatin1String("--zoom") || !ok || !(zoom >= 0.01 && zoom <= 20))
                return usage();
        }
        const std::unique_ptr<TOpenDocument> doc = readStream(args[1]);
        const TElementList& list = doc->Pages[0]->Elements();
        const QSize page = fixtures::PageSizeFor(list);
        const double w = std::ceil(page.width() * zoom), h = std::ceil(page.height() * zoom);
        // A picture beyond this is no test picture; refuse it rather than exhaust memory.
        if (w * h > 100e6)
            throw pf::Error(QStringLiteral("%1: the drawing is too large to render (%2 x %3 pixels)")
                                .arg(args[1]).arg(w).arg(h));
        pf::SaveImageFile(args[2], fixtures::Render(list, QSize(int(w), int(h)), zoom), pf::ImageFileType::Png);
        return 0;
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    try {
        const int exit = runCommand(app.arguments().mid(1));
        if (const QString failure = harness::StandardOutputFailure(); !failure.isEmpty()) {
            std::fprintf(stderr, "wirla-harness: %s\n", failure.toLocal8Bit().constData());
            return 1;
        }
        return exit;
    } catch (const pf::Error& e) {
        std::fprintf(stderr, "wirla-harness: %s\n", e.message().toLocal8Bit().constData());
    } catch (const num::RangeError& e) {
        std::fprintf(stderr, "wirla-harness: damaged data: %s\n", e.what());
    } catch (const std::bad_alloc&) {
        std::fputs("wirla-harness: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wirla-harness: %s\n", e.what());
    }
    return 1;
}
