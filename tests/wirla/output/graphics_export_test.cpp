// Graphics export: the sizes the dialog shows, bitmaps of the page, the
// elements and the selection, the metafile's frame and records, the SVG, and
// the clipboard picture.
#include "platform/binary_io.h"
#include "platform/emf_writer.h"
#include "platform/image_file.h"
#include "support/test_support.h"
#include "wirla/elements/document.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/output/graphics_export.h"
#include "wirla/page/editor.h"

#include <QBuffer>
#include <QClipboard>
#include <QPainter>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wirla;

namespace {

std::unique_ptr<TRechteck> filledRect(TFloatRect r, TColor fill)
{
    auto e = std::make_unique<TRechteck>();
    e->SetRect(r);
    e->NoFill = 0;
    e->Style.FillColor = fill;
    e->Style.FillStyle = 0;
    e->Style.PenWidth = 10;
    e->Style.PenColor = pf::clBlue;
    e->Recalc();
    return e;
}

std::unique_ptr<TPolyline> line(std::vector<TFloatPoint> points, int width)
{
    auto p = std::make_unique<TPolyline>();
    p->Points = std::move(points);
    p->Style.PenWidth = width;
    p->Style.PenColor = pf::clRed;
    return p;
}

// A4 landscape with a filled rectangle 100 x 50 mm at (50, 40) mm and a thick line.
std::unique_ptr<TEditor> samplePage()
{
    auto ed = std::make_unique<TEditor>();
    ed->Elements().push_back(filledRect({500, 400, 1500, 900}, 0x80FF80));
    ed->Elements().push_back(line({{600, 1200}, {1400, 1200}, {1400, 1500}}, 20));
    WireElements(ed->Elements(), ed->Callbacks());
    return ed;
}

QByteArray stream(TEditor& ed)
{
    pf::BinaryWriter w;
    ed.WriteElements(w, false);
    return w.data();
}

struct EmfRecord {
    uint32_t type;
    QByteArray body;  // after type and size
};

std::vector<EmfRecord> emfRecords(const QByteArray& data)
{
    std::vector<EmfRecord> out;
    pf::BinaryReader r(data);
    while (!r.atEnd()) {
        const uint32_t type = r.u32();
        const uint32_t size = r.u32();
        if (size < 8 || size % 4)
            r.fail(QStringLiteral("bad record size"));
        out.push_back({type, r.bytes(size - 8)});
    }
    return out;
}

}  // namespace

TEST(GraphicsExport, SizesShownAndWritten)
{
    const TFloatRect page{0, 0, 2970, 2100};
    const TFloatRect elements{100, 200, 1100, 700};  // 100 x 50 mm
    const TFloatRect selection{0, 0, 100, 100};
    struct Row {
        TExportArea area;
        TExportFormat format;
        int dpi;
        const char* original;
        int w, h;
    };
    const Row rows[] = {
        {TExportArea::Page, TExportFormat::Bmp, 150, "297.0 mm x 210.0 mm", 1754, 1240},
        {TExportArea::Page, TExportFormat::Gif, 150, "297.0 mm x 210.0 mm", 1754, 1240},
        {TExportArea::Page, TExportFormat::Emf, 150, "297.0 mm x 210.0 mm", 2970, 2100},
        {TExportArea::Page, TExportFormat::Svg, 20, "297.0 mm x 210.0 mm", 2970, 2100},
        {TExportArea::Elements, TExportFormat::Jpg, 300, "108.0 mm x 58.0 mm", 1276, 685},
        {TExportArea::Selection, TExportFormat::Bmp, 300, "18.0 mm x 18.0 mm", 213, 213},
    };
    for (const Row& r : rows) {
        const TExportSizes s = ExportSizes(page, elements, selection, r.area, r.format, r.dpi, QLocale::c());
        EXPECT_EQ(s.Original, r.original);
        EXPECT_EQ(s.OutputWidth, r.w) << r.original;
        EXPECT_EQ(s.OutputHeight, r.h) << r.original;
        EXPECT_EQ(s.Pixel, QStringLiteral("%1 x %2").arg(r.w).arg(r.h));
        EXPECT_EQ(s.Dpi, QStringLiteral("%1 dpi").arg(r.dpi));
    }
    // The system's decimal separator.
    EXPECT_EQ(ExportSizes(page, elements, selection, TExportArea::Elements, TExportFormat::Bmp, 150,
                          QLocale(QLocale::German))
                  .Original,
              "108,0 mm x 58,0 mm");
    // Copy as bitmap: 10 x 10 mm at 300 dpi gives nearest(180 / 254 * 300) = 213 pixels square.
    EXPECT_EQ(CopyAsBitmapSize({0, 0, 100, 100}, 300), QSize(213, 213));
}

