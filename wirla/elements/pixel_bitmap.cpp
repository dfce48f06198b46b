// TPixelBitmap: raster pictures in a four-corner parallelogram, read from BMP
// and JPEG, stored as zlib-packed BMP.
#include "wirla/elements/pixel_bitmap.h"

#include "platform/image_file.h"
#include "platform/numeric.h"
#include "platform/read_file.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <zlib.h>

namespace wirla {

namespace {
// No page holds a picture this large; a count beyond it is a damaged file.
constexpr qint64 kMaxPictureBytes = 256ll << 20;
// Deflate cannot expand data by more than this factor, so a count beyond it
// cannot be what the compressed bytes hold.
constexpr qint64 kMaxDeflateRatio = 1032;
// InflatePicture reads the compressed data in pieces of this size, so the input it holds stays
// small however long the record is.
constexpr qint64 kChunk = 64 * 1024;
// Pixels of a decoded picture: a scanned A4 page at 600 dpi has 35 million.
constexpr qint64 kMaxPixels = 100'000'000;

// From 0 to 999999998; the upper bound itself is not drawn. Nothing here checks whether another
// element has the same number.
int32_t newId() { return int32_t(QRandomGenerator::global()->bounded(999999999)); }

// The width and height a BMP file claims, checked before the decoder
// allocates the picture: the pixel data must be there for it.
bool plausibleBmp(const QByteArray& file)
{
    // 30 bytes cover each field read below, the last of which ends at byte 26.
    if (file.size() < 14 + 16 || file[0] != 'B' || file[1] != 'M')
        return false;
    auto i32at = [&](int at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(file[at + i])) << (8 * i);
        // The sign is kept and the value widened: a height of -2147483648 has no positive
        // counterpart in 32 bits, but has one in 64.
        return int64_t(int32_t(v));
    };
    const int64_t headerSize = i32at(14);
    int64_t w, h;
    // The 12-byte header holds width and height as unsigned 16-bit numbers.
    if (headerSize == 12) {
        w = uint8_t(file[18]) | (uint8_t(file[19]) << 8);
        h = uint8_t(file[20]) | (uint8_t(file[21]) << 8);
    } else {
        w = i32at(18);
        // A negative height means that the rows are stored from the top down; only its size
        // matters here.
        h = std::abs(i32at(22));
    }
    // Run-length data can pack 255 pixels into two bytes.
    return w > 0 && h > 0 && w * h <= kMaxPixels && w * h <= 128 * qint64(file.size()) + 4096;
}

// A picture the document reader would refuse must not get into a document:
// the whole file would no longer open.
bool fitsDocument(const QImage& image)
{
    // Multiplied in 64 bits, since the product of two int sizes can exceed 32.
    return !image.isNull() && qint64(image.width()) * image.height() <= kMaxPixels;
}

// Qt's reader refuses pictures beyond 128 MB unless told otherwise; a
// document may hold up to kMaxPixels, and must read back what it wrote.
QImage loadBmp(const QByteArray& file)
{
    QImage image;
    if (!plausibleBmp(file))
        return image;
    struct Limit {
        // Initialised before the constructor body runs, so it holds the old limit. The limit is
        // global to Qt's image readers and has to be put back on every way out.
        const int saved = QImageReader::allocationLimit();
        // Four bytes for each of the 100 million pixels are 381.5 MB, so the limit becomes 382.
        Limit() { QImageReader::setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1); }
        ~Limit() { QImageReader::setAllocationLimit(saved); }
    } limit;
    image.loadFromData(file, "BMP");
    return image;
}

QImage decodeBmp(const QByteArray& file, const pf::BinaryReader& r, qint64 at)
{
    // A null image covers both a refused header and a failed decode; either way the error names
    // the offset `at` where the picture began.
    const QImage image = loadBmp(file);
    if (image.isNull())
        throw pf::FormatError(QStringLiteral("damaged picture"), at, r.fileName());
    return image;
}

// The inflate state, ended on every path.
struct Inflater {
    // Zeroed, as inflateInit reads the allocator and input fields: null allocators make zlib use
    // its own.
    z_stream zs{};
    bool open = false;
    Inflater() { open = inflateInit(&zs) == Z_OK; }
    ~Inflater()
    {
        // inflateEnd may follow only a successful inflateInit.
        if (open)
            inflateEnd(&zs);
    }
};
}  // namespace

