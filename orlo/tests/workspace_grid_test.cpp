// The open-block grid: opening, closing, saving, exporting, reading the logger,
// the check boxes, the notes hand-over between rows and the close query.
#include "WorkspaceTestSupport.h"

#include "orlo/device/MemoryImageBuilder.h"
#include "orlo/workspace/AssertDlg.h"
#include "orlo/workspace/FolderTreePanel.h"
#include "orlo/workspace/InfoPanel.h"
#include "orlo/workspace/MainCommands.h"
#include "orlo/workspace/NotesPage.h"
#include "orlo/workspace/TBlockGrid.h"
#include "orlo/workspace/TStringGrid.h"
#include "orlo/workspace/chart/TBlockPlot.h"
#include "orlo/workspace/chart/TChartPanel.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolTip>
#include <QTreeWidgetItem>
#include <QWheelEvent>

#include <functional>

namespace orlo::test {
namespace {

using platform::Button;
using platform::ScriptedPrompts;

// Drives the main window's open-block grid through TFormMain and checks the grid cells, the block
// list, the chart series, the info and notes panels, and the messages and dialogs recorded by the
// scripted prompts. Rows come from files on disk or from a logger image loaded in the Data Reading
// window. They are then closed, saved, exported, renamed, ticked, clicked and hovered. Each test
// queues its button, file and dialog answers before the action that asks for them, and later
// compares the recorded texts in the order they were asked. The constant holds the start of the
// assertion report that GridCheck writes for a row past the end of the list.
const QString kGridCheckRange = QStringLiteral("Arow<=FormMain.DataList.count-1 in GridCheck");

// True when the chart series of block b in the given slot is active; Series is dereferenced
// unchecked, so the block must have a series in that slot.
bool Active(TFormMain& f, const TDataBlock& b, int slot) {
    return f.Grid().Chart().Series(b, slot)->IsActive();
}

void SendMouse(TStringGrid& grid, QEvent::Type type, const QPoint& pos,
               Qt::MouseButton button = Qt::LeftButton) {
    // The position is in viewport coordinates and the global position is mapped from it; a release
    // reports no held button, any other type reports the given button as held, so a MouseMove with
    // Qt::NoButton carries no buttons.
    QMouseEvent e(type, QPointF(pos), QPointF(grid.viewport()->mapToGlobal(pos)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                  Qt::NoModifier);
    // Sent to the viewport rather than the grid because a Qt scroll area receives its mouse input
    // on its viewport widget.
    QApplication::sendEvent(grid.viewport(), &e);
}

// Collects assertion reports for the life of the object.
struct AssertCapture {
    AssertCapture() {
        // SetAssertSink returns the sink it replaces; it is kept so the destructor can put it back
        // and later tests report as before.
        previous = SetAssertSink([this](const QString& line) { lines << line; });
    }
    // Restoring on destruction limits the capture to the scope of the object.
    ~AssertCapture() { SetAssertSink(std::move(previous)); }
    QStringList lines;
    AssertSink previous;
};

// Reads the logger through the Data Reading window: one unsaved row per block, tmp1,
// tmp2, ... of `samples` samples each.
void Download(TFormMain& f, ScriptedPrompts& prompts, FakeDataReading& reading, int blocks,
              int samples = 5) {
    // Every block gets the same sample count, so the rows carry equal data and differ only in
    // their tmp number.
    std::vector<TBlockSpec> specs(static_cast<std::size_t>(blocks), TBlockSpec{.Samples = samples});
    // The callback runs when the read command shows the Data Reading dialog; it loads the image
    // into the reading window's memory, splits it into blocks and accepts, so the command goes on
    // to convert the blocks into rows.
    prompts.answerDialog([&reading, specs](QDialog&) {
        std::vector<std::uint8_t> image = BuildMemoryBody(specs);
        // Five 0xFF bytes follow the built body, as in the read test below.
        image.insert(image.end(), 5, 0xFF);
        reading.memory.SetMemory(image);
        reading.memory.SplitBlocks();
        return int(QDialog::Accepted);
    });
    // The command runs at once, so the rows are in the grid when this returns and callers can
    // count them straight away.
    f.Commands().mnuReadData->trigger();
}

TEST_F(WorkspaceTest, OpeningAFileShowsTheGridAndFillsTheInformation) {
    TFormMain& f = Show();
    const QString path = WriteFile("flight.orl", MakeBlock(50, 12.5));
    // OpenBlocks returns 0 on success; the failure tests below show -1.
    EXPECT_EQ(f.Grid().OpenBlocks(path, 0), 0);
    TStringGrid& g = f.StringGrid1();
    ASSERT_TRUE(f.Grid().GridVisible());
    EXPECT_TRUE(f.PageControl1()->isEnabled());
    // Column 0 holds the display name, column 1 the show tick as "1" or "0", and column 2 the full
    // path; Cells takes the column first, while CellRect and setCurrentCell take the row first.
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.Cells(0, 0), "flight");
    EXPECT_EQ(g.Cells(1, 0), "1");
    EXPECT_EQ(g.Cells(2, 0), path);
    // The only opened block becomes the actual one, which fills the info and notes panels.
    EXPECT_EQ(f.Grid().Blocks().ActualRow(), 0);
    const TDataBlock& b = *f.Grid().Block(0);
    EXPECT_FALSE(b.Modified);
    EXPECT_EQ(b.SampleCount(), 50);
    // Only the voltage button is down at first.
    EXPECT_TRUE(Active(f, b, SlotVoltage));
    EXPECT_FALSE(Active(f, b, SlotCurrent));
    EXPECT_EQ(f.Info().BlockNameLabel()->text(), "flight");
    EXPECT_EQ(f.Notes().EditDate()->text(), "11.12.2026 10:15:02");
    EXPECT_EQ(f.Notes().EditVer()->text(), "0");
    // Expected numbers are built with the system decimal point, so the checks hold under any
    // locale.
    const QString sep = QLocale::system().decimalPoint();
    EXPECT_EQ(f.Notes().EditSample()->text(), "0" + sep + "1");
    // The same 12.5 shows here with one decimal and " V", and in the info field below with two
    // decimals.
    EXPECT_EQ(f.Notes().EditMaxAlt()->text(), "12" + sep + "5 V");
    EXPECT_EQ(f.Info().InfoField(3)->text(), "12" + sep + "50");  // Max U
    EXPECT_EQ(f.Info().InfoField(1)->text(), "59" + sep + "00");  // Max I
    EXPECT_EQ(f.Info().InfoField(10)->text(), "0" + sep + "10");
    // 50 samples at the 0.1 step shown above span (50 - 1) * 0.1 = 4.9 from the first sample to
    // the last.
    EXPECT_EQ(f.Info().InfoField(18)->text(), RecTimeText(4.9));
    EXPECT_EQ(f.Notes().EditFlyTime()->text(), FlyTimeText(4.9));
    // A clean open shows no message box.
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(WorkspaceTest, DisplayNamesCutAtTheFirstExactOrl) {
    const struct {
        const char* file;
        const char* shown;
    } cases[] = {{"BLOK.ORL", "BLOK.ORL"},
                 {"a.orl.orl", "a"},
                 {"x.orl", "x"},
                 {"Mixed.Orl", "Mixed.Orl"},
                 {"two.orlando.orl", "two"}};
    TFormMain& f = Show();
    int row = 0;
    for (const auto& c : cases) {
        // Each file adds one row, so the row index follows the case index.
        f.openFiles({WriteFile(c.file, MakeBlock(2))});
        EXPECT_EQ(f.StringGrid1().Cells(0, row), c.shown) << c.file;
        // BlockDisplayName must give the same text the grid shows for that path.
        EXPECT_EQ(BlockDisplayName(QDir(root).filePath(c.file)), c.shown);
        ++row;
    }
}

TEST_F(WorkspaceTest, SameFileTwiceGivesTwoBlocksAndStylesAreReused) {
    TFormMain& f = Show();
    const QString path = WriteFile("a.orl", MakeBlock(3));
    // The same path opened six times gives six separate blocks, not one shared block.
    for (int i = 0; i < 6; ++i)
        f.Grid().OpenBlocks(path, 0);
    ASSERT_EQ(f.Grid().RowCount(), 6);
    EXPECT_NE(f.Grid().Block(0), f.Grid().Block(1));
    // Style indices cycle through five values, so the sixth block wraps back to 0.
    const int styles[] = {0, 1, 2, 3, 4, 0};  // the sixth block draws like the first
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f.Grid().Blocks().Entry(i)->StyleIndex, styles[i]);
    // Closing row 2 frees style 2 and leaves styles 0, 1, 3, 4, 0 in rows 0 to 4.
    f.Grid().CloseGridRow(2);
    f.Grid().OpenBlocks(path, 0);
    // The reopened block is appended as row 5 and takes the freed style 2 rather than continuing
    // the cycle.
    EXPECT_EQ(f.Grid().Blocks().Entry(5)->StyleIndex, 2);  // the freed style
}

TEST_F(WorkspaceTest, FilesThatCannotBeOpenedAddNoRow) {
    TFormMain& f = Show();
    const QString bad = QDir(root).filePath("bad.orl");
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first tag is "<Head>" instead of "<Header>", which the reader reports as a bad
        // header.
        file.write("<Head>\r\nx\r\n<Data>\r\n</Data>\r\n");
    }
    EXPECT_EQ(f.Grid().OpenBlocks(bad, 0), -1);
    EXPECT_EQ(prompts.texts(),
              QStringList{"Error by opening datafile \"" + bad + "\"! \r\nBad header of file"});
    // A missing file and a file with no samples also return -1, but the count below shows that
    // only the bad header produced a message.
    EXPECT_EQ(f.Grid().OpenBlocks(QDir(root).filePath("missing.orl"), 0), -1);
    EXPECT_EQ(f.Grid().OpenBlocks(WriteFile("empty.orl", MakeBlock(0)), 0), -1);
    EXPECT_EQ(prompts.messages().size(), 1u);
    // No row was added, so the grid stays hidden.
    EXPECT_FALSE(f.Grid().GridVisible());
    EXPECT_EQ(f.Grid().RowCount(), 0);
}

// A header number that does not read leaves the block half filled. Opened, a plain
// Save would replace the file with that block, so no path of the window may open it.
TEST_F(WorkspaceTest, AFileWithAMalformedHeaderNumberOpensFromNoPath) {
    const QString path = QDir(root).filePath("bad.orl");
    // The fourth header line, "49152x", does not read as a number; the data and text sections that
    // follow are well formed.
    const QByteArray original(
        "<Header>\r\n11.12.2026 10:15:02\r\n5\r\n49152x\r\n2048\r\n100\r\n100\r\n0\r\n0\r\n"
        "</Header>\r\n<Data>\r\n0.0,12.00,3.00\r\n0.1,11.90,3.10\r\n</Data>\r\n<Text>\r\n"
        "Motor hot\r\n</Text>\r\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    TFormMain& f = Show();
    TFolderTreePanel& tree = f.Tree();
    const QString error =
        "Error by opening datafile \"" + path + "\"! \r\nError reading data from file.";
    // Each way of opening a file gets its expected texts; the folder tree adds its own error
    // message after the read error.
    const struct {
        const char* name;
        std::function<void()> open;
        QStringList texts;
    } paths[] = {
        {"open command",
         [&] {
             prompts.answerFiles(QStringList{path});
             f.Commands().mnuOpen->trigger();
         },
         {error}},
        {"command line", [&] { f.openFiles({path}); }, {error}},
        {"folder tree",
         [&] {
             QTreeWidgetItem* node = nullptr;
             // The tree lists files by their name without the extension, so the node is found as
             // "bad".
             for (int i = 0; i < tree.RootNode()->childCount(); ++i)
                 if (tree.RootNode()->child(i)->text(0) == "bad")
                     node = tree.RootNode()->child(i);
             ASSERT_NE(node, nullptr);
             tree.setCurrentItem(node);
             tree.TreeView1DblClick();
         },
         {error, QString::fromUtf8("Chyba při otevírání souboru!")}},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.name);
        // Clearing between paths keeps each comparison to the texts of that path alone.
        prompts.clear();
        p.open();
        EXPECT_EQ(prompts.texts(), p.texts);
        ASSERT_FALSE(prompts.messages().empty());
        // The first message of every path is shown with the error icon.
        EXPECT_EQ(prompts.messages().front().icon, platform::Icon::Error);
        EXPECT_FALSE(f.Grid().GridVisible());
        EXPECT_EQ(f.Grid().RowCount(), 0);
        // With no row open, Save must not touch the file; comparing the bytes with the original
        // shows nothing was written.
        f.Commands().mnuSave->trigger();  // Ctrl+S: saves without a question
        EXPECT_EQ(QByteArray::fromStdString(ReadBytes(path)), original);
    }

    // The tree's export reads the file too: nothing is written from a partial block.
    prompts.clear();
    const QString csv = QDir(root).filePath("bad.csv");
    prompts.answerFile(csv);
    // The tree's export reads the file itself, so it must report the same read error and create no
    // CSV.
    tree.ExportFile(path);
    EXPECT_EQ(prompts.texts(), QStringList{error});
    EXPECT_FALSE(QFileInfo::exists(csv));
    EXPECT_EQ(QByteArray::fromStdString(ReadBytes(path)), original);
}

TEST_F(WorkspaceTest, OpenCommandOpensEveryChosenFileFromTheDefaultFolder) {
    TFormMain& f = Show();
    const QString a = WriteFile("a.orl", MakeBlock(3));
    const QString b = WriteFile("b.orl", MakeBlock(4));
    // The rows follow the order of the chosen list, b before a, and are not sorted.
    prompts.answerFiles(QStringList{b, a});
    f.Commands().mnuOpen->trigger();
    ASSERT_EQ(prompts.dialogs().size(), 1u);
    const auto& request = prompts.dialogs()[0].request;
    // The dialog starts in the root folder of the workspace.
    EXPECT_EQ(request.directory, root);
    EXPECT_EQ(request.filter, "*.orl (ORLO Data File) (*.orl)");
    EXPECT_TRUE(request.hideFilterPatterns);  // each pattern shown once
    EXPECT_EQ(f.StringGrid1().Cells(0, 0), "b");
    EXPECT_EQ(f.StringGrid1().Cells(0, 1), "a");
    // A cancelled dialog opens nothing and leaves both rows as they were.
    prompts.answerFiles(std::nullopt);
    f.Commands().mnuOpen->trigger();
    EXPECT_EQ(f.Grid().RowCount(), 2);
}

TEST_F(WorkspaceTest, ClosingTheSelectedLastRowMovesTheSelectionUp) {
    TFormMain& f = Show();
    for (const char* name : {"a.orl", "b.orl", "c.orl"})
        f.openFiles({WriteFile(name, MakeBlock(3))});
    TStringGrid& g = f.StringGrid1();
    // Row 2, column 0: selecting a cell makes its block the actual one.
    g.setCurrentCell(2, 0);  // as a click on "c" does
    EXPECT_EQ(f.Grid().Blocks().ActualRow(), 2);
    // The close command closes the actual row; here it is the last row, so the selection moves to
    // the new last row, 1.
    f.Commands().mnuClose->trigger();
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(f.Grid().Blocks().ActualRow(), 1);
    EXPECT_EQ(f.Info().BlockNameLabel()->text(), "b");

    // Closing a row above the selection keeps the selection on its block.
    g.setCurrentCell(1, 0);
    // The rows below shift up, and the selection follows its block from row 1 to row 0.
    f.Grid().CloseGridRow(0);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Cells(0, 0), "b");
    EXPECT_EQ(f.Grid().Blocks().ActualRow(), 0);

