// orlo-cli download run as a program against the logger simulator.
#include "OrloSimProcess.h"
#include "platform/testing/SkipOrFail.h"

#include "orlo/data/TDataBlock.h"
#include "platform/testing/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using orlo::testing::OrloSimProcess;

using CliResult = platform::testing::ProgramRun;

// Runs the built command-line program, whose path is the ORLO_CLI_PATH string literal, and returns
// its exit code together with its captured standard output and error streams.
CliResult runCli(const QStringList& args) {
    return platform::testing::runProgram(QStringLiteral(ORLO_CLI_PATH), args);
}

// Lists only regular files matching *.orl and sorts them by name, so each comparison against a
// fixed list does not depend on directory order.
QStringList orlFiles(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*.orl")}, QDir::Files, QDir::Name);
}

// The simulator sends three blocks with 300, 0 and 40 samples, repeats its greeting twice and adds
// 4 garbage bytes. The empty middle block is skipped without taking a number, so the two saved
// files are Run000 and Run001.
TEST(CliDownload, DownloadsChecksAndSavesTheBlocks) {
    // The simulator needs pseudo-terminals. Where they are missing, the macro decides whether the
    // test is skipped or failed.
    if (!OrloSimProcess::available())
        SKIP_OR_FAIL_IN_CI("orlo-sim needs pseudo-terminals");
    OrloSimProcess sim({"--blocks", "3", "--samples", "300,0,40", "--mask", "0xC000,0xC000,0xE000",
                        "--hello-repeat", "2", "--garbage", "4"});
    // An empty path means the simulator gave no device to connect to, so the test stops before the
    // program is run against nothing.
    ASSERT_FALSE(sim.path().isEmpty());
    QTemporaryDir dir;
    const CliResult r = runCli({QStringLiteral("download"), QStringLiteral("--port"), sim.path(),
                                QStringLiteral("--out"), dir.path(), QStringLiteral("--name"),
                                QStringLiteral("Run")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(orlFiles(dir.path()), (QStringList{"Run000.orl", "Run001.orl"}));
    // The path is converted to local 8-bit bytes because it is compared with the raw error output.
    EXPECT_TRUE(r.err.contains("Waiting for ORLO at " + sim.path().toLocal8Bit()));
    EXPECT_TRUE(r.err.contains("Number of bytes read: "));
    // All three blocks count as read, even though only two of them are saved.
    EXPECT_TRUE(r.err.contains("Data reading finished (3 blocks read.)"));
    orlo::TDataBlock b;
    // The same block object is reused, so after this second read it holds the third block, and the
    // 0xE000 mask below belongs to Run001.
    EXPECT_EQ(orlo::ReadDataFile(dir.filePath(QStringLiteral("Run000.orl")), b).Count, 300);
    EXPECT_EQ(orlo::ReadDataFile(dir.filePath(QStringLiteral("Run001.orl")), b).Count, 40);
    EXPECT_EQ(b.ChannelMask, 0xE000);

    // A second download does not replace the files unless asked to.
    const CliResult again = runCli({QStringLiteral("download"), QStringLiteral("--port"),
                                    sim.path(), QStringLiteral("--out"), dir.path(),
                                    QStringLiteral("--name"), QStringLiteral("Run")});
    // Without --overwrite, a second run into the same folder stops with status 1 as soon as it
    // meets an existing file.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("already exists")) << again.err.toStdString();
    const CliResult forced =
        runCli({QStringLiteral("download"), QStringLiteral("--port"), sim.path(),
                QStringLiteral("--out"), dir.path(), QStringLiteral("--name"),
                QStringLiteral("Run"), QStringLiteral("--overwrite")});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
}

// A block that cannot be converted (a header without channels) costs only itself.
TEST(CliDownload, ABlockThatCannotBeConvertedIsReportedAndTheOthersSaved) {
    if (!OrloSimProcess::available())
        SKIP_OR_FAIL_IN_CI("orlo-sim needs pseudo-terminals");
    // The second block has 5 samples but a 0x0000 mask, so it records no channel and cannot be
    // converted.
    OrloSimProcess sim({"--blocks", "3", "--samples", "30,5,40", "--mask", "0xC000,0x0000,0xE000"});
    ASSERT_FALSE(sim.path().isEmpty());
    QTemporaryDir dir;
    const CliResult r = runCli({QStringLiteral("download"), QStringLiteral("--port"), sim.path(),
                                QStringLiteral("--out"), dir.path()});
    // The status is 1 even though both convertible blocks are saved.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(
        "Error in loading data from block! Block 2: The block records no channel.\n"))
        << r.err.toStdString();
    // Standard output lists the faulty blocks by their 1-based position, so the second block
    // appears as 2.
    EXPECT_TRUE(r.out.contains("\"Faulty\":[2]")) << r.out.toStdString();
    // Without --name the files are called Blok. The faulty block takes no number, so blocks 1 and
    // 3 become Blok000 and Blok001.
    ASSERT_EQ(orlFiles(dir.path()), (QStringList{"Blok000.orl", "Blok001.orl"}));
    orlo::TDataBlock b;
    EXPECT_EQ(orlo::ReadDataFile(dir.filePath(QStringLiteral("Blok000.orl")), b).Count, 30);
    EXPECT_EQ(orlo::ReadDataFile(dir.filePath(QStringLiteral("Blok001.orl")), b).Count, 40);
    EXPECT_EQ(b.ChannelMask, 0xE000);
}

