#pragma once
// The graph page: plots every selected block of the project with the chart window
// and keeps the chart in step with the document through its view notifications.
//
// Every rebuild starts from an empty chart and builds the chart model anew from
// the document; only the cursor point, the cursor subset of the current block and
// the zoom of the current zoom depth are carried over. The page's own view flags
// (normalised X, Y axis names) and the commands that change them live here; the
// document's graph commands (axes, legend, setup) live with the document.
//
// Commands are plain functions a main frame routes to: OnCommand / OnUpdateCommand
// answer by number, each command also has its own slot.

#include "voltaro/graph/ChartModel.h"
#include "voltaro/model/CViewTreeItem.h"
#include "voltaro/model/ItemDocument.h"

#include <QWidget>

#include <array>
#include <functional>
#include <utility>

class QLabel;

namespace voltaro {

class CDataBlock;
class CMainDoc;
class CPEChart;

enum GraphPageCommand : unsigned {
    ID_NORMALIZED_X = 32879,          // "&Normalized X-axis (0...100%)"
    ID_SET_PERCENT_START = 32884,     // "Set 0% of Selected Block"
    ID_SET_PERCENT_END = 32885,       // "Set 100% of Selected Block"
    ID_RESET_PERCENT_LIMITS = 32886,  // "Reset % Limits"
    ID_MAX_U_AS_END = 32887,          // "&100% X-axis as Maximal 'U' Point"
    ID_HIDE_Y_AXES_NAMES = 32888,     // "&Hide Y Axes Names"
    ID_X_AXIS_SECONDS = 32889,        // "X-Axis in S&econds"
};

class CDataViewGraph : public QWidget, public DocumentView {
    Q_OBJECT
public:
    static constexpr const char* kNoData = "No data in graph";
    static constexpr int kMaxZoomDepth = 50;

    // Registers with the document; the page leaves it when destroyed.
    explicit CDataViewGraph(CMainDoc& doc, QWidget* parent = nullptr);
    ~CDataViewGraph() override;

    // The empty chart; called once the page is in its frame.
    void OnInitialUpdate();
    void OnUpdate(DocumentView* pSender, int lHint, CViewTreeItem* pHint) override;

    // The chart in its empty state; the list of plotted blocks emptied.
    void ResetChart();
    // Everything plotted built again from the document.
    void RebuildChart();

    // Command routing: true when nID is one of the page's commands.
    bool OnCommand(unsigned nID);
    bool OnUpdateCommand(unsigned nID, CommandState& state) const;

    // What the page shows and remembers.
    CPEChart& Chart() const { return *m_chart; }
    const ChartModel& Model() const { return m_model; }
    QLabel& InfoLabel() const { return *m_label1066; }
    QLabel& NoDataLabel() const { return *m_noData; }
    CDataBlock* CurrentBlock() const { return m_pCurrentBlock; }
    CDataBlock* CursorBlock() const { return m_pCursorBlock; }
    // The block the cursor bar shows; set by the cursor bar's code.
    void SetCursorBlock(CDataBlock* block) { m_pCursorBlock = block; }
    bool IsNormalizedX() const { return m_bNormalizedX; }
    bool AxisNamesShown() const { return m_bAxisNamesShown; }

    // Zoom history: depth 0 is the full range; each recorded zoom step adds the X
    // range it showed, up to kMaxZoomDepth (later steps are shown, not recorded).
    int ZoomDepth() const { return m_nZoomDepth; }
    std::pair<double, double> ZoomEntry(int depth) const;
    // The chart was zoomed in to lo..hi by the user.
    void OnChartZoomed(double lo, double hi);
    // Back to the full range, the history emptied.
    void ZoomAll();

    // Hooks to the bars that show what the graph measures; empty while they do
    // not exist.
    std::function<void()> refreshCalculationTitles;  // the user-calculation bar's titles
    std::function<void()> formulasChanged;           // the user formulas changed
    std::function<void()> refreshCursorBar;          // the cursor point moved or came back

public slots:
    void OnNormalizedX();
    void OnMaxUAsEnd();
    void OnSetPercentStart();
    void OnSetPercentEnd();
    void OnResetPercentLimits();
    void OnHideYAxesNames();
    void OnXAxisInSeconds();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rebuild leaves out an item that is about to leave the document.
    void rebuild(const CViewTreeItem* leaving);
    void setPercentLimit(bool bEnd);
    bool focusInside() const;
    void forgetBlocksOf(const CViewTreeItem* item);

    CMainDoc& m_doc;
    CPEChart* m_chart = nullptr;
    QLabel* m_label1066 = nullptr;
    QLabel* m_noData = nullptr;
    ChartModel m_model;

    CDataBlock* m_pCurrentBlock = nullptr;
    CDataBlock* m_pCursorBlock = nullptr;
    bool m_bNormalizedX = false;
    bool m_bAxisNamesShown = false;
    int m_nZoomDepth = 0;
    std::array<std::pair<double, double>, kMaxZoomDepth + 1> m_zoomHistory{};
};

}  // namespace voltaro
