/*
 * Builds the graph page from a label, the chart and a "no data" label, and answers the document's
 * notifications by emptying or rebuilding the chart. Each rebuild reads the chart input from the
 * document and drops any item that is about to be removed. It then builds m_model from that input
 * and this page's view flags, hands the model to the chart, and puts back the zoom and the cursor.
 * The current block and the cursor block are raw pointers into the document, so the clear and
 * removal notifications drop them before the items go. Each command toggles a view flag or a
 * document setting and then rebuilds.
 */
#include "voltaro/graph/ui/CDataViewGraph.h"

#include "voltaro/graph/ChartInput.h"
#include "voltaro/graph/ui/CPEChart.h"
#include "voltaro/model/CDataBlock.h"
#include "voltaro/model/CDataModule.h"
#include "voltaro/model/CMainDoc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdint>

namespace voltaro {
namespace {

// The label above the chart: bold, a fifth larger than the page's font. One font
// for every graph page of the run.
const QFont& labelFont(const QFont& base) {
    // Built on the first call from that call's base font, so later bases are ignored. A font set
    // in points has a pixel size of -1 and takes the point branch: 10 pt gives 12 pt, and 15 px
    // gives 18 px, with integer division truncating.
    static const QFont font = [&] {
        QFont f = base;
        f.setWeight(QFont::Bold);
        if (f.pixelSize() > 0)
            f.setPixelSize(f.pixelSize() * 12 / 10);
        else
            f.setPointSize(f.pointSize() * 12 / 10);
        return f;
    }();
    return font;
}

// The keys the chart acts on; eventFilter passes only these to the chart.
bool isChartKey(int key) {
    switch (key) {
        case Qt::Key_Z:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
            return true;
        default:
            return false;
    }
}

}  // namespace

CDataViewGraph::CDataViewGraph(CMainDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    m_label1066 = new QLabel(this);
    m_label1066->setObjectName(QStringLiteral("1066"));
    m_label1066->setFont(labelFont(m_label1066->font()));
    m_chart = new CPEChart(this);
    m_noData = new QLabel(QString::fromLatin1(kNoData), this);
    m_noData->setObjectName(QStringLiteral("1010"));
    m_noData->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_label1066);
    // The chart and the "no data" label share the same stretch, and rebuild shows only one of them
    // at a time.
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_noData, 1);
    // Hidden until a rebuild finds data.
    m_label1066->hide();
    m_chart->hide();
    // Key presses on the plot reach this page's eventFilter first.
    m_chart->PlotWidget()->installEventFilter(this);
    connect(m_chart, &CPEChart::cursorMoved, this, [this] {
        if (refreshCursorBar)
            refreshCursorBar();
    });
    m_doc.AddView(this);
}

CDataViewGraph::~CDataViewGraph() {
    m_doc.RemoveView(this);
}

void CDataViewGraph::OnInitialUpdate() {
    ResetChart();
}

void CDataViewGraph::OnUpdate(DocumentView*, int lHint, CViewTreeItem* pHint) {
    switch (lHint) {
        case HINT_REFRESH_ALL:
        case HINT_GRAPH_SETUP:
            if (refreshCalculationTitles)
                refreshCalculationTitles();
            RebuildChart();
            break;
        case HINT_CLEAR:
            // Both block pointers are dropped together with the chart.
            m_pCurrentBlock = nullptr;
            m_pCursorBlock = nullptr;
            ResetChart();
            break;
        case HINT_OPTIONS:
        case HINT_AXES:
        case HINT_BLOCK_STYLE:
            RebuildChart();
            break;
        case HINT_BLOCK_REMOVING:
        case HINT_SESSION_REMOVING:
            // The item is still in the document; the graph is built without it, so
            // that nothing plotted or remembered points at it once it is gone.
            forgetBlocksOf(pHint);
            rebuild(pHint);
            break;
        case HINT_SELECTION:
            // A selected item that is not a block yields null, so the page then has no current
            // block.
            m_pCurrentBlock = dynamic_cast<CDataBlock*>(pHint);
            RebuildChart();
            break;
        case HINT_FORMULAS:
            if (formulasChanged)
                formulasChanged();
            break;
        default:
            break;
    }
}