TEST(GraphicsExport, FormatFromTheExtension)
{
    EXPECT_EQ(ExportFormatOf("a/plan.BMP"), TExportFormat::Bmp);
    EXPECT_EQ(ExportFormatOf("plan.jpeg"), TExportFormat::Jpg);
    EXPECT_EQ(ExportFormatOf("plan.Gif"), TExportFormat::Gif);
    EXPECT_EQ(ExportFormatOf("plan.emf"), TExportFormat::Emf);
    EXPECT_EQ(ExportFormatOf("plan.svg"), TExportFormat::Svg);
    EXPECT_FALSE(ExportFormatOf("plan.png"));
    EXPECT_FALSE(ExportFormatOf("plan"));
}

TEST(GraphicsExport, BitmapFollowsTheOriginAndLeavesTheElementsAlone)
{
    auto ed = samplePage();
    ed->Elements()[1]->SetSelected(true);
    const QByteArray before = stream(*ed);
    // 254 dpi: v = 1000, one pixel per 0.1 mm.
    const QImage page = RenderToBitmap(*ed, {0, 0}, 2970, 2100, false, false, 254);
    const QImage shifted = RenderToBitmap(*ed, {460, 360}, 1500, 1200, false, false, 254);
    ASSERT_EQ(page.size(), QSize(2970, 2100));
    EXPECT_EQ(page.pixel(1000, 650), qRgb(0x80, 0xFF, 0x80));  // the fill, BGR 0x80FF80
    EXPECT_EQ(page.pixel(100, 100), qRgb(255, 255, 255));
    // The same picture, moved by the origin.
    // The same picture, moved by the origin: the wide pen's outline edges
    // fall exactly on pixel centres, where a rounding in the outline may
    // take a column of pixels to either side.
    EXPECT_LT(bt_test::differingPixels(page.copy(460, 360, 1500, 1200), shifted, 0), 200);
    // Selected elements are drawn as unselected ones, and stay selected.
    EXPECT_EQ(page.pixel(1000, 1200), qRgb(255, 0, 0));
    EXPECT_TRUE(ed->Elements()[1]->Selected);
    EXPECT_EQ(stream(*ed), before);

    // Only the selection.
    const QImage sel = RenderToBitmap(*ed, {0, 0}, 2970, 2100, true, false, 254);
    EXPECT_EQ(sel.pixel(1000, 650), qRgb(255, 255, 255));
    EXPECT_EQ(sel.pixel(1000, 1200), qRgb(255, 0, 0));

    // Black and white: one bit per pixel, the fill is not white.
    const QImage bw = RenderToBitmap(*ed, {0, 0}, 297, 210, false, true, 25);
    EXPECT_EQ(bw.depth(), 1);
    EXPECT_EQ(bw.size(), QSize(297, 210));
}

TEST(GraphicsExport, RefusesAbsurdPictures)
{
    auto ed = samplePage();
    EXPECT_THROW(RenderToBitmap(*ed, {0, 0}, 0, 10, false, false, 150), pf::Error);
    EXPECT_THROW(RenderToBitmap(*ed, {0, 0}, 100000, 100000, false, false, 150), pf::Error);
}

TEST(GraphicsExport, PageExtentsDoNotOverflow)
{
    // Reading refuses such a page; the extent is exact all the same.
    TEditor ed;
    ed.Page().PageWidth = 536871209;
    ed.Page().PageHeight = kMaxPageMm;
    const TFloatRect r = PageRect(ed);
    EXPECT_EQ(r.Right, float(5368712090.0));
    EXPECT_EQ(r.Bottom, 1e6f);
    EXPECT_THROW(RenderToBitmap(ed, {0, 0}, ExportSizes(r, r, r, TExportArea::Page, TExportFormat::Bmp, 150).OutputWidth,
                                1, false, false, 150),
                 pf::Error);
}

// GIF and JPEG hold at most 65535 (JPEG 65500) pixels a side: a wider
// picture is refused with a message rather than written with a cut size.
TEST(GraphicsExport, PicturesBeyondTheFormatsLimitsAreRefused)
{
    QTemporaryDir dir;
    TEditor ed;
    // A 6 m line: at 300 dpi about 70900 pixels wide, 94 high.
    ed.Elements().push_back(line({{0, 500}, {60000, 500}}, 5));
    WireElements(ed.Elements(), ed.Callbacks());
    TExportRequest rq;
    rq.Area = TExportArea::Elements;
    rq.Dpi = 300;
    for (TExportFormat f : {TExportFormat::Gif, TExportFormat::Jpg}) {
        rq.Format = f;
        const QString file = dir.filePath(f == TExportFormat::Gif ? "wide.gif" : "wide.jpg");
        EXPECT_THROW(WriteExport(ed, file, rq), pf::Error) << file.toStdString();
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    }
    // A BMP of that size is no problem.
    rq.Format = TExportFormat::Bmp;
    WriteExport(ed, dir.filePath("wide.bmp"), rq);
    EXPECT_GT(QImage(dir.filePath("wide.bmp")).width(), 65535);
}

