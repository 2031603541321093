// The graph page offscreen: which document notifications rebuild or reset the
// chart, what a rebuild carries over, the chart's keyboard filter and the page's
// commands with their menu states.
#include "graph_TestProject.h"
#include "platform/testing/EventCounter.h"
#include "voltaro/graph/ui/CDataViewGraph.h"
#include "voltaro/graph/ui/CPEChart.h"
#include "voltaro/model/CDataBlock.h"
#include "voltaro/model/CDataModule.h"
#include "voltaro/model/CMainDoc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace voltaro;

// n samples one minute apart; U peaks at sample `peak`.
std::vector<DataSample> samples(int n, int peak = -1) {
    // Each sample is one minute after the last (60 s × k), and U rises slowly from 11 (e.g. k = 29
    // gives 11.29), so the single value of 20 at `peak` is always the highest; with the default
    // peak of -1 no index matches and there is no spike.
    std::vector<DataSample> out;
    for (int k = 0; k < n; ++k) {
        out.push_back(
            fixtures::MakeSample(60.0f * static_cast<float>(k),
                                 k == peak ? 20.0f : 11.0f + 0.01f * static_cast<float>(k), 2.0f,
                                 0.03f * static_cast<float>(k)));
    }
    return out;
}

// Each test gets a fresh document and page. TearDown destroys the page while `doc` is still alive,
// since the page was built from it.
class GraphPage : public ::testing::Test {
protected:
    // S1: A (30 samples, U peaks at 20), B (20); S2: C (10). All selected.
    void SetUp() override {
        s1 = session("S1");
        a = block(s1, "A", samples(30, 20));
        b = block(s1, "B", samples(20));
        s2 = session("S2");
        c = block(s2, "C", samples(10));
        // The page is built only after all sessions and blocks exist. StartsEmpty shows that
        // OnInitialUpdate plots nothing even though all three blocks are selected, so a
        // notification or RebuildChart is needed before anything is drawn.
        page = std::make_unique<CDataViewGraph>(doc);
        page->resize(800, 500);
        page->OnInitialUpdate();
    }
    void TearDown() override { page.reset(); }

    CDataModule* session(const char* name) { return fixtures::AddTestSession(doc, name); }
    CDataBlock* block(CDataModule* s, const char* name, std::vector<DataSample> data) {
        return fixtures::AddTestBlock(s, name, std::move(data));
    }
    // Names come back in model order, and the order is part of what the tests compare: after a
    // selection the current block comes first (see "selection of a block").
    std::vector<std::string> plotted() const {
        std::vector<std::string> names;
        for (const ChartBlock& blk : page->Model().blocks)
            names.push_back(blk.qualifiedName);
        return names;
    }
    // Fails the test, reporting the id, if the page does not handle the command; the state is
    // returned either way so later checks still run.
    CommandState state(unsigned id) const {
        CommandState st;
        EXPECT_TRUE(page->OnUpdateCommand(id, st)) << id;
        return st;
    }
    // X of a block's sample in the model.
    float x(const CDataBlock* blk, int k) const {
        // Linear search for the block's subset index p, because subsetX is indexed by subset
        // rather than by block. If the block is not plotted, the failure is recorded and 0 is
        // returned, so the caller's own expectation fails too.
        const auto& blocks = page->Model().blocks;
        for (std::size_t p = 0; p < blocks.size(); ++p) {
            if (blocks[p].block == blk)
                return page->Model().subsetX(static_cast<int>(p))[static_cast<std::size_t>(k)];
        }
        ADD_FAILURE() << "not plotted";
        return 0.0f;
    }

    CMainDoc doc{true};
    CDataModule* s1 = nullptr;
    CDataModule* s2 = nullptr;
    CDataBlock* a = nullptr;
    CDataBlock* b = nullptr;
    CDataBlock* c = nullptr;
    std::unique_ptr<CDataViewGraph> page;
};

// After OnInitialUpdate the chart has no model and stays hidden behind the "No data in graph"
// label, while the info label is already set up bold for later use.
TEST_F(GraphPage, StartsEmpty) {
    EXPECT_TRUE(page->Model().blocks.empty());
    EXPECT_EQ(page->Chart().Model(), nullptr);
    EXPECT_TRUE(page->Chart().isHidden());
    EXPECT_EQ(page->NoDataLabel().text(), QStringLiteral("No data in graph"));
    EXPECT_TRUE(page->InfoLabel().font().bold());
}

