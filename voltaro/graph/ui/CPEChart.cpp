/*
 * Draws a ChartModel with QCustomPlot: optional title and subtitle rows, an optional legend, then
 * either one plot band per Y axis or one shared band when axes overlap, with one graph per subset
 * and a cursor on its own buffered layer. buildPlot tears the whole plot down and rebuilds it from
 * the model on SetModel and ResetChart. Before every replot, prepareData thins each subset to one
 * band of points per pixel column of the current X range, and skips that work when neither width
 * nor range changed. The X range is the zoom when one is set, else the model's full range, and
 * applyXRange gives it to every band's bottom axis. Cursor subset, point and kind change through
 * setters and keys; updateCursor places the items and repaintCursor redraws only their layer.
 */
#include "voltaro/graph/ui/CPEChart.h"

#include "platform/chart_ui/ChartLegend.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/PictureFile.h"
#include "voltaro/graph/ChartColumns.h"
#include "voltaro/graph/ChartModel.h"

#include <qcustomplot.h>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace voltaro {
namespace {

// Shown in place of the plot when there is no model or the model reports no data.
constexpr const char* kNoData = "No data in graph";

// Unpacks 0xRRGGBB and ignores the top byte: 0x00FF8000 gives red 255, green 128, blue 0.
QColor rgb(std::uint32_t c) {
    return QColor(static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                  static_cast<int>(c & 0xFF));
}

// Model strings are bytes in the system codec; axis labels instead are read as Latin-1 where they
// are used below.
QString text(const std::string& bytes) {
    return platform::TextCodec::system().toUnicode(bytes);
}

// Line kinds 0..6 as the menu names them. Older files may hold 7..12, which no
// menu offers any more: they are drawn as the kind of the same pattern.
QPen linePen(int kind, QColor color) {
    // Example: a stored kind 9 is drawn as kind 3.
    if (kind >= 7 && kind <= 12)
        kind -= 6;
    // Kinds with no case of their own, including unknown ones, keep this one-pixel solid pen.
    QPen pen(color, 1, Qt::SolidLine);
    switch (kind) {
        case LineDash:
            pen.setStyle(Qt::DashLine);
            break;
        case LineDot:
            pen.setStyle(Qt::DotLine);
            break;
        case LineDashDot:
            pen.setStyle(Qt::DashDotLine);
            break;
        case LineDashDotDot:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        case LineMediumSolid:
            pen.setWidth(2);
            break;
        case LineThickSolid:
            pen.setWidth(3);
            break;
        default:
            break;
    }
    return pen;
}

// Point size of axis texts for the overall size (0 Large, 1 Medium, 2 Small).
double basePointSize(int overall) {
    static constexpr double kSizes[] = {10.0, 9.0, 8.0};
    // The clamp keeps any stored size inside the table: -1 reads as Large (10 pt), 5 as Small (8
    // pt).
    return kSizes[std::clamp(overall, 0, 2)];
}

QFont chartFont(const std::string& family, double pointSize, bool bold = false) {
    QFont f(text(family));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void styleAxis(QCPAxis* axis, QColor color, const QFont& font) {
    axis->setBasePen(QPen(color));
    axis->setTickPen(QPen(color));
    axis->setSubTickPen(QPen(color));
    axis->setTickLabelColor(color);
    axis->setLabelColor(color);
    axis->setTickLabelFont(font);
    axis->setLabelFont(font);
    // The grid pens are set here but left hidden; buildPlot turns on only the grids the model's
    // gridCode asks for.
    axis->grid()->setPen(QPen(QColor(192, 192, 192), 0, Qt::DotLine));
    axis->grid()->setZeroLinePen(Qt::NoPen);
    axis->grid()->setSubGridVisible(false);
    axis->grid()->setVisible(false);
}

// The range an axis entry shows: the model's, with a little room on the sides that
// are automatic, so that no line runs along the frame.
QCPRange entryRange(const ChartEntry& e) {
    // Bounds may come in either order. Equal bounds get one unit of room: min = max = 3 becomes
    // 2.5..3.5.
    double lo = std::min(e.min, e.max);
    double hi = std::max(e.min, e.max);
    if (!(hi > lo)) {
        lo -= 0.5;
        hi += 0.5;
    }
    const double room = (hi - lo) * 0.04;
    // A set ScaleManual bit keeps that side exact. Example: 0..100 with only the minimum manual
    // gives 0..104; with both sides automatic it gives -4..104.
    if (!(e.scaleCode & ScaleManualMin))
        lo -= room;
    if (!(e.scaleCode & ScaleManualMax))
        hi += room;
    return QCPRange(lo, hi);
}

}  // namespace

CPEChart::CPEChart(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // No margins, so the plot fills the whole widget.
    layout->setContentsMargins(0, 0, 0, 0);
    m_plot = new QCustomPlot(this);
    m_plot->setObjectName(QStringLiteral("IDC_RECT"));
    layout->addWidget(m_plot);
    // Outside the plot areas the background follows the window palette; each band sets its own
    // white background later.
    m_plot->setBackground(palette().color(QPalette::Button));
    // Legend items are added only from the model's legend positions in buildPlot.
    m_plot->setAutoAddPlottableToLegend(false);
    // The lines are reduced to a few points per pixel column; antialiasing them
    // would cost more than it shows.
    m_plot->setNotAntialiasedElements(QCP::aePlottables);
    m_plot->setPlottingHint(QCP::phCacheLabels, true);
    // Wide solid lines drawn segment by segment: joining them costs more than the
    // joins show on screen (pictures are drawn with the careful joins).
    m_plot->setPlottingHint(QCP::phFastPolylines, true);
    m_plot->setFocusPolicy(Qt::StrongFocus);
    // The cursor layer sits above the legend and is buffered, so repaintCursor can redraw it alone
    // without drawing the lines again.
    m_plot->addLayer(QStringLiteral("cursor"), m_plot->layer(QStringLiteral("legend")),
                     QCustomPlot::limAbove);
    m_cursorLayer = m_plot->layer(QStringLiteral("cursor"));
    m_cursorLayer->setMode(QCPLayer::lmBuffered);
    // Each drawing reduces the lines to the width it is drawn at, when that or the
    // X range changed since the last one.
    connect(m_plot, &QCustomPlot::beforeReplot, this, [this] { prepareData(m_plot->width()); });
    // Builds once at construction, so the widget holds either the no-data text or a chart from the
    // start.
    buildPlot();
}

CPEChart::~CPEChart() = default;

QWidget* CPEChart::PlotWidget() const {
    return m_plot;
}

void CPEChart::SetModel(const ChartModel* model) {
    m_model = model;
    buildPlot();
    // A queued replot merges requests; prepareData then runs from beforeReplot with the new model.
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void CPEChart::ResetChart() {
    m_model = nullptr;
    // Unlike SetModel, which keeps both, this drops the zoom and puts the cursor back on subset 0
    // with no point.
    m_zoom.reset();
    m_cursorSubset = 0;
    m_cursorPoint = -1;
    buildPlot();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void CPEChart::ReplotNow() {
    // Draws at once instead of waiting for the event loop.
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
}

void CPEChart::buildPlot() {
    // The plot deletes its own items, plottables and layout elements, so every vector of pointers
    // into them is emptied below before anything is built again.
    m_plot->clearItems();
    m_plot->clearPlottables();
    m_plot->plotLayout()->clear();
    m_plot->plotLayout()->setRowSpacing(0);
    // Deleted only after the layout clear has removed the rects that used it.
    delete m_marginGroup;
    m_marginGroup = nullptr;
    m_rects.clear();
    m_entryAxes.clear();
    m_graphs.clear();
    m_blockSorted.clear();
    m_cursorLines.clear();
    m_cursorMark = nullptr;
    // prepareData never passes fewer than one column, so -1 forces the next replot to reduce
    // again.
    m_reducedColumns = -1;

    if (m_model == nullptr || m_model->noData()) {
        buildNoData();
        return;
    }
    const ChartModel& m = *m_model;
    QCPLayoutGrid* grid = m_plot->plotLayout();
    // Example: overall size 1 gives 9 pt axis text, a bold title at 13 pt times titlesScale and a
    // subtitle at 10 pt times titlesScale.
    const double base = basePointSize(m.overallFontSize);
    const QFont axisFont = chartFont(m.labelFont, base);
    int row = 0;

    // A blank or whitespace-only line adds no row. Text rows get a stretch of 0.001, so the bands
    // take nearly all of the height.
    auto addText = [&](const std::string& line, const QFont& f) {
        const QString t = text(line).trimmed();
        if (t.isEmpty())
            return;
        auto* element = new QCPTextElement(m_plot, t, f);
        element->setMargins(QMargins(4, 2, 4, 2));
        grid->addElement(row, 0, element);
        grid->setRowStretchFactor(row, 0.001);
        ++row;
    };
    addText(m.title, chartFont(m.titleFont, (base + 4.0) * m.titlesScale, true));
    addText(m.subtitle, chartFont(m.subtitleFont, (base + 1.0) * m.titlesScale));

    QCPLegend* legend = nullptr;
    // An empty legend list, or one whose first position is negative, means no legend row.
    if (!m.legend.empty() && m.legend.front() >= 0) {
        legend = new QCPLegend;
        grid->addElement(row, 0, legend);
        grid->setRowStretchFactor(row, 0.001);
        ++row;
        legend->setLayer(QStringLiteral("legend"));
        legend->setFont(chartFont(m.labelFont, base * m.legendScale));
        legend->setBrush(Qt::white);
        legend->setBorderPen(QPen(QColor(192, 192, 192)));
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        legend->setColumnSpacing(14);
        legend->setRowSpacing(0);
        legend->setMargins(QMargins(6, 3, 6, 3));
        // Each legend icon is 36 pixels wide and one text line high.
        legend->setIconSize(36, QFontMetrics(legend->font()).height());
    }

    // One band per Y axis, or one plot area for them all; their plot areas line up.
    const bool overlap = m.overlapAxes;
    // Example: three Y axes without overlap give three stacked bands, and an entry's yAxis picks
    // its band.
    const int bands = overlap ? 1 : static_cast<int>(m.axes.size());
    m_marginGroup = new QCPMarginGroup(m_plot);
    for (int b = 0; b < bands; ++b) {
        auto* rect = new QCPAxisRect(m_plot, true);
        grid->addElement(row, 0, rect);
        grid->setRowStretchFactor(row, 1.0);
        ++row;
        rect->setBackground(Qt::white);
        // The margin group gives every band the same left and right margins, so the X axes line up
        // across bands.
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, m_marginGroup);
        const bool last = b == bands - 1;
        // Only the last band gets an automatic bottom margin, to fit its tick labels and the X
        // label; the first band has 10 pixels on top, the others 6.
        rect->setAutoMargins(last ? QCP::msLeft | QCP::msRight | QCP::msBottom
                                  : QCP::msLeft | QCP::msRight);
        rect->setMargins(QMargins(0, b == 0 ? 10 : 6, 0, last ? 0 : 6));
        QCPAxis* x = rect->axis(QCPAxis::atBottom);
        styleAxis(x, Qt::black, axisFont);
        x->setTickLabels(last);
        // gridCode bit 1 hides the vertical grid drawn from the X axis, and bit 2 hides the
        // horizontal one, so 3 hides both.
        x->grid()->setVisible(!(m.gridCode & 1));
        if (last)
            x->setLabel(
                QString::fromLatin1(m.xLabel.data(), static_cast<qsizetype>(m.xLabel.size())));
        rect->axis(QCPAxis::atTop)->setVisible(false);
        rect->axis(QCPAxis::atRight)->setVisible(false);
        m_rects.push_back(rect);
    }

    int lefts = 0;
    int rights = 0;
    for (const ChartEntry& e : m.entries) {
        // Without overlap this indexes m_rects by e.yAxis, so yAxis must be below the number of
        // axes.
        QCPAxisRect* rect = m_rects[overlap ? 0 : static_cast<std::size_t>(e.yAxis)];
        const QCPAxis::AxisType side = e.right ? QCPAxis::atRight : QCPAxis::atLeft;
        // Overlapped axes stand side by side, the first of a side innermost.
        int& used = e.right ? rights : lefts;
        // With overlap, the first entry on a side takes the band's own axis and later ones get new
        // axes beside it. Example: three left entries use the built-in axis and then two added
        // ones. Without overlap each entry takes its band's own axis of that side.
        QCPAxis* axis = overlap && used > 0 ? rect->addAxis(side) : rect->axis(side);
        if (overlap)
            ++used;
        axis->setVisible(true);
        styleAxis(axis, rgb(e.color), axisFont);
        axis->setLabel(
            m.axisNamesShown
                ? QString::fromLatin1(e.label.data(), static_cast<qsizetype>(e.label.size()))
                : QString());
        axis->setRange(entryRange(e));
        // Horizontal grid lines follow the first axis of a plot area only.
        axis->grid()->setVisible(!e.right && axis == rect->axis(QCPAxis::atLeft) &&
                                 !(m.gridCode & 2));
        // m_entryAxes follows the order of m.entries, so an entry index picks its axis.
        m_entryAxes.push_back(axis);
    }

    // The first block in plotting order (the current one) is drawn over the others.
    m_graphs.assign(m.subsets.size(), nullptr);
    for (std::size_t s = m.subsets.size(); s-- > 0;) {
        const ChartSubset& sub = m.subsets[s];
        QCPAxisRect* rect = rectOfEntry(sub.entry);
        auto* graph = new QCPGraph(rect->axis(QCPAxis::atBottom),
                                   m_entryAxes[static_cast<std::size_t>(sub.entry)]);
        graph->setName(text(sub.label));
        graph->setPen(linePen(sub.lineKind, rgb(sub.color)));
        // Adaptive sampling is off because reduceData has already cut each line down to the pixel
        // columns.
        graph->setAdaptiveSampling(false);
        m_graphs[s] = graph;
    }
    if (legend != nullptr) {
        // The first entry's subsets, one per block, in the tree's order.
        for (int position : m.legend) {
            // Positions outside the subset range are skipped.
            if (position >= 0 && static_cast<std::size_t>(position) < m_graphs.size())
                legend->addItem(new QCPPlottableLegendItem(
                    legend, m_graphs[static_cast<std::size_t>(position)]));
        }
    }

    // X values are stored block after block, each in P slots, of which only the block's realPoints
    // are read.
    const std::size_t P = static_cast<std::size_t>(m.pointsPerSubset);
    for (std::size_t b = 0; b < m.blocks.size(); ++b) {
        const float* x = m.x.data() + b * P;
        // One sorted flag per block; reduceData looks it up through each subset's block.
        m_blockSorted.push_back(std::is_sorted(x, x + m.blocks[b].realPoints) ? 1 : 0);
    }
    m_fullLo = m.xMin;
    // An empty or reversed X span becomes one unit wide: xMin = xMax = 5 gives 5..6.
    m_fullHi = m.xMax > m.xMin ? static_cast<double>(m.xMax) : m.xMin + 1.0;

    // The cursor: a line across every band and a mark on the point.
    for (QCPAxisRect* rect : m_rects) {
        auto* line = new QCPItemStraightLine(m_plot);
        line->setLayer(m_cursorLayer);
        // One cursor line per band, clipped to it. Two points with the same X and Y 0 and 1 make a
        // vertical line of unbounded length.
        line->setClipAxisRect(rect);
        for (QCPItemPosition* p : {line->point1, line->point2})
            p->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        line->setPen(QPen(Qt::black, 1, Qt::DashLine));
        line->setVisible(false);
        m_cursorLines.push_back(line);
    }
    m_cursorMark = new QCPItemTracer(m_plot);
    m_cursorMark->setLayer(m_cursorLayer);
    m_cursorMark->setPen(QPen(Qt::black, 1));
    m_cursorMark->setVisible(false);

    // A zoom set before SetModel is kept and applied to the new bands.
    applyXRange();
    updateCursor();
}

void CPEChart::buildNoData() {
    auto* element = new QCPTextElement(m_plot, QString::fromLatin1(kNoData),
                                       chartFont("Arial", basePointSize(1)));
    element->setTextFlags(Qt::AlignLeft | Qt::AlignTop);
    element->setMargins(QMargins(8, 20, 8, 8));
    m_plot->plotLayout()->addElement(0, 0, element);
}

QCPAxisRect* CPEChart::rectOfEntry(int entry) const {
    // One rect means either overlapped axes or a single axis, and every entry is drawn in it.
    if (m_rects.size() == 1)
        return m_rects.front();
    const int axis = m_model->entries[static_cast<std::size_t>(entry)].yAxis;
    return m_rects[static_cast<std::size_t>(axis)];
}

std::pair<double, double> CPEChart::XRange() const {
    return m_zoom ? *m_zoom : std::pair{m_fullLo, m_fullHi};
}

void CPEChart::SetXRange(double lo, double hi) {
    // Reversed bounds are swapped, so SetXRange(8, 2) shows 2..8. Empty or non-finite ranges are
    // ignored, with no signal.
    if (lo > hi)
        std::swap(lo, hi);
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi))
        return;
    // The new range differs from the cached one, so the next replot reduces the data again.
    m_zoom = std::pair{lo, hi};
    applyXRange();
    updateCursor();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    emit xRangeChanged();
}

