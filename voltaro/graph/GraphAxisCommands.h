#pragma once
// The document's commands that change the graph settings from the menu: show or
// hide a quantity's axis (U, I, C, E, R), "Separate Y Axes" and "Show Legend".
// At least one quantity always stays shown: hiding the last one shows it again.
// Like the other quick toggles of the graph they do not mark the document
// modified; the Graph Setup dialog does.

#include "voltaro/model/CViewTreeItem.h"

namespace voltaro {

class CMainDoc;
class GraphSettings;

enum : unsigned {
    ID_SHOW_AXIS_U = 32818,  // .. ID_SHOW_AXIS_R, in quantity order
    ID_SHOW_AXIS_R = 32822,
    ID_SEPARATE_Y_AXES = 32824,
    ID_SHOW_LEGEND = 32874,
};

// Toggles the shown setting of quantity i (0..4) and sends HINT_AXES.
void OnShowAxis(CMainDoc& doc, int i);
// The command form: false when nID is not one of the five commands.
bool OnShowAxisCommand(CMainDoc& doc, unsigned nID);

// Checked when shown; disabled while the quantity is on the right-hand axis and
// the quantity it is drawn against is hidden. False when nID is not one of the five.
bool OnUpdateShowAxisCommand(const GraphSettings& settings, unsigned nID, CommandState& state);

// Toggles axis overlap ("Separate Y Axes" is its opposite); HINT_AXES.
void OnSeparateYAxes(CMainDoc& doc);
// Toggles the legend; HINT_GRAPH_SETUP.
void OnShowLegend(CMainDoc& doc);

// All the commands above, for the frame's routing: false when nID is none of them.
bool OnGraphSettingsCommand(CMainDoc& doc, unsigned nID);
// Their menu states: "Separate Y Axes" checked while overlap is off, "Show
// Legend" while the legend is on, the axes as OnUpdateShowAxisCommand.
bool OnUpdateGraphSettingsCommand(const GraphSettings& settings, unsigned nID, CommandState& state);

}  // namespace voltaro