TEST_F(GraphPage, NotificationsRebuildResetOrLeaveTheChart) {
    enum Item { None, BlockA, BlockC, SessionS1, SessionS2 };
    struct Case {
        const char* what;
        int hint;
        Item item;
        std::vector<std::string> plotted;  // empty: the chart was reset
        Item current;
        bool calculationTitles;
        bool formulas;
    };
    // Before each notification A is current and B has been deselected without a
    // notification: a rebuild drops B, an ignored notification keeps it.
    const std::vector<std::string> kept{"S1.A", "S1.B", "S2.C"};
    const std::vector<std::string> rebuilt{"S1.A", "S2.C"};
    // Each row gives the hint, the item sent with it, the expected plotted names (empty means
    // reset), the block the page then reports as current, and whether the calculation-title and
    // formulas hooks fire once. Removal hints only notify here; the item stays in the document,
    // yet a rebuild leaves it out. HINT_FORMULAS calls its hook without rebuilding. Only refresh
    // all and graph setup refresh the titles.
    const Case cases[] = {
        {"refresh all", HINT_REFRESH_ALL, None, rebuilt, BlockA, true, false},
        {"clear", HINT_CLEAR, None, {}, None, false, false},
        {"options", HINT_OPTIONS, None, rebuilt, BlockA, false, false},
        {"session added", HINT_SESSION_ADDED, SessionS2, kept, BlockA, false, false},
        {"block data", HINT_BLOCK_DATA, BlockC, kept, BlockA, false, false},
        {"current block removing", HINT_BLOCK_REMOVING, BlockA, {"S2.C"}, None, false, false},
        {"other block removing", HINT_BLOCK_REMOVING, BlockC, {"S1.A"}, BlockA, false, false},
        {"block changed", HINT_BLOCK_CHANGED, BlockA, kept, BlockA, false, false},
        {"session of the current block removing",
         HINT_SESSION_REMOVING,
         SessionS1,
         {"S2.C"},
         None,
         false,
         false},
        {"other session removing",
         HINT_SESSION_REMOVING,
         SessionS2,
         {"S1.A"},
         BlockA,
         false,
         false},
        {"selection of a block", HINT_SELECTION, BlockC, {"S2.C", "S1.A"}, BlockC, false, false},
        {"selection of a session", HINT_SELECTION, SessionS2, rebuilt, None, false, false},
        {"selection of nothing", HINT_SELECTION, None, rebuilt, None, false, false},
        {"graph setup", HINT_GRAPH_SETUP, None, rebuilt, BlockA, true, false},
        {"select block", HINT_SELECT_BLOCK, BlockC, kept, BlockA, false, false},
        {"axes", HINT_AXES, None, rebuilt, BlockA, false, false},
        {"block style", HINT_BLOCK_STYLE, BlockA, rebuilt, BlockA, false, false},
        {"formulas", HINT_FORMULAS, None, kept, BlockA, false, true},
    };
    int titles = 0;
    int formulas = 0;
    // The hooks count calls so each row can check that exactly one or none happened.
    page->refreshCalculationTitles = [&] { ++titles; };
    page->formulasChanged = [&] { ++formulas; };
    auto item = [&](Item i) -> CViewTreeItem* {
        switch (i) {
            case BlockA:
                return a;
            case BlockC:
                return c;
            case SessionS1:
                return s1;
            case SessionS2:
                return s2;
            default:
                return nullptr;
        }
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // Restores a known starting point for every row: B selected, a selection of A that
        // rebuilds with all three blocks and makes A current, and A on the cursor bar. B is then
        // deselected silently, so only a rebuild can drop it.
        b->m_bSelected = true;
        page->OnUpdate(nullptr, HINT_SELECTION, a);
        page->SetCursorBlock(a);
        ASSERT_EQ(plotted(), kept);
        b->m_bSelected = false;
        titles = formulas = 0;

        // Sent through the document rather than to OnUpdate directly, so the page is reached the
        // way it is in the application.
        doc.UpdateAllViews(nullptr, t.hint, item(t.item));
        EXPECT_EQ(plotted(), t.plotted);
        EXPECT_EQ(page->CurrentBlock(), item(t.current));
        EXPECT_EQ(titles, t.calculationTitles ? 1 : 0);
        EXPECT_EQ(formulas, t.formulas ? 1 : 0);
        // HINT_CLEAR is the only row with an empty list; there the chart also loses its model,
        // while every other row leaves a model in place.
        const bool reset = t.plotted.empty();
        EXPECT_EQ(page->Chart().Model() == nullptr, reset);
        // The cursor bar's block is forgotten with the current one.
        EXPECT_EQ(page->CursorBlock() == nullptr, t.current == None && t.hint != HINT_SELECTION);
    }
}