void CPEChart::ZoomAll() {
    // The signal goes out only when a zoom was actually dropped.
    const bool was = m_zoom.has_value();
    m_zoom.reset();
    applyXRange();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    if (was)
        emit xRangeChanged();
}

void CPEChart::applyXRange() {
    const auto [lo, hi] = XRange();
    for (QCPAxisRect* rect : m_rects)
        rect->axis(QCPAxis::atBottom)->setRange(lo, hi);
}

void CPEChart::prepareData(int columns) {
    columns = std::max(columns, 1);
    const auto [lo, hi] = XRange();
    // The cache key is the column count plus both X bounds; any change in one of them forces a new
    // reduction.
    if (columns == m_reducedColumns && lo == m_reducedLo && hi == m_reducedHi)
        return;
    reduceData(columns);
    // The legend takes as many columns as its widest entry allows.
    for (int i = 0; i < m_plot->plotLayout()->elementCount(); ++i) {
        if (auto* legend = qobject_cast<QCPLegend*>(m_plot->plotLayout()->elementAt(i)))
            platform::FitLegendColumns(*legend, columns, legend->itemCount());
    }
}

void CPEChart::reduceData(int columns) {
    const auto [lo, hi] = XRange();
    // The key is stored before the early return, so a chart without graphs does not try again on
    // every replot.
    m_reducedColumns = columns;
    m_reducedLo = lo;
    m_reducedHi = hi;
    if (m_model == nullptr || m_graphs.empty())
        return;
    const ChartColumnWindow window{lo, hi, columns};
    std::vector<ChartColumnPoint> points;
    QVector<QCPGraphData> data;
    for (std::size_t s = 0; s < m_graphs.size(); ++s) {
        const ChartSubset& sub = m_model->subsets[s];
        const auto n = static_cast<std::size_t>(sub.realPoints);
        const bool sorted = m_blockSorted[static_cast<std::size_t>(sub.block)] != 0;
        // first(n) limits both spans to the real points. The points buffer and data vector are
        // reused from one subset to the next.
        ReduceToColumns(m_model->subsetX(static_cast<int>(s)).first(n),
                        m_model->subsetY(static_cast<int>(s)).first(n), window, sorted, points);
        data.resize(static_cast<qsizetype>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i)
            data[static_cast<qsizetype>(i)] = QCPGraphData(points[i].x, points[i].y);
        // The flag tells the container whether the data is already in X order.
        m_graphs[s]->data()->set(data, sorted);
    }
}

