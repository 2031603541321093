#include "voltaro/graph/ChartColumns.h"

#include "voltaro/graph/ChartModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace voltaro {
namespace {

class ColumnOf {
public:
    explicit ColumnOf(const ChartColumnWindow& w)
        : m_lo(w.xLo), m_hi(w.xHi), m_columns(std::max(w.columns, 1)) {
        // A window without width puts everything on one column.
        m_scale = w.xHi > w.xLo ? m_columns / (w.xHi - w.xLo) : 0.0;
    }

    int operator()(double x) const {
        if (x < m_lo)
            return -1;
        if (x > m_hi)
            return m_columns;
        // The right edge itself is still on the last column.
        return std::min(static_cast<int>((x - m_lo) * m_scale), m_columns - 1);
    }

private:
    double m_lo;
    double m_hi;
    int m_columns;
    double m_scale = 0.0;
};

}  // namespace

void ReduceToColumns(std::span<const float> x, std::span<const float> y,
                     const ChartColumnWindow& window, bool sorted,
                     std::vector<ChartColumnPoint>& out) {
    out.clear();
    const std::size_t n = std::min(x.size(), y.size());
    std::size_t begin = 0;
    std::size_t end = n;
    if (sorted && n > 0) {
        const auto first = x.begin();
        begin =
            static_cast<std::size_t>(std::lower_bound(first, first + static_cast<std::ptrdiff_t>(n),
                                                      static_cast<float>(window.xLo)) -
                                     first);
        end =
            static_cast<std::size_t>(std::upper_bound(first, first + static_cast<std::ptrdiff_t>(n),
                                                      static_cast<float>(window.xHi)) -
                                     first);
        // One sample on either side, so the line reaches the window's edges.
        begin = begin > 0 ? begin - 1 : 0;
        end = std::min(end + 1, n);
    }

    const ColumnOf columnOf(window);
    constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
    bool inRun = false;
    int column = 0;
    std::size_t first = 0, last = 0, lowest = 0, highest = 0;

    auto flush = [&] {
        if (!inRun)
            return;
        std::array<std::size_t, 4> at{first, lowest, highest, last};
        std::sort(at.begin(), at.end());
        const auto stop = std::unique(at.begin(), at.end());
        for (auto it = at.begin(); it != stop; ++it)
            out.push_back({x[*it], y[*it]});
        inRun = false;
    };

    for (std::size_t i = begin; i < end; ++i) {
        const float v = y[i];
        if (IsChartNull(v) || std::isnan(v)) {
            flush();
            if (!out.empty() && !std::isnan(out.back().y))
                out.push_back({x[i], kGap});
            continue;
        }
        const int c = columnOf(x[i]);
        if (!inRun || c != column) {
            flush();
            inRun = true;
            column = c;
            first = last = lowest = highest = i;
            continue;
        }
        last = i;
        if (v < y[lowest])
            lowest = i;
        else if (v > y[highest])
            highest = i;
    }
    flush();
}

}  // namespace voltaro