// Removing plotted blocks and sessions for real: nothing plotted or remembered
// points at them afterwards.
TEST_F(GraphPage, RemovedItemsLeaveTheGraph) {
    // B is made current and put on the cursor bar first, so the removal has to clear both
    // references.
    page->OnUpdate(nullptr, HINT_SELECTION, b);
    page->SetCursorBlock(b);
    ASSERT_TRUE(doc.RemoveItemBlock(b, true, true, nullptr));
    EXPECT_EQ(plotted(), (std::vector<std::string>{"S1.A", "S2.C"}));
    EXPECT_EQ(page->CurrentBlock(), nullptr);
    EXPECT_EQ(page->CursorBlock(), nullptr);

    // A becomes current again so that removing its whole session also has to clear the current
    // block. Rendering afterwards shows the chart still draws at the requested size with only C
    // left.
    page->OnUpdate(nullptr, HINT_SELECTION, a);
    ASSERT_TRUE(doc.RemoveSession(s1, true, true, nullptr));
    EXPECT_EQ(plotted(), (std::vector<std::string>{"S2.C"}));
    EXPECT_EQ(page->CurrentBlock(), nullptr);
    EXPECT_EQ(page->Chart().renderPicture(QSize(400, 300)).size(), QSize(400, 300));

    // With the last session gone the page falls back to the StartsEmpty layout: chart and info
    // label hidden, no-data label shown.
    ASSERT_TRUE(doc.RemoveSession(s2, true, true, nullptr));
    EXPECT_TRUE(plotted().empty());
    EXPECT_TRUE(page->Chart().isHidden());
    EXPECT_FALSE(page->NoDataLabel().isHidden());
    EXPECT_TRUE(page->InfoLabel().isHidden());
}

TEST_F(GraphPage, ChartAndLabelsFollowWhatIsPlotted) {
    // RebuildChart plots all three selected blocks and shows the chart.
    page->RebuildChart();
    EXPECT_FALSE(page->Chart().isHidden());
    EXPECT_FALSE(page->InfoLabel().isHidden());
    EXPECT_TRUE(page->NoDataLabel().isHidden());
    // Hiding every axis hides the chart and shows the no-data label even though the blocks stay
    // selected, so the page treats "no visible axis" like "no data".
    for (GraphAxis& axis : doc.m_graphSettings.m_axes)
        axis.shown = 0;
    doc.UpdateAllViews(nullptr, HINT_AXES);
    EXPECT_TRUE(page->Chart().isHidden());
    EXPECT_TRUE(page->InfoLabel().isHidden());
    EXPECT_FALSE(page->NoDataLabel().isHidden());
}

TEST_F(GraphPage, ARebuildKeepsTheCursorPointAndTheZoom) {
    page->OnUpdate(nullptr, HINT_SELECTION, b);
    CPEChart& chart = page->Chart();
    chart.SetCursorSubset(4);
    chart.SetCursorPoint(7);
    int cursorBar = 0;
    page->refreshCursorBar = [&] { ++cursorBar; };
    // Records one zoom step, showing x from 2 to 9.
    page->OnChartZoomed(2.0, 9.0);
    ASSERT_EQ(page->ZoomDepth(), 1);

    // After the rebuild the cursor keeps its point index 7, but the subset moves to 0, B's first
    // subset, because B is current and listed first. The cursor bar hook fires at least once, and
    // the recorded 2..9 zoom is applied again.
    doc.UpdateAllViews(nullptr, HINT_GRAPH_SETUP);
    EXPECT_EQ(chart.CursorPoint(), 7);
    EXPECT_EQ(chart.CursorSubset(), 0);  // the current block's first subset
    EXPECT_GE(cursorBar, 1);
    EXPECT_EQ(chart.XRange(), (std::pair{2.0, 9.0}));

    // The current block not plotted: the cursor subset starts from the first again.
    b->m_bSelected = false;
    chart.SetCursorSubset(2);
    page->RebuildChart();
    EXPECT_EQ(chart.CursorSubset(), 0);
    EXPECT_EQ(chart.CursorPoint(), 7);

    // Fifty steps are recorded; the next one is shown but not recorded.
    for (int step = 2; step <= CDataViewGraph::kMaxZoomDepth + 1; ++step)
        page->OnChartZoomed(2.0, 9.0 - 0.1 * step);
    EXPECT_EQ(page->ZoomDepth(), CDataViewGraph::kMaxZoomDepth);
    EXPECT_DOUBLE_EQ(chart.XRange().second, 9.0 - 0.1 * 51);
    EXPECT_DOUBLE_EQ(page->ZoomEntry(50).second, 9.0 - 0.1 * 50);
    page->RebuildChart();
    EXPECT_DOUBLE_EQ(chart.XRange().second, 9.0 - 0.1 * 50);

    // ZoomAll empties the recorded steps, so the next rebuild has no range to restore.
    page->ZoomAll();
    EXPECT_EQ(page->ZoomDepth(), 0);
    page->RebuildChart();
    EXPECT_FALSE(chart.IsZoomed());

    // A clear resets the cursor point to -1, meaning no point.
    doc.UpdateAllViews(nullptr, HINT_CLEAR);
    EXPECT_EQ(chart.CursorPoint(), -1);
}