// Counts the reduced points now drawn, not the model's samples; an invalid subset gives 0.
int CPEChart::DrawnPoints(int subset) const {
    if (subset < 0 || static_cast<std::size_t>(subset) >= m_graphs.size())
        return 0;
    return m_graphs[static_cast<std::size_t>(subset)]->data()->size();
}

// An unknown subset gets NoPen.
QPen CPEChart::SubsetPen(int subset) const {
    if (subset < 0 || static_cast<std::size_t>(subset) >= m_graphs.size())
        return QPen(Qt::NoPen);
    return m_graphs[static_cast<std::size_t>(subset)]->pen();
}

// Returns the axis range including entryRange's padding; an unknown entry gives 0..0.
std::pair<double, double> CPEChart::EntryRange(int entry) const {
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_entryAxes.size())
        return {0.0, 0.0};
    const QCPRange r = m_entryAxes[static_cast<std::size_t>(entry)]->range();
    return {r.lower, r.upper};
}

int CPEChart::blockOfSubset(int subset) const {
    // Returns -1 for no model, no data or a subset out of range, so later code can test a single
    // value.
    if (m_model == nullptr || m_model->noData() || subset < 0 ||
        static_cast<std::size_t>(subset) >= m_model->subsets.size())
        return -1;
    return m_model->subsets[static_cast<std::size_t>(subset)].block;
}

