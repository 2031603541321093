// Reduction of long subsets to pixel columns: the line keeps its extremes, its gaps
// and the way it enters and leaves the shown range.
#include "voltaro/graph/ChartColumns.h"
#include "voltaro/graph/ChartModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace voltaro;

struct Series {
    std::vector<float> x;
    std::vector<float> y;
};

// n samples at x = k, flat at 12 with the given spikes.
Series flat(int n, std::vector<std::pair<int, float>> spikes = {}) {
    Series s;
    for (int k = 0; k < n; ++k) {
        s.x.push_back(static_cast<float>(k));
        s.y.push_back(12.0f);
    }
    for (auto [k, v] : spikes)
        s.y[static_cast<std::size_t>(k)] = v;
    return s;
}

std::vector<ChartColumnPoint> reduce(const Series& s, ChartColumnWindow w, bool sorted = true) {
    std::vector<ChartColumnPoint> out{{-1.0, -1.0}};  // replaced, not appended to
    ReduceToColumns(s.x, s.y, w, sorted, out);
    return out;
}

double maxY(const std::vector<ChartColumnPoint>& pts) {
    double m = -1e300;
    for (const auto& p : pts)
        if (!std::isnan(p.y))
            m = std::max(m, p.y);
    return m;
}

double minY(const std::vector<ChartColumnPoint>& pts) {
    double m = 1e300;
    for (const auto& p : pts)
        if (!std::isnan(p.y))
            m = std::min(m, p.y);
    return m;
}

TEST(ChartColumns, ExtremesOfEveryColumnSurvive) {
    // One high and one low sample among 100,000, 500 columns: 200 samples per column.
    const Series s = flat(100'000, {{54'321, 20.0f}, {77'777, 3.0f}});
    const auto out = reduce(s, {0.0, 99'999.0, 500});
    EXPECT_LE(out.size(), 4u * 500u);
    EXPECT_EQ(maxY(out), 20.0);
    EXPECT_EQ(minY(out), 3.0);
    const auto spike = std::find_if(out.begin(), out.end(), [](auto p) { return p.y == 20.0; });
    ASSERT_NE(spike, out.end());
    EXPECT_EQ(spike->x, 54'321.0);  // at its own X, not the column's
    // Points come in index order, so a line through them goes where the samples go.
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end(), [](auto a, auto b) { return a.x < b.x; }));
}

TEST(ChartColumns, FewSamplesStayAsTheyAre) {
    Series s;
    s.x = {0, 1, 2, 3, 4};
    s.y = {1, 5, 2, 4, 3};
    const auto out = reduce(s, {0.0, 4.0, 1000});
    ASSERT_EQ(out.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], (ChartColumnPoint{s.x[i], s.y[i]})) << i;
}

TEST(ChartColumns, OneColumnKeepsFirstLowestHighestLast) {
    Series s;
    s.x = {0, 1, 2, 3, 4, 5};
    s.y = {3, 9, 1, 4, 7, 5};
    const auto out = reduce(s, {0.0, 5.0, 1});
    EXPECT_EQ(out, (std::vector<ChartColumnPoint>{{0, 3}, {1, 9}, {2, 1}, {5, 5}}));
}

TEST(ChartColumns, NullValuesBreakTheLine) {
    Series s;
    s.x = {0, 1, 2, 3, 4, 5};
    s.y = {1, 2, kChartNull, kChartNull, 5, 6};
    const auto out = reduce(s, {0.0, 5.0, 100});
    ASSERT_EQ(out.size(), 5u);  // one gap for the two null samples
    EXPECT_EQ(out[1], (ChartColumnPoint{1, 2}));
    EXPECT_EQ(out[2].x, 2.0);
    EXPECT_TRUE(std::isnan(out[2].y));
    EXPECT_EQ(out[3], (ChartColumnPoint{4, 5}));
    EXPECT_EQ(maxY(out), 6.0);
    // A null first sample starts nothing.
    s.y = {kChartNull, 2, 3, 4, 5, 6};
    EXPECT_FALSE(std::isnan(reduce(s, {0.0, 5.0, 100}).front().y));
}

TEST(ChartColumns, AZoomReadsOneSampleOnEitherSide) {
    const Series s = flat(1000, {{100, 50.0f}, {899, 40.0f}, {500, 30.0f}});
    const auto out = reduce(s, {400.0, 600.0, 1000});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front().x, 399.0);
    EXPECT_EQ(out.back().x, 601.0);
    EXPECT_EQ(maxY(out), 30.0);  // the spikes outside are not read
}

TEST(ChartColumns, UnsortedSamplesGiveEveryExtremeToo) {
    // X goes back once (a block whose time restarted); nothing is lost.
    Series s;
    for (int k = 0; k < 2000; ++k) {
        s.x.push_back(static_cast<float>(k < 1000 ? k : k - 1000));
        s.y.push_back(k == 1500 ? 9.0f : 1.0f);
    }
    const auto out = reduce(s, {0.0, 999.0, 100}, false);
    EXPECT_EQ(maxY(out), 9.0);
    EXPECT_LE(out.size(), 2u * 4u * 100u);
}

TEST(ChartColumns, DegenerateWindowsStillDraw) {
    const Series s = flat(50, {{10, 2.0f}, {20, 22.0f}});
    for (ChartColumnWindow w :
         {ChartColumnWindow{5.0, 5.0, 100}, ChartColumnWindow{0.0, 49.0, 0}}) {
        const auto out = reduce(s, w, false);
        EXPECT_LE(out.size(), 4u * 3u);
        EXPECT_EQ(minY(out), 2.0);
        EXPECT_EQ(maxY(out), 22.0);
    }
    EXPECT_TRUE(reduce(Series{}, {0.0, 1.0, 10}).empty());
}

}  // namespace
