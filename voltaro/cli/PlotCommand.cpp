// voltaro-cli plot IN.vtr --json | --png OUT | --bmp OUT | --jpg OUT [--size WxH]
// [--x minutes|seconds|normalized] [--max-u-end] [--current S:B] [--axis-names]:
// the chart the graph page would draw for the project, as JSON or as a picture
// drawn offscreen by the page's own chart window. The plotted blocks are those
// stored as selected, as right after loading.

#include "voltaro/cli/CliOutput.h"
#include "voltaro/cli/Commands.h"
#include "voltaro/graph/ChartModel.h"
#include "voltaro/graph/ui/CPEChart.h"
#include "voltaro/model/CDataBlock.h"
#include "voltaro/model/CDataModule.h"
#include "voltaro/model/CMainDoc.h"

#include <QSize>

#include <cstdio>
#include <optional>

namespace voltaro::cli {
namespace {

// Printed as the error on every option that parseOptions refuses, and PlotCommand then exits with
// 2.
constexpr const char* kUsage =
    "usage: voltaro-cli plot IN.vtr --json | --png OUT | --bmp OUT | --jpg OUT [--size WxH] "
    "[--x minutes|seconds|normalized] [--max-u-end] [--current S:B] [--axis-names]";

// Pictures larger than this on either side are refused rather than left to fail
// for want of memory.
constexpr int kMaxPictureSide = 10000;

// Parsed command line. The defaults apply when an option is absent. `path` is the single
// positional argument, `json` and `picture` may both be set, and `current` holds a 0-based session
// and block index pair.
struct PlotOptions {
    QString path;
    bool json = false;
    std::optional<ChartPictureFormat> picture;
    QString picturePath;
    QSize size{1000, 600};
    bool axisNames = false;
    QString xMode = QStringLiteral("minutes");
    bool maxUAsEnd = false;
    std::optional<std::pair<int, int>> current;
};

// Two whole numbers of at least `least` around one separator ("1:0", "800x600").
std::optional<std::pair<int, int>> parsePair(const QString& text, QChar separator, int least) {
    // Exactly one separator: "1:2:3" and "12" both give a part count other than two and are
    // refused.
    const QStringList parts = text.split(separator);
    if (parts.size() != 2)
        return std::nullopt;
    bool okA = false;
    bool okB = false;
    // An empty or non-numeric part fails toInt, so "800x" or "x600" is refused like "1:a".
    const int a = parts[0].toInt(&okA);
    const int b = parts[1].toInt(&okB);
    if (!okA || !okB || a < least || b < least)
        return std::nullopt;
    return std::pair{a, b};
}

// "800x600" gives QSize(800, 600), "0x600" fails the minimum of 1, and "20000x600" fails the side
// limit.
std::optional<QSize> parseSize(const QString& text) {
    const auto size = parsePair(text, QLatin1Char('x'), 1);
    if (!size || size->first > kMaxPictureSide || size->second > kMaxPictureSide)
        return std::nullopt;
    return QSize(size->first, size->second);
}

// Called twice for a picture flag: once to test it in the else-if chain and once to store the
// format.
std::optional<ChartPictureFormat> pictureOption(const QString& a) {
    if (a == QLatin1String("--png"))
        return ChartPictureFormat::Png;
    if (a == QLatin1String("--bmp"))
        return ChartPictureFormat::Bitmap;
    if (a == QLatin1String("--jpg"))
        return ChartPictureFormat::Jpeg;
    return std::nullopt;
}

// Options that take a value consume the next argument by advancing i. A repeated --size, --x or
// --current keeps the last value. A second positional argument, an unknown flag or a value option
// given as the last argument falls through to the final else and is refused.
std::optional<PlotOptions> parseOptions(const QStringList& args) {
    PlotOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Without this check, a value option at the end of the list would read past it. The check
        // sends such an option to the final else instead.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--max-u-end")) {
            o.maxUAsEnd = true;
        } else if (a == QLatin1String("--axis-names")) {
            o.axisNames = true;
        } else if (pictureOption(a) && hasValue) {
            // One picture per run.
            if (o.picture)
                return std::nullopt;
            o.picture = pictureOption(a);
            o.picturePath = args[++i];
        } else if (a == QLatin1String("--size") && hasValue) {
            const std::optional<QSize> size = parseSize(args[++i]);
            if (!size)
                return std::nullopt;
            o.size = *size;
        } else if (a == QLatin1String("--x") && hasValue) {
            o.xMode = args[++i];
            if (o.xMode != QLatin1String("minutes") && o.xMode != QLatin1String("seconds") &&
                o.xMode != QLatin1String("normalized"))
                return std::nullopt;
        } else if (a == QLatin1String("--current") && hasValue) {
            // The least value is 0 because the indexes are 0-based, so "0:0" is accepted and
            // "-1:0" is refused.
            o.current = parsePair(args[++i], QLatin1Char(':'), 0);
            if (!o.current)
                return std::nullopt;
        } else if (!a.startsWith(QLatin1String("--")) && o.path.isEmpty()) {
            o.path = a;
        } else {
            return std::nullopt;
        }
    }
    // At least one output is needed, and JSON and a picture can be asked for together in one run.
    if (o.path.isEmpty() || (!o.json && !o.picture))
        return std::nullopt;
    return o;
}

std::string jsonBool(bool v) {
    return v ? "true" : "false";
}