int CPEChart::blockPoints(int block) const {
    // A negative block gives 0 points. A non-negative block comes from blockOfSubset, which
    // returns one only when there is a model.
    return block < 0 ? 0 : m_model->blocks[static_cast<std::size_t>(block)].realPoints;
}

int CPEChart::pointAtX(int block, double x) const {
    // The first sample whose X reaches x, else the last.
    const int n = blockPoints(block);
    if (n == 0)
        return -1;
    const float* xs = m_model->x.data() + static_cast<std::size_t>(block) *
                                              static_cast<std::size_t>(m_model->pointsPerSubset);
    // Linear scan: for xs {0, 1, 2, 3}, x = 1.5 gives 2 and x = 10 gives the last index, 3.
    for (int k = 0; k < n; ++k) {
        if (xs[k] >= x)
            return k;
    }
    return n - 1;
}

void CPEChart::SetCursorSubset(int subset) {
    // Setting the current subset again does nothing and emits no signal.
    if (subset == m_cursorSubset)
        return;
    m_cursorSubset = subset;
    updateCursor();
    repaintCursor();
    emit cursorMoved();
}

void CPEChart::SetCursorPoint(int point) {
    if (point == m_cursorPoint)
        return;
    m_cursorPoint = point;
    updateCursor();
    repaintCursor();
    emit cursorMoved();
}

