#pragma once
// The analyzer's chart window: draws a ChartModel and is the one class of the
// analyzer that knows the plotting library.
//
// Every Y axis of the model gets a band of its own, stacked over the shared time
// axis with aligned margins; with overlapped axes all Y axes stand side by side in
// one plot area. A right-hand partner sits on the right of its band. Long subsets
// are reduced to the pixel columns they are drawn on (ChartColumns.h), so the
// drawing cost follows the window's width, not the number of samples.
//
// The cursor (a subset and a sample index) is drawn on a layer of its own: moving
// it repaints only that layer.

#include <QImage>
#include <QPen>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPAxis;
class QCPAxisRect;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemTracer;
class QCPLayer;
class QCPMarginGroup;

namespace voltaro {

struct ChartModel;

// Picture formats of the export.
enum class ChartPictureFormat { Bitmap, Jpeg, Png };

class CPEChart : public QWidget {
    Q_OBJECT
public:
    // Cursor kinds of the graph settings: none, a marker on the point with a line
    // across all bands, a crosshair in the point's band, a square on the point.
    enum CursorKind { CursorNone = 0, CursorXPoints = 1, CursorCrosshair = 2, CursorSquare = 3 };

    explicit CPEChart(QWidget* parent = nullptr);
    ~CPEChart() override;

    // Draws the model. The model is borrowed: it must stay alive and unchanged
    // until the next SetModel or ResetChart (a rebuilt model is handed in again).
    // Null, or a model without entries, draws "No data in graph". The cursor and
    // the zoom are kept; a cursor outside the new model is simply not drawn.
    void SetModel(const ChartModel* model);
    const ChartModel* Model() const { return m_model; }
    // Nothing plotted, no zoom, no cursor.
    void ResetChart();
    // Changes are drawn at the next pass of the event loop, many in one drawing;
    // this draws them now.
    void ReplotNow();

    // The cursor: subset (entry x blocks + block) and the block's sample index.
    // A point outside the block's samples draws no cursor.
    void SetCursorSubset(int subset);
    int CursorSubset() const { return m_cursorSubset; }
    void SetCursorPoint(int point);
    int CursorPoint() const { return m_cursorPoint; }
    void SetCursorKind(int kind);
    int CursorKind() const { return m_cursorKind; }
    // Whether a cursor is drawn now.
    bool CursorShown() const;

    // The shown X range: the zoomed one, else the model's full range.
    std::pair<double, double> XRange() const;
    // Zooms the X axis to lo..hi (swapped when reversed; ignored when empty).
    void SetXRange(double lo, double hi);
    // Back to the full range.
    void ZoomAll();
    bool IsZoomed() const { return m_zoom.has_value(); }

    // The overlay of measurement lines over the chart (on while a measured interval
    // is shown).
    void SetOverlay(bool on) { m_overlay = on; }
    bool Overlay() const { return m_overlay; }

    // The chart's keys: Z zooms all; Left and Right move the cursor one point,
    // Page Up and Page Down a tenth of the shown points, Home and End to the first
    // and last point; Up and Down move it to the previous or next subset, at the
    // same X. False for any other key.
    bool HandleKey(int key);

    // The chart drawn at the given size (the window's own size when empty).
    QImage renderPicture(QSize size = {});
    // Writes the picture through a temporary file; an empty text on success, else
    // why it failed (the old file is then kept).
    QString SavePicture(const QString& path, ChartPictureFormat format, QSize size = {});

    // Bands (one per Y axis, or one with overlapped axes) and where the last drawing
    // put them, in the coordinates of that drawing.
    int BandCount() const { return static_cast<int>(m_rects.size()); }
    QRect BandRect(int band) const;
    // Where a value of a subset was drawn in the last drawing.
    QPointF SubsetPixel(int subset, double x, double y) const;
    // The X value at a pixel column of the last drawing (the time axis is shared).
    double XAtPixel(double pixel) const;
    // The number of points the subset draws after the reduction to pixel columns.
    int DrawnPoints(int subset) const;
    // The pen a subset is drawn with, and the range an axis entry shows.
    QPen SubsetPen(int subset) const;
    std::pair<double, double> EntryRange(int entry) const;
    // Texts shown: main title, subtitle, legend entries, the "no data" text.
    QStringList Texts() const;
    // The surface that receives mouse and key events.
    QWidget* PlotWidget() const;

signals:
    // The cursor subset or point changed (by a key or a call).
    void cursorMoved();
    // The X range changed by a key, SetXRange or ZoomAll.
    void xRangeChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPlot();
    void buildNoData();
    void applyXRange();
    void reduceData(int columns);
    void prepareData(int columns);
    void updateCursor();
    void repaintCursor();
    int blockOfSubset(int subset) const;
    int blockPoints(int block) const;
    int pointAtX(int block, double x) const;
    QCPAxisRect* rectOfEntry(int entry) const;

    QCustomPlot* m_plot = nullptr;
    QCPLayer* m_cursorLayer = nullptr;
    QCPMarginGroup* m_marginGroup = nullptr;
    const ChartModel* m_model = nullptr;

    std::vector<QCPAxisRect*> m_rects;
    std::vector<QCPAxis*> m_entryAxes;  // value axis per entry
    std::vector<QCPGraph*> m_graphs;    // per subset
    std::vector<char> m_blockSorted;    // X never decreases, per block

    double m_fullLo = 0.0;
    double m_fullHi = 1.0;
    std::optional<std::pair<double, double>> m_zoom;

    // What the graphs' data were reduced for.
    int m_reducedColumns = -1;
    double m_reducedLo = 0.0;
    double m_reducedHi = 0.0;

    bool m_overlay = false;
    int m_cursorSubset = 0;
    int m_cursorPoint = -1;
    int m_cursorKind = CursorXPoints;
    std::vector<QCPItemStraightLine*> m_cursorLines;  // per band
    QCPItemTracer* m_cursorMark = nullptr;
};

}  // namespace voltaro
