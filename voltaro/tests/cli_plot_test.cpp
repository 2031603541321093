// voltaro-cli plot --json and its pictures, run as a separate process on projects
// this test saves with the program's own document.
#include "graph_TestProject.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/FileBytes.h"
#include "voltaro/model/CDataBlock.h"
#include "voltaro/model/CDataModule.h"
#include "voltaro/model/CMainDoc.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace voltaro;

// Outcome of one voltaro-cli run: its exit code, the parsed JSON object (empty unless the run
// succeeded and printed something) and the stderr text.
struct PlotRun {
    int exitCode = -1;
    QJsonObject json;
    std::string err;
};

// Runs the plot subcommand with args. On success, stdout is parsed as one JSON object. A parse
// error is a test failure that shows the raw output.
PlotRun plot(const QStringList& args) {
    const platform::testing::ProgramRun r = platform::testing::runProgram(
        QStringLiteral(VOLTARO_CLI_PATH), QStringList{QStringLiteral("plot")} + args);
    PlotRun out{r.exitCode, {}, r.err.toStdString()};
    // Only --json prints; a picture alone leaves stdout empty.
    if (r.exitCode == 0 && !r.out.isEmpty()) {
        QJsonParseError error;
        out.json = QJsonDocument::fromJson(r.out, &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    }
    return out;
}

// Sorted, so that the expected key lists can be written in alphabetical order.
QStringList keys(const QJsonObject& o) {
    QStringList k = o.keys();
    k.sort();
    return k;
}

// A JSON array of numbers, used for comparing the Close pairs.
QJsonArray array(std::initializer_list<double> values) {
    QJsonArray a;
    for (double v : values)
        a.append(v);
    return a;
}

class CliPlot : public ::testing::Test {
protected:
    // Every project is written into this temporary folder, so no test can run without it.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // "Charge": A (3 samples, flat U and I, selected), B (5 samples, U peaks at
    // the third, intensity 50 %, line type 2 "Dot", selected), C (not selected);
    // "Discharge": D (empty, selected).
    QString project(const std::function<void(CMainDoc&)>& change = {}) {
        using fixtures::AddTestBlock;
        using fixtures::MakeSample;
        // With the default services the document has no settings store and no receiver hooks.
        CMainDoc doc(true);
        CDataModule* charge = fixtures::AddTestSession(doc, "Charge");
        AddTestBlock(
            charge, "A",
            {MakeSample(0, 12.2f, 2), MakeSample(60, 12.3f, 2), MakeSample(120, 12.4f, 1.8f)},
            true);
        CDataBlock* b =
            AddTestBlock(charge, "B",
                         {MakeSample(0, 11, 3), MakeSample(60, 12, 3), MakeSample(120, 13, 3),
                          MakeSample(180, 12.5f, 3), MakeSample(240, 12, 3)},
                         true);
        // Because of its 50 % intensity, B's voltage line is #00007F while A's is #0000FF.
        b->m_nColorIntensity = 50;
        b->m_nLineType = 2;
        // C is not selected, so it is left out of every plot.
        AddTestBlock(charge, "C", {MakeSample(0, 1, 1)}, false);
        // D has no samples. It still gets subsets, with 0 points and null ranges.
        AddTestBlock(fixtures::AddTestSession(doc, "Discharge"), "D", {}, true);
        // change runs after the fixture is built and before saving, so a test can alter any part
        // of the project.
        if (change)
            change(doc);
        // Each call writes a new file, p1.vtr, p2.vtr and so on, so earlier projects stay intact.
        const QString path = dir_.filePath(QStringLiteral("p%1.vtr").arg(++files_));
        QString error;
        // Saving through the document produces exactly the file format that the CLI reads.
        EXPECT_TRUE(doc.OnSaveDocument(path, &error)) << error.toStdString();
        return path;
    }

    QTemporaryDir dir_;
    int files_ = 0;
};

TEST_F(CliPlot, PrintsTheChartOfTheSelectedBlocks) {
    const PlotRun r = plot({project(), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject& o = r.json;
    // The top-level keys are compared as a whole set, so an added or dropped field fails here.
    EXPECT_EQ(keys(o), (QStringList{"AxisSubsets", "Blocks", "Entries", "Legend", "NoData",
                                    "PointsPerSubset", "Subsets", "XLabel"}));
    EXPECT_EQ(o.value("NoData"), QJsonValue(false));
    EXPECT_EQ(o.value("XLabel").toString(), QStringLiteral("Time [min]"));
    EXPECT_EQ(o.value("PointsPerSubset").toInt(), 7);
    // B is the longest, so it leads.
    EXPECT_EQ(o.value("Blocks").toArray(), (QJsonArray{"Charge.B", "Charge.A", "Discharge.D"}));
    // E and R start hidden, so three axes (U, I, C) are shown, each with one subset per plotted
    // block.
    EXPECT_EQ(o.value("AxisSubsets").toArray(), (QJsonArray{3, 3, 3}));
    // Legend lists the plotted blocks in project order (A, B, D) by their positions in Blocks: A
    // at 1, B at 0, D at 2.
    EXPECT_EQ(o.value("Legend").toArray(), (QJsonArray{1, 0, 2}));

    const QJsonArray entries = o.value("Entries").toArray();
    ASSERT_EQ(entries.size(), 3);
    // One entry per shown axis, in the order U, I, C.
    const QJsonObject u = entries[0].toObject();
    EXPECT_EQ(keys(u), (QStringList{"Axis", "Color", "Label", "Max", "Min", "Quantity", "Right",
                                    "ScaleCode"}));
    EXPECT_EQ(u.value("Quantity").toString(), QStringLiteral("U"));
    EXPECT_EQ(u.value("Axis").toInt(), 0);
    EXPECT_EQ(u.value("Right"), QJsonValue(false));
    EXPECT_EQ(u.value("Label").toString(), QStringLiteral("U [V]"));
    EXPECT_EQ(u.value("Color").toString(), QStringLiteral("#0000C0"));
    EXPECT_EQ(u.value("Min").toDouble(), 11.0);
    EXPECT_EQ(u.value("Max").toDouble(), 13.0);
    EXPECT_EQ(u.value("ScaleCode").toInt(), 0);
    const QJsonObject i = entries[1].toObject();
    EXPECT_EQ(i.value("Quantity").toString(), QStringLiteral("I"));
    EXPECT_EQ(i.value("Axis").toInt(), 1);
    EXPECT_EQ(i.value("Label").toString(), QStringLiteral("I [A]"));
    EXPECT_EQ(i.value("Color").toString(), QStringLiteral("#C00000"));
    // A's flat current (1.8 .. 2) closes at 1.5 and 2.5, B's (3) at 3 and 3.5.
    EXPECT_EQ(i.value("Min").toDouble(), 1.5);
    EXPECT_EQ(i.value("Max").toDouble(), 3.5);
    EXPECT_EQ(entries[2].toObject().value("Quantity").toString(), QStringLiteral("C"));

    const QJsonArray subsets = o.value("Subsets").toArray();
    ASSERT_EQ(subsets.size(), 9);
    const QJsonObject b = subsets[0].toObject();
    EXPECT_EQ(keys(b), (QStringList{"Close", "Color", "Label", "LineKind", "Points", "XFirst",
                                    "XLast", "YMax", "YMin"}));
    EXPECT_EQ(b.value("Label").toString(), QStringLiteral("Charge.B"));
    // LineKind carries B's m_nLineType, set to 2 in the fixture.
    EXPECT_EQ(b.value("LineKind").toInt(), 2);
    EXPECT_EQ(b.value("Color").toString(), QStringLiteral("#00007F"));
    EXPECT_EQ(b.value("Points").toInt(), 5);
    EXPECT_EQ(b.value("XFirst").toDouble(), 0.0);
    // B's last sample at 240 s is 4 on the default minute axis.
    EXPECT_EQ(b.value("XLast").toDouble(), 4.0);
    EXPECT_EQ(b.value("YMin").toDouble(), 11.0);
    EXPECT_EQ(b.value("YMax").toDouble(), 13.0);
    EXPECT_TRUE(b.value("Close").isNull());

    const QJsonObject a = subsets[1].toObject();
    EXPECT_EQ(a.value("Label").toString(), QStringLiteral("Charge.A"));
    EXPECT_EQ(a.value("LineKind").toInt(), 5);
    EXPECT_EQ(a.value("Color").toString(), QStringLiteral("#0000FF"));
    EXPECT_EQ(a.value("Points").toInt(), 3);
    EXPECT_EQ(a.value("XLast").toDouble(), 2.0);
    EXPECT_EQ(a.value("YMin").toDouble(), 12.2);  // the float printed as "12.2"
    EXPECT_EQ(a.value("YMax").toDouble(), 12.4);
    // A's voltage of 12.2 .. 12.4 closes at 12 and 12.5, just as its current of 1.8 .. 2 closes at
    // 1.5 and 2.5.
    EXPECT_EQ(a.value("Close").toArray(), array({12.0, 12.5}));

    const QJsonObject d = subsets[2].toObject();
    EXPECT_EQ(d.value("Label").toString(), QStringLiteral("Discharge.D"));
    EXPECT_EQ(d.value("LineKind").toInt(), 1);
    EXPECT_EQ(d.value("Color").toString(), QStringLiteral("#0000E5"));
    EXPECT_EQ(d.value("Points").toInt(), 0);
    for (const char* key : {"XFirst", "XLast", "YMin", "YMax", "Close"})
        EXPECT_TRUE(d.value(key).isNull()) << key;

    // The second entry (I) has the same blocks in the same order.
    const QJsonObject ia = subsets[4].toObject();
    EXPECT_EQ(ia.value("Color").toString(), QStringLiteral("#FF0000"));
    EXPECT_EQ(ia.value("Close").toArray(), array({1.5, 2.5}));
}

TEST_F(CliPlot, XModesAndTheCurrentBlock) {
    struct Case {
        QStringList options;
        const char* xLabel;
        QJsonArray blocks;
        double xLastOfB;
        QJsonArray legend;
    };
    // --current takes session:block, both counted from 0. The current block leads Blocks; without
    // one, the longest block leads. The rest follow in project order, and Legend changes to match.
    const Case cases[] = {
        {{"--x", "minutes"}, "Time [min]", {"Charge.B", "Charge.A", "Discharge.D"}, 4, {1, 0, 2}},
        {{"--x", "seconds"}, "Time [sec]", {"Charge.B", "Charge.A", "Discharge.D"}, 240, {1, 0, 2}},
        {{"--x", "normalized"},
         "0..100 % (Normalized)",
         {"Charge.B", "Charge.A", "Discharge.D"},
         100,
         {1, 0, 2}},
        // B's voltage peaks at its third sample: that sample is 100 %.
        {{"--x", "normalized", "--max-u-end"},
         "0..100 % (Normalized)",
         {"Charge.B", "Charge.A", "Discharge.D"},
         200,
         {1, 0, 2}},
        {{"--max-u-end"}, "Time [min]", {"Charge.B", "Charge.A", "Discharge.D"}, 4, {1, 0, 2}},
        {{"--current", "0:0"}, "Time [min]", {"Charge.A", "Charge.B", "Discharge.D"}, 4, {0, 1, 2}},
        {{"--current", "1:0", "--x", "seconds"},
         "Time [sec]",
         {"Discharge.D", "Charge.A", "Charge.B"},
         240,
         {1, 2, 0}},
        // Not plotted (not selected): the longest leads as without a current block.
        {{"--current", "0:2"}, "Time [min]", {"Charge.B", "Charge.A", "Discharge.D"}, 4, {1, 0, 2}},
    };
    // One project serves all cases, since each run only reads it.
    const QString path = project();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const PlotRun r = plot(QStringList{path, QStringLiteral("--json")} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.json.value("XLabel").toString(), QString::fromLatin1(c.xLabel));
        EXPECT_EQ(r.json.value("Blocks").toArray(), c.blocks);
        EXPECT_EQ(r.json.value("Legend").toArray(), c.legend);
        const QJsonArray subsets = r.json.value("Subsets").toArray();
        // Finds B's position in the expected Blocks, which is also its subset index on the U axis.
        qsizetype bAt = 0;
        while (bAt < c.blocks.size() && c.blocks[bAt] != QJsonValue(QStringLiteral("Charge.B")))
            ++bAt;
        ASSERT_LT(bAt, c.blocks.size());
        // B's last sample at 240 s reads 4 in minutes, 240 in seconds and 100 normalized. With its
        // peak at 120 s taken as 100 %, it reads 200.
        EXPECT_EQ(subsets[bAt].toObject().value("XLast").toDouble(), c.xLastOfB);
    }
}

TEST_F(CliPlot, NothingPlotted) {
    // There are two ways to plot nothing: every axis hidden, or no block selected. The legend is
    // switched off in both.
    const std::function<void(CMainDoc&)> changes[] = {
        [](CMainDoc& doc) {
            for (GraphAxis& a : doc.m_graphSettings.m_axes)
                a.shown = 0;
            doc.m_graphSettings.m_bLegend = 0;
        },
        [](CMainDoc& doc) {
            for (CDataModule* s : doc.m_sessions) {
                for (CDataBlock* b : s->m_blocks)
                    b->m_bSelected = false;
            }
            doc.m_graphSettings.m_bLegend = 0;
        },
    };
    for (const auto& change : changes) {
        const PlotRun r = plot({project(change), QStringLiteral("--json")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.json.value("NoData"), QJsonValue(true));
        EXPECT_EQ(r.json.value("PointsPerSubset").toInt(), 0);
        EXPECT_EQ(r.json.value("Entries").toArray(), QJsonArray());
        EXPECT_EQ(r.json.value("AxisSubsets").toArray(), QJsonArray());
        EXPECT_EQ(r.json.value("Subsets").toArray(), QJsonArray());
        // With the legend off and nothing plotted, Legend is the single value -1, not an empty
        // array.
        EXPECT_EQ(r.json.value("Legend").toArray(), QJsonArray{-1});
    }
}

TEST_F(CliPlot, RefusesWrongArguments) {
    const QString path = project();
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    // Malformed command lines exit with 2 and the usage text. This covers a bad --x mode, a
    // --current that is not session:block, two picture options, a --size that is not WxH with
    // positive sides (20000x600 also fails), and a second input. Arguments that parse but name
    // nothing exit with 1. Charge holds blocks 0..2 and there are two sessions, so 0:3 and 2:0
    // both fail this way, as does a missing file.
    const Case cases[] = {
        {{path}, 2, "usage: voltaro-cli plot IN.vtr --json"},
        {{path, "--json", "--x", "hours"}, 2, "usage:"},
        {{path, "--json", "--x"}, 2, "usage:"},
        {{path, "--json", "--current", "1"}, 2, "usage:"},
        {{path, "--json", "--current", "-1:0"}, 2, "usage:"},
        {{path, "--json", "--bogus"}, 2, "usage:"},
        {{path, "--png"}, 2, "usage:"},
        {{path, "--png", "a.png", "--bmp", "b.bmp"}, 2, "usage:"},
        {{path, "--png", "a.png", "--size", "800"}, 2, "usage:"},
        {{path, "--png", "a.png", "--size", "0x600"}, 2, "usage:"},
        {{path, "--png", "a.png", "--size", "800x-1"}, 2, "usage:"},
        {{path, "--png", "a.png", "--size", "20000x600"}, 2, "usage:"},
        {{path, "--png", "a.png", "--size", "axb"}, 2, "usage:"},
        {{path, "--png", "a.png", "--size"}, 2, "usage:"},
        {{path, path, "--json"}, 2, "usage:"},
        {{path, "--json", "--current", "2:0"}, 1, "no block 2:0"},
        {{path, "--json", "--current", "0:3"}, 1, "no block 0:3"},
        {{dir_.filePath("missing.vtr"), "--json"}, 1, "missing.vtr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const PlotRun r = plot(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Only a substring of stderr is checked, so the surrounding wording may change.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Each picture format: the file holds a picture of that format and size with the
// chart drawn on it; --json may come along.
TEST_F(CliPlot, WritesPictures) {
    const QString path = project();
    struct Case {
        const char* option;
        const char* file;
        const char* format;
        QStringList size;
        QSize expected;
        QByteArray magic;
    };
    // Without --size the picture is 1000x600. The magic bytes are the usual signatures of PNG, BMP
    // and JPEG files.
    const Case cases[] = {
        {"--png", "chart.png", "PNG", {}, QSize(1000, 600), QByteArray("\x89PNG", 4)},
        {"--bmp", "chart.bmp", "BMP", {"--size", "640x480"}, QSize(640, 480), "BM"},
        {"--jpg",
         "chart.jpg",
         "JPG",
         {"--size", "320x900"},
         QSize(320, 900),
         QByteArray("\xFF\xD8\xFF", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const QString out = dir_.filePath(QString::fromLatin1(c.file));
        const PlotRun r = plot(QStringList{path, QString::fromLatin1(c.option), out} + c.size);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto bytes = platform::testing::readFileBytes(out);
        ASSERT_TRUE(bytes.has_value());
        // The signature is checked on the raw bytes, so the file really has the named format.
        EXPECT_TRUE(QByteArray::fromStdString(*bytes).startsWith(c.magic));
        QImage image;
        ASSERT_TRUE(image.load(out, c.format));
        EXPECT_EQ(image.size(), c.expected);
        // Blue voltage, red current and green charge lines and axes are on it.
        int blue = 0, red = 0, green = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // The loose thresholds still count JPEG-compressed pixels that lie near a pure
                // hue.
                blue += p.blue() > 150 && p.red() < 90 && p.green() < 90;
                red += p.red() > 150 && p.green() < 90 && p.blue() < 90;
                green += p.green() > 150 && p.red() < 90 && p.blue() < 90;
            }
        }
        EXPECT_GT(blue, 50);
        EXPECT_GT(red, 50);
        EXPECT_GT(green, 50);
    }

    // A picture and the JSON in one run.
    const PlotRun both =
        plot({path, QStringLiteral("--json"), QStringLiteral("--png"), dir_.filePath("both.png")});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.json.value("NoData"), QJsonValue(false));
    EXPECT_TRUE(QImage(dir_.filePath("both.png")).size() == QSize(1000, 600));
}

// A picture that cannot be written says why and leaves what was there.
TEST_F(CliPlot, PictureWriteFailures) {
    const QString path = project();
    // A folder that does not exist is not created: the run exits with 1, reports "cannot write"
    // and leaves no file.
    const PlotRun missingFolder =
        plot({path, QStringLiteral("--png"), dir_.filePath(QStringLiteral("no/such/dir/a.png"))});
    EXPECT_EQ(missingFolder.exitCode, 1);
    EXPECT_NE(missingFolder.err.find("cannot write"), std::string::npos) << missingFolder.err;
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("no/such/dir/a.png"))));

    // A path below a file: nothing is written, the file stays.
    const QString file = dir_.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(platform::testing::writeFileBytes(file, "notes"));
    // A path that runs through a regular file cannot be written, and the file keeps its "notes"
    // content.
    const PlotRun belowFile =
        plot({path, QStringLiteral("--bmp"), file + QStringLiteral("/a.bmp")});
    EXPECT_EQ(belowFile.exitCode, 1);
    EXPECT_NE(belowFile.err.find("cannot write"), std::string::npos) << belowFile.err;
    EXPECT_EQ(platform::testing::readFileBytes(file), std::string("notes"));
}

// Nothing plotted: the picture says so.
TEST_F(CliPlot, PictureWithoutData) {
    // All axes are hidden but the legend stays on, and nothing is plotted.
    const QString path = project([](CMainDoc& doc) {
        for (GraphAxis& a : doc.m_graphSettings.m_axes)
            a.shown = 0;
    });
    const QString out = dir_.filePath(QStringLiteral("empty.png"));
    const PlotRun r = plot(
        {path, QStringLiteral("--png"), out, QStringLiteral("--size"), QStringLiteral("400x300")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(400, 300));
    // The message is detected by its dark pixels, not by reading the text.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            dark += p.red() < 100 && p.green() < 100 && p.blue() < 100;
        }
    }
    EXPECT_GT(dark, 20);  // "No data in graph"
}

}  // namespace
