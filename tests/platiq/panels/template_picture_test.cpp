// Template pictures made with ImageMagick (see tests/fixtures/templates):
// their resolutions as "identify" reports them, read from the headers.
#include "platiq/editor/editor_test_support.h"
#include "platiq/panels/template_picture.h"
#include "platform/read_file.h"

#include <QFile>

using namespace plq;

namespace {

const QString Fixtures = QStringLiteral(BT_SOURCE_DIR "/tests/fixtures/templates/");

TEST(TemplatePictureTest, ResolutionsFromTheHeaders)
{
    struct Case {
        const char* file;
        int32_t fileDpi;
        int32_t shown;
        bool mono;
    } cases[] = {
        // 23622 pixels per metre.
        {"mono600.bmp", 600, 600, true},
        // 118 dots per cm x 2.54 = 299.72.
        {"colour118cm.jpg", 300, 300, false},
        {"grey72.jpg", 72, 72, false},
        // Density 1 without units: no usable resolution.
        {"nounits.jpg", 1, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TTemplatePicture p = ReadTemplatePicture(Fixtures + c.file, {});
        ASSERT_FALSE(p.Image.isNull());
        EXPECT_EQ(p.Image.size(), QSize(40, 20));
        EXPECT_EQ(p.Dpi, c.fileDpi);
        EXPECT_EQ(TemplateDpiFor(p.Dpi), c.shown);
        EXPECT_EQ(IsMonochrome(p.Image), c.mono);
    }
    // The JPEG's colours survive decoding: orange around a blue rectangle.
    const QImage colour = ReadTemplatePicture(Fixtures + "colour118cm.jpg", {}).Image;
    EXPECT_GT(qRed(colour.pixel(35, 2)), 200);
    EXPECT_GT(qBlue(colour.pixel(10, 10)), 200);
}

TEST(TemplatePictureTest, HeadersOutOfRangeOrTooShort)
{
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    auto ppm = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[38 + i] = char(v >> (8 * i));
    };
    ppm(236220);  // 6000 dpi
    EXPECT_EQ(BmpResolution(bmp), 6000);
    ppm(236300);  // above 6000
    EXPECT_EQ(BmpResolution(bmp), 0);
    ppm(uint32_t(-100));
    EXPECT_EQ(BmpResolution(bmp), 0);
    EXPECT_EQ(BmpResolution(bmp.left(53)), 0);
    EXPECT_EQ(TemplateDpiFor(20), 300);
    EXPECT_EQ(TemplateDpiFor(21), 21);
    EXPECT_EQ(TemplateDpiFor(6000), 2400);

    // A "JFIF" marker beyond the first 50 bytes does not count.
    QByteArray late(60, 'x');
    late.replace(48, 5, QByteArray("JFIF\0", 5));
    EXPECT_EQ(JpegResolution(late), 0);
    EXPECT_EQ(JpegResolution(QByteArray("JFIF\0\1\1\1", 8)), 0) << "too short for the density";
    EXPECT_TRUE(DecodeJpeg(QByteArray("\xff\xd8\xff\xe0 broken", 12)).isNull());
}

TEST(TemplatePictureTest, AMovedPictureIsFoundBesideItsProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(Fixtures + "grey72.jpg", dir.path() + "/scan.JPG"));
    const QString project = dir.path() + "/board.plq6";
    const TTemplatePicture p = ReadTemplatePicture(QStringLiteral("/no/such/folder/scan.JPG"), project);
    EXPECT_FALSE(p.Missing);
    EXPECT_EQ(p.Path, dir.path() + "/scan.JPG");
    EXPECT_EQ(p.Dpi, 72);
    const TTemplatePicture gone = ReadTemplatePicture(QStringLiteral("/no/such/folder/other.jpg"), project);
    EXPECT_TRUE(gone.Missing);
    EXPECT_TRUE(gone.Image.isNull());
}

TEST(TemplatePictureTest, AFileLargerThanAnyPictureIsNotRead)
{
    // A project names its template's path: a file of many gigabytes there
    // must not be read into memory. A sparse file takes no disk space; its
    // head is a good picture, so that only the size can refuse it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/huge.bmp";
    ASSERT_TRUE(QFile::copy(Fixtures + "mono600.bmp", path));
    QFile f(path);
    ASSERT_TRUE(f.resize(pf::MaxReadFileBytes + 1));
    const TTemplatePicture p = ReadTemplatePicture(path, {});
    EXPECT_FALSE(p.Missing);
    EXPECT_TRUE(p.Image.isNull());
    EXPECT_EQ(p.Dpi, 0);
}

}  // namespace
