/*
 * Finds, reads and decodes a background picture and derives its resolution from the leading bytes
 * of the same data. A resolution of 0 means that none is usable, and TemplateDpiFor turns that
 * into a value to show.
 */
#include "platiq/panels/template_picture.h"

#include "platform/image_file.h"
#include "platform/numeric.h"
#include "platform/read_file.h"

#include <QFileInfo>

namespace plq {

namespace {

// Takes 64 bits so that the range is checked before narrowing; 0 and 6000 themselves pass.
int32_t InRange(int64_t dpi) { return dpi < 0 || dpi > 6000 ? 0 : int32_t(dpi); }

}  // namespace

int32_t BmpResolution(const QByteArray& head)
{
    if (head.size() < 14 + 40 || head[0] != 'B' || head[1] != 'M')
        return 0;
    uint32_t ppm = 0;
    for (int i = 0; i < 4; ++i)
        ppm |= uint32_t(uint8_t(head[14 + 24 + i])) << (8 * i);
    // 11811 pixels per metre give 300. A value with the top bit set turns negative here and ends
    // as 0.
    return InRange(num::rnd64(double(int32_t(ppm)) * 2.54 / 100));
}

int32_t JpegResolution(const QByteArray& head)
{
    const QByteArray first = head.left(50);
    // The length is given because the zero byte after the letters belongs to the search.
    const int j = int(first.indexOf(QByteArray("JFIF\0", 5)));
    if (j < 0 || j + 9 >= first.size())
        return 0;
    const int units = uint8_t(first[j + 7]);
    const int density = (uint8_t(first[j + 8]) << 8) | uint8_t(first[j + 9]);
    // Unit 2 counts dots per centimetre: 118 becomes 300. Other units return the density
    // unchanged.
    if (units == 2)
        return InRange(num::rnd64(density * 2.54));
    return InRange(density);
}

int32_t TemplateDpiFor(int32_t fileDpi)
{
    // 20 gives 300, 21 stays 21.
    if (fileDpi < 21)
        return 300;
    return std::min(fileDpi, 2400);
}

TTemplatePicture ReadTemplatePicture(const QString& path, const QString& projectFile)
{
    TTemplatePicture picture;
    picture.Path = path;
    if (!QFileInfo(path).isFile()) {
        const QString moved = projectFile.isEmpty()
                                  ? QString()
                                  : QFileInfo(projectFile).absolutePath() + u'/' + QFileInfo(path).fileName();
        if (moved.isEmpty() || !QFileInfo(moved).isFile()) {
            picture.Missing = true;
            return picture;
        }
        picture.Path = moved;
    }
    // The project names this path: nothing larger than a document is read.
    QByteArray data;
    QString why;
    // An unreadable file leaves a null image with Missing still false, so callers must test both.
    if (!pf::readWholeFile(picture.Path, data, why))
        return picture;
    if (picture.Path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) {
        picture.Image.loadFromData(data, "BMP");
        picture.Dpi = BmpResolution(data.left(54));
    } else {
        picture.Image = DecodeJpeg(data);
        picture.Dpi = JpegResolution(data.left(50));
    }
    if (picture.Image.isNull())
        picture.Dpi = 0;
    return picture;
}

bool IsMonochrome(const QImage& image)
{
    if (image.isNull())
        return false;
    return image.depth() == 1 || (image.format() == QImage::Format_Indexed8 && image.colorCount() <= 2);
}

}  // namespace plq
