// The batch save of a download: names, skipped empty blocks, the overwrite
// question with each of its answers, and write failures.
#include "orlo/device/BatchSave.h"
#include "orlo/device/MemoryDownload.h"
#include "orlo/device/MemoryImageBuilder.h"
#include "platform/testing/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace orlo;
using platform::Button;
using platform::ScriptedPrompts;

// Three blocks: 3 samples with revolutions, none, 2 samples.
TOrloMemory threeBlocks() {
    // Encoding with BuildMemoryReply and decoding with DecodeMemoryReply fills the memory the way
    // a real reply would.
    const TBlockSpec specs[] = {{5, 0xE000, 2048, 100, 100, 0, 0, 3},
                                {5, 0xC000, 2048, 100, 100, 0, 0, 0},
                                {5, 0x8000, 2048, 100, 100, 0, 0, 2}};
    TOrloMemory mem;
    const TDecodeResult r = DecodeMemoryReply(BuildMemoryReply(specs), mem);
    // These are EXPECT rather than ASSERT checks, because the gtest ASSERT macros can only be used
    // in functions that return void.
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Blocks, 3);
    return mem;
}

QStringList orlFiles(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*.orl")}, QDir::Files, QDir::Name);
}

// Writes "old" so a test can tell a replaced file from a kept one by its contents.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
}

