/*
 * Encodes generated pictures and checks the bytes from two sides. One test decodes them with Qt
 * and compares the pixels, over sizes, thread counts and colour counts on both sides of the
 * 256-entry palette limit. The other writes a file into a temporary folder and has an independent
 * program read it.
 */
#include "platform/png_writer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

QImage Decoded(const QByteArray& png)
{
    QImage image;
    image.loadFromData(png, "PNG");
    // Unreadable data leaves a null image, and converting that gives null again, so the caller can
    // still see the failure. A paletted image becomes RGB32 here, ready for comparison.
    return image.convertToFormat(QImage::Format_RGB32);
}

// Anti-aliased shapes over a dark ground: far more than 256 colours.
QImage ManyColours(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) {
        p.setPen(QPen(QColor::fromRgb(random() & 0xFFFFFF), 1 + random() % 9));
        p.drawLine(int(random() % unsigned(w)), int(random() % unsigned(h)), int(random() % unsigned(w)),
                   int(random() % unsigned(h)));
    }
    return image;
}

// A distinct colour in each column.
QImage Gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Red holds the low byte of x and green the rest: column 255 is (255, 0, 0), column 256 is (0,
    // 1, 0), so a width of 257 needs one colour more than a palette holds.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, x >> 8, 0));
    return image;
}

// A few flat colours: a paletted file.
QImage FewColours(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 0));
    QPainter p(&image);
    p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), QColor(200, 30, 30));
    p.fillRect(QRect(0, h / 2, w / 3, h / 3), QColor(30, 200, 30));
    return image;
}

}  // namespace

TEST(PngWriter, ReadersGetThePixelsBack)
{
    struct Case {
        const char* what;
        QImage image;
        int threads;
        bool paletted;
    };
    // The thread count may exceed the rows (one pixel, 8 threads) or not divide them evenly (517
    // rows, 5 threads).
    const Case cases[] = {
        {"many colours on one core", ManyColours(301, 203), 1, false},
        {"many colours in bands", ManyColours(301, 517), 5, false},
        {"few colours in bands", FewColours(640, 480), 4, true},
        {"one pixel", FewColours(1, 1), 8, true},
        {"one row", Gradient(999, 1), 4, false},
        {"257 colours", Gradient(257, 70), 2, false},
        {"256 colours", Gradient(256, 70), 2, true},
        {"band shorter than 64 rows", ManyColours(50, 100), 8, false},
    };
    for (const Case& c : cases) {
        const QByteArray png = pf::EncodePng(c.image, {c.threads});
        ASSERT_TRUE(png.startsWith("\x89PNG")) << c.what;
        // Byte 25 follows the signature (8 bytes), chunk length and name (4 each), width and
        // height (4 each) and bit depth (1). Type 3 is indexed colour, 2 is true colour.
        EXPECT_EQ(png[25], char(c.paletted ? 3 : 2)) << c.what << ": colour type";
        const QImage back = Decoded(png);
        ASSERT_FALSE(back.isNull()) << c.what;
        EXPECT_TRUE(back == c.image.convertToFormat(QImage::Format_RGB32)) << c.what;
    }
    EXPECT_TRUE(pf::EncodePng(QImage()).isEmpty());
}

TEST(PngWriter, AnotherToolFindsTheFileSound)
{
    // ImageMagick checks the chunk CRCs and the zlib stream's checksum.
    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    if (identify.isEmpty())
        GTEST_SKIP() << "identify is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board.png"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pf::EncodePng(ManyColours(800, 600), {4}));
    f.close();
    QProcess p;
    // With -regard-warnings a mere warning also shows in the exit code.
    p.start(identify, {QStringLiteral("-regard-warnings"), QStringLiteral("-format"), QStringLiteral("%w %h %m"), path});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), "800 600 PNG");
}