void CPEChart::SetCursorKind(int kind) {
    // Out-of-range kinds are clamped into 0..3.
    m_cursorKind = std::clamp(kind, 0, 3);
    updateCursor();
    repaintCursor();
}

bool CPEChart::CursorShown() const {
    return m_cursorMark != nullptr && m_cursorMark->visible();
}

void CPEChart::updateCursor() {
    if (m_cursorMark == nullptr)
        return;
    const int block = blockOfSubset(m_cursorSubset);
    const int n = blockPoints(block);
    // A point counts only if it lies inside the current subset's block; otherwise every cursor
    // item is hidden.
    const bool valid = m_cursorKind != CursorNone && m_cursorPoint >= 0 && m_cursorPoint < n;
    float x = 0.0f;
    float y = 0.0f;
    if (valid) {
        x = m_model->subsetX(m_cursorSubset)[static_cast<std::size_t>(m_cursorPoint)];
        y = m_model->subsetY(m_cursorSubset)[static_cast<std::size_t>(m_cursorPoint)];
    }
    // A null or NaN Y hides the mark, but the lines across bands may still show at that X.
    const bool hasValue = valid && !IsChartNull(y) && !std::isnan(y);
    // The square kind shows only the mark, with no lines across bands.
    const bool acrossBands = valid && m_cursorKind != CursorSquare;
    for (QCPItemStraightLine* line : m_cursorLines) {
        line->setVisible(acrossBands);
        // Coordinates are updated even while hidden, so X is 0 when there is no valid point.
        line->point1->setCoords(x, 0.0);
        line->point2->setCoords(x, 1.0);
    }
    m_cursorMark->setVisible(hasValue);
    if (!hasValue)
        return;
    const ChartSubset& sub = m_model->subsets[static_cast<std::size_t>(m_cursorSubset)];
    QCPAxisRect* rect = rectOfEntry(sub.entry);
    // The mark moves to the band and Y axis of its subset's entry, since subsets may sit on
    // different axes.
    m_cursorMark->setClipAxisRect(rect);
    m_cursorMark->position->setAxes(rect->axis(QCPAxis::atBottom),
                                    m_entryAxes[static_cast<std::size_t>(sub.entry)]);
    m_cursorMark->position->setCoords(x, y);
    switch (m_cursorKind) {
        case CursorCrosshair:
            m_cursorMark->setStyle(QCPItemTracer::tsCrosshair);
            break;
        case CursorSquare:
            m_cursorMark->setStyle(QCPItemTracer::tsSquare);
            m_cursorMark->setSize(9);
            break;
        default:
            m_cursorMark->setStyle(QCPItemTracer::tsCircle);
            m_cursorMark->setSize(7);
            break;
    }
}

