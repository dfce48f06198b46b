#pragma once
// A 100 x 80 mm board for the print tests and pixel probes of its pictures.
#include "platiq/cam/print_painter.h"
#include "platiq/model/model_test_support.h"
#include "platiq/model/objekt_list.h"

#include <QColor>
#include <QImage>

namespace pt {

constexpr int32_t BoardW = 1000000;  // board units
constexpr int32_t BoardH = 800000;

// Board units of a point given in mm from the board's top-left corner.
inline plq::TFPoint Mm(double x, double y) { return plq::MakeFPoint(x * 10000, -y * 10000); }

class PrintTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        opt.BoardWidth = BoardW / 10;
        opt.BoardHeight = BoardH / 10;
        opt.InfoLine = false;
    }

    plq::TObjekt* Add(std::unique_ptr<plq::TObjekt> o) { return board.Add(std::move(o)); }

    // The clipboard bitmap of the board: 1180 / 100 px per mm across.
    QImage Bitmap()
    {
        plq::TObjektList copy;
        plq::MakePrintCopy(copy, board);
        return plq::RenderClipboardBitmap(opt, copy);
    }

    // The pixel at a point in mm from the top-left corner of the bitmap.
    static QRgb At(const QImage& image, double xmm, double ymm)
    {
        return image.pixel(int(std::nearbyint(xmm * 11.8)), int(std::nearbyint(ymm * 11.8))) & 0xFFFFFF;
    }

    plq::TObjektList board;
    plq::TPrintOptions opt;
};

constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Black = 0x000000;
constexpr QRgb Red = 0xFF0000;  // QRgb of the print colour 0x0000FF

}  // namespace pt