QByteArray contents(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, which also counts as different from "old".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "Blok" is numbered from 000. "Blok007.orl" carries a number and an extension, so counting
// continues at 007 and then 008. "Blok007" has no extension, so it is treated as a plain base name
// and becomes Blok007000 and Blok007001.
TEST(DeviceBatchSaveTest, NamesSkipEmptyBlocksAndKeepRevolutionsAsConverted) {
    struct Case {
        const char* fileName;
        QStringList expected;
    };
    const Case cases[] = {
        {"Blok", {"Blok000.orl", "Blok001.orl"}},
        {"Blok007.orl", {"Blok007.orl", "Blok008.orl"}},
        {"Blok007", {"Blok007000.orl", "Blok007001.orl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        QTemporaryDir dir;
        const TOrloMemory mem = threeBlocks();
        // The third member, SaveEdit, is left empty because no dialog is expected here.
        TBatchSaveSettings s{dir.path(), QString::fromLatin1(c.fileName), {}};
        ScriptedPrompts prompts;
        // The date text passed here is stored in each file and comes back as DateText.
        const TBatchSaveResult r = SaveAllBlocks(mem, s, prompts, "7.3.2026 12:00:00");
        // The block with no samples is skipped, so three blocks give two files.
        EXPECT_EQ(r.Count, 2);
        EXPECT_EQ(r.Text, QStringLiteral("2 files succesfully written."));
        EXPECT_EQ(orlFiles(dir.path()), c.expected);
        // The only message is the closing box, which has an Information icon and a single Yes
        // button.
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].text, r.Text);
        EXPECT_EQ(prompts.messages()[0].icon, platform::Icon::Information);
        EXPECT_EQ(prompts.messages()[0].buttons, platform::Buttons(Button::Yes));

        // Read back, the first file equals the block as the main window converts it.
        TDataBlock saved, converted;
        const TReadResult rr = ReadDataFile(dir.filePath(c.expected[0]), saved);
        ASSERT_EQ(rr.Outcome, TReadOutcome::Ok) << rr.Message.toStdString();
        // Converting block 0 directly gives the reference record, and the return value is its
        // sample count of 3.
        ASSERT_EQ(mem.BlockToRecord(0, converted, "x", nullptr), 3);
        EXPECT_EQ(saved.DateText, "7.3.2026 12:00:00");
        ASSERT_EQ(saved.Rpm.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(saved.Rpm[k], converted.Rpm[k], 0.005);
            EXPECT_NEAR(saved.Voltage[k], converted.Voltage[k], 0.005);
        }
        EXPECT_GT(saved.Rpm[0], 1000.0);  // times 60, not the raw count
    }
}

// Each case lists the answers given in order, the files that already exist, the expected count of
// saved files, the number of overwrite questions, and whether Blok000 ends up with new contents.
TEST(DeviceBatchSaveTest, OverwriteQuestionAnswers) {
    struct Case {
        const char* name;
        std::vector<Button> answers;
        QStringList existing;
        int count;
        int questions;
        bool firstReplaced;
    };
    // Yes to all answers once and then replaces every later file without asking. Cancel at the
    // first question saves nothing and leaves Blok000 as "old".
    const Case cases[] = {
        {"Yes replaces the file", {Button::Yes}, {"Blok000.orl"}, 2, 1, true},
        {"Yes to all stops asking", {Button::YesToAll}, {"Blok000.orl", "Blok001.orl"}, 2, 1, true},
        {"Yes asks again for the next",
         {Button::Yes, Button::Yes},
         {"Blok000.orl", "Blok001.orl"},
         2,
         2,
         true},
        {"Cancel ends the save", {Button::Cancel}, {"Blok000.orl"}, 0, 1, false},
        {"Cancel at the second file keeps the first",
         {Button::Yes, Button::Cancel},
         {"Blok000.orl", "Blok001.orl"},
         1,
         2,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const QString& e : c.existing)
            touch(dir.filePath(e));
        const TOrloMemory mem = threeBlocks();
        TBatchSaveSettings s{dir.path(), QStringLiteral("Blok"), {}};
        ScriptedPrompts prompts;
        for (Button b : c.answers)
            prompts.answer(b);
        const TBatchSaveResult r = SaveAllBlocks(mem, s, prompts, "d");
        EXPECT_EQ(r.Count, c.count);
        int questions = 0;
        // An overwrite question is recognised by its Yes to all button. The closing box has only
        // Yes, so it is not counted.
        for (const auto& m : prompts.messages())
            if (m.buttons.has(Button::YesToAll)) {
                ++questions;
                EXPECT_TRUE(m.text.startsWith(QStringLiteral("Filename ") + dir.path()));
                EXPECT_TRUE(m.text.endsWith(QStringLiteral(".orl already exists. Rewrite?")));
            }
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(contents(dir.filePath(QStringLiteral("Blok000.orl"))) != "old", c.firstReplaced);
        // Fails if a scripted answer was never taken, which means fewer questions were asked than
        // the case planned.
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
}

// Answering No opens the save dialog, starting from SaveEdit. The name chosen there becomes the
// new base, so the two blocks become Flight005 and Flight006, and the existing Blok000 is kept.
TEST(DeviceBatchSaveTest, NoOpensTheSaveDialogAndGoesOnWithTheNewName) {
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("Blok000.orl")));
    const TOrloMemory mem = threeBlocks();
    TBatchSaveSettings s{dir.path(), QStringLiteral("Blok"), dir.filePath(QStringLiteral("Blok"))};
    ScriptedPrompts prompts;
    // Answers are used in order: No answers the question, and the queued file answers the dialog
    // it opens.
    prompts.answer(Button::No);
    prompts.answerFile(dir.filePath(QStringLiteral("Flight005.orl")));
    const TBatchSaveResult r = SaveAllBlocks(mem, s, prompts, "d");
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(orlFiles(dir.path()), (QStringList{"Blok000.orl", "Flight005.orl", "Flight006.orl"}));
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("Blok000.orl"))), "old");
    ASSERT_EQ(prompts.dialogs().size(), 1u);
    const auto& req = prompts.dialogs()[0].request;
    EXPECT_EQ(req.fileName, dir.filePath(QStringLiteral("Blok")));
    EXPECT_EQ(req.defaultSuffix, QStringLiteral("orl"));
    EXPECT_EQ(req.filter, QStringLiteral("*.orl (ORLO Data File) (*.orl);;*.* (All Files) (*)"));
    EXPECT_TRUE(req.hideFilterPatterns);  // shown as "*.orl (ORLO Data File)", "*.* (All Files)"
    // The settings are passed by non-const reference and updated in place, so the chosen name,
    // folder and file name carry over to the next save.
    EXPECT_EQ(s.SaveEdit, dir.filePath(QStringLiteral("Flight005.orl")));
    EXPECT_EQ(s.DefaultFolder, dir.path());
    EXPECT_EQ(s.DefaultFileName, QStringLiteral("Flight005.orl"));
}

// A cancelled dialog brings back the same question for Blok000. The queued Cancel then ends the
// whole save, which sets Cancelled, writes no file and opens only one dialog.
TEST(DeviceBatchSaveTest, NoWithTheDialogCancelledAsksAgainForTheSameFile) {
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("Blok000.orl")));
    const TOrloMemory mem = threeBlocks();
    TBatchSaveSettings s{dir.path(), QStringLiteral("Blok"), dir.filePath(QStringLiteral("Blok"))};
    ScriptedPrompts prompts;
    prompts.answer(Button::No);
    prompts.answerFile(std::nullopt);
    prompts.answer(Button::Cancel);
    const TBatchSaveResult r = SaveAllBlocks(mem, s, prompts, "d");
    EXPECT_EQ(r.Count, 0);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(prompts.dialogs().size(), 1u);
    EXPECT_EQ(orlFiles(dir.path()), QStringList{"Blok000.orl"});
}