void CDataViewGraph::forgetBlocksOf(const CViewTreeItem* item) {
    if (item == nullptr)
        return;
    auto goes = [item](const CDataBlock* b) {
        // Matches the item itself or a block whose direct parent is the item, such as a block of a
        // removed session. A null pointer never matches.
        return b != nullptr && (b == item || b->m_pParent == item);
    };
    if (goes(m_pCurrentBlock))
        m_pCurrentBlock = nullptr;
    if (goes(m_pCursorBlock))
        m_pCursorBlock = nullptr;
}

void CDataViewGraph::ResetChart() {
    m_chart->ResetChart();
    m_model = ChartModel{};
}

void CDataViewGraph::RebuildChart() {
    rebuild(nullptr);
}

void CDataViewGraph::rebuild(const CViewTreeItem* leaving) {
    // Read before the chart is emptied, so that the same point can be set again below.
    const int cursorPoint = m_chart->CursorPoint();
    // The model's storage is kept: a live graph rebuilds after every sample.
    m_chart->ResetChart();

    ChartInput input = ReadChartInput(m_doc);
    if (leaving != nullptr) {
        // Same rule as forgetBlocksOf: the leaving item and the blocks directly under it.
        std::erase_if(input.blocks, [leaving](const ChartBlockInput& b) {
            return b.block == leaving || (b.block != nullptr && b.block->m_pParent == leaving);
        });
    }
    ChartViewState view;
    view.currentBlock = m_pCurrentBlock;
    view.normalizedX = m_bNormalizedX;
    view.axisNamesShown = m_bAxisNamesShown;
    view.maxUAsEnd = m_doc.Environment().flags.bMaxUAsEnd;
    view.czechFonts = m_doc.Services().czechFonts;
    BuildChartModel(input, view, m_model);

    m_label1066->clear();
    // With no data only the "no data" label is shown, and nothing more is set on the chart.
    const bool any = !m_model.noData();
    m_chart->setVisible(any);
    m_label1066->setVisible(any);
    m_noData->setVisible(!any);
    if (!any)
        return;

    m_chart->SetModel(&m_model);
    m_chart->SetCursorKind(m_model.cursorKind);
    // The stored range of the current depth is shown again; at depth 0 the chart keeps its own
    // full range.
    if (m_nZoomDepth > 0) {
        const auto [lo, hi] = m_zoomHistory[static_cast<std::size_t>(m_nZoomDepth)];
        m_chart->SetXRange(lo, hi);
    }
    if (m_model.currentBlock >= 0)
        m_chart->SetCursorSubset(m_model.currentBlock);
    // A negative point means no cursor was set. Otherwise the point is restored and the cursor bar
    // is refreshed to follow it.
    if (cursorPoint >= 0) {
        m_chart->SetCursorPoint(cursorPoint);
        if (refreshCursorBar)
            refreshCursorBar();
    }
}

std::pair<double, double> CDataViewGraph::ZoomEntry(int depth) const {
    // Depth 0, the full range, has no stored entry. It gives 0..0, like any depth beyond the
    // recorded ones.
    if (depth < 1 || depth > m_nZoomDepth)
        return {0.0, 0.0};
    return m_zoomHistory[static_cast<std::size_t>(depth)];
}

void CDataViewGraph::OnChartZoomed(double lo, double hi) {
    m_chart->SetXRange(lo, hi);
    // The entry stored is the range the chart reports after setting it. Example: at depth 49 a
    // zoom is stored as entry 50. At depth 50 further zooms are shown, but the depth stays 50.
    if (m_nZoomDepth < kMaxZoomDepth) {
        ++m_nZoomDepth;
        m_zoomHistory[static_cast<std::size_t>(m_nZoomDepth)] = m_chart->XRange();
    }
}

void CDataViewGraph::ZoomAll() {
    // Older entries stay in the array, but ZoomEntry cannot reach them until they are overwritten.
    m_nZoomDepth = 0;
    m_chart->ZoomAll();
}

bool CDataViewGraph::focusInside() const {
    const QWidget* focus = QApplication::focusWidget();
    // Gates the percent-limit commands to times when the page or one of its children has the
    // focus.
    return focus != nullptr && (focus == this || isAncestorOf(focus));
}