std::string jsonColor(std::uint32_t rgb) {
    // Ten bytes hold the quote, '#', six hex digits, the closing quote and the terminator.
    char text[10];
    // Only the low 24 bits are printed: 0x12FF8000 becomes "#FF8000".
    std::snprintf(text, sizeof text, "\"#%06X\"", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// A chart value, or null for the null marker.
std::string jsonValue(float v) {
    return IsChartNull(v) ? "null" : jsonNumber(v);
}

// Emits the chart model as one JSON object. The object has the block names, the entries with their
// ranges and scale codes, the subset count of each axis, one record per subset and the legend
// positions, in that order.
void writeModel(JsonWriter& json, const ChartModel& m) {
    json.beginObject();
    json.value("NoData", jsonBool(m.noData()));
    json.value("XLabel", jsonString(m.xLabel));
    json.value("PointsPerSubset", m.pointsPerSubset);
    json.beginArray("Blocks");
    for (const ChartBlock& b : m.blocks)
        json.value({}, jsonString(b.qualifiedName));
    json.endArray();
    json.beginArray("Entries");
    for (const ChartEntry& e : m.entries) {
        json.beginObject();
        json.value("Quantity", jsonString(ChartQuantityName(e.quantity)));
        json.value("Axis", e.yAxis);
        json.value("Right", jsonBool(e.right));
        json.value("Label", jsonString(e.label));
        json.value("Color", jsonColor(e.color));
        json.value("Min", jsonNumber(e.min));
        json.value("Max", jsonNumber(e.max));
        json.value("ScaleCode", e.scaleCode);
        json.endObject();
    }
    json.endArray();
    json.beginArray("AxisSubsets");
    for (const ChartAxis& a : m.axes)
        json.value({}, a.subsetCount);
    json.endArray();
    json.beginArray("Subsets");
    for (std::size_t s = 0; s < m.subsets.size(); ++s) {
        const ChartSubset& sub = m.subsets[s];
        const auto x = m.subsetX(static_cast<int>(s));
        // A subset with no real points prints null for both X ends, so x.front() and x[realPoints
        // - 1] are only read when at least one point exists.
        const bool any = sub.realPoints > 0;
        json.beginObject();
        json.value("Label", jsonString(sub.label));
        json.value("LineKind", sub.lineKind);
        json.value("Color", jsonColor(sub.color));
        json.value("Points", sub.realPoints);
        json.value("XFirst", any ? jsonNumber(x.front()) : "null");
        // The last real point is at realPoints - 1, which is not necessarily the end of x.
        json.value("XLast",
                   any ? jsonNumber(x[static_cast<std::size_t>(sub.realPoints - 1)]) : "null");
        json.value("YMin", jsonValue(sub.yMin));
        json.value("YMax", jsonValue(sub.yMax));
        // Close is a [low, high] pair, or a single null when its low value is the null marker.
        if (IsChartNull(sub.closeLow)) {
            json.value("Close", "null");
        } else {
            json.beginArray("Close");
            json.value({}, jsonNumber(sub.closeLow));
            json.value({}, jsonNumber(sub.closeHigh));
            json.endArray();
        }
        json.endObject();
    }
    json.endArray();
    json.beginArray("Legend");
    for (int position : m.legend)
        json.value({}, position);
    json.endArray();
    json.endObject();
}

}  // namespace

// Returns 2 for bad options and 1 when loading, the --current lookup or the picture fails. The
// picture is written before the JSON, so a picture failure also means no JSON is printed.
int PlotCommand(const QStringList& args) {
    const std::optional<PlotOptions> o = parseOptions(args);
    if (!o) {
        writeError(QString::fromLatin1(kUsage));
        return 2;
    }
    CMainDoc doc(true);
    if (!loadProjectForCommand(o->path, doc))
        return 1;

    ChartViewState view;
    view.maxUAsEnd = o->maxUAsEnd;
    // The two X modes exclude each other, as the page's commands keep them.
    view.normalizedX = o->xMode == QLatin1String("normalized");
    // The setting is changed only on the loaded document in memory, which this command never
    // saves.
    doc.m_graphSettings.m_bXSeconds = o->xMode == QLatin1String("seconds") ? 1 : 0;
    if (o->current) {
        const auto [s, b] = *o->current;
        // parsePair has already refused negative numbers, so the casts cannot wrap. The session
        // index is checked before GetAt reads that session's blocks.
        const bool found =
            static_cast<std::size_t>(s) < doc.m_sessions.GetCount() &&
            static_cast<std::size_t>(b) <
                doc.m_sessions.GetAt(static_cast<std::size_t>(s))->m_blocks.GetCount();
        if (!found) {
            writeError(QStringLiteral("no block %1:%2 in %3").arg(s).arg(b).arg(o->path));
            return 1;
        }
        view.currentBlock = doc.m_sessions.GetAt(static_cast<std::size_t>(s))
                                ->m_blocks.GetAt(static_cast<std::size_t>(b));
    }

    view.axisNamesShown = o->axisNames;
    // The model is built once and shared by the picture and the JSON output.
    const ChartModel model = BuildChartModel(doc, view);
    if (o->picture) {
        CPEChart chart;
        // The chart keeps a pointer to `model`, which is declared in the enclosing scope and so
        // outlives `chart`.
        chart.SetModel(&model);
        // An empty string from SavePicture means the file was written.
        const QString error = chart.SavePicture(o->picturePath, *o->picture, o->size);
        if (!error.isEmpty()) {
            writeError(QStringLiteral("cannot write %1: %2").arg(o->picturePath, error));
            return 1;
        }
    }
    if (o->json) {
        JsonWriter json;
        writeModel(json, model);
        writeOut(json.text());
    }
    return 0;
}

}  // namespace voltaro::cli
