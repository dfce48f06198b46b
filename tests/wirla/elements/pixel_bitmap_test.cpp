// Pictures on a page: sizes from the file's resolution, the stored zlib
// payload judged by python's zlib and ImageMagick's identify, old records,
// damaged payloads, and how rotated and mirrored pictures are drawn.
#include "platform/image_file.h"
#include "platform/scoped_value.h"
#include "tools/wirla_fixtures.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/pixel_bitmap.h"

#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numbers>
#include <zlib.h>

using namespace wirla;

namespace {

class Picture : public ::testing::Test {
protected:
    void TearDown() override { ResetState(); }
    // A fresh folder for each test, deleted together with the fixture.
    QTemporaryDir dir;
};

// Left half red, right half blue.
QImage twoColours(int w, int h)
{
    // The split is at w / 2 rounded down, so an odd width gives the extra column to blue: 3 pixels
    // make one red and two blue.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

QByteArray bmpAt(const QImage& image, int pixelsPerMeter)
{
    // The resolution is patched into the finished BMP. After the 14-byte file header, offsets 24
    // and 28 of the info header hold pixels per metre across and down, lowest byte first: 11811 is
    // written as 23 2E 00 00.
    QByteArray bmp = pf::EncodeBmp(image);
    for (int at : {14 + 24, 14 + 28})
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(uint32_t(pixelsPerMeter) >> (8 * i));
    return bmp;
}

TEST_F(Picture, ResolutionTable)
{
    // Pixels per metre times 0.0254, rounded: 11811 gives 299.9994 and so 300. Zero, negative
    // values and those that round to 1 dpi (39 and 40) fall back to 72, while 79 gives 2 and is
    // kept.
    const struct {
        int32_t ppm;
        int32_t dpi;
    } cases[] = {{0, 72}, {11811, 300}, {3780, 96}, {2835, 72}, {39, 72}, {40, 72}, {79, 2}, {-5000, 72}};
    for (const auto& c : cases)
        EXPECT_EQ(BmpDpi(c.ppm), c.dpi) << c.ppm;
}

TEST_F(Picture, FilesArePlacedAtTheirResolution)
{
    const QImage image = twoColours(300, 150);
    // Mixed case in one ending and the long form of the other must not keep a file from loading.
    const QString bmp = dir.filePath(QStringLiteral("a.BmP")), jpg = dir.filePath(QStringLiteral("a.jpeg")),
                  zero = dir.filePath(QStringLiteral("z.bmp"));
    bt_test::writeAll(bmp, bmpAt(image, 11811));
    bt_test::writeAll(jpg, pf::EncodeJpeg(image));
    bt_test::writeAll(zero, bmpAt(image, 0));

    TPixelBitmap b;
    ASSERT_TRUE(b.LoadFromFile(bmp, {10, 20}));
    EXPECT_EQ(b.Corners[0], (TFloatPoint{10, 20}));
    // 300 pixels at 300 dpi are one inch, or 254 units, added to the start at 10. Downwards 150
    // pixels give 127, added to 20.
    EXPECT_EQ(b.Corners[2], (TFloatPoint{264, 147}));  // 25.4 x 12.7 mm
    const int32_t id = b.Id;
    ASSERT_TRUE(b.LoadFromFile(jpg, {0, 0}));
    // 300 / 100 * 254 = 762, and half of that downwards.
    EXPECT_EQ(b.Corners[2], (TFloatPoint{762, 381}));  // 100 dpi
    // Loading another file into the same element gives it a new id.
    EXPECT_NE(b.Id, id);
    ASSERT_TRUE(b.LoadFromFile(zero, {0, 0}));
    // A file that states no resolution is placed at 72 dpi, about 1058 units wide.
    EXPECT_FLOAT_EQ(b.Corners[2].X, float(300.0 / 72 * 254));

    // Starts with the right two letters, so the failure comes from the contents and not from the
    // signature.
    bt_test::writeAll(dir.filePath(QStringLiteral("bad.bmp")), "BM not a picture");
    QString error;
    EXPECT_FALSE(b.LoadFromFile(dir.filePath(QStringLiteral("bad.bmp")), {5, 5}, &error));
    EXPECT_EQ(error, QStringLiteral("Die Bitmap kann nicht eingelesen werden."));
    // Still the corner of the last picture that loaded, not the {5, 5} of the failed call.
    EXPECT_EQ(b.Corners[0], (TFloatPoint{0, 0}));  // unchanged
    // Switches the message to English. No ScopedValue guards this, so it holds for the rest of the
    // test.
    G.Language = 2;
    EXPECT_FALSE(b.LoadFromFile(dir.filePath(QStringLiteral("missing.jpg")), {5, 5}, &error));
    EXPECT_EQ(error, QStringLiteral("Error while loading the bitmap."));

    TPixelBitmap pasted;
    const int32_t pastedId = pasted.Id;
    ASSERT_TRUE(pasted.PasteImage(twoColours(200, 100)));
    // A pasted picture is placed at one unit per pixel, whatever its resolution.
    EXPECT_EQ(pasted.Corners[2], (TFloatPoint{200, 100}));  // 20 x 10 mm
    // Pasting keeps the id, unlike loading from a file.
    EXPECT_EQ(pasted.Id, pastedId);
    EXPECT_FALSE(pasted.PasteImage(QImage()));
}

// The stored payload, taken apart by python's zlib: an Int32 count, then a
// BMP that identify reads at the picture's size. Both compression levels.
TEST_F(Picture, StoredPayloadIsZlibOfCountAndBmp)
{
    // Uncompressed, the payload must exceed the 135000 bytes that 300 x 150 pixels take at three
    // bytes each. Compressed, two flat colours must shrink to less than 10000.
    for (uint8_t compress : {1, 0}) {
        const pf::ScopedValue c(G.CompressPictures, compress);
        TPixelBitmap b;
        b.PasteImage(twoColours(300, 150));
        b.Id = 4711;
        pf::BinaryWriter w;
        b.SaveToStream(w);
        const QByteArray record = w.data();
        // The payload has no length field in front, so it is cut out by position: 55 bytes of base
        // data and corners come before it, 32 of them for four points of two floats, and the
        // 4-byte id comes after it.
        const QByteArray payload = record.mid(55, record.size() - 55 - 4);
        // 4711 is hex 1267, stored lowest byte first. The explicit length is needed because the
        // literal holds zero bytes.
        EXPECT_EQ(record.right(4), QByteArray("\x67\x12\0\0", 4));
        const QString packed = dir.filePath(QStringLiteral("payload.z")), bmp = dir.filePath(QStringLiteral("p.bmp"));
        bt_test::writeAll(packed, payload);
        const bt_test::ProcessRun py = bt_test::runProgram(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zlib, struct\n"
                            "d = zlib.decompress(open(sys.argv[1], 'rb').read())\n"
                            "n = struct.unpack('<i', d[:4])[0]\n"
                            "assert n == len(d) - 4, (n, len(d))\n"
                            "open(sys.argv[2], 'wb').write(d[4:])\n"),
             packed, bmp});
        // Stops here on failure, as identify needs the file that the script writes.
        ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
        const bt_test::ProcessRun id =
            bt_test::runProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"), bmp});
        // Compares the start alone, so a name with a suffix such as BMP3 passes too.
        EXPECT_TRUE(id.out.startsWith(QStringLiteral("BMP"))) << id.out.toStdString();
        EXPECT_TRUE(id.out.trimmed().endsWith(QStringLiteral(" 300 150"))) << id.err.toStdString();
        // Stored blocks when compression is off.
        if (!compress)
            EXPECT_GT(payload.size(), 300 * 150 * 3);
        else
            EXPECT_LT(payload.size(), 10000);

        pf::BinaryReader r(record);
        TPixelBitmap back;
        back.LoadFromStream(r);
        // Nothing may be left over: in a page's stream the next element begins right after this
        // record.
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(back.Id, 4711);
        EXPECT_EQ(back.Picture.size(), QSize(300, 150));
        EXPECT_EQ(back.Picture.pixel(10, 10), qRgb(255, 0, 0));
    }
}