TEST(GraphicsExport, MetafileFrameIsTheElementsArea)
{
    auto ed = samplePage();
    const QByteArray emf = RenderToMetafile(*ed, false);
    const std::vector<EmfRecord> recs = emfRecords(emf);
    ASSERT_GE(recs.size(), 3u);
    ASSERT_EQ(recs.front().type, pf::emr::Header);
    EXPECT_EQ(recs.back().type, pf::emr::Eof);
    pf::BinaryReader h(recs.front().body);
    h.skip(16);  // bounds
    const int32_t fl = h.i32(), ft = h.i32(), fr = h.i32(), fb = h.i32();
    EXPECT_EQ(h.u32(), 0x464D4520u);
    h.u32();
    EXPECT_EQ(h.u32(), uint32_t(emf.size()));
    EXPECT_EQ(h.u32(), uint32_t(recs.size()));
    // Bounds 500..1500 x 400..1500 plus half the pen widths: the frame in
    // hundredths of a millimetre is ten times the drawing, no margin.
    const std::optional<TFloatRect> b = ElementBounds(*ed, false);
    ASSERT_TRUE(b);
    EXPECT_EQ(fl, 0);
    EXPECT_EQ(ft, 0);
    EXPECT_EQ(fr + 1, int((b->Right - b->Left) * 100));
    EXPECT_EQ(fb + 1, int((b->Bottom - b->Top) * 100));
    int polygons = 0, lines = 0;
    for (const EmfRecord& r : recs) {
        polygons += r.type == pf::emr::PolyPolygon;
        lines += r.type == pf::emr::PolyPolyline;
    }
    EXPECT_GE(polygons, 1);
    EXPECT_GE(polygons + lines, 2);
    // All elements exported: they stay unselected, as the command always left them.
    EXPECT_FALSE(ed->Elements()[0]->Selected);
}

TEST(GraphicsExport, SvgOfTheSelectionIsShiftedByItsOrigin)
{
    auto ed = samplePage();
    ed->Elements()[0]->SetSelected(true);
    const QByteArray page = ExportSvg(*ed, "plan", {0, 0}, false, 2970, 2100);
    EXPECT_TRUE(page.contains("viewBox=\"0 0 2970 2100\""));
    EXPECT_TRUE(page.contains("<title>plan</title>"));
    EXPECT_FALSE(page.contains("translate"));
    const QByteArray sel = ExportSvg(*ed, "plan", {460, 360}, true, 1080, 580);
    EXPECT_TRUE(sel.contains("<g transform=\"translate(-460,-360)\">"));
    EXPECT_TRUE(sel.contains("viewBox=\"0 0 1080 580\""));
    EXPECT_TRUE(sel.contains("<polygon") || sel.contains("<path"));
    EXPECT_FALSE(sel.contains("<polyline"));  // the line is not selected
}

TEST(GraphicsExport, WriteFallsBackToThePageWithoutSelection)
{
    QTemporaryDir dir;
    auto ed = samplePage();
    TExportRequest rq;
    rq.Format = TExportFormat::Bmp;
    rq.Area = TExportArea::Selection;
    rq.Dpi = 150;
    const QString file = dir.filePath("a.bmp");
    WriteExport(*ed, file, rq);
    EXPECT_EQ(QImage(file).size(), QSize(1754, 1240));
    // A folder that does not exist: an error for the user, no crash.
    EXPECT_THROW(WriteExport(*ed, dir.filePath("missing/a.bmp"), rq), pf::Error);
}

TEST(GraphicsExport, CopyAsBitmapOnTheClipboard)
{
    auto ed = samplePage();
    // The selection: a 100 x 50 mm rectangle with a 1 mm pen, bounds without the pen.
    ed->Elements()[0]->SetSelected(true);
    const std::optional<TFloatRect> b = ElementBounds(*ed, true);
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, (TFloatRect{500, 400, 1500, 900}));
    ASSERT_TRUE(CopyAsBitmap(*ed, 300, true));
    // nearest((1000 + 80) / 254 * 300) = 1276, nearest(300 * (500 + 80) / 254) = 685.
    const QImage clip = QGuiApplication::clipboard()->image();
    EXPECT_EQ(clip.size(), QSize(1276, 685));
    // The rectangle's fill at its middle: (1000 - 460) * 300 / 254 pixels in.
    EXPECT_EQ(QColor(clip.pixel(638, 342)), QColor(0x80, 0xFF, 0x80));
    // Everything: the bounds of both elements.
    ASSERT_TRUE(CopyAsBitmap(*ed, 75, false));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), CopyAsBitmapSize(*ElementBounds(*ed, false), 75));
    // An empty page copies nothing.
    TEditor empty;
    EXPECT_FALSE(CopyAsBitmap(empty, 300, false));
}