TEST(DeviceBatchSaveTest, AFileThatCannotBeWrittenIsReportedAndTheSaveGoesOn) {
    QTemporaryDir dir;
    // A folder named Blok000.orl makes that name exist, so the overwrite question is asked, but
    // the file cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Blok000.orl")));  // in the way
    const TOrloMemory mem = threeBlocks();
    TBatchSaveSettings s{dir.path(), QStringLiteral("Blok"), {}};
    ScriptedPrompts prompts;
    prompts.answer(Button::Yes);  // replace what is there
    const TBatchSaveResult r = SaveAllBlocks(mem, s, prompts, "d");
    // The failed file still used the number 000, so the next block is written as Blok001.
    EXPECT_EQ(r.Count, 1);
    EXPECT_EQ(r.Failed, QStringList{dir.filePath(QStringLiteral("Blok000.orl"))});
    EXPECT_EQ(orlFiles(dir.path()), QStringList{"Blok001.orl"});
    const QStringList texts = prompts.texts();
    ASSERT_EQ(texts.size(), 3);  // question, write error, closing box
    // The write error starts with its own line separated by \r\n.
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Error in writing file.\r\n")));
    EXPECT_EQ(prompts.messages()[1].icon, platform::Icon::Error);
    EXPECT_EQ(texts[2], QStringLiteral("1 file succesfully written."));
}

// A block with no channels is reported with its 1-based position and listed in Faulty, and the
// save goes on with the remaining blocks.
TEST(DeviceBatchSaveTest, ABlockThatCannotBeConvertedIsReportedAndTheSaveGoesOn) {
    const TBlockSpec specs[] = {{5, 0xC000, 2048, 100, 100, 0, 0, 3},
                                {5, 0x0000, 2048, 100, 100, 0, 0, 0},  // no channels
                                {5, 0x8000, 2048, 100, 100, 0, 0, 2}};
    TOrloMemory mem;
    ASSERT_TRUE(DecodeMemoryReply(BuildMemoryReply(specs), mem).Ok);
    ASSERT_EQ(mem.BlockCount(), 3);
    QTemporaryDir dir;
    TBatchSaveSettings s{dir.path(), QStringLiteral("Blok"), {}};
    ScriptedPrompts prompts;
    const TBatchSaveResult r = SaveAllBlocks(mem, s, prompts, "d");
    const QString report =
        QStringLiteral("Error in loading data from block!\rBlock 2: The block records no channel.");
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(r.Faulty, QStringList{report});
    // The faulty block takes no number, as an empty one.
    EXPECT_EQ(orlFiles(dir.path()), (QStringList{"Blok000.orl", "Blok001.orl"}));
    EXPECT_EQ(prompts.texts(),
              (QStringList{report, QStringLiteral("2 files succesfully written.")}));
    EXPECT_EQ(prompts.messages()[0].icon, platform::Icon::Error);
    TDataBlock back;
    // Blok001 holds the third block, with 2 samples and mask 0x8000.
    EXPECT_EQ(ReadDataFile(dir.filePath(QStringLiteral("Blok001.orl")), back).Count, 2);
    EXPECT_EQ(back.ChannelMask, 0x8000);
}

// An empty memory returns "0 files saved." without any message and without looking at the folder,
// so even /nonexistent is accepted.
TEST(DeviceBatchSaveTest, NothingToSaveOrNoFolder) {
    ScriptedPrompts prompts;
    TOrloMemory none;
    TBatchSaveSettings s{QStringLiteral("/nonexistent"), QStringLiteral("Blok"), {}};
    EXPECT_EQ(SaveAllBlocks(none, s, prompts, "d").Text, QStringLiteral("0 files saved."));
    EXPECT_TRUE(prompts.messages().empty());

    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("plain")));
    const TOrloMemory mem = threeBlocks();
    // A folder path under a plain file cannot be created. The result is a single error message and
    // no closing box.
    TBatchSaveSettings bad{dir.filePath(QStringLiteral("plain/sub")), QStringLiteral("Blok"), {}};
    const TBatchSaveResult r = SaveAllBlocks(mem, bad, prompts, "d");
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.Text, QStringLiteral("0 files saved."));
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("Cannot create directory")));
}

}  // namespace
