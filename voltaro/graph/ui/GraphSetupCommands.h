#pragma once
// Command 30302 "Graph Setup...": the document runs the Graph Setup dialog on its
// graph settings. OK puts the dialog's values into the document, marks it
// modified and sends HINT_GRAPH_SETUP; Cancel changes nothing. The menu toggles
// of the graph settings are in voltaro/graph/GraphAxisCommands.h.

class QWidget;

namespace platform {
class DialogPrompts;
}

namespace voltaro {

class CMainDoc;

enum : unsigned {
    ID_GRAPH_SETUP = 30302,
};

// What the command needs of the running program.
struct GraphSetupHost {
    platform::DialogPrompts& prompts;  // the dialog's messages and its modal run
    QWidget* parent = nullptr;
};

// True when nID is the command (handled, whatever the user chose).
bool OnGraphSetupCommand(CMainDoc& doc, unsigned nID, GraphSetupHost& host);

}  // namespace voltaro
