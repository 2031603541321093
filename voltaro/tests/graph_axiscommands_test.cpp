// The document's graph commands from the menu: show axis (toggling, the last shown
// quantity, the enable rule), Separate Y Axes and Show Legend, with their hints
// and menu states.
#include "voltaro/graph/GraphAxisCommands.h"
#include "voltaro/model/CMainDoc.h"
#include "voltaro/model/ViewHints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace voltaro;

// Index of U in GraphSettings::m_axes, used as the reference of a right-hand quantity.
constexpr int kU = 0;  // quantity index of U

// Records every hint the document sends to its views, so a test can check that a command notified
// exactly once and with which hint.
class HintRecorder : public DocumentView {
public:
    void OnUpdate(DocumentView*, int lHint, CViewTreeItem*) override { hints.push_back(lHint); }
    std::vector<int> hints;
};

// "UIC" style: the letters of the shown quantities.
std::string shown(const GraphSettings& g) {
    std::string out;
    // The letter at index q of "UICER" stands for quantity q, so ID_SHOW_AXIS_U + 3 is the E
    // command.
    for (int q = 0; q < GraphSettings::kAxisCount; ++q) {
        if (g.m_axes[static_cast<std::size_t>(q)].shown)
            out += "UICER"[q];
    }
    return out;
}

// Sets shown to 1 exactly for the quantities whose letters appear in the string and to 0 for all
// the others.
void setShown(GraphSettings& g, const std::string& letters) {
    for (int q = 0; q < GraphSettings::kAxisCount; ++q)
        g.m_axes[static_cast<std::size_t>(q)].shown =
            letters.find("UICER"[q]) != std::string::npos ? 1 : 0;
}

TEST(GraphAxisCommands, ToggleAQuantityButNeverTheLastOneShown) {
    struct Case {
        const char* before;
        unsigned command;
        const char* after;
    };
    // Hiding the only shown quantity ("U", "R") leaves it shown, while "CR" shows that R may be
    // hidden as long as C stays shown.
    const Case cases[] = {
        {"UIC", ID_SHOW_AXIS_U, "IC"},       {"UIC", ID_SHOW_AXIS_R, "UICR"},
        {"UIC", ID_SHOW_AXIS_U + 3, "UICE"}, {"U", ID_SHOW_AXIS_U, "U"},
        {"R", ID_SHOW_AXIS_R, "R"},          {"CR", ID_SHOW_AXIS_R, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + std::to_string(c.command));
        CMainDoc doc(true);
        HintRecorder view;
        doc.AddView(&view);
        setShown(doc.m_graphSettings, c.before);
        EXPECT_TRUE(OnShowAxisCommand(doc, c.command));
        EXPECT_EQ(shown(doc.m_graphSettings), c.after);
        EXPECT_EQ(view.hints, std::vector<int>{HINT_AXES});
        // An axis toggle changes only how the data is shown, so the document is not marked
        // modified.
        EXPECT_FALSE(doc.IsModified());
        doc.RemoveView(&view);
    }

    CMainDoc doc(true);
    const GraphSettings before = doc.m_graphSettings;
    // Ids one below U and one above R are not show-axis commands: the handler returns false and
    // the settings stay equal.
    EXPECT_FALSE(OnShowAxisCommand(doc, ID_SHOW_AXIS_U - 1));
    EXPECT_FALSE(OnShowAxisCommand(doc, ID_SHOW_AXIS_R + 1));
    EXPECT_EQ(doc.m_graphSettings, before);
}