QByteArray zlibOf(const QByteArray& plain)
{
    // First the upper bound for the buffer. compress2 then replaces it with the number of bytes
    // written, which the result is cut to.
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
              uLong(plain.size()), 9);
    out.truncate(qsizetype(size));
    return out;
}

// Builds a record by hand from base data, 32 zero bytes for the corners, the payload and the id,
// so that tests can put in payloads the program would not write itself.
QByteArray v70Record(const QByteArray& payload)
{
    pf::BinaryWriter w;
    TPixelBitmap().WriteBase(w);
    w.zeros(32);
    w.bytes(payload);
    w.i32(7);
    return w.data();
}

TEST_F(Picture, DamagedPayloadsAreRefused)
{
    // Returns whether the record was used up to its last byte. Exceptions pass through to the
    // checks below.
    auto load = [](const QByteArray& record) {
        pf::BinaryReader r(record);
        TPixelBitmap b;
        b.LoadFromStream(r);
        return r.atEnd();
    };
    const QByteArray bmp = pf::EncodeBmp(twoColours(8, 4));
    pf::BinaryWriter good;
    good.i32(int32_t(bmp.size()));
    good.bytes(bmp);
    // The sound payload comes first: it shows that the refusals below are caused by the damage and
    // not by the way the record is built.
    EXPECT_TRUE(load(v70Record(zlibOf(good.data()))));

    // A count far beyond what the compressed bytes can hold is refused
    // before anything of that size is allocated.
    for (int32_t n : {INT32_MAX, 200'000'000, -1}) {
        pf::BinaryWriter w;
        w.i32(n);
        w.bytes(bmp);
        EXPECT_THROW(load(v70Record(zlibOf(w.data()))), pf::FormatError) << n;
    }
    pf::BinaryWriter shortCount;
    // One more than the bytes that follow, so the data end too early.
    shortCount.i32(int32_t(bmp.size()) + 1);
    shortCount.bytes(bmp);
    EXPECT_THROW(load(v70Record(zlibOf(shortCount.data()))), pf::FormatError);
    pf::BinaryWriter longCount;
    // One less, which leaves a byte over. This is refused as well, not ignored.
    longCount.i32(int32_t(bmp.size()) - 1);
    longCount.bytes(bmp);
    EXPECT_THROW(load(v70Record(zlibOf(longCount.data()))), pf::FormatError);
    QByteArray broken = zlibOf(good.data());
    // Flips four bits behind the two-byte zlib header, within the compressed data.
    broken[10] = char(broken[10] ^ 0x55);
    EXPECT_THROW(load(v70Record(broken)), pf::FormatError);
    // Cuts the stream short, so it ends before zlib has reached its end mark.
    EXPECT_THROW(load(v70Record(zlibOf(good.data()).left(20))), pf::FormatError);
    // A well-formed stream whose BMP claims a huge picture without its pixels.
    QByteArray huge = bmp;
    // These are the two low bytes of width and height in the BMP header, making each 0x7F7F, or
    // 32639 pixels. The count in front is correct, so the refusal has to come from reading the
    // BMP.
    huge[18] = huge[19] = huge[22] = huge[23] = char(0x7F);
    pf::BinaryWriter hugeRecord;
    hugeRecord.i32(int32_t(huge.size()));
    hugeRecord.bytes(huge);
    EXPECT_THROW(load(v70Record(zlibOf(hugeRecord.data()))), pf::FormatError);
}

