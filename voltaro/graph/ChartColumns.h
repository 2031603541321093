#pragma once
// A long subset reduced to the pixel columns it is drawn on.
//
// A block of 100,000 samples drawn 1,000 pixels wide puts a hundred samples on
// every column. A line through the first, lowest, highest and last sample of each
// column draws exactly the same pixels as a line through all of them, so a single
// spike stays visible while the chart draws a few thousand points per subset.

#include <span>
#include <vector>

namespace voltaro {

// A point of the reduced line; y is NaN where the line breaks (a sample with no
// value), and x is then the x of that sample.
struct ChartColumnPoint {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const ChartColumnPoint&) const = default;
};

// The shown X range and the number of pixel columns across it.
struct ChartColumnWindow {
    double xLo = 0.0;
    double xHi = 1.0;
    int columns = 1;
};

// Replaces `out` with the line through (x[i], y[i]), i in index order, reduced to
// the window's columns: of each run of consecutive samples on one column the
// first, lowest, highest and last, in index order. Samples left and right of the
// window count as one column on either side, so the line still enters and leaves
// the window at the right height. A null Y (kChartNull) breaks the line.
// `sorted`: x never decreases, so only the samples in the window and one on either
// side are read.
void ReduceToColumns(std::span<const float> x, std::span<const float> y,
                     const ChartColumnWindow& window, bool sorted,
                     std::vector<ChartColumnPoint>& out);

}  // namespace voltaro