TEST(GraphAxisCommands, DisabledWhileOnTheRightAgainstAHiddenQuantity) {
    struct Case {
        const char* what;
        const char* shownLetters;
        int right, reference;  // for I
        bool checked, enabled;
    };
    const Case cases[] = {
        {"left-hand quantity", "UIC", 0, 0, true, true},
        {"right against a shown quantity", "UIC", 1, kU, true, true},
        {"right against a hidden quantity", "IC", 1, kU, true, false},
        {"hidden, right against a hidden quantity", "C", 1, kU, false, false},
        {"hidden on the left", "UC", 0, kU, false, true},
        {"reference out of range", "UIC", 1, 9, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphSettings g;
        setShown(g, c.shownLetters);
        g.m_axes[1].right = c.right;
        g.m_axes[1].reference = c.reference;
        CommandState state;
        ASSERT_TRUE(OnUpdateShowAxisCommand(g, ID_SHOW_AXIS_U + 1, state));
        EXPECT_EQ(state.bChecked, c.checked);
        EXPECT_EQ(state.bEnabled, c.enabled);
    }
    CommandState state;
    // One past R is not a show-axis command, so the update handler reports it as unhandled.
    EXPECT_FALSE(OnUpdateShowAxisCommand(GraphSettings(), ID_SHOW_AXIS_R + 1, state));
}

TEST(GraphAxisCommands, SeparateAxesAndLegendToggleWithTheirHintsAndStates) {
    struct Case {
        unsigned command;
        std::int32_t GraphSettings::*field;
        int hint;
        bool checkedWhenSet;  // the menu mark while the field is 1
    };
    // Separate Y Axes is checked while m_bOverlapAxes is 0, the inverse of its field, whereas Show
    // Legend is checked while m_bLegend is 1.
    const Case cases[] = {
        {ID_SEPARATE_Y_AXES, &GraphSettings::m_bOverlapAxes, HINT_AXES, false},
        {ID_SHOW_LEGEND, &GraphSettings::m_bLegend, HINT_GRAPH_SETUP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CMainDoc doc(true);
        HintRecorder view;
        doc.AddView(&view);
        // Each case runs once from each field value: from 0 the command must store 1, from 1 it
        // must store 0, and every other setting must stay equal.
        for (const std::int32_t before : {0, 1}) {
            doc.m_graphSettings.*c.field = before;
            view.hints.clear();
            GraphSettings expected = doc.m_graphSettings;
            expected.*c.field = before ? 0 : 1;

            CommandState state;
            ASSERT_TRUE(OnUpdateGraphSettingsCommand(doc.m_graphSettings, c.command, state));
            EXPECT_TRUE(state.bEnabled);
            // Example: for Separate Y Axes, before = 1 expects an unchecked item and before = 0 a
            // checked one.
            EXPECT_EQ(state.bChecked, before ? c.checkedWhenSet : !c.checkedWhenSet);

            ASSERT_TRUE(OnGraphSettingsCommand(doc, c.command));
            EXPECT_EQ(doc.m_graphSettings, expected) << "only the one setting changes";
            EXPECT_EQ(view.hints, std::vector<int>{c.hint});
            EXPECT_FALSE(doc.IsModified());
        }
        doc.RemoveView(&view);
    }
}

TEST(GraphAxisCommands, TheRoutingCoversEveryGraphToggleAndNothingElse) {
    CMainDoc doc(true);
    HintRecorder view;
    doc.AddView(&view);
    setShown(doc.m_graphSettings, "UIC");
    // The general graph-settings handler also routes the show-axis commands, here turning E on.
    ASSERT_TRUE(OnGraphSettingsCommand(doc, ID_SHOW_AXIS_U + 3));
    EXPECT_EQ(shown(doc.m_graphSettings), "UICE");
    CommandState state;
    ASSERT_TRUE(OnUpdateGraphSettingsCommand(doc.m_graphSettings, ID_SHOW_AXIS_U + 3, state));
    EXPECT_TRUE(state.bChecked);

    view.hints.clear();
    const GraphSettings before = doc.m_graphSettings;
    // None of these ids is a graph toggle, so both handlers return false, change nothing and send
    // no hint.
    for (const unsigned other : {ID_SHOW_AXIS_U - 1, ID_SHOW_AXIS_R + 1, 32823u, 30302u}) {
        EXPECT_FALSE(OnGraphSettingsCommand(doc, other)) << other;
        EXPECT_FALSE(OnUpdateGraphSettingsCommand(doc.m_graphSettings, other, state)) << other;
    }
    EXPECT_EQ(doc.m_graphSettings, before);
    EXPECT_TRUE(view.hints.empty());
    doc.RemoveView(&view);
}

}  // namespace