// Version 65: the JPEG flag and a stored length; the reader resumes after
// the length, whatever the decoder consumed. A negative length is refused.
TEST_F(Picture, OldRecords)
{
    // The five extra bytes are part of the stored length but not of the JPEG. A reader that went
    // on where the decoder stopped would take them for the next element.
    const QByteArray jpeg = pf::EncodeJpeg(twoColours(40, 20)) + QByteArray(5, 'x');
    auto v65 = [&](int32_t length) {
        pf::BinaryWriter w;
        // The stream stores the number of elements less one.
        w.i32(1);  // two elements
        w.u8(kPixelBitmap);
        TPixelBitmap().WriteBase(w);
        for (float v : {0.f, 0.f, 40.f, 0.f, 40.f, 20.f, 0.f, 20.f})
            w.f32(v);
        w.u8(1);
        w.i32(length);
        w.bytes(jpeg);
        // The second element proves the resuming point: it reads properly only if the reader
        // stands exactly behind the first one's length.
        w.u8(kPixelBitmap);
        TPixelBitmap().WriteBase(w);
        w.zeros(32);
        // Flag 0 means a BMP, which follows without a length, unlike the JPEG above.
        w.u8(0);
        w.bytes(pf::EncodeBmp(twoColours(6, 6)));
        return w.data();
    };
    const pf::ScopedValue version(G.FileVersion, 65);
    const TElementList list = fixtures::ReadStream(v65(int32_t(jpeg.size())));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(static_cast<const TPixelBitmap&>(*list[0]).Picture.size(), QSize(40, 20));
    EXPECT_EQ(static_cast<const TPixelBitmap&>(*list[1]).Picture.size(), QSize(6, 6));
    EXPECT_THROW(fixtures::ReadStream(v65(-4)), pf::FormatError);
    // Another 1000 bytes are more than the small second element provides, so the length runs past
    // the end of the stream.
    EXPECT_THROW(fixtures::ReadStream(v65(int32_t(jpeg.size()) + 1000)), pf::FormatError);

    // Before version 60: a rectangle rounded to whole units, then the BMP.
    pf::BinaryWriter old;
    TPixelBitmap().WriteBase(old);
    for (float v : {10.4f, 20.6f, 110.5f, 70.f})
        old.f32(v);
    old.bytes(pf::EncodeBmp(twoColours(6, 6)));
    // Nested inside the guard for 65. Guards end in reverse order, so the value from before the
    // test comes back last.
    const pf::ScopedValue v55(G.FileVersion, 55);
    pf::BinaryReader r(old.data());
    TPixelBitmap b;
    b.LoadFromStream(r);
    EXPECT_TRUE(r.atEnd());
    // 10.4 becomes 10 and 20.6 becomes 21. Below, 110.5 becomes 110, as a half goes to the even
    // number.
    EXPECT_EQ(b.Corners[0], (TFloatPoint{10, 21}));
    EXPECT_EQ(b.Corners[2], (TFloatPoint{110, 70}));
}

