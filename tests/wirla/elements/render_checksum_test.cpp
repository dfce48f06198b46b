// Pages painted by the elements, compared with checksums taken from a known
// good rendering: a page of mixed elements at 300 dpi as the graphics export
// draws it, the showcase on a two-colour image, and the showcase drawn as the
// rubber band (NOT-XOR). Speed work on the canvas and the painters must not
// change a pixel; a failing checksum leaves the picture in
// <build>/test-output/ for a look.
#include "tools/wirla_fixtures.h"
#include "wirla/elements/state.h"

#include "platform/canvas.h"
#include "platform/scoped_value.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

using namespace wirla;
using namespace wirla::fixtures;

namespace {

QByteArray checksum(const QImage &image) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  const qsizetype used = image.depth() == 1 ? (image.width() + 7) / 8
                                            : qsizetype(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y)
    h.addData(QByteArrayView(
        reinterpret_cast<const char *>(image.constScanLine(y)), used));
  return h.result().toHex();
}

void expectChecksum(const QImage &image, const char *name, const char *sha1) {
  const QByteArray sum = checksum(image);
  if (sum != sha1) {
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output");
    QDir().mkpath(dir);
    image.save(dir + QStringLiteral("/") + QLatin1String(name) +
               QStringLiteral(".png"));
  }
  EXPECT_EQ(sum.toStdString(), sha1) << name;
}

QImage paint(const TElementList &list, QSize size, double zoom,
             QImage::Format format, pf::PenMode mode) {
  QImage image(size, format);
  if (format == QImage::Format_Mono) {
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
  } else {
    image.fill(Qt::white);
  }
  pf::ScopedValue zx(G.ZoomX, zoom), zy(G.ZoomY, zoom);
  pf::ScopedValue origin(G.ScreenOrigin, QPoint(0, 0));
  pf::ScopedValue exportMode(G.ExportMode, uint8_t(1));
  pf::Canvas canvas(image);
  for (const auto &e : list) {
    canvas.setRop2(mode);
    e->Draw(canvas);
  }
  return image;
}

TEST(RenderChecksum, MixedPageAt300Dpi) {
  // A4 landscape at 300 dpi: 1181 pixels per 100 mm, as the export maps it.
  pf::ScopedValue dpi(G.ExportDpi, 300);
  const QImage page = paint(MixedPage(3000, 2970, 2100), QSize(3508, 2480),
                            1.181, QImage::Format_RGB32, pf::PenMode::Copy);
  expectChecksum(page, "render_checksum_mixed_300dpi",
                 "ca24b6cefdd82a960188eb2ab1099b59c86ec208");
}

TEST(RenderChecksum, ShowcaseInTwoColoursAndAsRubberBand) {
  const TElementList list = Showcase();
  const QSize size(kShowcaseWidth * 2, kShowcaseHeight * 2);
  expectChecksum(paint(list, size, 2.0, QImage::Format_Mono, pf::PenMode::Copy),
                 "render_checksum_showcase_mono",
                 "7ef4d8525ad9fb48c504195c02ec8733725a07aa");
  expectChecksum(
      paint(list, size, 2.0, QImage::Format_RGB32, pf::PenMode::NotXor),
      "render_checksum_showcase_notxor",
      "f41efd96335a57b62e78bf1a6f4a960f3816c660");
  expectChecksum(paint(list, QSize(kShowcaseWidth, kShowcaseHeight) * 3 / 4,
                       0.75, QImage::Format_RGB32, pf::PenMode::Copy),
                 "render_checksum_showcase_small",
                 "0b88b193bb1b35c18e6051365108775e0e2df77e");
}

} // namespace
