// The routines that keep a grid row, its block, its chart series and the notes
// editor in step: showing series, making a row actual, saving and closing.
#include "orlo/workspace/AssertDlg.h"
#include "orlo/workspace/TBlockGrid.h"
#include "orlo/workspace/TStringGrid.h"
#include "platform/core/Prompts.h"
#include "platform/core/TextCodec.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace orlo {
namespace {

// printf-style fixed notation, trimmed, with the user's decimal separator and no
// group separators.
QString fixed(double v, int decimals) {
    // Formats with exactly the given number of decimals, then swaps the dot for the locale's
    // separator: 2.5 with one decimal gives "2.5", or "2,5" where the system uses a comma.
    QString text = QString::number(v, 'f', decimals);
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// Picks the chart axis a quantity's series is drawn against; any quantity other than voltage,
// current and rpm falls to the Ah axis.
TBlockChart::Axis axisOf(int quantity) {
    switch (quantity) {
        case QuantityVoltage:
            return TBlockChart::AxisLeft;
        case QuantityCurrent:
            return TBlockChart::AxisRight;
        case QuantityRpm:
            return TBlockChart::AxisRpm;
        default:
            return TBlockChart::AxisAh;
    }
}

// A save dialog for the program's data files, starting in the given folder and offering only the
// *.orl filter.
platform::FileDialogRequest dataFileRequest(const QString& title, const QString& folder) {
    platform::FileDialogRequest r;
    r.title = title;
    r.directory = folder;
    r.defaultSuffix = QStringLiteral("orl");
    r.setPairFilter(QStringLiteral("Orlo data (orl)|*.orl"));
    return r;
}

}  // namespace

// Turns a block's figures into the texts the info panel shows; statistics use two decimals, except
// MaxR, which is rounded to a whole number.
TBlockInfoTexts BlockInfoTexts(const TDataBlock& b, const QString& blockName) {
    TBlockInfoTexts t;
    t.BlockName = blockName;
    t.Date = platform::toQt(b.DateText);
    // For example, an Interval of 25 gives 0.5, shown as "0.5" in Sample and "0.50" in SampRate.
    const double interval = b.Interval / 50.0;
    // The times come from the last sample; with no samples, FlyTime and RecTime stay empty.
    if (!b.Time.empty()) {
        t.FlyTime = FlyTimeText(b.Time.back());
        t.RecTime = RecTimeText(b.Time.back());
    }
    t.Sample = fixed(interval, 1);
    t.Ver = QStringLiteral("0");
    // MaxAlt is the highest voltage sample with a " V" suffix, and it stays empty for a block
    // without voltage samples.
    if (!b.Voltage.empty())
        t.MaxAlt =
            fixed(*std::max_element(b.Voltage.begin(), b.Voltage.end()), 1) + QStringLiteral(" V");
    t.MaxI = fixed(b.MaxI, 2);
    t.AvgI = fixed(b.AvgI, 2);
    t.MaxU = fixed(b.MaxU, 2);
    t.MinU = fixed(b.MinU, 2);
    t.AvgU = fixed(b.AvgU, 2);
    t.MaxP = fixed(b.MaxP, 2);
    t.AvgP = fixed(b.AvgP, 2);
    t.MaxR = fixed(b.MaxR, 0);
    t.BlockC = fixed(b.BlockC, 2);
    t.BlockE = fixed(b.BlockE, 2);
    t.SampRate = fixed(interval, 2);
    return t;
}

// Shows one error prompt: the message, a carriage return, then the tag naming where it happened.
void TBlockGrid::fail(const QString& message, const char* tag) {
    prompts_.error(message + QLatin1Char('\r') + QString::fromLatin1(tag));
}

// Copies the editor's notes into the block only when the editor reports changes, marks the block
// modified, and clears the editor's flag so the same edit is not stored twice.
void TBlockGrid::storePendingNotes(TDataBlock& block) {
    if (!panels_.notes.IsModified())
        return;
    block.Notes = panels_.notes.SaveNotes();
    block.Modified = true;
    panels_.notes.SetModified(false);
}

int TBlockGrid::GetFirstPossibleGrafColorIndex() const {
    return blocks_.GetFirstPossibleGrafColorIndex();
}

// Hides or shows one quantity's series on every row whose entry is Shown, then refits the bottom
// axis and that quantity's own axis. Nothing happens while the grid is hidden, and a row with no
// block stops the loop with an error before any refit.
void TBlockGrid::GraphSeriesCheck(int quantity, bool show) {
    if (!GridVisible())
        return;
    for (int row = 0; row < blocks_.Count(); ++row) {
        if (!blocks_.Entry(row)->Shown)
            continue;
        TDataBlock* block = Block(row);
        if (!block) {
            fail(QStringLiteral("Data record pointer invalid!"), "In GraphSeriesCheck.");
            return;
        }
        panels_.chart.SetSeriesActive(*block, quantity, show);
    }
    panels_.chart.RefitAxis(TBlockChart::AxisBottom);
    panels_.chart.RefitAxis(axisOf(quantity));
}

// Shows or hides all of a row's series at once and refits all five axes.
void TBlockGrid::GridCheck(int row, bool show) {
    if (row < 0 || row > RowCount() - 1) {
        ORLO_CHECK(false, QStringLiteral("Arow<=FormMain.DataList.count-1 in GridCheck"));
        fail(QStringLiteral("Data record not found in GridCheck!"), "In GridCheck.");
        return;
    }
    TDataBlock* block = Block(row);
    if (!ORLO_CHECK(block != nullptr, QStringLiteral("DataBlockPtr<>nil in GridCheck"))) {
        fail(QStringLiteral("Data record pointer invalid in GridCheck!"), "In GridCheck.");
        return;
    }
    // A series is shown only when show is true, ChannelButtonDown is set, and it reports that
    // quantity's button as down; with no callback, every series is hidden.
    for (int q = QuantityVoltage; q <= QuantityAh; ++q)
        panels_.chart.SetSeriesActive(*block, q, show && ChannelButtonDown && ChannelButtonDown(q));
    for (auto axis : {TBlockChart::AxisBottom, TBlockChart::AxisLeft, TBlockChart::AxisRight,
                      TBlockChart::AxisRpm, TBlockChart::AxisAh})
        panels_.chart.RefitAxis(axis);
}

// Moves the actual row from oldRow to newRow: the old block keeps its edited notes and drops to
// thin series, and the new one loads its notes and info and gets wide series.
void TBlockGrid::GridChangeActualFile(int newRow, int oldRow) {
    // A negative oldRow skips the old block's step.
    if (oldRow >= 0) {
        TDataBlock* old = nullptr;
        if (ORLO_CHECK(
                oldRow <= RowCount() - 1,
                QStringLiteral("Lastrow<=FormMain.DataList.count-1 in GridChangeActualFile")))
            old = Block(oldRow);
        // The null check is only asserted for an old row in range; an out-of-range row was already
        // reported by the check above.
        if (oldRow <= RowCount() - 1)
            ORLO_CHECK(old != nullptr, QStringLiteral("DataBlockPtr<>nil in GridChangeActualFile"));
        if (old) {
            storePendingNotes(*old);
            for (int s = SlotVoltage; s <= SlotCapacity; ++s)
                panels_.chart.SetSeriesWidth(*old, s, 1);
        }
    }
    blocks_.SetActualRow(newRow);
    if (!ORLO_CHECK(newRow >= 0 && newRow <= RowCount() - 1,
                    QStringLiteral("Arow<=FormMain.DataList.count-1 in GridChangeActualFile")))
        return;
    TDataBlock* block = Block(newRow);
    if (!ORLO_CHECK(block != nullptr, QStringLiteral("DataBlockPtr<>nil in GridChangeActualFile")))
        return;
    // The selection follows the actual block, so the editor never shows the notes
    // of a row other than the selected one.
    if (grid_.currentRow() != newRow)
        grid_.SetRowSilently(newRow);
    panels_.info.ShowBlockInfo(BlockInfoTexts(*block, blocks_.Entry(newRow)->Name));
    panels_.notes.LoadNotes(block->Notes);
    panels_.notes.SetModified(false);
    for (int s : {SlotRpm, SlotCurrent, SlotVoltage, SlotCapacity})
        panels_.chart.MoveSeriesEarlier(*block, s);
    // Width 2 marks the actual block's series, against width 1 for the others.
    for (int s = SlotVoltage; s <= SlotCapacity; ++s)
        panels_.chart.SetSeriesWidth(*block, s, 2);
}

// Saves a row as blocks_.SaveSteps directs: nothing to do or no block gives NotSaved, a SaveAs
// step goes through GridSaveFileAs, and a missing file name is asked for first.
TSaveOutcome TBlockGrid::GridSaveFile(int row, bool ask) {
    const TSaveSteps steps = blocks_.SaveSteps(row, ask);
    TDataBlock* block = Block(row);
    if (steps.Action == TSaveSteps::Nothing || !block)
        return TSaveOutcome::NotSaved;
    if (!steps.Question.isEmpty()) {
        // Cancel, the answer Escape gives, keeps the block: only No discards it.
        const platform::Button answer = prompts_.askYesNoCancel(steps.Question);
        if (answer == platform::Button::No)
            return TSaveOutcome::NotSaved;
        if (answer != platform::Button::Yes)
            return TSaveOutcome::Cancelled;
    }
    if (steps.Action == TSaveSteps::SaveAs)
        return GridSaveFileAs(row);
    QString path = steps.Path;
    // Set when the user picked a new path, so the row's path is updated and FileCreated is raised
    // only after the write succeeds.
    bool renamed = false;
    if (!steps.MissingFileTitle.isEmpty()) {
        const std::optional<QString> chosen =
            prompts_.saveFileName(dataFileRequest(steps.MissingFileTitle, saveFolder()));
        if (!chosen)
            return TSaveOutcome::Cancelled;
        path = *chosen;
        renamed = true;
    }
    const TWriteResult r = WriteDataFile(path, *block);
    if (!r.Ok) {
        prompts_.error(r.Error);
        return TSaveOutcome::Failed;
    }
    // Cleared only after a successful write, so a failed save leaves the block marked changed.
    block->Modified = false;
    if (renamed) {
        setRowPath(row, path);
        if (FileCreated)
            FileCreated(path);
    }
    return TSaveOutcome::Saved;
}

// Makes the row actual first, which stores any notes still pending in the editor into their block
// before this block is written.
TSaveOutcome TBlockGrid::GridSaveFileAs(int row) {
    GridChangeActualFile(row, blocks_.ActualRow());
    TDataBlock* block = Block(row);
    if (!block)
        return TSaveOutcome::NotSaved;
    const std::optional<QString> chosen =
        prompts_.saveFileName(dataFileRequest(blocks_.SaveAsTitle(row), saveFolder()));
    if (!chosen)
        return TSaveOutcome::Cancelled;
    const TWriteResult r = WriteDataFile(*chosen, *block);
    if (!r.Ok) {
        prompts_.error(QStringLiteral("Error by saving data!\r") + r.Error);
        return TSaveOutcome::Failed;
    }
    setRowPath(row, *chosen);
    block->Modified = false;
    if (FileCreated)
        FileCreated(*chosen);
    return TSaveOutcome::Saved;
}

// Closes one row: pending notes are stored and the user may be asked to save. Then the block's
// series and its entry are released, and the editor and the info panel are emptied.
bool TBlockGrid::GridCloseFile(int row, bool ask) {
    if (row < 0 || row > RowCount() - 1) {
        fail(QStringLiteral("Error in GridCloseFile, Arow>FormMain.DataList.Count"),
             "In GridCloseFile.");
        return false;
    }
    TDataBlock* block = Block(row);
    // The notes being edited belong to the block, and to the question about it.
    if (block && row == blocks_.ActualRow())
        storePendingNotes(*block);
    // A No answer, or nothing to save, gives NotSaved, which still lets the row close.
    if (ask) {
        const TSaveOutcome outcome = GridSaveFile(row, true);
        // Cancelled or failed: the block keeps its row and its changes.
        if (outcome == TSaveOutcome::Cancelled || outcome == TSaveOutcome::Failed)
            return false;
    }
    // Series are released before the entry is removed from blocks_.
    if (block)
        panels_.chart.ReleaseBlockSeries(*block);
    blocks_.Remove(row);
    panels_.notes.ClearNotes();
    panels_.notes.SetModified(false);
    panels_.info.ClearFileInfo();
    return true;
}

// Offers to save each block in turn and then clears all rows. The save outcome is not checked, so
// a Cancel answer does not keep a block open.
void TBlockGrid::GridCloseAll() {
    for (int i = 0; i < RowCount(); ++i) {
        TDataBlock* block = Block(i);
        if (!block)
            continue;
        GridSaveFile(i, true);
        panels_.chart.ReleaseBlockSeries(*block);
    }
    blocks_.Clear();
}

}  // namespace orlo