TEST_F(Picture, SnapshotsLeaveThePictureOut)
{
    TPixelBitmap b;
    b.PasteImage(twoColours(30, 30));
    b.Id = 99;
    // Covers writing and reading alike: the record has no payload, so the reader must be in the
    // same mode to expect none.
    const pf::ScopedValue snap(G.SnapshotMode, uint8_t(1));
    pf::BinaryWriter w;
    b.SaveToStream(w);
    // Base data, corners and id, with nothing between them.
    EXPECT_EQ(w.size(), 55 + 4);
    pf::BinaryReader r(w.data());
    TPixelBitmap back;
    back.LoadFromStream(r);
    EXPECT_EQ(back.Id, 99);
    EXPECT_TRUE(back.Picture.isNull());
}

TEST_F(Picture, TurnedAndMirroredPicturesAreDrawnSo)
{
    // Lends the caller's picture to a list for the time of drawing, because Render takes a list.
    auto draw = [](TPixelBitmap& b) {
        TElementList one;
        one.push_back(std::unique_ptr<TElement>(&b));
        const QImage img = fixtures::Render(one, QSize(200, 200), 1);
        // The list must let go before it is destroyed, or it would delete an object that belongs
        // to the caller.
        one[0].release();
        return img;
    };
    TPixelBitmap b;
    b.PasteImage(twoColours(40, 20));
    // The picture now covers x 50 to 90 and y 50 to 70 at one pixel per unit. The samples at x 55
    // and 85 lie in its left and right half.
    b.MoveBy({50, 50});
    EXPECT_TRUE(b.IsAxisParallel());
    QImage img = draw(b);
    EXPECT_EQ(img.pixel(55, 60), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(85, 60), qRgb(0, 0, 255));

    // Mirrors about the picture's own middle, x = 70, so it stays in place and the same two
    // samples show swapped colours.
    b.MirrorH({70, 0});  // corner order kept: drawn mirrored
    EXPECT_TRUE(b.IsAxisParallel());
    img = draw(b);
    EXPECT_EQ(img.pixel(55, 60), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(85, 60), qRgb(255, 0, 0));

    b.RotateAbout({70, 60}, std::numbers::pi);  // back to red on the left
    EXPECT_TRUE(b.IsAxisParallel());
    EXPECT_EQ(draw(b).pixel(55, 60), qRgb(255, 0, 0));

    // Turned about its centre, the picture covers x 60 to 80 and y 40 to 80. The red left half
    // comes to lie on top, hence the samples at y 48 and 72. A quarter turn does not count as
    // axis-parallel, although the edges run along the axes again.
    b.RotateAbout({70, 60}, std::numbers::pi / 2);  // a quarter turn clockwise: the parallelogram blit
    EXPECT_FALSE(b.IsAxisParallel());
    img = draw(b);
    EXPECT_EQ(img.pixel(70, 48), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(70, 72), qRgb(0, 0, 255));

    {
        // With Shift held, a rotation leaves the corners alone. One radian about the origin would
        // otherwise move them clearly.
        const pf::ScopedValue shift(G.ShiftHeld, uint8_t(1));
        const auto before = b.Corners;
        b.RotateAbout({0, 0}, 1);
        EXPECT_EQ(b.Corners, before);
    }

    QImage canvasImage(200, 200, QImage::Format_RGB32);
    pf::Canvas canvas(canvasImage);
    // The first point is the centre of the turned picture, the second lies well outside it.
    EXPECT_TRUE(b.HitTest(canvas, 70, 60));
    EXPECT_FALSE(b.HitTest(canvas, 10, 10));

    // Too large to turn: the hatched stand-in, black.
    b.ScaleAbout({70, 60}, 10000, 10000);
    img = draw(b);
    // Counts over a window of 40 x 40 pixels around the centre. A hatch blackens just part of it,
    // so a low bound is enough, and not one red pixel may show that the picture itself was drawn.
    int black = 0, red = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 50; x < 90; ++x) {
            black += img.pixel(x, y) == qRgb(0, 0, 0);
            red += img.pixel(x, y) == qRgb(255, 0, 0);
        }
    EXPECT_GT(black, 20);
    EXPECT_EQ(red, 0);

}

}  // namespace