    // Closing the only row hides the grid, disables the page control and sets ActualRow to -1; the
    // string grid keeps one empty row.
    f.Commands().mnuClose->trigger();
    EXPECT_FALSE(f.Grid().GridVisible());
    EXPECT_FALSE(f.PageControl1()->isEnabled());
    EXPECT_EQ(f.Grid().Blocks().ActualRow(), -1);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.Cells(0, 0), "");
    EXPECT_EQ(f.Notes().EditDate()->text(), "");
    // Nothing is left on the right panel of a block that is no longer open.
    EXPECT_EQ(f.Info().BlockNameLabel()->text(), "");
    // Every listed info field is cleared, not only the block name.
    for (int field : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 19})
        EXPECT_EQ(f.Info().InfoField(field)->text(), "") << field;
    EXPECT_TRUE(prompts.messages().empty());
    // Closing a row never deletes its file.
    EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath("c.orl")));  // the file stays
}

TEST_F(WorkspaceTest, RowsOutOfRangeAreReported) {
    TFormMain& f = Show();
    f.openFiles({WriteFile("a.orl", MakeBlock(3))});
    // Only the GridCheck call below produces an assertion report; the close and the rename report
    // only a message.
    AssertCapture asserts;
    // Each row index is past the single open row.
    f.Grid().CloseGridRow(4);
    f.Grid().RenameGridRow(1, "x");
    f.Grid().GridCheck(3, true);
    EXPECT_EQ(
        prompts.texts(),
        (QStringList{"Chyba při rušení řádku ze seznamu otevřených souborů! Řádek neexistuje!",
                     "Chyba při přejmenování seznamu otevřených souborů! Řádek neexistuje!",
                     "Data record not found in GridCheck!\rIn GridCheck."}));
    ASSERT_EQ(asserts.lines.size(), 1);
    // The report is the condition text followed by the source file and line; the line number
    // itself is not compared.
    EXPECT_TRUE(asserts.lines[0].startsWith(kGridCheckRange + " (GridRoutines.cpp, line "));
    // None of the failed calls removed the open row.
    EXPECT_EQ(f.Grid().RowCount(), 1);
}

