// The chart window offscreen: what it draws for a chart model (bands or overlapped
// axes, lines where the samples are, a spike among 100,000 samples, no data), its
// pens and ranges, titles and legend, the cursor keys and the zoom.
#include "graph_TestProject.h"
#include "voltaro/graph/ChartModel.h"
#include "voltaro/graph/ui/CPEChart.h"
#include "voltaro/model/CDataBlock.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace voltaro;

using fixtures::MakeSample;

// n samples one minute apart: U rising from 11 V, I 2 A, C growing.
std::vector<DataSample> charge(int n) {
    std::vector<DataSample> out;
    for (int k = 0; k < n; ++k)
        out.push_back(MakeSample(60.0f * static_cast<float>(k),
                                 11.0f + 0.05f * static_cast<float>(k), 2.0f,
                                 0.03f * static_cast<float>(k)));
    return out;
}

bool blue(QColor c) {
    return c.blue() > 150 && c.red() < 100 && c.green() < 100;
}
bool red(QColor c) {
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
}
bool dark(QColor c) {
    return c.red() < 110 && c.green() < 110 && c.blue() < 110;
}

// Whether some pixel within `radius` of p matches.
bool inkNear(const QImage& image, QPointF p, int radius, bool (*match)(QColor)) {
    const int cx = static_cast<int>(std::lround(p.x()));
    const int cy = static_cast<int>(std::lround(p.y()));
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (image.valid(x, y) && match(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

int count(const QImage& image, bool (*match)(QColor)) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += match(image.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
}

class ChartWindow : public ::testing::Test {
protected:
    // A block of the chart's input; the samples live in the fixture.
    ChartBlockInput& add(const std::string& name, std::vector<DataSample> samples) {
        data_.push_back(std::make_unique<std::vector<DataSample>>(std::move(samples)));
        ChartBlockInput& b = input.blocks.emplace_back();
        b.qualifiedName = name;
        b.samples = *data_.back();
        return b;
    }
    GraphAxis& axis(int q) { return input.settings.m_axes[static_cast<std::size_t>(q)]; }
    void showOnly(std::initializer_list<int> quantities) {
        for (GraphAxis& a : input.settings.m_axes)
            a.shown = 0;
        for (int q : quantities)
            axis(q).shown = 1;
    }
    const ChartModel& build() {
        model = BuildChartModel(input, view);
        chart.SetModel(&model);
        return model;
    }

    ChartInput input;
    ChartViewState view;
    ChartModel model;
    CPEChart chart;

private:
    std::vector<std::unique_ptr<std::vector<DataSample>>> data_;
};

TEST_F(ChartWindow, DrawsTheLinesOfEveryBlockAtTheAskedSize) {
    add("S.A", charge(40));
    add("S.B", charge(25));
    build();
    for (QSize size : {QSize(640, 400), QSize(1000, 600), QSize(300, 700)}) {
        SCOPED_TRACE(size.width());
        const QImage picture = chart.renderPicture(size);
        ASSERT_EQ(picture.size(), size);
        // U (blue) of both blocks where their samples are.
        for (int s : {0, 1}) {
            const int k = s == 0 ? 30 : 20;
            const DataSample& smp = input.blocks[static_cast<std::size_t>(s)].samples[k];
            EXPECT_TRUE(inkNear(picture, chart.SubsetPixel(s, smp.T / 60.0, smp.U), 2, blue))
                << "subset " << s;
        }
        // I (red) of the first block.
        EXPECT_TRUE(inkNear(picture, chart.SubsetPixel(2, 10.0, 2.0), 2, red));
        // Nothing blue far above the lines.
        EXPECT_FALSE(inkNear(picture, chart.SubsetPixel(0, 5.0, 12.8), 1, blue));
    }
}

TEST_F(ChartWindow, ASpikeAmongManySamplesStaysVisible) {
    std::vector<DataSample> samples;
    for (int k = 0; k < 100'000; ++k)
        samples.push_back(MakeSample(static_cast<float>(k), k == 54'321 ? 20.0f : 12.0f));
    add("S.Long", std::move(samples));
    showOnly({QuantityU});
    build();
    const QImage picture = chart.renderPicture(QSize(600, 400));
    EXPECT_LE(chart.DrawnPoints(0), 4 * 600 + 8);
    const double x = 54'321 / 60.0;
    EXPECT_TRUE(inkNear(picture, chart.SubsetPixel(0, x, 19.8), 2, blue));
    EXPECT_TRUE(inkNear(picture, chart.SubsetPixel(0, x, 16.0), 2, blue));
    // The rest of the line stays flat.
    EXPECT_FALSE(inkNear(picture, chart.SubsetPixel(0, 400.0, 16.0), 3, blue));
    EXPECT_TRUE(inkNear(picture, chart.SubsetPixel(0, 400.0, 12.0), 2, blue));
}

TEST_F(ChartWindow, AHiddenQuantityDrawsNothing) {
    add("S.A", charge(30));
    showOnly({QuantityU, QuantityI});
    build();
    EXPECT_EQ(chart.BandCount(), 2);
    EXPECT_GT(count(chart.renderPicture(QSize(500, 400)), red), 50);
    showOnly({QuantityU, QuantityC});
    build();
    EXPECT_EQ(chart.BandCount(), 2);
    EXPECT_EQ(count(chart.renderPicture(QSize(500, 400)), red), 0);
}

TEST_F(ChartWindow, NoDataInGraph) {
    const std::function<void()> cases[] = {
        [&] { chart.SetModel(nullptr); },
        [&] { build(); },  // no block
        [&] {
            add("S.A", charge(10));
            showOnly({});
            build();
        },
    };
    for (const auto& c : cases) {
        c();
        EXPECT_EQ(chart.BandCount(), 0);
        EXPECT_EQ(chart.Texts(), QStringList{QStringLiteral("No data in graph")});
        const QImage picture = chart.renderPicture(QSize(400, 300));
        EXPECT_EQ(picture.size(), QSize(400, 300));
        EXPECT_GT(count(picture, dark), 20);  // the text
        EXPECT_EQ(count(picture, blue), 0);
    }
}

TEST_F(ChartWindow, BandsOrOverlappedAxes) {
    add("S.A", charge(30));
    add("S.B", charge(20));
    build();
    chart.renderPicture(QSize(800, 600));
    ASSERT_EQ(chart.BandCount(), 3);
    for (int b = 0; b + 1 < 3; ++b) {
        const QRect upper = chart.BandRect(b);
        const QRect lower = chart.BandRect(b + 1);
        EXPECT_LT(upper.bottom(), lower.top()) << b;
        // Aligned plot areas: one time axis for all of them.
        EXPECT_EQ(upper.left(), lower.left()) << b;
        EXPECT_EQ(upper.right(), lower.right()) << b;
        EXPECT_GT(upper.height(), 80) << b;
    }
    const int bandHeight = chart.BandRect(0).height();
    const int bandLeft = chart.BandRect(0).left();
    // The same X lies on the same pixel column in every band.
    EXPECT_DOUBLE_EQ(chart.SubsetPixel(0, 12.0, 12.0).x(), chart.SubsetPixel(4, 12.0, 1.0).x());

    input.settings.m_bOverlapAxes = 1;
    build();
    chart.renderPicture(QSize(800, 600));
    ASSERT_EQ(chart.BandCount(), 1);
    EXPECT_GT(chart.BandRect(0).height(), 2 * bandHeight);
    // Three axes side by side leave a narrower plot area.
    EXPECT_GT(chart.BandRect(0).left(), bandLeft + 20);
}

TEST_F(ChartWindow, ARightHandPartnerSharesItsBand) {
    add("S.A", charge(30));
    axis(QuantityI).right = 1;
    axis(QuantityI).reference = QuantityU;
    build();
    ASSERT_EQ(chart.BandCount(), 2);  // U with I on its right, then C
    const QImage picture = chart.renderPicture(QSize(600, 400));
    const QRect band = chart.BandRect(0);
    // The I line (2 A) is drawn in the first band.
    const QPointF i = chart.SubsetPixel(1, 15.0, 2.0);
    EXPECT_TRUE(band.contains(i.toPoint()));
    EXPECT_TRUE(inkNear(picture, i, 2, red));
    // Its axis stands on the right of the band, in I's colour.
    EXPECT_TRUE(inkNear(picture, QPointF(band.right() + 1, band.center().y()), 1, red));
}

TEST_F(ChartWindow, LineKindsAndColours) {
    struct Case {
        int kind;
        Qt::PenStyle style;
        int width;
    };
    const Case cases[] = {
        {0, Qt::SolidLine, 1},   {1, Qt::DashLine, 1},       {2, Qt::DotLine, 1},
        {3, Qt::DashDotLine, 1}, {4, Qt::DashDotDotLine, 1}, {5, Qt::SolidLine, 2},
        {6, Qt::SolidLine, 3},   {7, Qt::DashLine, 1},       {10, Qt::DashDotDotLine, 1},
        {11, Qt::SolidLine, 2},  {12, Qt::SolidLine, 3},
    };
    for (const Case& c : cases) {
        add("S." + std::to_string(c.kind), charge(5)).lineType = c.kind;
    }
    input.blocks[0].colorIntensity = 50;
    build();
    const int blocks = static_cast<int>(model.blocks.size());
    for (int p = 0; p < blocks; ++p) {
        const int kind = model.blocks[static_cast<std::size_t>(p)].lineKind;
        const Case& c = *std::find_if(std::begin(cases), std::end(cases),
                                      [&](const Case& x) { return x.kind == kind; });
        SCOPED_TRACE(kind);
        for (int e = 0; e < 3; ++e) {
            const int s = e * blocks + p;
            const QPen pen = chart.SubsetPen(s);
            EXPECT_EQ(pen.style(), c.style);
            EXPECT_EQ(pen.width(), c.width);
            EXPECT_EQ(pen.color().rgb() & 0xFFFFFFu,
                      model.subsets[static_cast<std::size_t>(s)].color);
        }
    }
    // Intensity 50 % of the first block: U at half blue.
    EXPECT_EQ(chart.SubsetPen(0).color(), QColor(0, 0, 127));
}

TEST_F(ChartWindow, ManualAndAutomaticRanges) {
    add("S.A", charge(30));  // U 11 .. 12.45
    axis(QuantityU).autoMin = 0;
    axis(QuantityU).min = 10.0;
    axis(QuantityU).autoMax = 0;
    axis(QuantityU).max = 15.0;
    axis(QuantityC).autoMax = 0;
    axis(QuantityC).max = 2.0;
    build();
    EXPECT_EQ(chart.EntryRange(0), (std::pair{10.0, 15.0}));
    // Automatic sides keep a little room beyond the data (I is flat: its closing
    // points 2.0 .. 2.5 make its range).
    const auto [iLo, iHi] = chart.EntryRange(1);
    EXPECT_LT(iLo, 2.0);
    EXPECT_GT(iLo, 1.9);
    EXPECT_GT(iHi, 2.5);
    EXPECT_LT(iHi, 2.6);
    const auto [cLo, cHi] = chart.EntryRange(2);
    EXPECT_LT(cLo, 0.0);
    EXPECT_EQ(cHi, 2.0);
}

TEST_F(ChartWindow, TitlesAndLegendInTreeOrder) {
    const CDataBlock current;
    add("S.A", charge(10)).block = &current;
    add("S.B", charge(20));
    view.currentBlock = &current;
    input.settings.m_strTitle = "Pack test";
    input.settings.m_strSubtitle = "  ";  // blank: no line for it
    build();
    ASSERT_EQ(model.blocks[0].qualifiedName, "S.A");
    EXPECT_EQ(chart.Texts(), (QStringList{"Pack test", "S.A", "S.B"}));

    view.currentBlock = nullptr;  // B is longer: it leads the plotting order
    input.settings.m_strSubtitle = "NiMH";
    build();
    ASSERT_EQ(model.blocks[0].qualifiedName, "S.B");
    EXPECT_EQ(chart.Texts(), (QStringList{"Pack test", "NiMH", "S.A", "S.B"}));

    input.settings.m_bLegend = 0;
    build();
    EXPECT_EQ(chart.Texts(), (QStringList{"Pack test", "NiMH"}));
}

TEST_F(ChartWindow, CursorKeys) {
    add("S.A", charge(30));  // T 0 .. 29 min
    add("S.B", charge(10));  // T 0 .. 9 min
    build();
    int moved = 0;
    QObject::connect(&chart, &CPEChart::cursorMoved, [&] { ++moved; });
    EXPECT_FALSE(chart.CursorShown());
    struct Step {
        int key;
        int subset;
        int point;
    };
    // Subsets: U of A, U of B, I of A, I of B, C of A, C of B.
    const Step steps[] = {
        {Qt::Key_Right, 0, 0},   {Qt::Key_End, 0, 29}, {Qt::Key_Left, 0, 28},
        {Qt::Key_PageUp, 0, 26}, {Qt::Key_Home, 0, 0}, {Qt::Key_PageDown, 0, 2},
        {Qt::Key_Down, 1, 2},    {Qt::Key_End, 1, 9},  {Qt::Key_Right, 1, 9},
        {Qt::Key_Down, 2, 9},    {Qt::Key_Down, 3, 9}, {Qt::Key_Up, 2, 9},
        {Qt::Key_Up, 1, 9},      {Qt::Key_Up, 0, 9},   {Qt::Key_Up, 0, 9},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << s.key << " to " << s.subset << "/" << s.point);
        EXPECT_TRUE(chart.HandleKey(s.key));
        EXPECT_EQ(chart.CursorSubset(), s.subset);
        EXPECT_EQ(chart.CursorPoint(), s.point);
        EXPECT_TRUE(chart.CursorShown());
    }
    EXPECT_EQ(moved, 13);  // Right at the end and Up at the top move nothing
    EXPECT_FALSE(chart.HandleKey(Qt::Key_A));

    // From the end of the long block, Down keeps the time: B ends before it.
    chart.SetCursorPoint(15);
    EXPECT_TRUE(chart.HandleKey(Qt::Key_Down));
    EXPECT_EQ(chart.CursorPoint(), 9);

    chart.SetCursorPoint(12);  // B has 10 points
    EXPECT_FALSE(chart.CursorShown());
    chart.SetCursorPoint(3);
    EXPECT_TRUE(chart.CursorShown());
    chart.SetCursorKind(CPEChart::CursorNone);
    EXPECT_FALSE(chart.CursorShown());
    chart.SetCursorKind(CPEChart::CursorSquare);
    EXPECT_TRUE(chart.CursorShown());
    const QImage picture = chart.renderPicture(QSize(600, 500));
    EXPECT_TRUE(inkNear(picture, chart.SubsetPixel(1, 3.0, 11.15) + QPointF(4, 4), 1, dark));

    // A rebuilt model keeps the cursor.
    build();
    EXPECT_EQ(chart.CursorSubset(), 1);
    EXPECT_EQ(chart.CursorPoint(), 3);
    chart.ResetChart();
    EXPECT_EQ(chart.CursorPoint(), -1);
    EXPECT_FALSE(chart.CursorShown());
}

TEST_F(ChartWindow, ZoomedRange) {
    std::vector<DataSample> samples;
    for (int k = 0; k < 20'000; ++k)
        samples.push_back(MakeSample(static_cast<float>(k) * 6.0f, 12.0f + std::sin(k * 0.01f)));
    add("S.A", std::move(samples));  // 0 .. 2000 min
    build();
    int changed = 0;
    QObject::connect(&chart, &CPEChart::xRangeChanged, [&] { ++changed; });
    EXPECT_EQ(chart.XRange(), (std::pair{0.0, static_cast<double>(19'999 * 6.0f / 60.0f)}));
    chart.renderPicture(QSize(500, 400));
    const int full = chart.DrawnPoints(0);

    chart.SetXRange(300.0, 100.0);
    EXPECT_TRUE(chart.IsZoomed());
    EXPECT_EQ(chart.XRange(), (std::pair{100.0, 300.0}));
    const QImage picture = chart.renderPicture(QSize(500, 400));
    // The shown tenth is reduced to the same columns: the drawing costs the same.
    EXPECT_LE(chart.DrawnPoints(0), 4 * 500 + 8);
    EXPECT_LE(full, 4 * 500 + 8);
    EXPECT_TRUE(
        inkNear(picture, chart.SubsetPixel(0, 200.0, 12.0 + std::sin(2000 * 0.01)), 2, blue));
    const QRect band = chart.BandRect(0);
    EXPECT_NEAR(chart.XAtPixel(band.left()), 100.0, 0.5);
    EXPECT_NEAR(chart.XAtPixel(band.right()), 300.0, 0.5);
    chart.SetXRange(5.0, 5.0);  // empty: ignored
    EXPECT_EQ(chart.XRange(), (std::pair{100.0, 300.0}));

    build();  // a rebuild keeps the zoom
    EXPECT_TRUE(chart.IsZoomed());
    EXPECT_TRUE(chart.HandleKey(Qt::Key_Z));
    EXPECT_FALSE(chart.IsZoomed());
    EXPECT_EQ(changed, 2);
}

}  // namespace