int32_t BmpDpi(int32_t pixelsPerMeter)
{
    // 2.54 / 100 is the length of an inch in metres: 3780 pixels per metre give 96 dpi. A field
    // left at 0, a negative one or a result of 1 counts as 72, so callers can divide by what they
    // get.
    const int64_t dpi = num::rnd64(double(pixelsPerMeter) * 2.54 / 100);
    return dpi < 2 ? 72 : int32_t(std::min<int64_t>(dpi, INT32_MAX));
}

QString BitmapLoadErrorText()
{
    return G.Language == 0 ? QStringLiteral("Die Bitmap kann nicht eingelesen werden.")
                           : QStringLiteral("Error while loading the bitmap.");
}

TPixelBitmap::TPixelBitmap()
{
    Kind = kPixelBitmap;
    Id = newId();
}

void TPixelBitmap::SetRect(const TFloatRect& r)
{
    // The order is fixed: from corner 0 to 1 runs the picture's top edge, from 0 to 3 its left
    // edge. Draw and IsAxisParallel rely on it, also after the corners have been turned or
    // mirrored.
    Corners = {TFloatPoint{r.Left, r.Top}, TFloatPoint{r.Right, r.Top}, TFloatPoint{r.Right, r.Bottom},
               TFloatPoint{r.Left, r.Bottom}};
}

bool TPixelBitmap::LoadFromFile(const QString& fileName, TFloatPoint p, QString* error)
{
    QByteArray data;
    QString why;
    QImage image;
    // These stay in force for a JPEG, whose own resolution is not read.
    int32_t dpiX = 100, dpiY = 100;
    if (pf::readWholeFile(fileName, data, why)) {
        // The name decides the decoder: whatever does not end in .BMP, in upper or lower case, is
        // tried as JPEG.
        if (fileName.toUpper().endsWith(QStringLiteral(".BMP"))) {
            image = loadBmp(data);
            auto ppm = [&](int at) {
                uint32_t v = 0;
                for (int i = 0; i < 4; ++i)
                    v |= uint32_t(uint8_t(data[at + i])) << (8 * i);
                return int32_t(v);
            };
            // The resolution fields are there only with the 40-byte header. The size is checked
            // here because this runs also when the decoding failed.
            if (data.size() >= 14 + 40) {
                dpiX = BmpDpi(ppm(14 + 24));
                dpiY = BmpDpi(ppm(14 + 28));
            } else {
                dpiX = dpiY = 72;
            }
        } else {
            image = pf::DecodeJpeg(data);
        }
    }
    // Too many pixels are treated like an unreadable file. Up to here the element is unchanged, so
    // a failed load keeps its old picture, corners and number.
    if (!fitsDocument(image))
        image = QImage();
    if (image.isNull()) {
        if (error)
            *error = BitmapLoadErrorText();
        return false;
    }
    Picture = image;
    // 254 units to the inch, that is 0.1 mm each: 960 pixels at 96 dpi become 2540 units. `p` is
    // corner 0.
    SetRect({p.X, p.Y, float(p.X + double(image.width()) / dpiX * 254),
             float(p.Y + double(image.height()) / dpiY * 254)});
    Id = newId();
    return true;
}

bool TPixelBitmap::PasteImage(const QImage& image, QString* error)
{
    if (!fitsDocument(image)) {
        if (error)
            *error = BitmapLoadErrorText();
        return false;
    }
    Picture = image;
    // A pasted image has no resolution read, so one pixel becomes one unit, starting at the
    // origin. Unlike LoadFromFile this keeps the Id.
    SetRect({0, 0, float(image.width()), float(image.height())});
    return true;
}

bool TPixelBitmap::PasteFromClipboard(QString* error)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard, or without an image on it, a null image takes the same error path as
    // one that is too large.
    return PasteImage(clipboard ? clipboard->image() : QImage(), error);
}