TEST_F(WorkspaceTest, ClosingAModifiedBlockAsksOnceAndNoDiscards) {
    TFormMain& f = Show();
    const QString path = WriteFile("a.orl", MakeBlock(3));
    const std::string before = ReadBytes(path);
    // The same path twice gives two blocks, both marked changed below, one with new notes.
    f.openFiles({path, path});
    f.Grid().Block(0)->Modified = true;
    f.Grid().Block(1)->Modified = true;
    f.Grid().Block(1)->Notes = "changed";
    // No on the question closes row 0 without writing, so the file bytes stay as before.
    prompts.answer(Button::No);
    f.Grid().CloseGridRow(0);
    EXPECT_EQ(prompts.texts(), QStringList{"Do you want to save changes of " + path + "?"});
    EXPECT_EQ(ReadBytes(path), before);
    prompts.answer(Button::Yes);
    // The former row 1 is now row 0; Yes writes its block with its notes to the file.
    f.Grid().CloseGridRow(0);
    // Two messages in all, the two questions: a save made while closing shows no further message.
    EXPECT_EQ(prompts.messages().size(), 2u);
    // The notes are written between the <Text> tags with CRLF line ends.
    EXPECT_NE(ReadBytes(path).find("<Text>\r\nchanged\r\n</Text>"), std::string::npos);
    EXPECT_FALSE(f.Grid().GridVisible());
}

