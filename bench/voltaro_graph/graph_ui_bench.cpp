// The chart window on the long project (10 blocks of 100,000 samples, U, I and C
// shown: 3 million points) in a 1000 x 600 window: the first drawing of a model
// (with and without building the model), the repaint after a cursor move, and a
// live sample followed by the rebuild and drawing it triggers. Runs offscreen
// unless a display platform is chosen.
//   build/bench/voltaro_graph/bench_voltaro_graph_ui --benchmark_counters_tabular=true
#include "LongProject.h"
#include "platform/testing/BenchApplication.h"
#include "platform/testing/EventCounter.h"
#include "voltaro/graph/ChartModel.h"
#include "voltaro/graph/ui/CPEChart.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace voltaro;
using voltaro::bench::project;

using platform::testing::benchApplication;
using platform::testing::EventCounter;

std::unique_ptr<CPEChart> shownChart() {
    auto chart = std::make_unique<CPEChart>();
    chart->resize(1000, 600);
    chart->show();
    QApplication::processEvents();
    return chart;
}

// Hands the model to the window and draws it at once, as the page does after a
// rebuild.
void draw(CPEChart& chart, const ChartModel& model) {
    chart.SetModel(&model);
    chart.ReplotNow();
}

void BM_FirstDraw(benchmark::State& state) {
    benchApplication();
    const bool withModel = state.range(0) != 0;
    CMainDoc& doc = project();
    ChartModel model = BuildChartModel(doc, {});
    auto chart = shownChart();
    // Counted to show that every step did paint the surface.
    EventCounter counter(QEvent::Paint);
    chart->PlotWidget()->installEventFilter(&counter);
    for (auto _ : state) {
        state.PauseTiming();
        chart->ResetChart();
        chart->ReplotNow();
        counter.count = 0;
        state.ResumeTiming();
        if (withModel)
            BuildChartModel(ReadChartInput(doc), {}, model);
        draw(*chart, model);
        benchmark::DoNotOptimize(counter.count);
    }
    chart->PlotWidget()->removeEventFilter(&counter);
    state.counters["points"] = static_cast<double>(model.y.size());
    state.counters["drawnPerSubset"] = chart->DrawnPoints(0);
    state.counters["paints"] = counter.count;
}
BENCHMARK(BM_FirstDraw)->ArgName("withModel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CursorMoveRepaint(benchmark::State& state) {
    benchApplication();
    const ChartModel model = BuildChartModel(project(), {});
    auto chart = shownChart();
    draw(*chart, model);
    // Counted to show that every step did paint the surface.
    EventCounter counter(QEvent::Paint);
    chart->PlotWidget()->installEventFilter(&counter);
    int point = 0;
    for (auto _ : state) {
        chart->HandleKey(point % 2 == 0 ? Qt::Key_Right : Qt::Key_PageDown);
        chart->PlotWidget()->repaint();
        point = chart->CursorPoint();
        if (point >= voltaro::bench::kSamples - 20'000)
            chart->SetCursorPoint(0);
    }
    chart->PlotWidget()->removeEventFilter(&counter);
    state.counters["paints/move"] =
        benchmark::Counter(counter.count, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CursorMoveRepaint)->Unit(benchmark::kMillisecond);

// One sample arrives on the current block; the graph is rebuilt (model built into
// the same storage) and drawn, as after every received sample.
void BM_LiveAppendRebuildDraw(benchmark::State& state) {
    benchApplication();
    CMainDoc& doc = project();
    CDataBlock* live = doc.m_sessions.GetHead()->m_blocks.GetTail();
    const std::string line = "  123.0  12.345  2.500  1234.5  0";
    ChartViewState view;
    view.currentBlock = live;
    ChartModel model = BuildChartModel(doc, view);
    auto chart = shownChart();
    draw(*chart, model);
    DataSample s = live->m_samples.back();
    for (auto _ : state) {
        s.T += 1.0f;
        live->AppendSample(s, line, false);
        BuildChartModel(ReadChartInput(doc), view, model);
        draw(*chart, model);
    }
    state.counters["points"] = static_cast<double>(model.y.size());
}
BENCHMARK(BM_LiveAppendRebuildDraw)->Unit(benchmark::kMillisecond);

}  // namespace
