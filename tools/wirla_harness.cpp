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
//
// Exit 0 on success; unreadable or damaged input gives a message on stderr
// and a non-zero exit.
#include "platform/errors.h"
#include "platform/numeric.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "tools/wirla_fixtures.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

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
               "       wirla-harness elements-sample OUT\n",
               stderr);
    return 2;
}

TElementList readInput(const QString& fileName)
{
    QByteArray data;
    QString error;
    if (!pf::readWholeFile(fileName, data, error))
        throw pf::IoError(fileName + ": " + error);
    return fixtures::ReadStream(data, fileName);
}

int run(const QStringList& args)
{
    if (args.size() < 2)
        return usage();
    const QString& cmd = args[0];
    if (cmd == QLatin1String("elements-sample") && args.size() == 2) {
        pf::saveFileAtomically(args[1], fixtures::WriteStream(fixtures::Showcase()));
        return 0;
    }
    if (args.size() < 3)
        return usage();
    if (cmd == QLatin1String("elements-roundtrip") && args.size() == 3) {
        const TElementList list = readInput(args[1]);
        pf::saveFileAtomically(args[2], fixtures::WriteStream(list));
        return 0;
    }
    if (cmd == QLatin1String("elements-svg") && args.size() == 3) {
        const TElementList list = readInput(args[1]);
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
        const TElementList list = readInput(args[1]);
        const QSize page = fixtures::PageSizeFor(list);
        const double w = std::ceil(page.width() * zoom), h = std::ceil(page.height() * zoom);
        // A picture beyond this is no test picture; refuse it rather than exhaust memory.
        if (w * h > 100e6)
            throw pf::Error(QStringLiteral("%1: the drawing is too large to render (%2 x %3 pixels)")
                                .arg(args[1]).arg(w).arg(h));
        const QImage image = fixtures::Render(list, QSize(int(w), int(h)), zoom);
        if (!image.save(args[2], "PNG"))
            throw pf::IoError(args[2] + QStringLiteral(": cannot write the picture"));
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
        return run(app.arguments().mid(1));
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
