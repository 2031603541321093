/*
 * Writes each block held in the logger memory to its own numbered data file. fillBlockForFile
 * turns a memory block into a dated record: a negative count marks it faulty, and a count of zero
 * skips it without using up a number. SaveAllBlocks works interactively: it asks about every
 * existing file, can switch to a new base name picked in a dialog, and ends with a summary
 * message. WriteBlockFiles asks nothing: it checks every target name before it writes any file,
 * and it stops at the first error.
 */
#include "orlo/device/BatchSave.h"

#include <QDir>
#include <QFileInfo>

namespace orlo {

namespace {

// Pairs of description and pattern separated by "|", passed through setPairFilter.
const char* kFilter = "*.orl (ORLO Data File)|*.orl|*.* (All Files)|*.*";

// The folder part (without a trailing delimiter) and the file-name part of a path.
void splitPath(const QString& path, QString& folder, QString& name) {
    // Native separators are turned into '/' first. For example, "C:\data\run.orl" gives the folder
    // "C:/data" and the name "run.orl"; a path with no slash gives an empty folder and the whole
    // text as the name.
    const QString p = QDir::fromNativeSeparators(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    folder = slash < 0 ? QString() : p.left(slash);
    name = slash < 0 ? p : p.mid(slash + 1);
}

// Block number index's record for its file, dated: FillRecord's count, and for a
// block that cannot be read (-1) the message naming it.
int fillBlockForFile(const TOrloMemory& memory, int index, const std::string& dateText,
                     TDataBlock& block, QString& error) {
    // The date is set before FillRecord so that it is part of the record that gets written.
    block.DateText = dateText;
    QString reason;
    const int n = memory.FillRecord(memory.Blocks[std::size_t(index)], block, &reason);
    if (n < 0)
        error = BlockLoadError(index, reason);
    return n;
}

}  // namespace

platform::FileDialogRequest SaveDataDialogRequest(const QString& path) {
    platform::FileDialogRequest r;
    QString folder, name;
    splitPath(path, folder, name);
    r.directory = folder;
    // The whole path is used as the file name, while directory holds only its folder part.
    r.fileName = path;
    r.setPairFilter(QString::fromLatin1(kFilter));
    r.defaultSuffix = QStringLiteral("orl");
    r.confirmOverwrite = false;  // the batch save asks for every file itself
    return r;
}

QString FilesWrittenText(int count) {
    return count == 1 ? QStringLiteral("%1 file succesfully written.").arg(count)
                      : QStringLiteral("%1 files succesfully written.").arg(count);
}

TBatchSaveResult SaveAllBlocks(const TOrloMemory& memory, TBatchSaveSettings& settings,
                               platform::Prompts& prompts, const std::string& dateText) {
    TBatchSaveResult result;
    // Stays as the reported text when no file gets written.
    result.Text = QStringLiteral("0 files saved.");
    // Empty memory returns without showing any message, not even the summary.
    if (memory.Blocks.empty())
        return result;
    TSaveName name = MakeSaveName(settings.DefaultFolder, settings.DefaultFileName);
    if (!name.Ok) {
        // A bad default name stops the batch before any file is written, and no summary is shown.
        prompts.error(name.Error);
        return result;
    }
    // Once YesToAll is chosen, existing files are overwritten without asking for the rest of the
    // batch.
    bool yesToAll = false;
    int number = name.Number;
    for (int index = 0; index < memory.BlockCount(); ++index) {
        TDataBlock block;
        QString error;
        const int n = fillBlockForFile(memory, index, dateText, block, error);
        if (n < 0) {
            result.Faulty << error;
            prompts.error(error);
            continue;
        }
        if (n == 0)
            continue;  // could never be opened again: no file, no number
        bool decided = false;
        QString path;
        // Repeats until a path is accepted; each No restarts numbering from the number that the
        // newly chosen name carries.
        while (!decided) {
            path = BatchFileName(name.Folder, name.BaseName, number);
            if (yesToAll || !QFileInfo::exists(path)) {
                decided = true;
                break;
            }
            const platform::Button answer = prompts.askYesNoCancelYesToAll(
                QStringLiteral("Filename ") + path + QStringLiteral(" already exists. Rewrite?"));
            if (answer == platform::Button::Yes) {
                decided = true;
            } else if (answer == platform::Button::YesToAll) {
                yesToAll = true;
                decided = true;
            } else if (answer == platform::Button::No) {
                // A cancelled dialog leaves SaveEdit unchanged, so the old name is split again and
                // the same path comes back to be asked about.
                if (const auto chosen =
                        prompts.saveFileName(SaveDataDialogRequest(settings.SaveEdit)))
                    settings.SaveEdit = *chosen;
                // Writes into settings, so the caller keeps the new folder and file name.
                splitPath(settings.SaveEdit, settings.DefaultFolder, settings.DefaultFileName);
                name = MakeSaveName(settings.DefaultFolder, settings.DefaultFileName);
                if (!name.Ok) {
                    prompts.error(name.Error);
                    result.Cancelled = true;
                    break;
                }
                number = name.Number;
            } else {
                result.Cancelled = true;
                break;
            }
        }
        if (result.Cancelled)
            break;
        const TWriteResult w = WriteDataFile(path, block);
        // The number is used up even when the write fails, so the next block never reuses the
        // failed name.
        ++number;
        if (!w.Ok) {
            result.Failed << path;
            prompts.error(w.Error + QStringLiteral("\r\n") + QDir::toNativeSeparators(path));
            continue;
        }
        ++result.Count;
        result.Text = FilesWrittenText(result.Count);
    }
    // Shown once at the end, including after a cancel, with the text for the files written so far.
    prompts.message({platform::Icon::Information,
                     {},
                     result.Text,
                     platform::Button::Yes,
                     platform::Button::Yes});
    return result;
}

TBlockFilesResult WriteBlockFiles(const TOrloMemory& memory, const QString& folder,
                                  const QString& name, bool overwrite,
                                  const std::string& dateText) {
    TBlockFilesResult r;
    const TSaveName saveName = MakeSaveName(folder, name);
    if (!saveName.Ok) {
        r.Error = saveName.Error;
        return r;
    }
    // Paths and blocks are collected first so that an existing file, when overwrite is false,
    // aborts the call before anything is written.
    std::vector<std::pair<QString, TDataBlock>> files;
    int number = saveName.Number;
    for (int index = 0; index < memory.BlockCount(); ++index) {
        TDataBlock block;
        QString error;
        const int n = fillBlockForFile(memory, index, dateText, block, error);
        if (n < 0) {
            // Faulty blocks are reported by a number counted from 1.
            r.Faulty.push_back({index + 1, error});
            continue;
        }
        if (n == 0) {
            ++r.Skipped;
            continue;
        }
        // Only blocks that will be written take a number, so skipped and faulty blocks leave no
        // gap in the numbering.
        const QString path = BatchFileName(saveName.Folder, saveName.BaseName, number++);
        if (!overwrite && QFileInfo::exists(path)) {
            r.Error = QStringLiteral("Filename ") + QDir::toNativeSeparators(path) +
                      QStringLiteral(" already exists.");
            return r;
        }
        files.emplace_back(path, std::move(block));
    }
    for (const auto& [path, block] : files) {
        const TWriteResult w = WriteDataFile(path, block);
        // The first failure stops the loop; Written lists the files written before it, and Ok
        // stays false.
        if (!w.Ok) {
            r.Error = w.Error + QLatin1Char(' ') + QDir::toNativeSeparators(path);
            return r;
        }
        r.Written << path;
    }
    r.Ok = true;
    return r;
}

}  // namespace orlo
