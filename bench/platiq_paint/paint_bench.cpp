// The board view's paint of a 10,000-element board at 1920 x 1080 pixels,
// the whole board in view: what a repaint costs after every edit. The aim
// is 30 ms on one core for the anti-aliased picture.
#include "platform/agg2d.h"
#include "platiq/model/agg_layer.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt.h"
#include "platiq/model/objekt_paint.h"
#include "platiq/model/view_state.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <random>

using namespace plq;

namespace {

constexpr int ViewWidth = 1920;
constexpr int ViewHeight = 1080;
constexpr int ElementCount = 10000;
constexpr double Mm = 10000;

std::unique_ptr<TObjekt> Track(std::vector<TFPoint> points, int32_t width, uint8_t layer)
{
    auto o = NewObjekt();
    InitTrack(*o, width, layer);
    o->Points = std::move(points);
    return o;
}

TFPoint At(double xMm, double yMm) { return MakeFPoint(xMm * Mm, -yMm * Mm); }

// A 200 x 112 mm board laid out like a dense real one: rows of parts, each
// a footprint of pads with its silkscreen outline and label, tracks between
// them on both copper sides, vias, a few zones and rings.
void BuildBoard(TObjektList& list)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    int n = 0;
    const auto add = [&](std::unique_ptr<TObjekt> o) {
        o->Clearance = 3000;
        list.Add(std::move(o));
        ++n;
    };
    for (int part = 0; n < ElementCount; ++part) {
        // 20 x 10 parts of 10 x 11 mm cells.
        const double cx = 5 + (part % 20) * 10 + jitter(rng);
        const double cy = 5 + (part / 20 % 10) * 11 + jitter(rng);
        const bool smd = part % 3 == 1;
        // Eight pads (or SMD pads) in two rows.
        for (int i = 0; i < 8 && n < ElementCount; ++i) {
            const TFPoint p = At(cx - 3 + (i % 4) * 2, cy - 1.5 + (i / 4) * 3);
            auto o = NewObjekt();
            if (smd) {
                InitSmdPad(*o, p, 10000, 16000, 1);
            } else {
                InitPad(*o, p, i % 2 ? 1 : 3, 7000, 4000, uint8_t(i == 0 ? PadSquare : 1 + part % 9));
                o->Thermal = i == 3;
            }
            add(std::move(o));
        }
        // Silkscreen outline and a two-stroke label.
        add(Track({At(cx - 4.2, cy - 2.8), At(cx + 4.2, cy - 2.8), At(cx + 4.2, cy + 2.8), At(cx - 4.2, cy + 2.8),
                   At(cx - 4.2, cy - 2.8)},
                  1500, 2));
        {
            auto t = NewObjekt();
            InitText(*t, At(cx - 4, cy - 3.4), "U1", 0, 12000, 1, 1, 2, false, false);
            t->Strokes.Add(Track({At(cx - 4, cy - 4.2), At(cx - 4, cy - 3.2), At(cx - 3.4, cy - 3.2)}, 1200, 2));
            t->Strokes.Add(Track({At(cx - 3, cy - 4.2), At(cx - 3, cy - 3.2)}, 1200, 2));
            add(std::move(t));
        }
        // Tracks leaving the pads: 8 per part, on both sides, bent once.
        for (int i = 0; i < 8 && n < ElementCount; ++i) {
            const double x0 = cx - 3 + (i % 4) * 2, y0 = cy - 1.5 + (i / 4) * 3;
            const double dy = i / 4 ? 2.5 : -2.5;
            add(Track({At(x0, y0), At(x0, y0 + dy), At(x0 + 3 + jitter(rng), y0 + dy * 1.6)}, i % 3 ? 2500 : 4000,
                      uint8_t(i % 2 ? 1 : 3)));
        }
        // A via, and every tenth part a ring, a zone or an arc.
        if (n < ElementCount) {
            auto v = NewObjekt();
            InitPad(*v, At(cx + 4.6, cy + 3.5), 1, 4000, 2000, 1);
            v->Via = 1;
            add(std::move(v));
        }
        if (part % 10 == 4 && n < ElementCount) {
            auto z = NewObjekt();
            InitZone(*z, 2000, 3);
            z->Points = {At(cx - 4, cy + 3.2), At(cx + 4, cy + 3.2), At(cx + 4, cy + 4.8), At(cx - 4, cy + 4.8)};
            z->Thermal = part % 20 == 4;
            add(std::move(z));
        }
        if (part % 10 == 7 && n < ElementCount) {
            auto r = NewObjekt();
            InitRing(*r, At(cx, cy), 20000, 16000, 2);
            r->Width = part % 20 == 7 ? 270000 : 0;
            add(std::move(r));
        }
    }
}

struct BoardState {
    BoardState()
    {
        ResetState();
        BuildBoard(G.Objekte);
        G.PlatineWidth = 2000000;
        G.PlatineHeight = 1120000;
        G.Zoom = 0.00096;  // the whole board fills the view
        G.ActiveLayer = 3;
        G.Antialias = 1;
        G.MarkColor = InvertColor(G.Colors[0]);
        G.SelectionColor = HighlightColor();
    }
};