TEST_F(GraphPage, TheChartHearsOnlyItsKeys) {
    page->OnUpdate(nullptr, HINT_SELECTION, a);
    page->show();
    QApplication::processEvents();
    QWidget* surface = page->Chart().PlotWidget();
    // The spy counts key presses that reach the page or the chart widget, which is where keys the
    // plot surface ignores would propagate.
    platform::testing::EventCounter spy(QEvent::KeyPress);
    page->installEventFilter(&spy);
    page->Chart().installEventFilter(&spy);
    auto press = [&](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(surface, &e);
    };
    // Right moves from no point to index 0, and End jumps to 29, A's last sample.
    press(Qt::Key_Right);
    EXPECT_EQ(page->Chart().CursorPoint(), 0);
    press(Qt::Key_End);
    EXPECT_EQ(page->Chart().CursorPoint(), 29);
    // Down moves to subset 1, which is B.
    press(Qt::Key_Down);
    EXPECT_EQ(page->Chart().CursorSubset(), 1);
    // After Z the chart no longer reports being zoomed.
    page->Chart().SetXRange(1.0, 3.0);
    press(Qt::Key_Z);
    EXPECT_FALSE(page->Chart().IsZoomed());
    for (int key : {Qt::Key_A, Qt::Key_Delete, Qt::Key_Space, Qt::Key_Escape})
        press(key);
    EXPECT_EQ(spy.count, 0);  // handled or swallowed, none goes further
    EXPECT_EQ(page->Chart().CursorSubset(), 1);
    // B has 20 samples (0–19 min) and the cursor was at A's last sample at 29 min, so index 19 is
    // the nearest time. Neither the swallowed keys nor Down's mapping have moved it since.
    EXPECT_EQ(page->Chart().CursorPoint(), 19);  // B's last point, at the time nearest A's end
}

