// Pictures of many seeded random figures, compared with checksums taken from
// a known good rasteriser: the fast paths of the canvas must leave every
// pixel as it was, in copy and in the other pen modes, with and without clip
// regions, on colour and on two-colour images. A failing checksum means a
// pixel changed: the picture lands in <build>/test-output/ for a look.
#include "platform/canvas.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

using namespace pf;

namespace {

// A small generator of our own, so that the figures never depend on the
// standard library's distributions.
struct Rng {
  std::uint64_t s;
  // One step of a 64-bit linear congruential generator. The multiplication wraps modulo 2^64, as
  // unsigned arithmetic defines, and the shift drops the low 33 bits, which repeat with short
  // periods in such a generator. The result is below 2^31.
  std::uint32_t next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return std::uint32_t(s >> 33);
  }
  // Both ends are included: in(0, 19) takes next() % 20. hi must not be below lo, and a call
  // advances the state even when the two are equal.
  int in(int lo, int hi) {
    return lo + int(next() % std::uint32_t(hi - lo + 1));
  }
  // Draws evenly by index, so a value listed several times in the table comes up that much more
  // often.
  template <class T, size_t N> T pick(const T (&a)[N]) { return a[next() % N]; }
};

// Hashes row by row because scan lines may end in padding bytes that are not part of the picture.
// At 480 pixels a mono row gives 60 bytes and an RGB32 row 1920, where the fourth byte of a pixel
// counts too.
QByteArray checksum(const QImage &image) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  for (int y = 0; y < image.height(); ++y)
    h.addData(QByteArrayView(
        reinterpret_cast<const char *>(image.constScanLine(y)),
        image.format() == QImage::Format_Mono ? (image.width() + 7) / 8
                                              : image.width() * 4));
  return h.result().toHex();
}

// Called on a mismatch, so a passing run leaves no picture; a later failure of the same case
// overwrites the file.
void keepPicture(const QImage &image, const char *name) {
  const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output");
  QDir().mkpath(dir);
  image.save(dir + QStringLiteral("/") + QLatin1String(name) +
             QStringLiteral(".png"));
}

QPoint point(Rng &r, int w, int h) {
  // Now and then far outside the picture, so that clipping gets its share.
  if (r.in(0, 19) == 0)
    return QPoint(r.in(-200000, 200000), r.in(-200000, 200000));
  return QPoint(r.in(-60, w + 60), r.in(-60, h + 60));
}

