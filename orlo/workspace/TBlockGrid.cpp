// Opening, closing, renaming and exporting grid rows, the grid's input and its
// pop-up menu. The routines that keep a row's block, series and notes in step are in
// GridRoutines.cpp.
#include "orlo/workspace/TBlockGrid.h"

#include "orlo/workspace/FileUtils.h"

#include "orlo/device/TOrloMemory.h"
#include "orlo/workspace/TStringGrid.h"
#include "platform/core/Prompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include <exception>

namespace orlo {

// The grid starts hidden with one empty row, which is the state the header requires while no block
// is open. The list's notifications drive the grid's rows, and the grid's input drives the row
// commands. Every pop-up action works on popupRow_, which OpenPopup sets before the menu appears.
TBlockGrid::TBlockGrid(TStringGrid& grid, platform::Prompts& prompts, Panels panels,
                       QObject* parent)
    : QObject(parent), grid_(grid), prompts_(prompts), panels_(panels) {
    // onRowAdded tests this hidden state to tell the first block from later ones.
    grid_.SetRowCount(1);
    grid_.hide();
    connect(&blocks_, &TOpenBlocks::RowAdded, this, &TBlockGrid::onRowAdded);
    connect(&blocks_, &TOpenBlocks::RowRemoved, this, &TBlockGrid::onRowRemoved);
    connect(&blocks_, &TOpenBlocks::RowChanged, this, &TBlockGrid::onRowChanged);
    connect(&blocks_, &TOpenBlocks::Cleared, this, &TBlockGrid::onCleared);
    connect(&grid_, &TStringGrid::RowSelected, this, &TBlockGrid::onRowSelected);
    connect(&grid_, &TStringGrid::CheckToggled, this, &TBlockGrid::onCheckToggled);
    connect(&grid_, &TStringGrid::CloseRequested, this, [this](int row) { CloseGridRow(row); });
    connect(&grid_, &TStringGrid::PopupRequested, this, &TBlockGrid::OpenPopup);
    connect(&grid_, &TStringGrid::Resized, this, &TBlockGrid::SizeNameColumn);

    // The menu is a child of the grid widget, so Qt deletes it with the grid; the defaulted
    // destructor does not touch it.
    popup_ = new QMenu(&grid_);
    popup_->setObjectName(QStringLiteral("PopupGrid"));
    QAction* close = popup_->addAction(QStringLiteral("Close Data"), this, [this] {
        if (popupRowExists())
            CloseGridRow(popupRow_);
    });
    // The hidden "Close Data" entry reaches the same CloseGridRow that the visible "Delete" entry
    // reaches through PopupDelete.
    close->setVisible(false);
    popup_->addAction(QStringLiteral("Save"), this, &TBlockGrid::PopupSave);
    popup_->addAction(QStringLiteral("Save As"), this, &TBlockGrid::PopupSaveAs);
    popup_->addAction(QStringLiteral("Export"), this, &TBlockGrid::PopupExport);
    popup_->addAction(QStringLiteral("Delete"), this, &TBlockGrid::PopupDelete);
    // Cancel has no receiver, so choosing it only closes the menu.
    popup_->addAction(QStringLiteral("Cancel"));
}

TBlockGrid::~TBlockGrid() = default;

bool TBlockGrid::GridVisible() const {
    return !grid_.isHidden();
}

// With the grid visible, the grid is sized to row + 1 rows, so block row 2 gives 3 rows. For the
// first block, the hidden grid's single row is reused as row 0. The grid is shown, row 0 is
// selected, GridShown is told, and the name column is sized before the cells are filled.
void TBlockGrid::onRowAdded(int row) {
    if (GridVisible()) {
        grid_.SetRowCount(row + 1);
    } else {
        grid_.SetRowCount(1);
        grid_.show();
        grid_.SetRowSilently(0);
        if (GridShown)
            GridShown(true);
        SizeNameColumn();
    }
    showRow(row);
}

// When the list becomes empty, the last row is blanked and hidden rather than removed, so the
// one-empty-row rule holds.
void TBlockGrid::onRowRemoved(int row) {
    if (blocks_.Empty())
        hideEmptyGrid();
    else
        grid_.RemoveRowSilently(row);
}

// A change for a row the grid does not have yet is ignored; onRowAdded fills that row when it
// arrives.
void TBlockGrid::onRowChanged(int row) {
    if (row < grid_.RowCount())
        showRow(row);
}

void TBlockGrid::onCleared() {
    hideEmptyGrid();
}

// Every column from 0 through ColPath of row 0 is blanked. The early return means GridShown(false)
// is told only when the grid actually goes from shown to hidden.
void TBlockGrid::hideEmptyGrid() {
    grid_.SetRowCount(1);
    for (int col = 0; col <= TStringGrid::ColPath; ++col)
        grid_.SetCells(col, 0, QString());
    if (grid_.isHidden())
        return;
    grid_.hide();
    if (GridShown)
        GridShown(false);
}

// A row the list has no entry for is left as it is. The show column holds the text "1" or "0", not
// a bool.
void TBlockGrid::showRow(int row) {
    const TOpenBlock* e = blocks_.Entry(row);
    if (!e)
        return;
    // The hidden column holds what the grid's hint shows over the name.
    grid_.SetCells(TStringGrid::ColPath, row, e->PathText());
    grid_.SetCells(TStringGrid::ColShow, row, e->Shown ? QStringLiteral("1") : QStringLiteral("0"));
    grid_.SetCells(TStringGrid::ColName, row, e->Name);
}

// When no DefaultFolder callback is set, the result is an empty string.
QString TBlockGrid::saveFolder() const {
    return DefaultFolder ? DefaultFolder() : QString();
}

// The list takes the new path first, and the chart series is then renamed with the name the list
// derived. The info panel is refreshed only for the actual row, because it shows only that block.
void TBlockGrid::setRowPath(int row, const QString& path) {
    blocks_.SetPath(row, path);
    // The legend and the right panel name the block too; a saved "tmp" row keeps no old name.
    if (TDataBlock* block = Block(row)) {
        const QString& name = blocks_.Entry(row)->Name;
        panels_.chart.RenameBlockSeries(*block, name);
        if (row == blocks_.ActualRow())
            panels_.info.ShowBlockInfo(BlockInfoTexts(*block, name));
    }
}

// There are two modes. With a name and count 0, the loop runs once and reads that file. With an
// empty name and count > 0, it reads memory blocks k = 0 through count. An empty name with count 0
// falls into file mode and returns -1, because no file of that name exists. Memory mode always
// returns -1. File mode returns the row it added.
int TBlockGrid::OpenBlocks(const QString& fileName, int count, const TOrloMemory* memory) {
    if (count < 0)
        return -1;
    const bool memoryMode = fileName.isEmpty() && count > 0;
    if (memoryMode && !memory)
        return -1;
    int lastRow = -1;
    for (int k = 0; k <= count; ++k) {
        auto block = std::make_unique<TDataBlock>();
        if (memoryMode) {
            int n = BlockFailed;
            QString error;
            try {
                n = memory->BlockToRecord(k, *block, &error);
            } catch (const std::exception& e) {
                prompts_.error(QStringLiteral("Error in reading memory block! \r\n") +
                               QStringLiteral("Block %1: ").arg(k + 1) +
                               QString::fromLocal8Bit(e.what()));
                // A block whose read throws is reported with its 1-based number (k + 1), and the
                // loop goes on to the next block.
                continue;
            }
            // An empty block takes no row, nor does one that cannot be converted (it
            // is reported); the blocks after either still open.
            if (n == BlockNoSamples)
                continue;
            // Only a failure that carries a message is reported and skipped. Any other result
            // below 1 ends the call with -1, and rows already added stay open.
            if (n == BlockFailed && !error.isEmpty()) {
                prompts_.error(error);
                continue;
            }
            if (n < 1)
                return -1;
        } else {
            if (!QFileInfo::exists(fileName))
                return -1;
            const TReadResult r = ReadDataFile(fileName, *block);
            // A read that failed part way (a malformed header number among them) leaves
            // a block that is not the file: opened, a plain Save would replace the file
            // with it. Such a file is refused like any other unreadable one.
            if (r.Outcome != TReadOutcome::Ok) {
                prompts_.error(QStringLiteral("Error by opening datafile \"") + fileName +
                               QStringLiteral("\"! \r\n") + r.Message);
                return -1;
            }
            // A file that reads without error but gives no records opens no row, and no message is
            // shown.
            if (r.Count < 1)
                return -1;
        }

        // The list tells the grid, which shows the new row.
        const int row = memoryMode ? blocks_.AddDownload(std::move(block), k)
                                   : blocks_.AddFile(std::move(block), fileName);
        // The chart series takes the name and the style index the list assigned to the new entry.
        const TOpenBlock& entry = *blocks_.Entry(row);
        panels_.chart.CreateBlockSeries(*entry.Block, entry.Name, entry.StyleIndex);
        // Only for a file: each quantity's series follows its channel button. A missing
        // ChannelButtonDown callback counts as the button being up.
        if (!memoryMode)
            for (int q = QuantityVoltage; q <= QuantityAh; ++q)
                GraphSeriesCheck(q, ChannelButtonDown && ChannelButtonDown(q));
        // When the grid has a single row, the new block becomes the actual one, with -1 passed as
        // the old row.
        if (grid_.RowCount() == 1)
            GridChangeActualFile(0, -1);
        SizeNameColumn();
        lastRow = row;
    }
    return memoryMode ? -1 : lastRow;
}

// The row must exist in both the grid and the list. If another row is actual, its notes are stored
// first, because removing a row shifts the rows after it. GridCloseFile may ask and save, and a
// false result leaves everything in place. After the last row is closed the grid is already
// hidden, so no row is selected.
bool TBlockGrid::CloseGridRow(int row, bool ask) {
    if (row < 0 || row > grid_.RowCount() - 1 || row > RowCount() - 1) {
        prompts_.error(QStringLiteral(
            "Chyba při rušení řádku ze seznamu otevřených souborů! Řádek neexistuje!"));
        return false;
    }
    const int selected = grid_.Row();
    const int rowsBefore = grid_.RowCount();
    // The editor holds the actual block's notes; keep them before the rows move.
    if (blocks_.ActualRow() != row)
        if (TDataBlock* actual = Block(blocks_.ActualRow()))
            storePendingNotes(*actual);
    if (!GridCloseFile(row, ask))
        return false;
    panels_.tree.CancelGridRowFlag(row);
    if (rowsBefore == 1)
        return true;  // the grid went away with its last block
    // The new selection is made actual with -1 as the old row, because the previously actual index
    // may no longer point at the same block.
    const int newSelected = TOpenBlocks::RowAfterRemoval(row, selected, rowsBefore);
    grid_.SetRowSilently(newSelected);
    GridChangeActualFile(newSelected, -1);
    SizeNameColumn();
    return true;
}

// A hidden grid means no block is open, so the result is true. Both passes run from the last row
// to the first, so a removal never shifts a row still to be visited. The second pass closes with
// ask false, so no question is asked twice. Each row's exception is caught and only the latest
// message is kept. The result is whether the list actually ended up empty.
bool TBlockGrid::CloseAllRows(QString* lastError) {
    if (!GridVisible())
        return true;
    // The question about the actual block covers the notes being edited.
    if (TDataBlock* actual = Block(blocks_.ActualRow()))
        storePendingNotes(*actual);
    // All questions first: a Cancel on the last of them must still find every block.
    for (int row = RowCount() - 1; row >= 0; --row) {
        const TSaveOutcome outcome = GridSaveFile(row, true);
        if (outcome == TSaveOutcome::Cancelled || outcome == TSaveOutcome::Failed)
            return false;
    }
    for (int row = RowCount() - 1; row >= 0; --row) {
        try {
            CloseGridRow(row, false);
        } catch (const std::exception& e) {
            if (lastError)
                *lastError = QString::fromLocal8Bit(e.what());
        }
    }
    return blocks_.Empty();
}

// Only the grid's row range is checked here; setRowPath relies on the list for the rest.
void TBlockGrid::RenameGridRow(int row, const QString& path) {
    if (row < 0 || row > grid_.RowCount() - 1) {
        prompts_.error(
            QStringLiteral("Chyba při přejmenování seznamu otevřených souborů! Řádek neexistuje!"));
        return;
    }
    setRowPath(row, path);
}

// The CSV dialog opens in the block file's folder and suggests the full source path. A block with
// no file gets the default folder and only the file-name part of its path text. A cancelled dialog
// or an empty choice returns 0. A negative export code is shown and returned, and an exception
// returns -1.
int TBlockGrid::ExportBlock(int row) {
    const TDataBlock* block = Block(row);
    if (!block)
        return 0;
    const TOpenBlock& entry = *blocks_.Entry(row);
    const QString source = entry.PathText();
    const QFileInfo info(source);
    const bool hasFile = entry.HasFile();
    // A block that was never saved has no folder of its own.
    const platform::FileDialogRequest request = CsvExportRequest(
        hasFile ? info.absolutePath() : saveFolder(), hasFile ? source : info.fileName());
    const std::optional<QString> chosen = prompts_.saveFileName(request);
    if (!chosen || chosen->isEmpty())
        return 0;
    try {
        const TExportResult r = ExportText(source, *chosen, *block);
        if (r.Code < 0) {
            prompts_.error(r.Error);
            return r.Code;
        }
        prompts_.information(QStringLiteral("File ") + *chosen +
                             QStringLiteral(" successfully saved."));
        return r.Code;
    } catch (const std::exception& e) {
        prompts_.error(QStringLiteral("Error by exporting datafile \"") + *chosen +
                       QStringLiteral("\"! \r\n") + QString::fromLocal8Bit(e.what()));
        return -1;
    }
}

// The name column takes the viewport width, less the other visible columns at their default width,
// less one pixel per visible column. For example, a 300-pixel viewport with 3 visible columns of
// 24 gives 300 - 48 - 3 = 249. The result never goes below AutoGridSize.
void TBlockGrid::SizeNameColumn() {
    if (AutoGridSize <= 7)
        return;
    const int cols = TStringGrid::VisibleColCount;
    const int width = grid_.viewport()->width() - (cols - 1) * TStringGrid::DefaultColWidth - cols;
    grid_.setColumnWidth(TStringGrid::ColName, std::max(width, AutoGridSize));
}

// The previously actual row is passed along, so GridChangeActualFile knows which block it leaves.
void TBlockGrid::onRowSelected(int row) {
    GridChangeActualFile(row, blocks_.ActualRow());
}

// The list records the check before the chart follows it through GridCheck.
void TBlockGrid::onCheckToggled(int row, bool shown) {
    blocks_.SetShown(row, shown);
    GridCheck(row, shown);
}

// The selected row is made actual before it is saved without a question. The outcome of the save
// is not used.
void TBlockGrid::SaveSelected() {
    if (!GridVisible())
        return;
    const int row = grid_.Row();
    GridChangeActualFile(row, blocks_.ActualRow());
    GridSaveFile(row, false);
}

void TBlockGrid::SaveSelectedAs() {
    if (GridVisible())
        GridSaveFileAs(grid_.Row());
}

void TBlockGrid::CloseSelected() {
    if (GridVisible())
        CloseGridRow(grid_.Row());
}

void TBlockGrid::ExportSelected() {
    if (GridVisible())
        ExportBlock(grid_.Row());
}

// popup() returns at once; the chosen action reads popupRow_ later.
void TBlockGrid::OpenPopup(int row, const QPoint& globalPos) {
    popupRow_ = row;
    popup_->popup(globalPos);
}

// This sets the row the menu entries act on without showing the menu.
void TBlockGrid::SetPopupTag(int row) {
    popupRow_ = row;
}

// The tagged row may have been closed since the menu opened, so visibility and range are checked
// again.
bool TBlockGrid::popupRowExists() const {
    return GridVisible() && popupRow_ >= 0 && popupRow_ < RowCount();
}

// Every exception is caught so that restoreOverrideCursor always runs. Qt stacks override cursors,
// and a missed restore would leave the wait cursor up.
void TBlockGrid::PopupSave() {
    if (!popupRowExists())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        GridChangeActualFile(popupRow_, blocks_.ActualRow());
        GridSaveFile(popupRow_, false);
    } catch (const std::exception& e) {
        prompts_.error(QStringLiteral("Error by saving data!\r\n") +
                       QString::fromLocal8Bit(e.what()));
    }
    QApplication::restoreOverrideCursor();
}

void TBlockGrid::PopupSaveAs() {
    if (popupRowExists())
        GridSaveFileAs(popupRow_);
}

// ExportBlock catches errors from the export itself; this catch covers exceptions from the steps
// before the export.
void TBlockGrid::PopupExport() {
    if (!popupRowExists())
        return;
    try {
        ExportBlock(popupRow_);
    } catch (const std::exception& e) {
        prompts_.error(QStringLiteral("Error by exporting data!\r\n") +
                       QString::fromLocal8Bit(e.what()));
    }
}

// "Delete" closes the row and asks about unsaved changes, as CloseGridRow does by default.
void TBlockGrid::PopupDelete() {
    if (popupRowExists())
        CloseGridRow(popupRow_);
}

}  // namespace orlo