TEST_F(WorkspaceTest, SaveWithAskSavesNothingForAnUnchangedBlock) {
    TFormMain& f = Show();
    const QString path = WriteFile("a.orl", MakeBlock(3));
    f.openFiles({path});
    QFile::remove(path);
    // With the ask flag, an unchanged block is not saved: no question, no dialog and the removed
    // file is not written again, and the outcome is NotSaved.
    EXPECT_EQ(f.Grid().GridSaveFile(0, true), TSaveOutcome::NotSaved);
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_TRUE(prompts.dialogs().empty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(WorkspaceTest, SavingABlockWhoseFileVanishedAsksForANewName) {
    TFormMain& f = Show();
    const QString path = WriteFile("a.orl", MakeBlock(3));
    f.openFiles({path});
    QFile::remove(path);
    // The double ".orl" makes the row show "NEW", since the display name is cut at the first
    // ".orl".
    const QString chosen = QDir(root).filePath("NEW.orl.orl");
    prompts.answerFile(chosen);
    // Save on a block whose file no longer exists opens a Save As dialog titled with the missing
    // path.
    f.Commands().mnuSave->trigger();
    ASSERT_EQ(prompts.dialogs().size(), 1u);
    const auto& r = prompts.dialogs()[0].request;
    EXPECT_EQ(r.title, "DataFile " + path + " not found!");
    EXPECT_EQ(r.defaultSuffix, "orl");
    EXPECT_EQ(r.filter, "Orlo data (orl) (*.orl)");
    EXPECT_TRUE(r.hideFilterPatterns);  // each pattern shown once
    EXPECT_EQ(r.directory, root);
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(f.StringGrid1().Cells(2, 0), chosen);
    EXPECT_EQ(f.StringGrid1().Cells(0, 0), "NEW");

    // Cancelling the dialog saves nothing and keeps the block's state.
    QFile::remove(chosen);
    f.Grid().Block(0)->Modified = true;
    f.Commands().mnuSave->trigger();
    EXPECT_FALSE(QFileInfo::exists(chosen));
    // A cancelled save leaves the block's changed flag set.
    EXPECT_TRUE(f.Grid().Block(0)->Modified);
}

TEST_F(WorkspaceTest, SaveAsWritesTheChosenFileAndRenamesTheRow) {
    TFormMain& f = Show();
    const QString path = WriteFile("a.orl", MakeBlock(3));
    f.openFiles({path});
    f.Grid().Block(0)->Modified = true;
    const QString copy = QDir(root).filePath("copy.orl");
    prompts.answerFile(copy);
    f.Commands().mnuSaveAs->trigger();
    ASSERT_EQ(prompts.dialogs().size(), 1u);
    EXPECT_EQ(prompts.dialogs()[0].request.title, "Save " + path + " As");
    // The block was read from the file unchanged, so the copy has the same bytes as the original.
    EXPECT_EQ(ReadBytes(copy), ReadBytes(path));
    EXPECT_EQ(f.StringGrid1().Cells(0, 0), "copy");
    // A successful Save As clears the changed flag and points the row at the new file.
    EXPECT_FALSE(f.Grid().Block(0)->Modified);

    // A write that fails leaves the row and the block as they were.
    f.Grid().Block(0)->Modified = true;
    // A path in a folder that does not exist makes the write fail.
    const QString bad = dir_.filePath("no/such/folder/x.orl");
    prompts.answerFile(bad);
    // The failed save returns Failed, keeps the row's path and keeps the block changed.
    EXPECT_EQ(f.Grid().GridSaveFileAs(0), TSaveOutcome::Failed);
    EXPECT_EQ(prompts.texts(), QStringList{"Error by saving data!\rError in writing file."});
    EXPECT_EQ(f.StringGrid1().Cells(2, 0), copy);
    EXPECT_TRUE(f.Grid().Block(0)->Modified);
}

TEST_F(WorkspaceTest, ARowThatGetsAnotherNameRenamesItsLegendAndTheShownName) {
    TFormMain& f = Show();
    f.openFiles({WriteFile("a.orl", MakeBlock(3)), WriteFile("b.orl", MakeBlock(3))});
    // Turning on the current channel and the legend gives each block two legend entries, voltage
    // and current.
    f.Commands().TBShowCurrent->setChecked(true);
    f.Commands().TBShowLegend->setChecked(true);
    TBlockPlot& plot = f.Chart().Plot();
    const struct {
        int row;
        bool saveAs;  // through the Save As command, else a rename from the tree
        QString path;
        QStringList legend;
        QString shownName;  // the actual block stays row 0
    } cases[] = {
        {0,
         true,
         QDir(root).filePath("copy.orl"),
         {"copy (Volt)", "copy (Curr)", "b (Volt)", "b (Curr)"},
         "copy"},
        {1,
         false,
         QDir(root).filePath("moved.orl.orl"),
         {"copy (Volt)", "copy (Curr)", "moved (Volt)", "moved (Curr)"},
         "copy"},
    };
    for (const auto& c : cases) {
        if (c.saveAs) {
            prompts.answerFile(c.path);
            f.Commands().mnuSaveAs->trigger();
        } else {
            f.Grid().RenameGridRow(c.row, c.path);
        }
        // The legend is read after an immediate replot, so it reflects the new names.
        plot.ReplotNow();
        EXPECT_EQ(plot.LegendTitles(), c.legend) << c.path.toStdString();
        EXPECT_EQ(f.Info().BlockNameLabel()->text(), c.shownName) << c.path.toStdString();
        const auto* rpm =
            dynamic_cast<const TChartSeries*>(f.Grid().Chart().Series(*f.Grid().Block(c.row), 2));
        ASSERT_NE(rpm, nullptr);
        // Each block contributes two legend entries, so row r's first entry is at index 2r; the
        // text before the first space is the block name.
        EXPECT_EQ(rpm->Title(), c.legend[2 * c.row].section(' ', 0, 0) + " (RPM)");
    }
    // Neither rename nor Save As showed any message.
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(WorkspaceTest, AFileSavedBelowTheRootAppearsInTheFolderTree) {
    const QString a = WriteFile("a.orl", MakeBlock(3));
    const QString gone = WriteFile("gone.orl", MakeBlock(3));
    TFormMain& f = Show();
    f.openFiles({a, gone});
    // A null node yields an empty list, because the loop condition checks the pointer first.
    const auto childTexts = [&](QTreeWidgetItem* n) {
        QStringList texts;
        for (int i = 0; n && i < n->childCount(); ++i)
            texts << n->child(i)->text(0);
        return texts;
    };
    ASSERT_EQ(childTexts(f.Tree().RootNode()), (QStringList{"a", "gone"}));

    // Save As into a new subfolder of the root.
    ASSERT_TRUE(QDir(root).mkpath("sub"));
    prompts.answerFile(QDir(root).filePath("sub/copy.orl"));
    f.Commands().mnuSaveAs->trigger();
    // Events are processed so the folder tree can pick up the new subfolder and file.
    QApplication::processEvents();
    // Folders come first.
    ASSERT_EQ(childTexts(f.Tree().RootNode()), (QStringList{"sub", "a", "gone"}));
    EXPECT_EQ(childTexts(f.Tree().RootNode()->child(0)), QStringList{"copy"});

    // Closing a changed row whose file vanished saves it under a new name; the tree
    // catches up once the row is gone.
    ASSERT_TRUE(QFile::remove(gone));
    // Row 1 is "gone", whose file was removed above; marking it changed makes closing ask.
    f.Grid().Block(1)->Modified = true;
    prompts.answer(platform::Button::Yes);
    prompts.answerFile(QDir(root).filePath("found.orl"));
    // Yes saves, the missing file opens the Save As dialog answered with found.orl, and the row
    // then closes.
    f.Grid().CloseGridRow(1);
    EXPECT_EQ(f.StringGrid1().RowCount(), 1);
    QApplication::processEvents();
    // After events are processed, the tree shows "found" in place of "gone".
    EXPECT_EQ(childTexts(f.Tree().RootNode()), (QStringList{"sub", "a", "found"}));
    // Only the question is a message; the Save As request is recorded as a dialog, not as a text.
    EXPECT_TRUE(prompts.texts().size() == 1 && prompts.texts()[0].startsWith("Do you want"))
        << prompts.texts().join('|').toStdString();
}

TEST_F(WorkspaceTest, ExportWritesTextBesideTheDataFile) {
    TFormMain& f = Show();
    const QString path = WriteFile("run.orl", MakeBlock(3));
    f.openFiles({path});
    const QString csv = QDir(root).filePath("run.csv");
    prompts.answerFile(csv);
    f.Commands().mnuExport->trigger();
    ASSERT_EQ(prompts.dialogs().size(), 1u);
    const auto& r = prompts.dialogs()[0].request;
    EXPECT_EQ(r.directory, root);
    // The suggested name is the data file's path with the suffix changed to .csv, and overwriting
    // asks first.
    EXPECT_EQ(r.fileName, csv);
    EXPECT_EQ(r.defaultSuffix, "csv");
    EXPECT_TRUE(r.confirmOverwrite);
    EXPECT_EQ(r.filter, "*.csv (*.csv);;*.* (All Files) (*)");
    EXPECT_TRUE(r.hideFilterPatterns);  // each pattern shown once
    EXPECT_EQ(prompts.texts(), QStringList{"File " + csv + " successfully saved."});
    // The written bytes must equal the text export built from the open block.
    EXPECT_EQ(ReadBytes(csv), ExportTextBytes("run.orl", *f.Grid().Block(0)));

    prompts.clear();
    prompts.answerFile(dir_.filePath("no/such/folder/x.csv"));
    // A write into a folder that does not exist returns -1 and reports the write error.
    EXPECT_EQ(f.Grid().ExportBlock(0), -1);
    EXPECT_EQ(prompts.texts(), QStringList{"Error in writing file."});
    prompts.clear();
    // No file answer is queued, so the dialog is cancelled and the export returns 0.
    EXPECT_EQ(f.Grid().ExportBlock(0), 0);  // cancelled
    // A row past the list also returns 0 and, unlike GridCheck, shows no message.
    EXPECT_EQ(f.Grid().ExportBlock(3), 0);  // no such row
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(WorkspaceTest, ReadDataAddsUnsavedUntickedRowsAndSkipsEmptyBlocks) {
    TFormMain& f = Show();
    // The second block has no samples and must add no row.
    const TBlockSpec blocks[] = {{.Samples = 5}, {.Samples = 0}, {.Samples = 7}, {.Samples = 2}};
    const auto body = BuildMemoryBody(blocks);
    prompts.answerDialog([this, &body](QDialog&) {
        std::vector<std::uint8_t> image = body;
        for (int i = 0; i < 5; ++i)
            image.push_back(0xFF);
        reading_->memory.SetMemory(image);
        reading_->memory.SplitBlocks();
        return int(QDialog::Accepted);
    });
    f.Commands().mnuReadData->trigger();
    // The read command ran one modal dialog, the reading window's own.
    ASSERT_EQ(prompts.modalRuns().size(), 1u);
    EXPECT_EQ(prompts.modalRuns()[0].dialog, reading_->Dialog());
    TStringGrid& g = f.StringGrid1();
    ASSERT_EQ(g.RowCount(), 3);
    // Names keep the logger block number, so skipping the empty block leaves no tmp2.
    const char* names[] = {"tmp1", "tmp3", "tmp4"};
    const int samples[] = {5, 7, 2};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(g.Cells(0, row), names[row]);
        // A downloaded block has no file, so the path column holds its tmp name.
        EXPECT_EQ(g.Cells(2, row), names[row]);
        // Downloaded rows start unticked and changed, so their voltage series stays hidden.
        EXPECT_EQ(g.Cells(1, row), "0");
        const TDataBlock& b = *f.Grid().Block(row);
        EXPECT_TRUE(b.Modified);
        EXPECT_EQ(b.SampleCount(), samples[row]);
        EXPECT_FALSE(Active(f, b, SlotVoltage));
    }
    // The first new row becomes the actual block.
    EXPECT_EQ(f.Grid().Blocks().ActualRow(), 0);
    // After conversion the reading window's block list is emptied.
    EXPECT_EQ(reading_->memory.BlockCount(), 0);  // the list is released
    EXPECT_TRUE(prompts.messages().empty());

    // Saving a downloaded block always asks for a name.
    const QString saved = QDir(root).filePath("first.orl");
    prompts.answerFile(saved);
    // Save on a block with no file opens Save As titled with the tmp name, then renames the row
    // and clears the changed flag.
    f.Commands().mnuSave->trigger();
    ASSERT_EQ(prompts.dialogs().size(), 1u);
    EXPECT_EQ(prompts.dialogs()[0].request.title, "Save tmp1 As");
    EXPECT_EQ(g.Cells(0, 0), "first");
    EXPECT_FALSE(f.Grid().Block(0)->Modified);
    TDataBlock back;
    // Reading the saved file back gives the five samples of the first block.
    EXPECT_EQ(ReadDataFile(saved, back).Count, 5);

    // Closing one asks first; No discards it without a dialog.
    prompts.answer(Button::No);
    // Row 1 is now tmp3; No closes it and discards its data without opening a dialog, so the
    // dialog count stays 1.
    f.Grid().CloseGridRow(1);
    EXPECT_EQ(prompts.texts(), QStringList{"Do you want to save changes of tmp3?"});
    EXPECT_EQ(prompts.dialogs().size(), 1u);
    ASSERT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cells(0, 1), "tmp4");
}

// A block that cannot be converted (here: a header without channels, with bytes
// after it) is reported by its number; the blocks after it still open.
TEST_F(WorkspaceTest, ReadDataReportsABlockThatCannotBeConvertedAndOpensTheOthers) {
    TFormMain& f = Show();
    const TBlockSpec first[] = {{.Samples = 5}};
    // A header with no channel bits and no samples; the four bytes added after it give the block
    // content.
    const TBlockSpec faulty[] = {{.ChannelMask = 0, .Samples = 0}};
    const TBlockSpec last[] = {{.Samples = 7}};
    std::vector<std::uint8_t> image = BuildMemoryBody(first);
    for (std::uint8_t b : BuildMemoryBody(faulty))
        image.push_back(b);
    for (std::uint8_t b : {0x01, 0x02, 0x03, 0x04})
        image.push_back(b);
    for (std::uint8_t b : BuildMemoryBody(last))
        image.push_back(b);
    // TerminateMemory ends the image so that the split finds exactly three blocks.
    image = TerminateMemory(image);
    prompts.answerDialog([this, &image](QDialog&) {
        reading_->memory.SetMemory(image);
        EXPECT_EQ(reading_->memory.SplitBlocks(), 3);
        return int(QDialog::Accepted);
    });
    f.Commands().mnuReadData->trigger();
    // The faulty block is reported once, by its number counted from 1.
    EXPECT_EQ(prompts.texts(), QStringList{"Error in loading data from block!\r"
                                           "Block 2: The block records no channel."});
    TStringGrid& g = f.StringGrid1();
    ASSERT_EQ(f.Grid().RowCount(), 2);
    EXPECT_EQ(g.Cells(0, 0), "tmp1");
    // The blocks after the faulty one still open and keep their own numbers, so tmp2 is missing.
    EXPECT_EQ(g.Cells(0, 1), "tmp3");
    EXPECT_EQ(f.Grid().Block(0)->SampleCount(), 5);
    EXPECT_EQ(f.Grid().Block(1)->SampleCount(), 7);
    // The block list is emptied even though one block failed.
    EXPECT_EQ(reading_->memory.BlockCount(), 0);
}

TEST_F(WorkspaceTest, CheckBoxTogglesOnlyInsideItsDeadZone) {
    TFormMain& f = Show();
    f.openFiles({WriteFile("a.orl", MakeBlock(3))});
    TStringGrid& g = f.StringGrid1();
    // The show tick of row 0; at least 10 pixels wide so every offset in the cases lies inside the
    // cell.
    const QRect cell = g.CellRect(0, TStringGrid::ColShow);
    ASSERT_GE(cell.width(), 10);
    const struct {
        QPoint at;
        bool toggles;
    } cases[] = {
        {cell.center(), true},
        {QPoint(cell.left() + 3, cell.center().y()), true},
        {QPoint(cell.left() + 2, cell.center().y()), false},
        {QPoint(cell.left(), cell.center().y()), false},
        {QPoint(cell.right() - 2, cell.center().y()), false},
        {QPoint(cell.center().x(), cell.top() + 1), false},
        {QPoint(cell.center().x(), cell.bottom() - 2), false},
        {QPoint(cell.center().x(), cell.bottom() - 3), true},
    };
    for (const auto& c : cases) {
        // x and y are packed into one number so a failing case can be identified.
        SCOPED_TRACE(c.at.x() * 1000 + c.at.y());
        // Each case compares the tick before and after a single release, so it does not depend on
        // the tick state left by earlier cases.
        const QString before = g.Cells(1, 0);
        SendMouse(g, QEvent::MouseButtonRelease, c.at);
        EXPECT_EQ(g.Cells(1, 0) != before, c.toggles);
    }
    // Unticked, the block's series hide; ticked they follow the channel buttons.
    g.SetCells(1, 0, "1");
    SendMouse(g, QEvent::MouseButtonRelease, cell.center());
    EXPECT_EQ(g.Cells(1, 0), "0");
    const TDataBlock& b = *f.Grid().Block(0);
    // An unticked block hides all its series.
    EXPECT_FALSE(Active(f, b, SlotVoltage));
    SendMouse(g, QEvent::MouseButtonRelease, cell.center());
    // Ticked again, voltage shows because its button is down, while RPM stays hidden because its
    // button is up.
    EXPECT_TRUE(Active(f, b, SlotVoltage));
    EXPECT_FALSE(Active(f, b, SlotRpm));  // its button is up

    // A value other than 0 or 1 ignores clicks.
    g.SetCells(1, 0, "x");
    SendMouse(g, QEvent::MouseButtonRelease, cell.center());
    EXPECT_EQ(g.Cells(1, 0), "x");
}

TEST_F(WorkspaceTest, CellsAreDrawnWithTheGridColours) {
    TFormMain& f = Show();
    const QString path = WriteFile("a.orl", MakeBlock(3));
    f.openFiles({path, path});
    TStringGrid& g = f.StringGrid1();
    // A value that is not a tick is drawn as an inactive box, whose corner pixel is black.
    g.SetCells(1, 1, "x");  // drawn as an inactive box
    const QImage image = g.viewport()->grab().toImage();
    const QRect selected = g.CellRect(0, 0);
    const QRect plain = g.CellRect(1, 0);
    const QRect box = g.CellRect(1, 1);
    const auto at = [&](int x, int y) { return image.pixelColor(x, y).rgb(); };
    // Colours are sampled 3 pixels inside the right edge, clear of the grid line; row 0 is
    // selected and row 1 is plain white.
    EXPECT_EQ(at(selected.right() - 3, selected.center().y()), QColor(134, 208, 249).rgb());
    EXPECT_EQ(at(plain.right() - 3, plain.center().y()), QColor(Qt::white).rgb());
    EXPECT_EQ(at(box.left() + 1, box.top() + 1), QColor(Qt::black).rgb());
    // The rightmost pixel of a plain cell is the grey grid line.
    EXPECT_EQ(at(plain.right(), plain.center().y()), QColor(128, 128, 128).rgb());
    // The name is written inside its cell.
    bool ink = false;
    // Any pixel darker than lightness 128 inside the cell shows that the name text was drawn.
    for (int x = plain.left() + 2; x < plain.right() - 2; ++x)
        for (int y = plain.top() + 3; y < plain.bottom(); ++y)
            ink = ink || QColor(image.pixel(x, y)).lightness() < 128;
    EXPECT_TRUE(ink);
}

TEST_F(WorkspaceTest, ChannelButtonsShowAQuantityInTickedBlocksOnly) {
    TFormMain& f = Show();
    const QString path = WriteFile("a.orl", MakeBlock(3));
    f.openFiles({path, path});
    // Unticking through the block list is reflected in the grid's tick column.
    f.Grid().Blocks().SetShown(1, false);
    EXPECT_EQ(f.StringGrid1().Cells(1, 1), "0");  // the grid shows the list
    // The current button now shows current in the ticked block only.
    f.Commands().TBShowCurrent->trigger();
    EXPECT_TRUE(Active(f, *f.Grid().Block(0), SlotCurrent));
    EXPECT_FALSE(Active(f, *f.Grid().Block(1), SlotCurrent));
    // Voltage starts down, so triggering its button turns it off.
    f.Commands().TBShowVoltage->trigger();
    EXPECT_FALSE(Active(f, *f.Grid().Block(0), SlotVoltage));
}

TEST_F(WorkspaceTest, NotesMoveIntoTheBlockOnlyAfterAnEdit) {
    TFormMain& f = Show();
    TDataBlock first = MakeBlock(3);
    first.Notes = "{\\rtf1\\ansi first note\\par}";
    f.openFiles({WriteFile("a.orl", first), WriteFile("b.orl", MakeBlock(3))});
    TStringGrid& g = f.StringGrid1();
    QTextEdit* editor = f.Notes().RichEdit1();
    // The RTF notes are loaded into the editor as plain text.
    EXPECT_EQ(editor->toPlainText(), "first note");
    // Switching rows back and forth with no edit must not mark either block changed.
    for (int round = 0; round < 2; ++round) {
        g.setCurrentCell(1, 0);
        g.setCurrentCell(0, 0);
    }
    EXPECT_FALSE(f.Grid().Block(0)->Modified);
    EXPECT_FALSE(f.Grid().Block(1)->Modified);

    // Text inserted at the start of the document marks the editor as edited.
    QTextCursor(editor->document()).insertText("edited ");
    // Leaving row 0 hands the edited notes to block 0 and marks only that block changed.
    g.setCurrentCell(1, 0);
    EXPECT_TRUE(f.Grid().Block(0)->Modified);
    EXPECT_FALSE(f.Grid().Block(1)->Modified);
    EXPECT_NE(f.Grid().Block(0)->Notes.find("edited first note"), std::string::npos);
    // Returning loads the stored notes and clears the editor's own edited flag.
    g.setCurrentCell(0, 0);
    EXPECT_EQ(editor->toPlainText(), "edited first note");
    EXPECT_FALSE(f.Notes().IsModified());
}

TEST_F(WorkspaceTest, PendingNotesSurviveClosingAnotherRow) {
    TFormMain& f = Show();
    const QString path = WriteFile("a.orl", MakeBlock(3));
    f.openFiles({path, path, path});
    TStringGrid& g = f.StringGrid1();
    g.setCurrentCell(2, 0);
    // The notes are edited while row 2 is actual but are not yet handed to its block.
    f.Notes().RichEdit1()->textCursor().insertText("kept");
    TDataBlock* third = f.Grid().Block(2);
    // The popup acts on the tagged row, here row 0, not on the selected one.
    f.Grid().SetPopupTag(0);
    f.Grid().PopupDelete();
    // The third block moves up to row 1 and the selection follows it.
    EXPECT_EQ(f.Grid().Block(1), third);
    EXPECT_EQ(g.Row(), 1);
    // The pending notes went into the third block, marking it changed, and remain in the editor.
    EXPECT_TRUE(third->Modified);
    EXPECT_EQ(f.Notes().RichEdit1()->toPlainText(), "kept");
}

TEST_F(WorkspaceTest, GridInputClosesRowsAndShowsHints) {
    TFormMain& f = Show();
    const QString path = WriteFile("a.orl", MakeBlock(3));
    f.openFiles({path, path, path});
    TStringGrid& g = f.StringGrid1();
    const QPoint name = g.CellRect(1, 0).center();
    // Resting over a name cell hints its full path; over the tick cell the hint is fixed text.
    SendMouse(g, QEvent::MouseMove, name, Qt::NoButton);
    EXPECT_EQ(g.toolTip(), path);
    SendMouse(g, QEvent::MouseMove, g.CellRect(1, 1).center(), Qt::NoButton);
    EXPECT_EQ(g.toolTip(), "Show block in the graph");

    // Double click after the mouse was over the name column closes the current row.
    g.setCurrentCell(1, 0);
    // The move over the name column comes first; the double click follows it.
    SendMouse(g, QEvent::MouseMove, name, Qt::NoButton);
    SendMouse(g, QEvent::MouseButtonDblClick, name);
    EXPECT_EQ(g.RowCount(), 2);

    QKeyEvent del(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    g.setCurrentCell(0, 0);
    // A key release of Delete, not a press, closes the current row.
    QApplication::sendEvent(&g, &del);
    EXPECT_EQ(g.RowCount(), 1);
    // The closed blocks were unchanged, so nothing was asked.
    EXPECT_TRUE(prompts.messages().empty());
}

// The hints over the grid come back whenever the mouse rests on a cell, not only the
// first time it reaches it.
TEST_F(WorkspaceTest, GridHintsShowWheneverTheMouseRestsOnACell) {
    TFormMain& f = Show();
    const QString a = WriteFile("a.orl", MakeBlock(3));
    const QString b = WriteFile("b.orl", MakeBlock(3));
    f.openFiles({a, b});
    TStringGrid& g = f.StringGrid1();
    const struct {
        int row, col;
        QString hint;
    } cases[] = {{0, 0, a}, {1, 0, b}, {1, 1, "Show block in the graph"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        const QPoint pos = g.CellRect(c.row, c.col).center();
        // Resting there: the view's own hint request is answered with the hint.
        SendMouse(g, QEvent::MouseMove, pos, Qt::NoButton);
        // The view's own tooltip request; accepting it shows the cell's hint.
        QHelpEvent rest(QEvent::ToolTip, pos, g.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(g.viewport(), &rest);
        EXPECT_TRUE(rest.isAccepted());
        EXPECT_EQ(QToolTip::text(), c.hint);
        // Out of the grid and back onto the same cell: shown again at once.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(g.viewport(), &leave);
        QToolTip::showText(g.mapToGlobal(QPoint(0, 0)), QStringLiteral("another hint"), &g);
        // Moving back onto the same cell shows its hint again at once, without another tooltip
        // request.
        SendMouse(g, QEvent::MouseMove, pos, Qt::NoButton);
        EXPECT_EQ(QToolTip::text(), c.hint);
    }
    QToolTip::hideText();
}

TEST_F(WorkspaceTest, ActualBlockIsDrawnBold) {
    TFormMain& f = Show();
    const QString path = WriteFile("a.orl", MakeBlock(3));
    f.openFiles({path, path});
    const auto width = [&](int row, int slot) {
        // Every series in these slots is taken to be a TChartSeries; the static cast is not
        // checked.
        return static_cast<const TChartSeries&>(
                   *f.Grid().Chart().Series(*f.Grid().Block(row), slot))
            .Width();
    };
    // The actual block's series are 2 pixels wide in every slot from voltage to capacity, the
    // others 1.
    for (int slot = SlotVoltage; slot <= SlotCapacity; ++slot) {
        EXPECT_EQ(width(0, slot), 2);
        EXPECT_EQ(width(1, slot), 1);
    }
    // Selecting row 1 swaps the widths between the two blocks.
    f.StringGrid1().setCurrentCell(1, 0);
    for (int slot = SlotVoltage; slot <= SlotCapacity; ++slot) {
        EXPECT_EQ(width(0, slot), 1);
        EXPECT_EQ(width(1, slot), 2);
    }
}

TEST_F(WorkspaceTest, PopupMenuActsOnTheRowItWasOpenedFor) {
    TFormMain& f = Show();
    const QString path = WriteFile("a.orl", MakeBlock(3));
    const QString other = WriteFile("b.orl", MakeBlock(4));
    f.openFiles({path, other});
    QStringList entries;
    for (const QAction* a : f.Grid().PopupGrid()->actions())
        entries << a->text() + (a->isVisible() ? "" : " (hidden)");
    // "Close Data" exists in the popup menu but is hidden; the other five entries are visible.
    EXPECT_EQ(entries, (QStringList{"Close Data (hidden)", "Save", "Save As", "Export", "Delete",
                                    "Cancel"}));

    // Save writes the row's block with its pending notes and makes it actual.
    QFile::remove(other);
    f.Grid().SetPopupTag(1);
    // The notes are typed while row 0 is still actual.
    f.Notes().RichEdit1()->textCursor().insertText("note of a");
    prompts.answerFile(other);
    // Saving makes the tagged row actual; the switch hands the pending notes to block 0 first, so
    // block 0 becomes changed while the saved block 1 is not.
    f.Grid().PopupSave();
    EXPECT_EQ(f.Grid().Blocks().ActualRow(), 1);
    EXPECT_EQ(f.StringGrid1().Row(), 1);
    EXPECT_TRUE(f.Grid().Block(0)->Modified);  // the notes went into the first block
    EXPECT_FALSE(f.Grid().Block(1)->Modified);
    EXPECT_TRUE(QFileInfo::exists(other));
    // Any wait cursor set for the save has been removed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // An entry whose row no longer exists does nothing.
    f.Grid().SetPopupTag(5);
    f.Grid().PopupDelete();
    f.Grid().PopupSaveAs();
    f.Grid().PopupExport();
    EXPECT_EQ(f.Grid().RowCount(), 2);
    EXPECT_EQ(prompts.dialogs().size(), 1u);
}

TEST_F(WorkspaceTest, WheelOverTheWindowFocusesTheGrid) {
    TFormMain& f = Show();
    f.openFiles({WriteFile("a.orl", MakeBlock(3))});
    f.Notes().RichEdit1()->setFocus();
    ASSERT_EQ(f.focusWidget(), f.Notes().RichEdit1());
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The wheel is sent to the notes editor's viewport, yet focus moves to the grid.
    QApplication::sendEvent(f.Notes().RichEdit1()->viewport(), &wheel);
    EXPECT_EQ(f.focusWidget(), &f.StringGrid1());
}

TEST_F(WorkspaceTest, CloseQueryOffersEveryModifiedBlockFromTheLast) {
    TFormMain& f = Show();
    const QString a = WriteFile("a.orl", MakeBlock(3));
    const QString b = WriteFile("b.orl", MakeBlock(4));
    f.openFiles({a, b});
    f.Grid().Block(0)->Modified = true;
    f.Grid().Block(1)->Modified = true;
    // Two No answers, one for each changed block.
    prompts.answer(Button::No);
    prompts.answer(Button::No);
    // Questions go from the last row up, and with No on each the window closes and the block list
    // is emptied.
    EXPECT_TRUE(f.close());
    EXPECT_EQ(prompts.texts(), (QStringList{"Do you want to save changes of " + b + "?",
                                            "Do you want to save changes of " + a + "?"}));
    EXPECT_TRUE(f.Grid().Blocks().Empty());
}

TEST_F(WorkspaceTest, AFailedSaveKeepsTheRowAndTheWindowOpen) {
    TFormMain& f = Show();
    const QString a = WriteFile("a.orl", MakeBlock(3));
    f.openFiles({a});
    f.Grid().Block(0)->Modified = true;
    // The file is gone and its folder with it: the new name cannot be written.
    QDir(root).removeRecursively();
    prompts.answer(Button::Yes);
    prompts.answerFile(a);
    // Yes finds the file gone, the dialog returns the same path, the write fails, and the window
    // refuses to close.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(prompts.texts(),
              (QStringList{"Do you want to save changes of " + a + "?", "Error in writing file."}));
    ASSERT_EQ(f.Grid().RowCount(), 1);
    // The row stays open and the block stays changed after the failed save.
    EXPECT_TRUE(f.Grid().Block(0)->Modified);
    prompts.answer(Button::No);
    // No on the next question lets the window close.
    EXPECT_TRUE(f.close());
}

TEST_F(WorkspaceTest, EscapeAsksBeforeClosing) {
    TFormMain& f = Show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    prompts.answer(Button::No);
    // Escape pressed in the grid asks before exiting; No keeps the window open.
    QApplication::sendEvent(&f.StringGrid1(), &esc);
    EXPECT_EQ(prompts.texts(), QStringList{"Are you sure to exit application?"});
    EXPECT_TRUE(f.isVisible());
    prompts.answer(Button::Yes);
    // Escape in the notes editor asks the same question, and Yes closes the window.
    QApplication::sendEvent(f.Notes().RichEdit1(), &esc);
    EXPECT_FALSE(f.isVisible());
    // Exiting writes the settings file.
    EXPECT_TRUE(QFileInfo::exists(iniPath));
}

// Closing a block that is in no file yet asks first; Escape on the question and
// Cancel in the Save As dialog both leave the row open, only No throws the data away.
TEST_F(WorkspaceTest, ClosingADownloadAsksAndOnlyNoDiscardsIt) {
    TFormMain& f = Show();
    Download(f, prompts, *reading_, 2);
    TStringGrid& g = f.StringGrid1();
    ASSERT_EQ(g.RowCount(), 2);
    const QString saved = QDir(root).filePath("kept.orl");
    const struct {
        const char* what;
        // An empty list queues no button, so the question gets no queued answer.
        std::vector<Button> answers;  // none: the question is closed with Escape
        std::optional<QString> file;  // the Save As dialog's answer, when it opens
        bool saveAsOpens;
        QStringList rowsAfter;
    } cases[] = {
        {"escape on the question", {}, std::nullopt, false, {"tmp1", "tmp2"}},
        {"cancel in the Save As dialog", {Button::Yes}, std::nullopt, true, {"tmp1", "tmp2"}},
        {"yes and a name", {Button::Yes}, saved, true, {"tmp2"}},
        {"no", {Button::No}, std::nullopt, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        for (Button b : c.answers)
            prompts.answer(b);
        if (c.saveAsOpens)
            prompts.answerFile(c.file);
        // The question names the block of the current row, read before it closes.
        const QString name = g.Cells(0, g.Row());
        f.Commands().mnuClose->trigger();
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].text, "Do you want to save changes of " + name + "?");
        // The close question offers Cancel as well as Yes and No.
        EXPECT_TRUE(prompts.messages()[0].buttons.has(Button::Cancel));
        EXPECT_EQ(prompts.dialogs().size(), c.saveAsOpens ? 1u : 0u);
        // Every queued answer was used, so no answer leaks into the next case.
        EXPECT_TRUE(prompts.allAnswersUsed());
        QStringList rows;
        // The loop checks GridVisible because an emptied grid still keeps one empty row.
        for (int row = 0; f.Grid().GridVisible() && row < g.RowCount(); ++row) {
            rows << g.Cells(0, row);
            // Every row still open keeps its unsaved block changed.
            EXPECT_TRUE(f.Grid().Block(row)->Modified);
        }
        EXPECT_EQ(rows, c.rowsAfter);
    }
    TDataBlock back;
    // The "yes and a name" case wrote tmp1's five samples to kept.orl.
    EXPECT_EQ(ReadDataFile(saved, back).Count, 5);
}

// Leaving asks about every changed block, the last row first; Cancel (or Escape) on any
// question, or in the Save As dialog, stops the exit with every block still open.
TEST_F(WorkspaceTest, CancelOnASaveQuestionStopsTheExit) {
    TFormMain& f = Show();
    const QString a = WriteFile("a.orl", MakeBlock(3));
    const std::string before = ReadBytes(a);
    f.openFiles({a});
    f.Grid().Block(0)->Modified = true;
    // Row 1 is a downloaded block, so exiting asks about tmp1 first, then about a.
    Download(f, prompts, *reading_, 1);
    ASSERT_EQ(f.Grid().RowCount(), 2);
    const QString tmpQuestion = "Do you want to save changes of tmp1?";
    const QString aQuestion = "Do you want to save changes of " + a + "?";

    // Escape, then Yes to leaving, then Escape on the first question.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Yes answers the exit question; no answer is queued for the save question that follows, and
    // the exit stops there.
    prompts.answer(Button::Yes);
    QApplication::sendEvent(&f.StringGrid1(), &esc);
    EXPECT_EQ(prompts.texts(), (QStringList{"Are you sure to exit application?", tmpQuestion}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Grid().RowCount(), 2);

    // Cancel on the second block's question: the first, already answered, stays too.
    prompts.clear();
    // No on tmp1, then Cancel on a: both rows remain, including tmp1 that was already answered.
    prompts.answer(Button::No);
    prompts.answer(Button::Cancel);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(prompts.texts(), (QStringList{tmpQuestion, aQuestion}));
    EXPECT_EQ(f.Grid().RowCount(), 2);

    // Yes, then Cancel in the Save As dialog.
    prompts.clear();
    // Yes on tmp1 opens Save As, which is cancelled, so a is never asked about and both blocks
    // stay changed.
    prompts.answer(Button::Yes);
    prompts.answerFile(std::nullopt);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(prompts.texts(), QStringList{tmpQuestion});
    EXPECT_EQ(f.Grid().RowCount(), 2);
    EXPECT_TRUE(f.Grid().Block(0)->Modified);
    EXPECT_TRUE(f.Grid().Block(1)->Modified);

    prompts.clear();
    // No on both questions lets the window close without writing a's file.
    prompts.answer(Button::No);
    prompts.answer(Button::No);
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(f.Grid().Blocks().Empty());
    EXPECT_EQ(ReadBytes(a), before);
}

// A double click on a row name closes the row; a changed block asks first.
TEST_F(WorkspaceTest, DoubleClickOnAChangedRowAsksBeforeClosingIt) {
    TFormMain& f = Show();
    const QString a = WriteFile("a.orl", MakeBlock(3));
    f.openFiles({a, a});
    f.Grid().Block(0)->Modified = true;
    Download(f, prompts, *reading_, 1);
    TStringGrid& g = f.StringGrid1();
    ASSERT_EQ(g.RowCount(), 3);
    // The full sequence of a real double click: press, release, double click, release, after a
    // move over the name cell.
    const auto doubleClick = [&](int row) {
        const QPoint name = g.CellRect(row, 0).center();
        SendMouse(g, QEvent::MouseMove, name, Qt::NoButton);
        SendMouse(g, QEvent::MouseButtonPress, name);
        SendMouse(g, QEvent::MouseButtonRelease, name);
        SendMouse(g, QEvent::MouseButtonDblClick, name);
        SendMouse(g, QEvent::MouseButtonRelease, name);
    };
    const struct {
        int row;
        QString question;  // empty: none
        QStringList rowsAfter;
    } cases[] = {
        {0, "Do you want to save changes of " + a + "?", {"a", "a", "tmp1"}},
        {2, "Do you want to save changes of tmp1?", {"a", "a", "tmp1"}},
        {1, "", {"a", "tmp1"}},  // unchanged: closes at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        prompts.clear();
        // No button is queued, so each question is left unanswered and the changed row stays.
        doubleClick(c.row);  // the questions are left with Escape
        // A changed block is asked about; the unchanged row 1 closes without a question.
        EXPECT_EQ(prompts.texts(), c.question.isEmpty() ? QStringList{} : QStringList{c.question});
        EXPECT_TRUE(prompts.dialogs().empty());
        QStringList rows;
        for (int row = 0; row < g.RowCount(); ++row)
            rows << g.Cells(0, row);
        EXPECT_EQ(rows, c.rowsAfter);
    }
    // The changed first block survived its double click.
    EXPECT_TRUE(f.Grid().Block(0)->Modified);
}

}  // namespace
}  // namespace orlo::test
