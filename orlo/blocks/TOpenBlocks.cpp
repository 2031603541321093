/*
 * Keeps the ordered list of open blocks, each owning its data block, together with the index of
 * the current row. Adding a block gives it the lowest style index in 0 to 4 that no open block
 * uses, appends it and emits RowAdded with the new last row. Remove first works out the new
 * current row from the old count, then erases the entry and emits RowRemoved. SaveSteps only works
 * out what a save needs; the two-argument overload adds one existence check on the file system.
 */
#include "orlo/blocks/TOpenBlocks.h"

#include <QFileInfo>

namespace orlo {

QString BlockDisplayName(const QString& path) {
    QString name = QFileInfo(path).fileName();
    // Matches the first ".orl" anywhere in the name and is case-sensitive, so "run.orl.bak" and
    // "run.orlx" both become "run", while "RUN.ORL" is kept whole.
    const qsizetype at = name.indexOf(QStringLiteral(".orl"));  // case-sensitive on purpose
    if (at >= 0)
        name.truncate(at);
    return name;
}

TOpenBlocks::TOpenBlocks(QObject* parent) : QObject(parent) {}

TOpenBlocks::~TOpenBlocks() = default;

const TOpenBlock* TOpenBlocks::Entry(int row) const {
    return Exists(row) ? &list_[static_cast<std::size_t>(row)] : nullptr;
}

TDataBlock* TOpenBlocks::Block(int row) const {
    const TOpenBlock* e = Entry(row);
    // Null both for a row out of range and for an entry whose Block is empty.
    return e ? e->Block.get() : nullptr;
}

void TOpenBlocks::SetActualRow(int row) {
    // Stored without a range check, so the current row can name a row that does not exist.
    actualRow_ = row;
}

int TOpenBlocks::add(TOpenBlock entry) {
    int style = GetFirstPossibleGrafColorIndex();
    // Once all five styles are taken, the sixth and later blocks share style 0.
    if (style == NoFreeStyle)
        style = 0;
    entry.StyleIndex = style;
    list_.push_back(std::move(entry));
    // The entry was appended, so its row is always the last one.
    const int row = Count() - 1;
    emit RowAdded(row);
    return row;
}

int TOpenBlocks::AddFile(std::unique_ptr<TDataBlock> block, const QString& path) {
    block->Modified = false;
    TOpenBlock e;
    e.Block = std::move(block);
    e.Path = path;
    e.Name = BlockDisplayName(path);
    e.Shown = true;
    return add(std::move(e));
}

int TOpenBlocks::AddDownload(std::unique_ptr<TDataBlock> block, int k) {
    // Not in any file yet: closing it must offer to save it.
    block->Modified = true;
    TOpenBlock e;
    e.Block = std::move(block);
    // Numbering shown to the user starts at 1, so k = 0 gives "tmp1".
    e.Name = QStringLiteral("tmp") + QString::number(k + 1);
    e.Shown = false;
    return add(std::move(e));
}

int TOpenBlocks::RowAfterRemoval(int removed, int current, int count) {
    // Worked cases: with count 1 the result is -1; removing 1 while 3 is current gives 2; removing
    // 4 of 5 while 4 is current gives 3; removing 2 while 2 is current gives 2, the row that moved
    // up. A current row of -1 stays -1.
    if (count <= 1)
        return -1;
    if (removed < current)
        return current - 1;  // stays on its block
    if (removed == current && removed == count - 1)
        return current - 1;
    return current;
}

void TOpenBlocks::Remove(int row) {
    if (!Exists(row))
        return;
    // Computed before the erase because it needs the count from before the removal.
    actualRow_ = RowAfterRemoval(row, actualRow_, Count());
    list_.erase(list_.begin() + row);
    emit RowRemoved(row);
}

void TOpenBlocks::Clear() {
    list_.clear();
    actualRow_ = -1;
    emit Cleared();
}

void TOpenBlocks::SetShown(int row, bool shown) {
    if (!Exists(row))
        return;
    list_[static_cast<std::size_t>(row)].Shown = shown;
    emit RowChanged(row);
}

void TOpenBlocks::SetPath(int row, const QString& path) {
    if (!Exists(row))
        return;
    TOpenBlock& e = list_[static_cast<std::size_t>(row)];
    e.Path = path;
    e.Name = BlockDisplayName(path);
    emit RowChanged(row);
}

int TOpenBlocks::FindPath(const QString& path) const {
    // An empty path returns -1 at once, so blocks that have no file are never matched.
    if (path.isEmpty())
        return -1;
    for (int row = 0; row < Count(); ++row)
        if (list_[static_cast<std::size_t>(row)].Path == path)
            return row;
    return -1;
}

int TOpenBlocks::GetFirstPossibleGrafColorIndex() const {
    // Scans every entry once for each candidate index and returns the first index that no entry
    // uses.
    for (int i = 0; i < 5; ++i) {
        bool used = false;
        for (const TOpenBlock& e : list_)
            if (e.StyleIndex == i)
                used = true;
        if (!used)
            return i;
    }
    return NoFreeStyle;
}

TSaveSteps TOpenBlocks::SaveSteps(int row, bool ask, bool fileExists) const {
    TSaveSteps steps;
    const TOpenBlock* e = Entry(row);
    if (!e || !e->Block)
        return steps;
    // Only a closing question skips unmodified blocks; an explicit save goes on to save even an
    // unmodified block.
    if (ask && !e->Block->Modified)
        return steps;
    if (ask)
        steps.Question =
            QStringLiteral("Do you want to save changes of ") + e->PathText() + QStringLiteral("?");
    // Returns before Path and MissingFileTitle are set, so both stay empty for SaveAs.
    if (!e->HasFile()) {
        // A block without a file is saved through the Save As dialog, asked or not.
        steps.Action = TSaveSteps::SaveAs;
        return steps;
    }
    steps.Action = TSaveSteps::Save;
    steps.Path = e->Path;
    if (!fileExists)
        steps.MissingFileTitle =
            QStringLiteral("DataFile ") + e->Path + QStringLiteral(" not found!");
    return steps;
}

TSaveSteps TOpenBlocks::SaveSteps(int row, bool ask) const {
    const TOpenBlock* e = Entry(row);
    // The file system is consulted only when the row has a path; otherwise false is passed, and
    // that value is not used because the SaveAs branch returns first.
    return SaveSteps(row, ask, e && e->HasFile() && QFileInfo::exists(e->Path));
}

QString TOpenBlocks::SaveAsTitle(int row) const {
    const TOpenBlock* e = Entry(row);
    // An empty title for a row out of range.
    return e ? QStringLiteral("Save ") + e->PathText() + QStringLiteral(" As") : QString();
}

}  // namespace orlo