void PaintOnce(QImage& view)
{
    pf::Canvas canvas(view);
    PaintBoard(canvas, view.size(), &view);
}

// Paints the view as often as the benchmark asks.
void TimePaints(benchmark::State& state)
{
    QImage view(ViewWidth, ViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        PaintOnce(view);
        benchmark::DoNotOptimize(view.constBits());
    }
}

// The whole board on one core, without ground planes.
void OneCoreNoPlanes()
{
    BoardPaintThreads = 1;
    G.AutoMasse = {};
    G.Antialias = 1;
}

// range(0): 0 no ground plane, 1 a ground plane on the active layer,
// 2 ground planes on both outer layers; range(1): anti-aliased; range(2):
// threads painting bands (1: one core).
void BM_PaintBoard(benchmark::State& state)
{
    static BoardState board;
    BoardPaintThreads = int(state.range(2));
    G.AutoMasse = {};
    if (state.range(0) >= 1)
        G.AutoMasse[2] = 1;
    if (state.range(0) >= 2)
        G.AutoMasse[0] = 1;
    G.Antialias = uint8_t(state.range(1));
    TimePaints(state);
    state.counters["elements"] = G.Objekte.Count();
    state.SetItemsProcessed(state.iterations() * G.Objekte.Count());
}
BENCHMARK(BM_PaintBoard)
    ->ArgsProduct({{0, 1, 2}, {1}, {1, 4, 8}})
    ->ArgsProduct({{0, 1}, {0}, {1}})
    ->ArgNames({"planes", "aa", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Zoomed in four times on the middle: most elements lie outside the view.
void BM_PaintBoardZoomedIn(benchmark::State& state)
{
    static BoardState board;
    OneCoreNoPlanes();
    G.Zoom = 0.00384;
    G.BoardScrollPos = {2880, 1620};
    TimePaints(state);
    G.Zoom = 0.00096;
    G.BoardScrollPos = {};
}
BENCHMARK(BM_PaintBoardZoomedIn)->Unit(benchmark::kMillisecond);

// The one-core paint with the plain (SSE2) blend on CPUs that have the wide
// one: what the wide registers save.
void BM_PaintBoardPlainBlend(benchmark::State& state)
{
    static BoardState board;
    OneCoreNoPlanes();
    const bool before = pf::Agg2D::UseWideBlend(false);
    TimePaints(state);
    pf::Agg2D::UseWideBlend(before);
}
BENCHMARK(BM_PaintBoardPlainBlend)->Unit(benchmark::kMillisecond)->UseRealTime();

// The "transparent" setting: layers added to a dark background (range(0) 0)
// or subtracted from a light one (1), on one core.
void BM_PaintBoardTransparent(benchmark::State& state)
{
    static BoardState board;
    OneCoreNoPlanes();
    G.TransparentLayers = 1;
    const TColor background = G.Colors[0];
    if (state.range(0))
        G.Colors[0] = 0xFFFFFF;
    TimePaints(state);
    G.Colors[0] = background;
    G.TransparentLayers = 0;
}
BENCHMARK(BM_PaintBoardTransparent)->Arg(0)->Arg(1)->ArgName("light")->Unit(benchmark::kMillisecond);

// With BT_PAINT_PICTURES set to a folder, the pictures the benchmark paints
// (and a few colour modes it does not time) are saved there, so that a
// change meant only to be faster can be checked for identical pixels.
void SavePictures(const QString& folder)
{
    static BoardState board;
    const TColor background = G.Colors[0];
    QImage view(ViewWidth, ViewHeight, QImage::Format_RGB32);
    const auto save = [&](const QString& name) {
        PaintOnce(view);
        view.save(folder + "/" + name + ".png");
    };
    G.Antialias = 1;
    for (int threads : {1, 8}) {
        BoardPaintThreads = threads;
        for (int planes = 0; planes <= 2; ++planes) {
            G.AutoMasse = {};
            if (planes >= 1)
                G.AutoMasse[2] = 1;
            if (planes >= 2)
                G.AutoMasse[0] = 1;
            save(QString("planes%1_threads%2").arg(planes).arg(threads));
        }
    }
    BoardPaintThreads = 1;
    G.AutoMasse = {};
    G.TransparentLayers = 1;
    save("transparent_dark");
    G.Colors[0] = 0xFFFFFF;
    save("transparent_light");
    G.TransparentLayers = 0;
    {
        ScopedPaintFlag preview(G.PreviewPainting, 1);
        save("preview_light");
    }
    G.Colors[0] = background;
    G.Zoom = 0.00384;
    G.BoardScrollPos = {2880, 1620};
    save("zoomed_in");
    G.Zoom = 0.00096;
    G.BoardScrollPos = {};
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (const QString folder = qEnvironmentVariable("BT_PAINT_PICTURES"); !folder.isEmpty())
        SavePictures(folder);
    return 0;
}
