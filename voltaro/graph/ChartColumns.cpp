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

// The samples of one column between two flushes: the first, lowest, highest and
// last of them go out in index order.
class Run {
public:
    Run(std::span<const float> x, std::span<const float> y, std::vector<ChartColumnPoint>& out)
        : m_x(x), m_y(y), m_out(out) {}

    // Samples [from, to) as runs of one column, broken where a value is missing.
    void scan(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const float v = m_y[i];
            if (IsChartNull(v) || std::isnan(v)) {
                flush();
                if (!m_out.empty() && !std::isnan(m_out.back().y))
                    m_out.push_back({m_x[i], std::numeric_limits<double>::quiet_NaN()});
                continue;
            }
            if (!m_open) {
                m_open = true;
                m_first = m_last = m_low = m_high = i;
                m_lowValue = m_highValue = v;
                continue;
            }
            m_last = i;
            if (v < m_lowValue) {
                m_low = i;
                m_lowValue = v;
            } else if (v > m_highValue) {
                m_high = i;
                m_highValue = v;
            }
        }
    }

    void flush() {
        if (!m_open)
            return;
        std::array<std::size_t, 4> at{m_first, m_low, m_high, m_last};
        std::sort(at.begin(), at.end());
        const auto stop = std::unique(at.begin(), at.end());
        for (auto it = at.begin(); it != stop; ++it)
            m_out.push_back({m_x[*it], m_y[*it]});
        m_open = false;
    }

private:
    std::span<const float> m_x;
    std::span<const float> m_y;
    std::vector<ChartColumnPoint>& m_out;
    bool m_open = false;
    std::size_t m_first = 0, m_last = 0, m_low = 0, m_high = 0;
    float m_lowValue = 0.0f, m_highValue = 0.0f;
};

}  // namespace

void ReduceToColumns(std::span<const float> x, std::span<const float> y,
                     const ChartColumnWindow& window, bool sorted,
                     std::vector<ChartColumnPoint>& out) {
    out.clear();
    const std::size_t n = std::min(x.size(), y.size());
    x = x.first(n);
    y = y.first(n);
    Run run(x, y, out);
    const int columns = std::max(window.columns, 1);
    if (!sorted || !(window.xHi > window.xLo)) {
        // Column by column as the samples come.
        const ColumnOf columnOf(window);
        int column = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const int c = columnOf(x[i]);
            if (i == 0 || c != column)
                run.flush();
            column = c;
            run.scan(i, i + 1);
        }
        run.flush();
        return;
    }

    // Sorted: each column's samples are found by their X, and only the window and
    // one sample on either side are read.
    const auto at = [&](std::size_t i) { return x.begin() + static_cast<std::ptrdiff_t>(i); };
    const auto index = [&](auto it) { return static_cast<std::size_t>(it - x.begin()); };
    std::size_t i = index(std::lower_bound(x.begin(), x.end(), static_cast<float>(window.xLo)));
    const std::size_t end =
        std::min(index(std::upper_bound(at(i), x.end(), static_cast<float>(window.xHi))) + 1, n);
    if (i > 0) {
        run.scan(i - 1, i);
        run.flush();
    }
    const double width = (window.xHi - window.xLo) / columns;
    for (int c = 1; c <= columns && i < end; ++c) {
        // The right edge itself is still on the last column.
        const std::size_t stop =
            c == columns ? index(std::upper_bound(at(i), at(end), static_cast<float>(window.xHi)))
                         : index(std::lower_bound(at(i), at(end),
                                                  static_cast<float>(window.xLo + c * width)));
        run.scan(i, stop);
        run.flush();
        i = stop;
    }
    run.scan(i, end);
    run.flush();
}

}  // namespace voltaro