bool CDataViewGraph::eventFilter(QObject* watched, QEvent* event) {
    // The chart hears only its own keys; it gets no other key to act on.
    if (watched == m_chart->PlotWidget() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (isChartKey(key))
            m_chart->HandleKey(key);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CDataViewGraph::OnNormalizedX() {
    m_bNormalizedX = !m_bNormalizedX;
    // Normalised X and X in seconds exclude each other: turning one on turns the other off.
    if (m_bNormalizedX)
        m_doc.m_graphSettings.m_bXSeconds = 0;
    m_chart->SetOverlay(false);
    RebuildChart();
}

void CDataViewGraph::OnMaxUAsEnd() {
    // The flag belongs to the document's environment, not to this page; rebuild copies it from
    // there into the view state.
    bool& flag = m_doc.Environment().flags.bMaxUAsEnd;
    flag = !flag;
    m_chart->SetOverlay(false);
    RebuildChart();
}

void CDataViewGraph::setPercentLimit(bool bEnd) {
    if (m_pCurrentBlock == nullptr)
        return;
    // The cursor's point index becomes the current block's 0% or 100% limit; without a current
    // block nothing happens.
    m_pCurrentBlock->SetPercentLimit(m_chart->CursorPoint(), bEnd);
    RebuildChart();
}

void CDataViewGraph::OnSetPercentStart() {
    setPercentLimit(false);
}

void CDataViewGraph::OnSetPercentEnd() {
    setPercentLimit(true);
}

void CDataViewGraph::OnResetPercentLimits() {
    if (m_pCurrentBlock == nullptr)
        return;
    m_pCurrentBlock->SetPercentLimit(-1, false);
    m_pCurrentBlock->SetPercentLimit(-1, true);
    RebuildChart();
}

void CDataViewGraph::OnHideYAxesNames() {
    m_bAxisNamesShown = !m_bAxisNamesShown;
    RebuildChart();
}

void CDataViewGraph::OnXAxisInSeconds() {
    std::int32_t& seconds = m_doc.m_graphSettings.m_bXSeconds;
    // The seconds flag is kept as 0 or 1 in the document's graph settings, while normalised X is a
    // flag of this page.
    seconds = seconds ? 0 : 1;
    if (seconds)
        m_bNormalizedX = false;
    RebuildChart();
}

bool CDataViewGraph::OnCommand(unsigned nID) {
    switch (nID) {
        case ID_NORMALIZED_X:
            OnNormalizedX();
            return true;
        case ID_MAX_U_AS_END:
            OnMaxUAsEnd();
            return true;
        case ID_SET_PERCENT_START:
            OnSetPercentStart();
            return true;
        case ID_SET_PERCENT_END:
            OnSetPercentEnd();
            return true;
        case ID_RESET_PERCENT_LIMITS:
            OnResetPercentLimits();
            return true;
        case ID_HIDE_Y_AXES_NAMES:
            OnHideYAxesNames();
            return true;
        case ID_X_AXIS_SECONDS:
            OnXAxisInSeconds();
            return true;
        default:
            return false;
    }
}

bool CDataViewGraph::OnUpdateCommand(unsigned nID, CommandState& state) const {
    switch (nID) {
        case ID_NORMALIZED_X:
            state.bEnabled = true;
            state.bChecked = m_bNormalizedX;
            return true;
        case ID_MAX_U_AS_END:
            // Enabled only while normalised X is on; the check shows the document flag either way.
            state.bEnabled = m_bNormalizedX;
            state.bChecked = m_doc.Environment().flags.bMaxUAsEnd;
            return true;
        case ID_SET_PERCENT_START:
        case ID_SET_PERCENT_END:
            // Setting a limit also needs the focus inside the page; resetting the limits does not.
            state.bEnabled = m_bNormalizedX && m_pCurrentBlock != nullptr && focusInside();
            state.bChecked = false;
            return true;
        case ID_RESET_PERCENT_LIMITS:
            state.bEnabled = m_bNormalizedX && m_pCurrentBlock != nullptr;
            state.bChecked = false;
            return true;
        case ID_HIDE_Y_AXES_NAMES:
            state.bEnabled = true;
            state.bChecked = !m_bAxisNamesShown;
            return true;
        case ID_X_AXIS_SECONDS:
            state.bEnabled = true;
            state.bChecked = m_doc.m_graphSettings.m_bXSeconds != 0;
            return true;
        default:
            return false;
    }
}

}  // namespace voltaro