bool TPixelBitmap::IsAxisParallel() const
{
    constexpr double kDeg = 180 / std::numbers::pi;
    // Rounded to whole degrees, so a tilt of less than half a degree still counts as parallel.
    const int64_t a = num::rnd64(DirectionAngle(Corners[0], Corners[1]) * kDeg);
    // How far the angle at corner 3 is from a right one. A mirrored picture has its edges at -90
    // instead of 90 degrees, which gives -180 here and passes the test below as well.
    const int64_t b = num::rnd64(
        (DirectionAngle(Corners[3], Corners[0]) - DirectionAngle(Corners[3], Corners[2]) - std::numbers::pi / 2) * kDeg);
    return a % 180 == 0 && b % 180 == 0;
}

void TPixelBitmap::MapPoints(const TPointMap& f)
{
    // Only the corners move; the pixels stay as loaded, and Draw fits them to the corners each
    // time.
    for (TFloatPoint& c : Corners)
        c = f(c);
}

void TPixelBitmap::RotateAbout(TFloatPoint centre, double radians)
{
    // While Shift is held the call leaves the picture as it is.
    if (!G.ShiftHeld)
        TMappedElement::RotateAbout(centre, radians);
}

pf::Region TPixelBitmap::GetRegion(pf::Canvas& canvas, bool /*wide*/)
{
    std::vector<QPoint> pts;
    // The region is in device pixels, which GetBounds has to convert back.
    for (TFloatPoint c : Corners)
        pts.push_back(canvas.lpToDp(FloatPointToPoint(c)));
    return pf::Region::polygon(pts, canvas.polyFillMode());
}

void TPixelBitmap::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    auto outline = [&](const std::vector<QPoint>& pts) {
        std::vector<QPoint> closed = pts;
        closed.push_back(pts.front());
        canvas.polyline(closed);
    };
    // Drawing twice in this mode restores what was there. The branch returns before DeviceMapping,
    // so it has no mapping to restore.
    if (canvas.rop2() == pf::PenMode::NotXor) {
        // A drag preview: only the dotted outline, in the page's units.
        std::vector<QPoint> pts;
        for (TFloatPoint c : Corners)
            pts.push_back(FloatPointToPoint(c));
        pf::Pen pen;
        pen.width = 0;
        pen.style = pf::PenStyle::Dot;
        pen.color = G.SelectionColor;
        pen.mode = pf::PenMode::NotXor;
        canvas.setPen(pen);
        canvas.brush().style = pf::BrushStyle::Clear;
        outline(pts);
        canvas.pen().style = pf::PenStyle::Solid;
        canvas.brush().style = pf::BrushStyle::Solid;
        return;
    }
    // From here on coordinates are device pixels. RestoreMapping at the end belongs to this call,
    // so no return may come between them.
    DeviceMapping(canvas);
    std::vector<QPoint> dev;
    for (TFloatPoint c : Corners)
        dev.push_back(WorldToDevicePoint(c));
    bool drawn = false;
    if (IsAxisParallel()) {
        // The rectangle keeps the corner order: a picture turned by 180
        // degrees or mirrored is drawn so.
        const QPoint a = dev[0], b = dev[2];
        // Corner 0 to the right of or below corner 2 means a flip. The copy carries the flip, and
        // the target rectangle is passed with its sides in order.
        const QImage shown = Picture.mirrored(b.x() < a.x(), b.y() < a.y());
        canvas.stretchDraw(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                           std::max(a.y(), b.y()), shown);
        drawn = true;
    } else if (!Picture.isNull()) {
        // A measure of the cost: edge lengths times picture size times zoom. Edges of 2000 and
        // 1000 with 1000 x 500 pixels give 1e6 at zoom 1 and are drawn; at zoom 5 both ways they
        // give 25e6 and are not. The product is formed in double, where it cannot overflow like an
        // integer.
        const double k = std::nearbyint(PointDistance(Corners[0], Corners[1])) * Picture.width() * G.ZoomX *
                         std::nearbyint(PointDistance(Corners[0], Corners[3])) * Picture.height() * G.ZoomY / 1e6;
        if (k <= 18e6)
            drawn = canvas.plgBlt(dev[0], dev[1], dev[3], Picture, Picture.rect());
    }
    if (!drawn) {
        // Too large to turn, or refused: a hatched stand-in.
        const TColor color = Selected ? G.SelectionColor : pf::clBlack;
        pf::Pen pen;
        pen.width = 0;
        pen.color = color;
        canvas.setPen(pen);
        pf::Brush brush;
        brush.style = pf::BrushStyle::BDiagonal;
        brush.color = color;
        canvas.setBrush(brush);
        canvas.polygon(dev);
    }
    if (Selected) {
        pf::Pen pen;
        pen.width = num::rndClamp(2 * G.ZoomX);
        pen.color = G.SelectionColor;
        canvas.setPen(pen);
        canvas.brush().style = pf::BrushStyle::Clear;
        outline(dev);
    }
    RestoreMapping();
}

