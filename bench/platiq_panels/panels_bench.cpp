// The properties panel refills whenever the selection changes, and the
// component list after every change that can touch a component: both must
// feel instant. Goals: the panel for a selection of 10,000 elements and the
// list of 2,000 components each under 20 ms.
#include "platiq/model/objekt.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/bt_list.h"
#include "platiq/panels/bt_list_core.h"
#include "platiq/panels/eigenschaften_core.h"
#include "platiq/panels/eigenschaften_dlg.h"

#include <benchmark/benchmark.h>

using namespace plq;

namespace {

// n selected elements: pads, SMD pads, tracks and texts in turn.
void BuildSelection(int n)
{
    ResetState();
    for (int i = 0; i < n; ++i) {
        auto o = NewObjekt();
        const TFPoint p = MakeFPoint(i % 100 * 20000.0, i / 100 * 20000.0);
        switch (i % 4) {
        case 0:
            InitPad(*o, p, 1, 8000, 4000 + i % 3, PadRound);
            break;
        case 1:
            InitSmdPad(*o, p, 10000, 15000, 1);
            break;
        case 2:
            InitTrack(*o, 2000, 1);
            o->Points = {p, MakeFPoint(p.x + 10000, p.y)};
            break;
        default:
            InitText(*o, p, QStringLiteral("T%1").arg(i), 0, 15000, 1, 1, 2, false, false);
            BuildTextStrokes(*o, false);
            break;
        }
        o->Selected = 1;
        G.Objekte.Add(std::move(o));
    }
}

// n components of two pads and two labels each, named in no order.
void BuildComponents(int n)
{
    ResetState();
    for (int c = 1; c <= n; ++c) {
        const TFPoint p = MakeFPoint(c % 50 * 40000.0, c / 50 * 40000.0);
        for (int side : {-1, 1}) {
            auto pad = NewObjekt();
            InitSmdPad(*pad, MakeFPoint(p.x + side * 8000, p.y), 6000, 8000, 1);
            pad->ComponentId = int16_t(c);
            G.Objekte.Add(std::move(pad));
        }
        for (uint8_t flag : {1, 2}) {
            auto t = NewObjekt();
            const QString text = flag == 1 ? QStringLiteral("R%1").arg((c * 7919) % n + 1) : QStringLiteral("10k");
            InitText(*t, MakeFPoint(p.x, p.y + 10000 * flag), text, 0, 13000, 1, 1, 2, false, false);
            t->Form = flag;
            t->ComponentId = int16_t(c);
            t->PlaceSet = 1;
            t->Package = QStringLiteral("0805");
            BuildTextStrokes(*t, false);
            G.Objekte.Add(std::move(t));
        }
    }
}

void PropertiesCore(benchmark::State& state)
{
    BuildSelection(int(state.range(0)));
    for (auto _ : state) {
        const TKindLists lists = BuildKindLists(G.Objekte);
        benchmark::DoNotOptimize(KindSummary(lists, 0));
        benchmark::DoNotOptimize(FillPadPage(lists[KiPad]));
    }
}
BENCHMARK(PropertiesCore)->Arg(10000)->Unit(benchmark::kMillisecond);

void PropertiesPanel(benchmark::State& state)
{
    BuildSelection(int(state.range(0)));
    TEigenschaftenDlg panel;
    for (auto _ : state)
        panel.ShowSelection();
}
BENCHMARK(PropertiesPanel)->Arg(10000)->Unit(benchmark::kMillisecond);

void ComponentEntries(benchmark::State& state)
{
    BuildComponents(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RebuildEntries(G.Objekte));
}
BENCHMARK(ComponentEntries)->Arg(2000)->Unit(benchmark::kMillisecond);

void ComponentList(benchmark::State& state)
{
    BuildComponents(int(state.range(0)));
    TBTList list;
    list.Shown = 1;
    for (auto _ : state)
        list.RebuildList();
}
BENCHMARK(ComponentList)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
