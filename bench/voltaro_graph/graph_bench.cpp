// The chart model of a long project: 10 blocks of 100,000 samples with U, I and C
// shown (3 million points), built fresh, rebuilt into the same model, and rebuilt
// after each received sample as the live graph does.
//   build/bench/voltaro_graph/bench_voltaro_graph --benchmark_counters_tabular=true
#include "LongProject.h"
#include "voltaro/graph/ChartColumns.h"
#include "voltaro/graph/ChartModel.h"
#include "voltaro/model/CDataBlock.h"
#include "voltaro/model/CDataModule.h"
#include "voltaro/model/CMainDoc.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace voltaro;

using voltaro::bench::project;

void modelCounters(benchmark::State& state, const ChartModel& m) {
    state.counters["points"] = static_cast<double>(m.y.size());
    state.counters["modelMB"] =
        static_cast<double>((m.x.size() + m.y.size()) * sizeof(float)) / (1024.0 * 1024.0);
}

void BM_BuildChartModel(benchmark::State& state) {
    CMainDoc& doc = project();
    ChartViewState view;
    view.normalizedX = state.range(0) != 0;
    ChartModel m;
    for (auto _ : state) {
        m = BuildChartModel(doc, view);
        benchmark::DoNotOptimize(m.y.data());
    }
    modelCounters(state, m);
}
BENCHMARK(BM_BuildChartModel)->ArgName("normalized")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RebuildChartModelInPlace(benchmark::State& state) {
    CMainDoc& doc = project();
    ChartModel m;
    for (auto _ : state) {
        BuildChartModel(ReadChartInput(doc), {}, m);
        benchmark::DoNotOptimize(m.y.data());
    }
    modelCounters(state, m);
}
BENCHMARK(BM_RebuildChartModelInPlace)->Unit(benchmark::kMillisecond);

// One sample arrives on the current block, then the graph is rebuilt; Arg 1 keeps
// the model's storage from the last rebuild, Arg 0 builds a new model each time.
void BM_LiveAppendThenRebuild(benchmark::State& state) {
    CMainDoc& doc = project();
    CDataBlock* live = doc.m_sessions.GetHead()->m_blocks.GetTail();
    const std::string line = "  123.0  12.345  2.500  1234.5  0";
    ChartViewState view;
    view.currentBlock = live;
    ChartModel m;
    DataSample s = live->m_samples.back();
    for (auto _ : state) {
        s.T += 1.0f;
        live->AppendSample(s, line, false);
        if (state.range(0))
            BuildChartModel(ReadChartInput(doc), view, m);
        else
            m = BuildChartModel(doc, view);
        benchmark::DoNotOptimize(m.y.data());
    }
    modelCounters(state, m);
}
BENCHMARK(BM_LiveAppendThenRebuild)
    ->ArgName("reuse")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Every subset of the model reduced to 1000 pixel columns over the whole X range,
// as the chart window does before each drawing at a new width or range.
void BM_ReduceToColumns(benchmark::State& state) {
    const ChartModel m = BuildChartModel(project(), {});
    const ChartColumnWindow window{m.xMin, m.xMax, 1000};
    std::vector<ChartColumnPoint> out;
    std::size_t drawn = 0;
    for (auto _ : state) {
        drawn = 0;
        for (std::size_t s = 0; s < m.subsets.size(); ++s) {
            const auto n = static_cast<std::size_t>(m.subsets[s].realPoints);
            ReduceToColumns(m.subsetX(static_cast<int>(s)).first(n),
                            m.subsetY(static_cast<int>(s)).first(n), window, true, out);
            drawn += out.size();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] = static_cast<double>(m.y.size());
    state.counters["drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_ReduceToColumns)->Unit(benchmark::kMillisecond);

}  // namespace
