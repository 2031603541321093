/*
 * Handles the Graph Setup command: runs CGraphSetupDlg on the document's graph settings and, on OK
 * only, stores the result, marks the document modified and notifies the views.
 */
#include "voltaro/graph/ui/GraphSetupCommands.h"

#include "platform/ui/DialogPrompts.h"
#include "voltaro/graph/ui/CGraphSetupDlg.h"
#include "voltaro/model/CMainDoc.h"
#include "voltaro/model/ViewHints.h"

namespace voltaro {

bool OnGraphSetupCommand(CMainDoc& doc, unsigned nID, GraphSetupHost& host) {
    if (nID != ID_GRAPH_SETUP)
        return false;
    CGraphSetupDlg dlg(doc.m_graphSettings, doc.Services().settingsRoot, host.prompts, host.parent);
    // Cancel still returns true, because the command itself was handled.
    if (host.prompts.runModal(dlg) != QDialog::Accepted)
        return true;
    doc.m_graphSettings = dlg.Settings();
    doc.SetModifiedFlag();
    doc.UpdateAllViews(nullptr, HINT_GRAPH_SETUP);
    return true;
}

}  // namespace voltaro