void CPEChart::repaintCursor() {
    // Only the cursor's own layer is drawn again; the lines stay as they were.
    m_cursorLayer->replot();
}

void CPEChart::keyPressEvent(QKeyEvent* event) {
    // Keys the chart does not use go on to the base class.
    if (!HandleKey(event->key()))
        QWidget::keyPressEvent(event);
}

bool CPEChart::HandleKey(int key) {
    switch (key) {
        case Qt::Key_Z:
            ZoomAll();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Up:
        case Qt::Key_Down:
            break;
        default:
            return false;
    }
    const int block = blockOfSubset(m_cursorSubset);
    const int n = blockPoints(block);
    // Up and Down step between subsets, stopping at the first and last with no wrap-around; at an
    // end nothing changes and no signal is sent.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (m_model == nullptr || m_model->subsets.empty())
            return true;
        const int count = static_cast<int>(m_model->subsets.size());
        const int next = std::clamp(m_cursorSubset + (key == Qt::Key_Up ? -1 : 1), 0, count - 1);
        if (next == m_cursorSubset)
            return true;
        const int nextBlock = blockOfSubset(next);
        int point = m_cursorPoint;
        // Another block keeps the cursor at the same X, not at the same index.
        if (nextBlock != block && m_cursorPoint >= 0 && m_cursorPoint < n)
            point =
                pointAtX(nextBlock,
                         m_model->subsetX(m_cursorSubset)[static_cast<std::size_t>(m_cursorPoint)]);
        m_cursorSubset = next;
        m_cursorPoint = point;
        updateCursor();
        repaintCursor();
        emit cursorMoved();
        return true;
    }
    if (n == 0)
        return true;
    // With no point yet, started is false, so Left and Right go to sample 0, while Page keys move
    // from the clamped index.
    int point = std::clamp(m_cursorPoint, 0, n - 1);
    const bool started = m_cursorPoint >= 0 && m_cursorPoint < n;
    int page = 1;
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        const auto [lo, hi] = XRange();
        const int first = pointAtX(block, lo);
        const int last = pointAtX(block, hi);
        // A page is a tenth of the samples in view, at least one: if the view starts at index 100
        // and ends at 350, a page is 25.
        page = std::max(1, (last - first) / 10);
    }
    switch (key) {
        case Qt::Key_Left:
            point = started ? point - 1 : 0;
            break;
        case Qt::Key_Right:
            point = started ? point + 1 : 0;
            break;
        case Qt::Key_PageUp:
            point -= page;
            break;
        case Qt::Key_PageDown:
            point += page;
            break;
        case Qt::Key_Home:
            point = 0;
            break;
        default:  // End
            point = n - 1;
            break;
    }
    // Every move is clamped into the block, so End on an empty view still lands on a valid sample.
    SetCursorPoint(std::clamp(point, 0, n - 1));
    return true;
}

