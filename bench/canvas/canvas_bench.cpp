// Drawing speed of the two surfaces on a full-HD view: many small
// anti-aliased polygons and wide lines, as a board paint of many elements
// produces them. The aim is a whole anti-aliased board of 10,000 elements
// in 30 ms.
#include "platform/agg2d.h"
#include "platform/canvas.h"
#include "platform/surface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace {

using pf::Agg2D;
using pf::AggColor;
using pf::AggPath;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCount = 10000;

struct Line {
    QPointF a, b;
    double width;
};

// Pads and SMD pads: octagons and rotated squares of 4 to 24 pixels.
const std::vector<std::vector<QPointF>>& polygons()
{
    static const std::vector<std::vector<QPointF>> polys = [] {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight), r(2, 12), a(0, std::numbers::pi);
        std::vector<std::vector<QPointF>> v(kCount);
        for (int i = 0; i < kCount; ++i) {
            const int n = i % 2 ? 8 : 4;
            const double cx = x(rng), cy = y(rng), rad = r(rng), rot = a(rng);
            for (int k = 0; k < n; ++k) {
                const double t = rot + k * 2 * std::numbers::pi / n;
                v[size_t(i)].emplace_back(cx + rad * std::cos(t), cy + rad * std::sin(t));
            }
        }
        return v;
    }();
    return polys;
}

// Track segments: 10 to 150 pixels long, 2 to 12 pixels wide.
const std::vector<Line>& lines()
{
    static const std::vector<Line> ls = [] {
        std::mt19937 rng(2);
        std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight), len(10, 150), a(0, 2 * std::numbers::pi),
            w(2, 12);
        std::vector<Line> v(kCount);
        for (Line& l : v) {
            l.a = QPointF(x(rng), y(rng));
            const double t = a(rng), d = len(rng);
            l.b = l.a + QPointF(d * std::cos(t), d * std::sin(t));
            l.width = w(rng);
        }
        return v;
    }();
    return ls;
}

void count(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kCount);
}

Agg2D::BlendMode blendOf(int i)
{
    return i == 0 ? Agg2D::BlendMode::Copy : i == 1 ? Agg2D::BlendMode::Plus : Agg2D::BlendMode::Minus;
}

// Anti-aliased polygons filled one by one (state-based calls).
void BM_AggPolygons(benchmark::State& state)
{
    pf::Surface s(QSize(kWidth, kHeight), pf::clBlack);
    Agg2D agg;
    agg.attach(s);
    agg.blendMode(blendOf(int(state.range(0))));
    agg.noLine();
    agg.fillColor(AggColor(200, 120, 40));
    for (auto _ : state) {
        agg.clearAll(AggColor(0, 0, 0));
        for (const auto& p : polygons())
            agg.polygon(p);
        benchmark::DoNotOptimize(s.image().constBits());
    }
    count(state);
}
BENCHMARK(BM_AggPolygons)->Arg(0)->Arg(1)->Arg(2)->ArgName("blend")->Unit(benchmark::kMillisecond);

// Wide round-capped lines, as tracks are stroked.
void BM_AggWideLines(benchmark::State& state)
{
    pf::Surface s(QSize(kWidth, kHeight), pf::clBlack);
    Agg2D agg;
    agg.attach(s);
    agg.blendMode(blendOf(int(state.range(0))));
    agg.lineColor(AggColor(40, 200, 40));
    for (auto _ : state) {
        agg.clearAll(AggColor(0, 0, 0));
        for (const Line& l : lines()) {
            agg.lineWidth(l.width);
            agg.line(l.a.x(), l.a.y(), l.b.x(), l.b.y());
        }
        benchmark::DoNotOptimize(s.image().constBits());
    }
    count(state);
}
BENCHMARK(BM_AggWideLines)->Arg(0)->Arg(1)->Arg(2)->ArgName("blend")->Unit(benchmark::kMillisecond);

// The same lines drawn by several threads, each into its own horizontal band
// of the image (its own Agg2D with a clip box; every thread walks all the
// elements in order, so the blending order per pixel stays the same).
void BM_AggWideLinesBanded(benchmark::State& state)
{
    pf::Surface s(QSize(kWidth, kHeight), pf::clBlack);
    QImage& img = s.image();
    const int bands = int(state.range(0));
    std::vector<Agg2D> aggs(static_cast<size_t>(bands));
    for (int b = 0; b < bands; ++b) {
        aggs[size_t(b)].attach(img.bits(), kWidth, kHeight, int(img.bytesPerLine()));
        aggs[size_t(b)].clipBox(0, kHeight * b / bands, kWidth, kHeight * (b + 1) / bands);
        aggs[size_t(b)].lineColor(AggColor(40, 200, 40));
    }
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int b = 0; b < bands; ++b)
            threads.emplace_back([&agg = aggs[size_t(b)]] {
                agg.clearClipBox(AggColor(0, 0, 0));
                for (const Line& l : lines()) {
                    // Elements wholly outside the band are skipped by their bounds.
                    const QRect clip = agg.clipBox();
                    const double h = l.width;
                    if (std::max(l.a.y(), l.b.y()) + h < clip.top() || std::min(l.a.y(), l.b.y()) - h > clip.bottom())
                        continue;
                    agg.lineWidth(l.width);
                    agg.line(l.a.x(), l.a.y(), l.b.x(), l.b.y());
                }
            });
        for (std::thread& t : threads)
            t.join();
        benchmark::DoNotOptimize(img.constBits());
    }
    count(state);
}
BENCHMARK(BM_AggWideLinesBanded)->Arg(1)->Arg(4)->Arg(8)->ArgName("bands")->Unit(benchmark::kMillisecond)->UseRealTime();