namespace {

// Writes the fuzz seeds of the two kinds when BT_WRITE_SEEDS names the
// corpus folder (fuzz/corpus/wirla_elements); the first byte picks the
// version the fuzz target reads with (0: 70, 4: 55, see the target).
TEST(PictureSeeds, Write)
{
    const QString folder = qEnvironmentVariable("BT_WRITE_SEEDS");
    // A normal test run writes nothing and reports the test as skipped.
    if (folder.isEmpty())
        GTEST_SKIP() << "set BT_WRITE_SEEDS to the corpus folder";
    // Puts the version selector in front of the stream, as the fuzz target expects it.
    auto save = [&](const char* name, uint8_t versionByte, const QByteArray& stream) {
        bt_test::writeAll(folder + u'/' + QLatin1String(name), QByteArray(1, char(versionByte)) + stream);
    };
    TElementList pictures;
    auto b = std::make_unique<TPixelBitmap>();
    b->PasteImage(twoColours(12, 6));
    b->MoveBy({10, 10});
    pictures.push_back(std::move(b));
    auto turned = std::make_unique<TPixelBitmap>();
    turned->PasteImage(twoColours(4, 4));
    // Half a radian gives slanted edges, so the seed holds corners off the axes beside the upright
    // picture before it.
    turned->RotateAbout({0, 0}, 0.5);
    pictures.push_back(std::move(turned));
    save("bitmap_v70.bin", 0, fixtures::WriteStream(pictures));

    pf::BinaryWriter v55;
    // Number of elements less one, so 0 announces a single picture. The older layouts below are
    // put together field by field in the same way.
    v55.i32(0);
    v55.u8(kPixelBitmap);
    TPixelBitmap().WriteBase(v55);
    // Before version 60 two corners are stored, not four, and the BMP follows at once without flag
    // or id.
    for (float v : {1.f, 2.f, 13.f, 8.f})
        v55.f32(v);
    v55.bytes(pf::EncodeBmp(twoColours(3, 2)));
    save("bitmap_v55.bin", 4, v55.data());

    // Version 63 (selector 1): a JPEG-flagged picture.
    pf::BinaryWriter v63;
    v63.i32(0);
    v63.u8(kPixelBitmap);
    TPixelBitmap().WriteBase(v63);
    // Corners as eight zero floats, followed by the JPEG flag and the length.
    v63.zeros(32);
    v63.u8(1);
    const QByteArray jpeg = pf::EncodeJpeg(twoColours(8, 8), 50);
    v63.i32(int32_t(jpeg.size()));
    v63.bytes(jpeg);
    save("bitmap_jpeg_v63.bin", 1, v63.data());

    pf::BinaryWriter bmp63;
    bmp63.i32(0);
    bmp63.u8(kPixelBitmap);
    TPixelBitmap().WriteBase(bmp63);
    bmp63.zeros(32);
    // The same version with the flag at 0, so the corpus holds both branches of the old reader.
    bmp63.u8(0);
    bmp63.bytes(pf::EncodeBmp(twoColours(5, 3)));
    save("bitmap_bmp_v63.bin", 1, bmp63.data());
}

}  // namespace