TFloatRect TPixelBitmap::GetBounds(pf::Canvas* canvas)
{
    // Without a canvas the bounds come from the exact corners, otherwise from the pixels covered.
    if (!canvas)
        return PointsBounds(std::vector<TFloatPoint>(Corners.begin(), Corners.end()));
    const QRect box = GetRegion(*canvas, false).boundingRect();
    // QRect's bottom right is the last pixel inside: a box from 10 with width 5 ends at 14, and
    // the added 1 gives the outer edge 15. The result is ordered because the page's axis may run
    // against the device's.
    const QPoint a = canvas->dpToLp(box.topLeft()), b = canvas->dpToLp(box.bottomRight() + QPoint(1, 1));
    return OrderFloatRect({float(a.x()), float(a.y()), float(b.x()), float(b.y())});
}

TIntRect TPixelBitmap::DeviceRect(pf::Canvas& canvas)
{
    return BoundsToDevice(canvas, GetBounds(&canvas), HitTolerance(canvas, true));
}

QByteArray CompressPicture(const QImage& picture, bool compress)
{
    const QByteArray bmp = picture.isNull() ? QByteArray() : pf::EncodeBmp(picture);
    pf::BinaryWriter plain;
    // The byte count stands inside the compressed stream, before the BMP; a null picture is a
    // count of 0 and nothing more. The compressed length is not stored, so InflatePicture finds
    // the end from the stream itself.
    plain.i32(int32_t(bmp.size()));
    plain.bytes(bmp);
    const QByteArray& src = plain.data();
    // Room for the worst case; compress2 then puts the length really used into `size`, and the
    // array is cut to it.
    uLongf size = compressBound(uLong(src.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    // Z_NO_COMPRESSION still makes a complete zlib stream, so the reader needs no flag to tell the
    // two apart.
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(src.constData()), uLong(src.size()),
                             compress ? Z_BEST_SPEED : Z_NO_COMPRESSION);
    if (rc != Z_OK)
        throw pf::Error(QStringLiteral("The picture cannot be compressed."));
    out.truncate(qsizetype(size));
    return out;
}

QImage InflatePicture(pf::BinaryReader& r)
{
    const qint64 start = r.pos();
    auto damaged = [&](const QString& what) { throw pf::FormatError(what, start, r.fileName()); };
    Inflater z;
    if (!z.open)
        throw std::bad_alloc();
    // next_in points into this array, so it must live as long as the inflating goes on and may be
    // replaced only when used up.
    QByteArray chunk;
    // Feeds the next piece of the record to inflate when it has used the last.
    auto feed = [&] {
        if (z.zs.avail_in > 0)
            return;
        if (r.atEnd())
            damaged(QStringLiteral("damaged picture: the compressed data ends early"));
        chunk = r.bytes(std::min(kChunk, r.remaining()));
        z.zs.next_in = reinterpret_cast<Bytef*>(chunk.data());
        z.zs.avail_in = uInt(chunk.size());
    };
    bool ended = false;
    // Inflates until `out` is full or the stream ends; what stays unfilled
    // is left in avail_out.
    auto inflateInto = [&](char* out, qint64 n) {
        z.zs.next_out = reinterpret_cast<Bytef*>(out);
        z.zs.avail_out = uInt(n);
        while (!ended && z.zs.avail_out > 0) {
            feed();
            const int rc = inflate(&z.zs, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                ended = true;
            else if (rc != Z_OK && rc != Z_BUF_ERROR)
                damaged(QStringLiteral("damaged picture: %1").arg(QString::fromLatin1(z.zs.msg ? z.zs.msg : "inflate")));
        }
    };
    char head[4];
    inflateInto(head, 4);
    if (z.zs.avail_out != 0)
        damaged(QStringLiteral("damaged picture: no byte count"));
    // Least significant byte first; the shifts are done unsigned so that a high last byte does not
    // overflow.
    const int32_t n = int32_t(uint32_t(uint8_t(head[0])) | uint32_t(uint8_t(head[1])) << 8 |
                              uint32_t(uint8_t(head[2])) << 16 | uint32_t(uint8_t(head[3])) << 24);
    // The count is checked before anything of that size is taken.
    const qint64 compressedLeft = qint64(z.zs.avail_in) + r.remaining();
    // With 1000 compressed bytes left, a count above 1032064 is refused. The remaining bytes are
    // those of the whole file, so this is an upper bound, not the record's own length.
    if (n < 0 || n > kMaxPictureBytes || n > kMaxDeflateRatio * compressedLeft + 64)
        damaged(QStringLiteral("damaged picture: byte count %1").arg(n));
    QByteArray bmp(n, Qt::Uninitialized);
    if (n > 0) {
        inflateInto(bmp.data(), n);
        if (z.zs.avail_out != 0)
            damaged(QStringLiteral("damaged picture: the data ends early"));
    }
    char extra;
    // Asking for one more byte makes inflate run to the end of the stream, past its checksum,
    // which a full output buffer may have left unread. If the byte is filled, the count was too
    // small.
    inflateInto(&extra, 1);
    if (z.zs.avail_out == 0)
        damaged(QStringLiteral("damaged picture: more data than its byte count"));
    // What inflate read ahead belongs to the next field.
    r.seek(r.pos() - qint64(z.zs.avail_in));
    return n == 0 ? QImage() : decodeBmp(bmp, r, start);
}

QImage ReadBmpFile(pf::BinaryReader& r)
{
    const qint64 start = r.pos();
    r.need(14);
    const QByteArray head = r.bytes(6);
    // The size is only looked at; the decoder needs the file from its first byte, so the reader
    // goes back.
    r.seek(start);
    const uint32_t size = uint32_t(uint8_t(head[2])) | uint32_t(uint8_t(head[3])) << 8 |
                          uint32_t(uint8_t(head[4])) << 16 | uint32_t(uint8_t(head[5])) << 24;
    // 26 bytes are the file header and the smallest picture header. The size is compared with what
    // is left before it is read.
    if (head[0] != 'B' || head[1] != 'M' || size < 14 + 12 || qint64(size) > r.remaining())
        throw pf::FormatError(QStringLiteral("damaged picture"), start, r.fileName());
    return decodeBmp(r.bytes(qint64(size)), r, start);
}

void TPixelBitmap::SaveToStream(pf::BinaryWriter& w)
{
    WriteBase(w);
    for (TFloatPoint c : Corners)
        WritePoint(w, c);
    // A snapshot leaves the pixels out, and LoadFromStream expects the same: the mode has to be
    // equal for writing and reading, or the Id is read from the wrong place.
    if (!G.SnapshotMode)
        w.bytes(CompressPicture(Picture, G.CompressPictures != 0));
    w.i32(Id);
}

void TPixelBitmap::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    // Three layouts: from 70 on corners, packed picture and Id, as SaveToStream writes them; from
    // 60 to 69 corners, a flag byte and a JPEG or BMP; before 60 an upright rectangle and a BMP.
    // The older two hold no Id, so the element keeps the one it has.
    if (G.FileVersion >= 60) {
        for (TFloatPoint& c : Corners)
            c = ReadPoint(r);
        if (G.FileVersion >= 70) {
            if (!G.SnapshotMode)
                Picture = InflatePicture(r);
            // Read in snapshot mode too, so an element keeps its number through a snapshot.
            Id = r.i32();
        } else if (r.u8() != 0) {
            const qint64 at = r.pos();
            const int32_t length = r.i32();
            // Checked before the bytes are taken, so a damaged length cannot ask for more than the
            // file holds.
            if (length < 0 || length > r.remaining())
                throw pf::FormatError(QStringLiteral("damaged picture: length %1").arg(length), at, r.fileName());
            const QByteArray jpeg = r.bytes(length);
            Picture = pf::DecodeJpeg(jpeg);
            if (Picture.isNull())
                throw pf::FormatError(QStringLiteral("damaged picture"), at, r.fileName());
        } else if (!G.SnapshotMode) {
            Picture = ReadBmpFile(r);
        }
    } else {
        SetRect(ReadRoundedRect(r));
        Picture = ReadBmpFile(r);
    }
}

}  // namespace wirla
