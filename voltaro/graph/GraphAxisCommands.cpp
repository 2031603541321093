/*
 * Handles the graph settings menu commands and reports each item's checked and enabled state. Axis
 * commands from ID_SHOW_AXIS_U to ID_SHOW_AXIS_R map to an axis index by their offset from
 * ID_SHOW_AXIS_U. Toggles flip a 0/1 flag in the document's graph settings and notify the views
 * with HINT_AXES or HINT_GRAPH_SETUP. The dispatchers return false for IDs outside their set, so
 * the caller can route those IDs elsewhere.
 */
#include "voltaro/graph/GraphAxisCommands.h"

#include "voltaro/model/CMainDoc.h"
#include "voltaro/model/ViewHints.h"

#include <algorithm>

namespace voltaro {
namespace {

bool isShowAxisCommand(unsigned nID) {
    return nID >= ID_SHOW_AXIS_U && nID <= ID_SHOW_AXIS_R;
}

}  // namespace

void OnShowAxis(CMainDoc& doc, int i) {
    auto& axes = doc.m_graphSettings.m_axes;
    // at() throws for an index outside the axes.
    GraphAxis& axis = axes.at(static_cast<std::size_t>(i));
    axis.shown = axis.shown ? 0 : 1;
    // An empty graph cannot be undone from the menu any more: keep this one.
    if (std::none_of(axes.begin(), axes.end(), [](const GraphAxis& a) { return a.shown != 0; }))
        axis.shown = 1;
    doc.UpdateAllViews(nullptr, HINT_AXES);
}

bool OnShowAxisCommand(CMainDoc& doc, unsigned nID) {
    if (!isShowAxisCommand(nID))
        return false;
    OnShowAxis(doc, static_cast<int>(nID - ID_SHOW_AXIS_U));
    return true;
}

bool OnUpdateShowAxisCommand(const GraphSettings& settings, unsigned nID, CommandState& state) {
    if (!isShowAxisCommand(nID))
        return false;
    const auto& axes = settings.m_axes;
    const GraphAxis& axis = axes[nID - ID_SHOW_AXIS_U];
    state.bChecked = axis.shown != 0;
    state.bEnabled = true;
    // A right axis can only be toggled while its reference axis is shown, and a reference outside
    // the axis range disables it. Its check mark still shows its own flag.
    if (axis.right) {
        const bool referenceShown = axis.reference >= 0 &&
                                    axis.reference < GraphSettings::kAxisCount &&
                                    axes[static_cast<std::size_t>(axis.reference)].shown;
        state.bEnabled = referenceShown;
    }
    return true;
}

void OnSeparateYAxes(CMainDoc& doc) {
    std::int32_t& overlap = doc.m_graphSettings.m_bOverlapAxes;
    overlap = overlap ? 0 : 1;
    doc.UpdateAllViews(nullptr, HINT_AXES);
}

void OnShowLegend(CMainDoc& doc) {
    std::int32_t& legend = doc.m_graphSettings.m_bLegend;
    legend = legend ? 0 : 1;
    doc.UpdateAllViews(nullptr, HINT_GRAPH_SETUP);
}

bool OnGraphSettingsCommand(CMainDoc& doc, unsigned nID) {
    switch (nID) {
        case ID_SEPARATE_Y_AXES:
            OnSeparateYAxes(doc);
            return true;
        case ID_SHOW_LEGEND:
            OnShowLegend(doc);
            return true;
        default:
            return OnShowAxisCommand(doc, nID);
    }
}

bool OnUpdateGraphSettingsCommand(const GraphSettings& settings, unsigned nID,
                                  CommandState& state) {
    switch (nID) {
        case ID_SEPARATE_Y_AXES:
            state.bEnabled = true;
            // The menu item reads "separate", so it is checked when the axes do not overlap.
            state.bChecked = settings.m_bOverlapAxes == 0;
            return true;
        case ID_SHOW_LEGEND:
            state.bEnabled = true;
            state.bChecked = settings.m_bLegend != 0;
            return true;
        default:
            return OnUpdateShowAxisCommand(settings, nID, state);
    }
}

}  // namespace voltaro