TEST_F(GraphPage, CommandsAndTheirStates) {
    page->OnUpdate(nullptr, HINT_SELECTION, a);
    struct Expect {
        unsigned id;
        bool enabled;
        bool checked;
    };
    auto check = [&](std::initializer_list<Expect> expected) {
        for (const Expect& e : expected) {
            SCOPED_TRACE(e.id);
            const CommandState st = state(e.id);
            EXPECT_EQ(st.bEnabled, e.enabled);
            EXPECT_EQ(st.bChecked, e.checked);
        }
    };
    // Initially A is current and X is in minutes. The limit and peak commands are off until
    // normalised X is on, and axis names start hidden, so that command is checked.
    check({{ID_NORMALIZED_X, true, false},
           {ID_MAX_U_AS_END, false, false},
           {ID_SET_PERCENT_START, false, false},
           {ID_SET_PERCENT_END, false, false},
           {ID_RESET_PERCENT_LIMITS, false, false},
           {ID_HIDE_Y_AXES_NAMES, true, true},
           {ID_X_AXIS_SECONDS, true, false}});
    EXPECT_EQ(page->Model().xLabel, kXLabelMinutes);

    EXPECT_TRUE(page->OnCommand(ID_X_AXIS_SECONDS));
    EXPECT_EQ(page->Model().xLabel, kXLabelSeconds);
    check({{ID_X_AXIS_SECONDS, true, true}});

    // Normalised X turns the overlay off and clears the document's seconds setting, so the two X
    // modes exclude each other.
    page->Chart().SetOverlay(true);
    EXPECT_TRUE(page->OnCommand(ID_NORMALIZED_X));
    EXPECT_FALSE(page->Chart().Overlay());
    EXPECT_EQ(page->Model().xLabel, kXLabelNormalized);
    EXPECT_EQ(doc.m_graphSettings.m_bXSeconds, 0);
    // Setting a limit needs the keyboard focus inside the page.
    check({{ID_NORMALIZED_X, true, true},
           {ID_X_AXIS_SECONDS, true, false},
           {ID_MAX_U_AS_END, true, false},
           {ID_SET_PERCENT_START, false, false},
           {ID_RESET_PERCENT_LIMITS, true, false}});
    // The window must be active and the plot surface focused before the limit commands become
    // enabled.
    page->show();
    QApplication::setActiveWindow(page.get());
    page->Chart().PlotWidget()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), page->Chart().PlotWidget());
    check({{ID_SET_PERCENT_START, true, false}, {ID_SET_PERCENT_END, true, false}});

    // The cursor points become A's start and end indices. Normalised X then maps sample 5 to 0 %
    // and 25 to 100 %, while B, which has no limits, still ends at its last sample 19.
    page->Chart().SetCursorPoint(5);
    EXPECT_TRUE(page->OnCommand(ID_SET_PERCENT_START));
    page->Chart().SetCursorPoint(25);
    EXPECT_TRUE(page->OnCommand(ID_SET_PERCENT_END));
    EXPECT_EQ(a->m_nStartIndex, 5);
    EXPECT_EQ(a->m_nEndIndex, 25);
    EXPECT_FLOAT_EQ(x(a, 5), 0.0f);
    EXPECT_FLOAT_EQ(x(a, 25), 100.0f);
    EXPECT_FLOAT_EQ(x(b, 19), 100.0f);  // B keeps its own range

    // Both limits go back to -1, so A's full range returns and its last sample 29 sits at 100 %.
    EXPECT_TRUE(page->OnCommand(ID_RESET_PERCENT_LIMITS));
    EXPECT_EQ(a->m_nStartIndex, -1);
    EXPECT_EQ(a->m_nEndIndex, -1);
    EXPECT_FLOAT_EQ(x(a, 29), 100.0f);

    // 100 % at the highest voltage: A peaks at its sample 20.
    page->Chart().SetOverlay(true);
    // The flag is stored in the document environment and also turns the overlay off; a second
    // command toggles it back off.
    EXPECT_TRUE(page->OnCommand(ID_MAX_U_AS_END));
    EXPECT_TRUE(doc.Environment().flags.bMaxUAsEnd);
    EXPECT_FALSE(page->Chart().Overlay());
    EXPECT_FLOAT_EQ(x(a, 20), 100.0f);
    check({{ID_MAX_U_AS_END, true, true}});
    EXPECT_TRUE(page->OnCommand(ID_MAX_U_AS_END));
    EXPECT_FALSE(doc.Environment().flags.bMaxUAsEnd);

    // Seconds switch normalised X off.
    EXPECT_TRUE(page->OnCommand(ID_X_AXIS_SECONDS));
    EXPECT_FALSE(page->IsNormalizedX());
    EXPECT_EQ(page->Model().xLabel, kXLabelSeconds);
    check({{ID_MAX_U_AS_END, false, false}, {ID_RESET_PERCENT_LIMITS, false, false}});

    // The command toggles the names: the first call shows them and unchecks the item, and the
    // second hides them again.
    EXPECT_TRUE(page->OnCommand(ID_HIDE_Y_AXES_NAMES));
    EXPECT_TRUE(page->Model().axisNamesShown);
    check({{ID_HIDE_Y_AXES_NAMES, true, false}});
    EXPECT_TRUE(page->OnCommand(ID_HIDE_Y_AXES_NAMES));
    check({{ID_HIDE_Y_AXES_NAMES, true, true}});

    // Without a current block the limits cannot be set.
    EXPECT_TRUE(page->OnCommand(ID_NORMALIZED_X));
    page->OnUpdate(nullptr, HINT_SELECTION, s1);
    check({{ID_SET_PERCENT_START, false, false}, {ID_RESET_PERCENT_LIMITS, false, false}});
    EXPECT_TRUE(page->OnCommand(ID_SET_PERCENT_START));  // handled, nothing to do
    EXPECT_EQ(a->m_nStartIndex, -1);

    CommandState other;
    // An id the page does not know is reported as unhandled by both the command and its state
    // query.
    EXPECT_FALSE(page->OnCommand(32818));
    EXPECT_FALSE(page->OnUpdateCommand(32818, other));
}

}  // namespace