TEST(GraphicsExport, BmpWriterMatchesQtsByteForByte)
{
    // Odd widths need row padding; a picture without resolution gets 72 dpi.
    for (const QSize size : {QSize(7, 3), QSize(8, 5), QSize(1, 1)}) {
        for (const int dpm : {0, 5906}) {
            QImage img(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    img.setPixel(x, y, qRgb(x * 30, y * 50, (x + y) * 10));
            if (dpm) {
                img.setDotsPerMeterX(dpm);
                img.setDotsPerMeterY(dpm);
            }
            QByteArray qt;
            QBuffer buffer(&qt);
            buffer.open(QIODevice::WriteOnly);
            ASSERT_TRUE(img.save(&buffer, "BMP"));
            EXPECT_EQ(pf::EncodeBmp(img), qt) << size.width() << "x" << size.height() << " " << dpm;
        }
    }
}

TEST(EmfWriter, PicturesClipsHatchesAndDashesBecomeRecordsAReaderTakes)
{
    pf::EmfDevice device(QSize(400, 300), 96);
    {
        QPainter p(&device);
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        p.setClipRect(QRect(10, 10, 200, 100));
        p.drawImage(QRect(20, 20, 40, 20), picture);
        p.setClipping(false);
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(Qt::blue, Qt::DiagCrossPattern));
        p.drawRect(QRect(100, 150, 80, 60));
        QPen dashed(Qt::darkGreen, 3, Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawLine(10, 280, 390, 280);
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygon({QPoint(300, 10), QPoint(350, 60), QPoint(390, 20)}));
    }
    const QByteArray emf = device.Data();
    const std::vector<EmfRecord> recs = emfRecords(emf);
    auto count = [&](uint32_t type) {
        return std::count_if(recs.begin(), recs.end(), [type](const EmfRecord& r) { return r.type == type; });
    };
    EXPECT_EQ(count(pf::emr::StretchDIBits), 1);
    EXPECT_EQ(count(pf::emr::SaveDC), 1);
    EXPECT_EQ(count(pf::emr::IntersectClipRect), 1);
    EXPECT_EQ(count(pf::emr::RestoreDC), 1);
    EXPECT_EQ(count(pf::emr::PolyPolyline), 1);
    EXPECT_EQ(count(pf::emr::ExtCreatePen), 1);
    // The picture: 4 x 2 pixels stretched to 40 x 20 at (20, 20), rows
    // bottom-up in BGR, the red pixel in the last row of the bits.
    for (const EmfRecord& r : recs) {
        if (r.type != pf::emr::StretchDIBits)
            continue;
        pf::BinaryReader b(r.body);
        b.skip(16);
        EXPECT_EQ(b.i32(), 20);
        EXPECT_EQ(b.i32(), 20);
        b.skip(8);
        EXPECT_EQ(b.i32(), 4);
        EXPECT_EQ(b.i32(), 2);
        b.skip(24);
        EXPECT_EQ(b.i32(), 40);
        EXPECT_EQ(b.i32(), 20);
        b.skip(40);  // BITMAPINFOHEADER
        b.skip(12);  // the bottom row (stride 12)
        EXPECT_EQ(b.u8(), 0);
        EXPECT_EQ(b.u8(), 0);
        EXPECT_EQ(b.u8(), 255);
    }
    // A hatched brush: style BS_HATCHED with HS_DIAGCROSS in blue.
    bool hatched = false;
    for (const EmfRecord& r : recs) {
        if (r.type != pf::emr::CreateBrushIndirect)
            continue;
        pf::BinaryReader b(r.body);
        b.u32();
        hatched = hatched || (b.u32() == 2 && b.u32() == 0xFF0000 && b.u32() == 5);
    }
    EXPECT_TRUE(hatched);
    QTemporaryDir dir;
    bt_test::writeAll(dir.filePath("p.emf"), emf);
    const bt_test::ProcessRun r =
        bt_test::runProgram("emf2svg-conv", {"-i", dir.filePath("p.emf"), "-o", dir.filePath("p.svg")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(bt_test::readAll(dir.filePath("p.svg")).contains("<image")) << r.out.toStdString();
}