// The path-object route of the board layer: paths built per element and
// stroked at once.
void BM_AggStrokePathObjects(benchmark::State& state)
{
    pf::Surface s(QSize(kWidth, kHeight), pf::clBlack);
    Agg2D agg;
    agg.attach(s);
    for (auto _ : state) {
        agg.clearAll(AggColor(0, 0, 0));
        for (const Line& l : lines()) {
            AggPath p;
            p.moveTo(l.a.x(), l.a.y());
            p.lineTo(l.b.x(), l.b.y());
            agg.strokePath(p, AggColor(40, 200, 40), l.width);
        }
        benchmark::DoNotOptimize(s.image().constBits());
    }
    count(state);
}
BENCHMARK(BM_AggStrokePathObjects)->Unit(benchmark::kMillisecond);

// Everything collected and rendered in one colour (X-ray view).
void BM_AggCollectedLines(benchmark::State& state)
{
    pf::Surface s(QSize(kWidth, kHeight), pf::clWhite);
    Agg2D agg;
    agg.attach(s);
    agg.blendMode(Agg2D::BlendMode::Minus);
    for (auto _ : state) {
        agg.clearAll(AggColor(255, 255, 255));
        for (const Line& l : lines()) {
            AggPath p;
            p.moveTo(l.a.x(), l.a.y());
            p.lineTo(l.b.x(), l.b.y());
            agg.collectStroke(p, l.width);
        }
        agg.renderCollected(AggColor(0, 255, 255));
        benchmark::DoNotOptimize(s.image().constBits());
    }
    count(state);
}
BENCHMARK(BM_AggCollectedLines)->Unit(benchmark::kMillisecond);

// The same shapes through the aliased GDI-style canvas, for comparison.
void BM_CanvasPolygons(benchmark::State& state)
{
    pf::Surface s(QSize(kWidth, kHeight), pf::clBlack);
    pf::Canvas cv(s);
    cv.pen().style = pf::PenStyle::Clear;
    cv.brush().color = pf::rgbColor(200, 120, 40);
    std::vector<std::vector<QPoint>> polys;
    for (const auto& p : polygons()) {
        std::vector<QPoint> q;
        for (const QPointF& pt : p)
            q.push_back(pt.toPoint());
        polys.push_back(std::move(q));
    }
    for (auto _ : state) {
        s.fill(pf::clBlack);
        for (const auto& p : polys)
            cv.polygon(p);
        benchmark::DoNotOptimize(s.image().constBits());
    }
    count(state);
}
BENCHMARK(BM_CanvasPolygons)->Unit(benchmark::kMillisecond);

void BM_CanvasWideLines(benchmark::State& state)
{
    pf::Surface s(QSize(kWidth, kHeight), pf::clBlack);
    pf::Canvas cv(s);
    cv.pen().color = pf::rgbColor(40, 200, 40);
    for (auto _ : state) {
        s.fill(pf::clBlack);
        for (const Line& l : lines()) {
            cv.pen().width = int(std::lround(l.width));
            cv.moveTo(l.a.toPoint().x(), l.a.toPoint().y());
            cv.lineTo(l.b.toPoint().x(), l.b.toPoint().y());
        }
        benchmark::DoNotOptimize(s.image().constBits());
    }
    count(state);
}
BENCHMARK(BM_CanvasWideLines)->Unit(benchmark::kMillisecond);

// One-pixel lines: solid in NOT-XOR (rubber bands) and dotted (the
// crosshair and frames).
void thinLines(benchmark::State& state, pf::PenStyle style, pf::PenMode mode)
{
    pf::Surface s(QSize(kWidth, kHeight), pf::clBlack);
    pf::Canvas cv(s);
    cv.pen().color = pf::clWhite;
    cv.pen().style = style;
    cv.pen().mode = mode;
    cv.brush().style = pf::BrushStyle::Clear;
    for (auto _ : state) {
        for (const Line& l : lines()) {
            cv.moveTo(l.a.toPoint().x(), l.a.toPoint().y());
            cv.lineTo(l.b.toPoint().x(), l.b.toPoint().y());
        }
        benchmark::DoNotOptimize(s.image().constBits());
    }
    count(state);
}

void BM_CanvasThinXorLines(benchmark::State& state) { thinLines(state, pf::PenStyle::Solid, pf::PenMode::NotXor); }
BENCHMARK(BM_CanvasThinXorLines)->Unit(benchmark::kMillisecond);

void BM_CanvasDashedLines(benchmark::State& state) { thinLines(state, pf::PenStyle::Dot, pf::PenMode::Copy); }
BENCHMARK(BM_CanvasDashedLines)->Unit(benchmark::kMillisecond);

// A picture blitted over the whole view (a board bitmap shown at another
// zoom): colour with copy, colour with a raster operation, and two-colour.
void BM_CanvasStretchBlt(benchmark::State& state)
{
    pf::Surface s(QSize(kWidth, kHeight), pf::clBlack);
    pf::Canvas cv(s);
    const int kind = int(state.range(0));
    QImage picture(kWidth / 2 + 7, kHeight / 2 + 3, kind == 2 ? QImage::Format_Mono : QImage::Format_RGB32);
    if (kind == 2)
        picture.setColorTable({0xFF000000, 0xFFFFFFFF});
    std::mt19937 rng(3);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, kind == 2 ? rng() & 1 : rng() | 0xFF000000);
    const std::uint32_t rop = kind == 1 ? pf::rop3::SrcInvert : pf::rop3::SrcCopy;
    for (auto _ : state) {
        cv.stretchBlt(0, 0, kWidth, kHeight, picture, 0, 0, picture.width(), picture.height(), rop);
        benchmark::DoNotOptimize(s.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_CanvasStretchBlt)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind")->Unit(benchmark::kMillisecond);

}  // namespace
