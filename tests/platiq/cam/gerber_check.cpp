/*
 * Renders a Gerber file with the external gerbv program into a picture that can be probed pixel by
 * pixel, and separately walks the file's text line by line. When gerbv fails or its picture cannot
 * be loaded the image stays null, which the pixel functions treat as dark, so a caller that
 * expects lit pixels notices. The text reader tracks the current point, the open region contour
 * and the apertures defined so far, and collects its findings as messages instead of stopping at
 * the first.
 */
#include "gerber_check.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace gc {

namespace {

// gerbv takes the window in inches: 20 mm becomes 0.787402.
QString Inches(double mm) { return QString::number(mm / 25.4, 'f', 6); }

}  // namespace

Rendering RenderWithGerbv(const QString& file, double dpi, double x0, double y0, double width, double height)
{
    Rendering r;
    QTemporaryDir dir;
    const QString png = dir.filePath("out.png");
    QProcess p;
    p.start("gerbv", {"-x", "png", "-o", png, "-D", QString::number(dpi), "-O", Inches(x0) + "x" + Inches(y0),
                      "-W", Inches(width) + "x" + Inches(height), "-B", "0", "-b", "#000000", "-f", "#FFFFFFFF",
                      file});
    // A program that cannot be started, a run longer than 60 seconds and a crash all end here,
    // with ran still false and the image null.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        r.messages = p.errorString();
        return r;
    }
    r.ran = true;
    r.messages = QString::fromUtf8(p.readAllStandardError()).trimmed();
    // Has to be loaded before the return: dir deletes the folder and the picture in it when it
    // goes out of scope.
    r.image.load(png);
    return r;
}

bool IsLit(const QImage& image, int x, int y)
{
    // Points beyond the picture, and any point of a null image, count as dark.
    if (!image.valid(x, y))
        return false;
    const QRgb c = image.pixel(x, y);
    return qRed(c) > 127 || qGreen(c) > 127 || qBlue(c) > 127;
}

qint64 CountLit(const QImage& image)
{
    // With 32 bits per pixel a scan line can be read as QRgb whatever the source format was, for
    // example 8-bit grey. A null image has height 0 and gives 0.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    qint64 n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qRed(line[x]) > 127 || qGreen(line[x]) > 127 || qBlue(line[x]) > 127)
                ++n;
    }
    return n;
}

QStringList CheckGerber(const QByteArray& content)
{
    QStringList problems;
    if (!content.endsWith("M02*\r\n"))
        problems << "the file does not end with M02*";
    const QList<QByteArray> lines = content.split('\n');
    // Only the D code is mandatory, so a bare D03* matches here too and goes through the region
    // check below. Groups 2 and 3 hold X and Y, group 6 the D code.
    static const QRegularExpression coord(
        R"(^(G0[123])?(?:X(-?\d+))?(?:Y(-?\d+))?(?:I(-?\d+))?(?:J(-?\d+))?(D0[123])\*$)");
    static const QRegularExpression define(R"(^%ADD(\d+)(C, \d+\.\d{3}|R, \d+\.\d{3}X\d+\.\d{3})\*%$)");
    static const QRegularExpression select(R"(^G54D(\d+)\*$)");
    const QSet<QString> plain = {"%FSLAX34Y34*%", "%MOMM*%", "G71*", "G01*", "G75*", "G36*", "G37*",
                                 "%LPD*%", "%LPC*%", "D03*", "M02*", "%LNAUGENFREISTANZEN*%"};
    // Filled as the lines go by, so selecting an aperture before its definition is reported as
    // well.
    QSet<QString> defined;
    bool inRegion = false;
    bool contourOpen = false;
    qint64 x = 0, y = 0, startX = 0, startY = 0;
    // Compares the current point with the contour's start, so it has to run before a D02 moves x
    // and y.
    auto closeContour = [&](int lineNo) {
        if (contourOpen && (x != startX || y != startY))
            problems << QString("line %1: region contour ends at %2,%3, not at its start %4,%5")
                            .arg(lineNo).arg(x).arg(y).arg(startX).arg(startY);
        contourOpen = false;
    };
    for (int n = 0; n < lines.size(); ++n) {
        const QByteArray& raw = lines[n];
        // Text ending in a line feed splits into one extra empty piece, which is not a line.
        if (n == lines.size() - 1 && raw.isEmpty())
            break;
        const int lineNo = n + 1;
        if (!raw.endsWith('\r')) {
            problems << QString("line %1 does not end in CR LF").arg(lineNo);
            continue;
        }
        const QString line = QString::fromLatin1(raw.chopped(1));
        if (n < 5) {
            const char* header[] = {"%FSLAX34Y34*%", "%MOMM*%", nullptr, "G71*", "G01*"};
            // The third line carries a layer name, so only its beginning is compared and the
            // nullptr at that index is not read.
            if (n == 2 ? !line.startsWith("%LN") : line != header[n])
                problems << QString("line %1: unexpected header line %2").arg(lineNo).arg(line);
            continue;
        }
        QRegularExpressionMatch m;
        if ((m = define.match(line)).hasMatch()) {
            defined.insert(m.captured(1));
        } else if ((m = select.match(line)).hasMatch()) {
            if (!defined.contains(m.captured(1)))
                problems << QString("line %1: aperture D%2 is not defined").arg(lineNo).arg(m.captured(1));
        } else if ((m = coord.match(line)).hasMatch()) {
            // A coordinate that is left out keeps its last value: after X0Y70D02*, X500D01* goes
            // to 500,70.
            const qint64 nx = m.captured(2).isEmpty() ? x : m.captured(2).toLongLong();
            const qint64 ny = m.captured(3).isEmpty() ? y : m.captured(3).toLongLong();
            const QString d = m.captured(6);
            if (inRegion && d == "D03")
                problems << QString("line %1: flash inside a region").arg(lineNo);
            // Inside a region D02 ends the running contour and starts the next one, so a region
            // may hold several, each checked on its own.
            if (inRegion && d == "D02") {
                closeContour(lineNo);
                contourOpen = true;
                startX = nx;
                startY = ny;
            }
            x = nx;
            y = ny;
        } else if (line == "G36*") {
            if (inRegion)
                problems << QString("line %1: region inside a region").arg(lineNo);
            inRegion = true;
            contourOpen = false;
        } else if (line == "G37*") {
            if (!inRegion)
                problems << QString("line %1: region end without a start").arg(lineNo);
            closeContour(lineNo);
            inRegion = false;
        } else if (line.startsWith("%LN") && line.endsWith("*%")) {
        } else if (!plain.contains(line)) {
            problems << QString("line %1: unexpected %2").arg(lineNo).arg(line);
        }
    }
    if (inRegion)
        problems << "a region is not ended";
    return problems;
}

}  // namespace gc