QImage CPEChart::renderPicture(QSize size) {
    if (size.isEmpty())
        size = m_plot->size().isEmpty() ? QSize(1000, 600) : m_plot->size();
    // Reduces to the picture's width. The key then no longer matches the screen, so the next
    // screen replot reduces again.
    prepareData(size.width());
    return m_plot->toPixmap(size.width(), size.height()).toImage();
}

QString CPEChart::SavePicture(const QString& path, ChartPictureFormat format, QSize size) {
    // PNG and JPEG map directly; any other format is saved as a bitmap.
    const platform::PictureFileFormat f =
        format == ChartPictureFormat::Png    ? platform::PictureFileFormat::Png
        : format == ChartPictureFormat::Jpeg ? platform::PictureFileFormat::Jpeg
                                             : platform::PictureFileFormat::Bitmap;
    return platform::SavePictureFile(renderPicture(size), path, f);
}

QRect CPEChart::BandRect(int band) const {
    if (band < 0 || static_cast<std::size_t>(band) >= m_rects.size())
        return {};
    // An unknown band gives an empty rectangle.
    return m_rects[static_cast<std::size_t>(band)]->rect();
}

QPointF CPEChart::SubsetPixel(int subset, double x, double y) const {
    // An invalid subset gives the null point.
    if (blockOfSubset(subset) < 0)
        return {};
    const ChartSubset& sub = m_model->subsets[static_cast<std::size_t>(subset)];
    const QCPAxisRect* rect = rectOfEntry(sub.entry);
    return {rect->axis(QCPAxis::atBottom)->coordToPixel(x),
            m_entryAxes[static_cast<std::size_t>(sub.entry)]->coordToPixel(y)};
}

double CPEChart::XAtPixel(double pixel) const {
    if (m_rects.empty())
        return 0.0;
    // Every band shares one X range through applyXRange, and the margin group lines them up, so
    // the first band stands for all.
    return m_rects.front()->axis(QCPAxis::atBottom)->pixelToCoord(pixel);
}

// Collects title, subtitle or no-data texts and legend names in layout order.
QStringList CPEChart::Texts() const {
    QStringList texts;
    QCPLayoutGrid* grid = m_plot->plotLayout();
    for (int i = 0; i < grid->elementCount(); ++i) {
        QCPLayoutElement* element = grid->elementAt(i);
        if (auto* t = qobject_cast<QCPTextElement*>(element))
            texts << t->text();
        if (auto* legend = qobject_cast<QCPLegend*>(element)) {
            for (int k = 0; k < legend->itemCount(); ++k) {
                if (auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(k)))
                    texts << item->plottable()->name();
            }
        }
    }
    return texts;
}

}  // namespace voltaro