// Draws count figures from one random stream. Adding, removing or reordering a draw from r, or
// changing a table's length, shifts the figures that follow, so the stored checksums no longer
// apply.
void randomFigures(Canvas &c, int count, unsigned seed, bool scaled) {
  Rng r{seed};
  const int w = c.deviceSize().width(), h = c.deviceSize().height();
  const PenStyle styles[] = {
      PenStyle::Solid, PenStyle::Solid,       PenStyle::Solid,
      PenStyle::Dash,  PenStyle::Dot,         PenStyle::DashDot,
      PenStyle::Clear, PenStyle::InsideFrame, PenStyle::Alternate};
  // Copy fills four of the eight entries, so about half the figures overwrite and the rest combine
  // with the pixels below.
  const PenMode modes[] = {PenMode::Copy,  PenMode::Copy, PenMode::Copy,
                           PenMode::Copy,  PenMode::Xor,  PenMode::NotXor,
                           PenMode::Merge, PenMode::Not};
  const BrushStyle brushes[] = {BrushStyle::Solid,    BrushStyle::Solid,
                                BrushStyle::Solid,    BrushStyle::Clear,
                                BrushStyle::Clear,    BrushStyle::Cross,
                                BrushStyle::FDiagonal};
  const int widths[] = {0, 0, 1, 1, 2, 3, 4, 5, 8, 13};
  const PenCap caps[] = {PenCap::Round, PenCap::Square, PenCap::Flat};
  const PenJoin joins[] = {PenJoin::Round, PenJoin::Bevel, PenJoin::Miter};
  for (int i = 0; i < count; ++i) {
    Pen &pen = c.pen();
    pen.color = TColor(r.next() & 0xFFFFFF);
    pen.width = r.pick(widths);
    pen.style = r.pick(styles);
    pen.mode = r.pick(modes);
    pen.cap = r.pick(caps);
    pen.join = r.pick(joins);
    c.brush().color = TColor(r.next() & 0xFFFFFF);
    c.brush().style = r.pick(brushes);
    c.setPolyFillMode(r.in(0, 1) ? FillMode::Alternate : FillMode::Winding);
    c.setArcDirection(r.in(0, 1) ? ArcDirection::CounterClockwise
                                 : ArcDirection::Clockwise);
    // The mode comes before the extents, because text mode refuses them. A viewport extent of 300
    // to 1300 against 1000 window units gives scales from 0.3 to 1.3, and the isotropic mode uses
    // the smaller one on both axes.
    if (scaled) {
      c.setMapMode(MapMode::Isotropic);
      c.setWindowExt(1000, 1000);
      c.setViewportExt(r.in(300, 1300), r.in(300, 1300));
    } else {
      c.setMapMode(MapMode::Text);
    }
    // Three values in ten replace or lift the clip region; for the other seven the region of an
    // earlier figure stays in force.
    switch (r.in(0, 9)) {
    case 0:
      c.selectClipRegion(std::nullopt);
      break;
    case 1:
      c.selectClipRegion(Region::ellipse(r.in(0, w / 2), r.in(0, h / 2),
                                         r.in(w / 2, w), r.in(h / 2, h)));
      break;
    case 2:
      c.selectClipRegion(Region::rect(r.in(0, w / 2), r.in(0, h / 2),
                                      r.in(w / 2, w), r.in(h / 2, h)));
      break;
    default:
      break;
    }
    // b is drawn for each figure, though just the line, arc, chord and pie cases use it.
    const QPoint a = point(r, w, h), b = point(r, w, h);
    // Mostly small figures, as on a drawing page.
    const QPoint s(a.x() + r.in(-90, 90), a.y() + r.in(-90, 90));
    switch (r.in(0, 13)) {
    case 0:
      c.rectangle(a.x(), a.y(), s.x(), s.y());
      break;
    case 1:
      c.ellipse(a.x(), a.y(), s.x(), s.y());
      break;
    case 2:
      c.roundRect(a.x(), a.y(), s.x(), s.y(), r.in(0, 40), r.in(0, 40));
      break;
    case 3:
    case 4: {
      std::vector<QPoint> pts;
      // Two points are allowed, so a polygon without area turns up as well.
      const int n = r.in(2, 7);
      for (int k = 0; k < n; ++k)
        pts.emplace_back(a.x() + r.in(-100, 100), a.y() + r.in(-100, 100));
      if (r.in(0, 1))
        c.polygon(pts);
      else
        c.polyline(pts);
      break;
    }
    case 5:
      c.moveTo(a.x(), a.y());
      c.lineTo(s.x(), s.y());
      if (r.in(0, 1))
        c.lineTo(b.x(), b.y());
      break;
    // a and s are opposite corners of the box; b and the box corner (a.x, s.y) set where the curve
    // begins and ends. Chord and pie below take the same points.
    case 6:
      c.arc(a.x(), a.y(), s.x(), s.y(), b.x(), b.y(), a.x(), s.y());
      break;
    case 7:
      c.chord(a.x(), a.y(), s.x(), s.y(), b.x(), b.y(), a.x(), s.y());
      break;
    case 8:
      c.pie(a.x(), a.y(), s.x(), s.y(), b.x(), b.y(), a.x(), s.y());
      break;
    case 9: {
      const QPoint pts[] = {a, QPoint(a.x() + 40, a.y() - 60),
                            QPoint(s.x() + 30, s.y() + 50), s};
      c.polyBezier(pts);
      break;
    }
    // The polygon is recorded between beginPath and endPath and reaches the image through the one
    // stroke or fill call chosen afterwards.
    case 10: {
      // A figure through a path, as the element painters build them.
      c.beginPath();
      const std::vector<QPoint> pts{
          a, QPoint(a.x() + r.in(-80, 80), a.y() + r.in(0, 80)), s};
      c.polygon(pts);
      c.endPath();
      switch (r.in(0, 2)) {
      case 0:
        c.strokePath();
        break;
      case 1:
        c.fillPath();
        break;
      default:
        c.strokeAndFillPath();
        break;
      }
      break;
    }
    // Both outlines scatter around the same point a, so they often overlap and the fill mode
    // chosen above decides what is filled there.
    case 11: {
      std::vector<std::vector<QPoint>> polys(2);
      for (auto &p : polys)
        for (int k = 0; k < 4; ++k)
          p.emplace_back(a.x() + r.in(-70, 70), a.y() + r.in(-70, 70));
      c.polyPolygon(polys);
      break;
    }
    case 12:
      c.fillRect(a.x(), a.y(), s.x(), s.y());
      break;
    default:
      c.frameRect(a.x(), a.y(), s.x(), s.y());
      break;
    }
  }
  c.selectClipRegion(std::nullopt);
}

// The name serves as test name suffix and as picture file name, so it must be unique and hold just
// letters, digits and underscores.
struct Case {
  const char *name;
  QImage::Format format;
  bool scaled;
  unsigned seed;
  const char *sha1;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CanvasChecksum : public ::testing::TestWithParam<Case> {};

TEST_P(CanvasChecksum, RandomFiguresKeepEveryPixel) {
  const Case &k = GetParam();
  // The size is part of the checksums: it sets the ranges from which points and clip regions are
  // drawn.
  QImage image(480, 360, k.format);
  if (k.format == QImage::Format_Mono) {
    // Index 1 is white, so fill(1) gives the same white ground as in the colour cases.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
  } else {
    image.fill(Qt::white);
  }
  {
    // The canvas lives in this inner block and is gone before the checksum reads the image.
    Canvas c(image);
    randomFigures(c, 1500, k.seed, k.scaled);
  }
  const QByteArray sum = checksum(image);
  if (sum != k.sha1)
    keepPicture(image, k.name);
  EXPECT_EQ(sum.toStdString(), k.sha1);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CanvasChecksum,
    ::testing::Values(Case{"canvas_checksum_rgb", QImage::Format_RGB32, false,
                           1, "b947b7db1479b8fa1ffb60ab70f03071a11fbf39"},
                      Case{"canvas_checksum_rgb_scaled", QImage::Format_RGB32,
                           true, 2, "1ed90e4da3ac36a69481094c4e098f3ee26a1b1a"},
                      Case{"canvas_checksum_mono", QImage::Format_Mono, false,
                           3, "405e28f42d66164820b05c7f8237a3428643ce5c"},
                      Case{"canvas_checksum_mono_scaled", QImage::Format_Mono,
                           true, 4,
                           "44ae5c17ced113511dccb70b3871ae4ec60d1392"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