TEST(CliDownload, FailuresEndWithStatusOneAndNoFiles) {
    struct Case {
        const char* name;
        QStringList simArgs;
        QStringList extraArgs;
        const char* message;
    };
    // The hang-up case stops the line after 800 bytes of a 500-sample download. The last two cases
    // pass --wait 1, so the program gives up after one second. That is why the last expected
    // message names "1 s".
    const Case cases[] = {
        {"bad checksum", {"--bad-checksum"}, {}, "Communication error, bad CRC. Buf="},
        {"hang-up in mid-download",
         {"--samples", "500", "--hangup-after", "800"},
         {},
         "The serial line was lost"},
        {"a logger that never answers",
         {"--hello-repeat", "0"},
         {"--wait", "1"},
         "No answer from the logger"},
        {"a logger that greets but never sends its memory",
         {"--ignore", "D"},
         {"--wait", "1"},
         "answered but sent no memory within 1 s."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!OrloSimProcess::available())
            SKIP_OR_FAIL_IN_CI("orlo-sim needs pseudo-terminals");
        OrloSimProcess sim(c.simArgs);
        ASSERT_FALSE(sim.path().isEmpty());
        QTemporaryDir dir;
        QStringList args{QStringLiteral("download"), QStringLiteral("--port"), sim.path(),
                         QStringLiteral("--out"), dir.path()};
        // The extra arguments go after the common ones.
        args << c.extraArgs;
        const CliResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // A failed download must not leave any partial .orl file behind.
        EXPECT_TRUE(orlFiles(dir.path()).isEmpty());
    }
}

// No simulator is needed here, so there is no pseudo-terminal check.
TEST(CliDownload, MissingPortGivesTheOpenFailure) {
    QTemporaryDir dir;
    const CliResult r =
        runCli({QStringLiteral("download"), QStringLiteral("--port"),
                QStringLiteral("/dev/orlo-missing"), QStringLiteral("--out"), dir.path()});
    EXPECT_EQ(r.exitCode, 1);
#ifdef Q_OS_WIN
    EXPECT_TRUE(r.err.contains("CreateFile failed with error "));
    EXPECT_TRUE(r.err.contains(",/dev/orlo-missing.")) << r.err.toStdString();
#else
    // The expected text is built from strerror(ENOENT), so it matches whatever wording the C
    // library uses for a missing file.
    EXPECT_TRUE(
        r.err.contains("Cannot open /dev/orlo-missing: " + QByteArray(std::strerror(ENOENT)) + "."))
        << r.err.toStdString();
#endif
}

}  // namespace
