/*
 * Hosts the block chart: the plot, a position label over it, two scroll bars, a min:sec check box
 * and a rubber-band overlay on the plot's surface, plus toolbar actions and a popup menu. Each
 * opened block gets one series per slot, owned by its entry in slots_, while order_ keeps raw
 * pointers in drawing order and blocks_ keeps opening order for the legend. Axis ranges live in
 * axes_; handlers change them, then pushAxes copies all of them to the plot and queues one redraw.
 * Mouse events on the plot surface arrive through eventFilter: a left drag zooms to a band, a
 * right click opens the menu, Ctrl with a right drag pans, and every move updates the cursor
 * readout. Errors thrown by handlers are shown through prompts_ instead of leaving the event
 * handler.
 */
#include "orlo/workspace/chart/TChartPanel.h"

#include "orlo/workspace/chart/ChartPrinting.h"
#include "orlo/workspace/chart/TBlockPlot.h"
#include "orlo/workspace/chart/TFormGraphSetup.h"
#include "platform/ui/DialogPrompts.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <exception>

namespace orlo {
namespace {

// An axis's position in this array is its quantity number (0 to 3): axisOfQuantity maps a number
// to its axis, and refit maps back by searching this array.
constexpr std::array<TBlockChart::Axis, 4> kValueAxes{TBlockChart::AxisLeft, TBlockChart::AxisRight,
                                                      TBlockChart::AxisRpm, TBlockChart::AxisAh};

// Out-of-range numbers are clamped rather than trusted: -1 gives AxisLeft and 7 gives AxisAh, so
// the array is never indexed outside its four entries.
TBlockChart::Axis axisOfQuantity(int q) {
    return kValueAxes[static_cast<std::size_t>(std::clamp(q, 0, 3))];
}

// Draws the rubber band over the plot; mouse events pass through to the plot.
class BandOverlay : public QWidget {
public:
    // The band is held by reference and read at every paint, so the overlay must not outlive the
    // panel's band_; both belong to the panel.
    BandOverlay(const TZoomBand& band, QWidget* parent) : QWidget(parent), band_(band) {
        // Presses, moves and releases go straight to the plot surface, where the panel's event
        // filter handles them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // With no band the overlay paints nothing and the plot shows through.
        if (!band_.Exists())
            return;
        QPainter p(this);
        p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(band_.Rect());
    }

private:
    const TZoomBand& band_;
};

// Builds a parentless toolbar command: the object name comes from a Latin-1 C string and the icon
// from the given style's standard pixmaps.
QAction* command(QObject* parent, const char* name, const QString& text, const QString& hint,
                 QStyle::StandardPixmap icon, QStyle* style) {
    auto* a = new QAction(text, parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    a->setIcon(style->standardIcon(icon));
    return a;
}

}  // namespace

// Children are made in a fixed order: the plot first, then the overlay and check box as children
// of its surface so they sit over the curves. The last three calls leave the chart consistent
// before any block opens: no value axis shown, the default ranges pushed to the plot, the scroll
// bars set.
TChartPanel::TChartPanel(TGraphSetup& activeGraphSetup, platform::DialogPrompts& prompts,
                         QWidget* parent)
    : QWidget(parent), setup_(activeGraphSetup), prompts_(prompts) {
    setObjectName(QStringLiteral("ChartPanel"));
    setFocusPolicy(Qt::StrongFocus);

    labelPos_ = new QLabel(this);
    labelPos_->setObjectName(QStringLiteral("LabelPos"));
    plot_ = new TBlockPlot(this);
    scrollBar1_ = new QScrollBar(Qt::Horizontal, this);
    scrollBar1_->setObjectName(QStringLiteral("ScrollBar1"));
    scrollBar2_ = new QScrollBar(Qt::Vertical, this);
    scrollBar2_->setObjectName(QStringLiteral("ScrollBar2"));
    // Both bars run over positions 0 to 100; a position the scroll helpers ask for outside that
    // range is clamped by the bar.
    for (QScrollBar* bar : {scrollBar1_, scrollBar2_}) {
        bar->setRange(0, 100);
        bar->setPageStep(0);
        bar->setSingleStep(1);
    }
    // valueChanged also fires when code calls setValue; UpdateScrollBars sets scrollGuard_ so
    // those changes do not come back as scrolls.
    connect(scrollBar1_, &QScrollBar::valueChanged, this, &TChartPanel::ScrollBar1Change);
    connect(scrollBar2_, &QScrollBar::valueChanged, this, &TChartPanel::ScrollBar2Change);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(labelPos_, 0, 0, 1, 2);
    layout->addWidget(plot_, 1, 0);
    layout->addWidget(scrollBar2_, 1, 1);
    layout->addWidget(scrollBar1_, 2, 0);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);

    // Mouse tracking makes moves without a pressed button reach the filter, so the readout follows
    // the cursor.
    QWidget* surface = plot_->PlotWidget();
    surface->setMouseTracking(true);
    surface->installEventFilter(this);
    overlay_ = new BandOverlay(band_, surface);
    // A filled background keeps curves from showing through the box; placeMinSecBox anchors it
    // whenever the surface is resized.
    minSec_ = new QCheckBox(QStringLiteral("min:sec"), surface);
    minSec_->setObjectName(QStringLiteral("CheckBox_min_sec"));
    minSec_->setAutoFillBackground(true);
    connect(minSec_, &QCheckBox::toggled, this, &TChartPanel::CheckBox_min_secClick);

    QStyle* st = style();
    TBUndoZoom = command(this, "TBUndoZoom", QStringLiteral("Zoom All"), QStringLiteral("Zoom All"),
                         QStyle::SP_BrowserReload, st);
    TBZoomIn = command(this, "TBZoomIn", QStringLiteral("-"), QStringLiteral("Zoom Out"),
                       QStyle::SP_ArrowDown, st);
    TBZoomOut = command(this, "TBZoomOut", QStringLiteral("+"), QStringLiteral("Zoom In"),
                        QStyle::SP_ArrowUp, st);
    TBGraphSetup = command(this, "TBGraphSetup", QStringLiteral("Graph setup"),
                           QStringLiteral("Graph Setup"), QStyle::SP_FileDialogDetailedView, st);
    TBSaveGraph = command(this, "TBSaveGraph", QStringLiteral("Save Picture"),
                          QStringLiteral("Save Picture"), QStyle::SP_DriveFDIcon, st);
    TBPrintGraph = command(this, "TBPrintGraph", QStringLiteral("Print Graph"),
                           QStringLiteral("Print Graph"), QStyle::SP_FileIcon, st);
    connect(TBUndoZoom, &QAction::triggered, this, &TChartPanel::UndoZoom);
    connect(TBZoomIn, &QAction::triggered, this, &TChartPanel::TBZoomInClick);
    connect(TBZoomOut, &QAction::triggered, this, &TChartPanel::TBZoomOutClick);
    connect(TBGraphSetup, &QAction::triggered, this, &TChartPanel::TBGraphSetupClick);
    connect(TBSaveGraph, &QAction::triggered, this, &TChartPanel::TBSaveGraphClick);
    connect(TBPrintGraph, &QAction::triggered, this, &TChartPanel::TBPrintGraphClick);

    // Cancel has no handler: choosing it only closes the menu.
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupGraf"));
    connect(popup_->addAction(QStringLiteral("Zoom All")), &QAction::triggered, this,
            &TChartPanel::UndoZoom);
    connect(popup_->addAction(QStringLiteral("Graph setup")), &QAction::triggered, this,
            &TChartPanel::TBGraphSetupClick);
    connect(popup_->addAction(QStringLiteral("Save Picture")), &QAction::triggered, this,
            &TChartPanel::TBSaveGraphClick);
    popup_->addSeparator();
    popup_->addAction(QStringLiteral("Cancel"));

    formGraphSetup_ = new TFormGraphSetup(prompts_, this);
    // The lambda reads RestoreWindowState each time it runs, so a hook set after construction
    // still reaches the dialog.
    formGraphSetup_->RestoreWindowState = [this](QWidget& w) {
        if (RestoreWindowState)
            RestoreWindowState(w);
    };

    updateValueAxes();
    pushAxes();
    UpdateScrollBars();
}

// Series still held by open blocks watch the plot and let go of nothing once it is gone.
TChartPanel::~TChartPanel() = default;

// The order in which the commands are returned is the order a toolbar built from this list shows
// them.
QList<QAction*> TChartPanel::ToolActions() const {
    return {TBUndoZoom, TBZoomIn, TBZoomOut, TBGraphSetup, TBSaveGraph, TBPrintGraph};
}

void TChartPanel::SetCursorFields(const std::array<QLabel*, CursorFieldCount>& fields) {
    fields_ = fields;
}

// Runs f and turns a std::exception into an error message followed by the tag; whatever comes
// after the throw in f is skipped, and exceptions of other types still propagate.
template <typename F>
void TChartPanel::guarded(const char* tag, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        prompts_.error(QString::fromLocal8Bit(e.what()) + QLatin1Char('\n') +
                       QString::fromLatin1(tag));
    }
}

// ---- series ---------------------------------------------------------------------------

void TChartPanel::CreateBlockSeries(TDataBlock& block, const QString& blockName, int styleIndex) {
    // Index k picks both the data vector and the line width of slot k, so only slots below
    // SlotAnnotations may use these four-entry arrays.
    const std::vector<double>* values[] = {&block.Voltage, &block.Current, &block.Rpm,
                                           &block.Capacity};
    const int widths[] = {setup_.VoltageLineWidth, setup_.CurrentLineWidth, setup_.RPMLineWidth,
                          setup_.AhLineWidth};
    const TPenStyle pen = PenOfStyleIndex(styleIndex);
    // operator[] creates the block's slot array on first use.
    TBlockSlots& blockSlots = slots_[&block];
    for (int k = 0; k < SlotCount; ++k) {
        TSeriesSlot& slot = blockSlots[static_cast<std::size_t>(k)];
        slot.ColorIndex = static_cast<std::uint8_t>(styleIndex);
        slot.ShiftX = 0;
        slot.ShiftY = 0;
        slot.ShiftOn = true;
        std::unique_ptr<TChartSeries> s;
        // Series start hidden; SetSeriesActive shows them and brings them into the axes and the
        // legend.
        if (k < SlotAnnotations) {
            s = plot_->CreateSeries(block.Time, *values[k], k, pen, widths[k],
                                    blockName + QString::fromLatin1(SlotStyle(k).Suffix));
        } else {
            // The annotation slot has no x/y data of its own: its points are the block's
            // annotations, and with no title it never enters the legend.
            s = plot_->CreateSeries({}, {}, k, pen, 1, QString());
            s->SetAnnotations(block.Annotations);
        }
        // Creation order is the initial drawing order; the slot owns the series and order_ only
        // points to it.
        order_.push_back(s.get());
        slot.Series = std::move(s);
    }
    blocks_.push_back(&block);
    // Checked once per block, so the readout need not scan the time vector at every mouse move.
    timeSorted_[&block] = std::is_sorted(block.Time.begin(), block.Time.end());
}

const TBlockSlots* TChartPanel::Slots(const TDataBlock& block) const {
    const auto it = slots_.find(&block);
    return it == slots_.end() ? nullptr : &it->second;
}

// Pointers leave order_ before slots_.erase destroys the series, so order_ never points to a freed
// series. The axes are checked again afterwards, so an axis used only by this block disappears.
void TChartPanel::ReleaseBlockSeries(TDataBlock& block) {
    const auto it = slots_.find(&block);
    if (it != slots_.end()) {
        for (TSeriesSlot& slot : it->second)
            std::erase(order_, static_cast<TChartSeries*>(slot.Series.get()));
        slots_.erase(it);
    }
    std::erase(blocks_, &block);
    timeSorted_.erase(&block);
    updateValueAxes();
    plot_->Replot();
}

void TChartPanel::RenameBlockSeries(TDataBlock& block, const QString& blockName) {
    // Only titled slots are renamed; the annotation series has no title.
    for (int k = 0; k < SlotAnnotations; ++k)
        if (auto* s = static_cast<TChartSeries*>(Series(block, k)))
            s->SetTitle(blockName + QString::fromLatin1(SlotStyle(k).Suffix));
    plot_->Replot();
}

namespace {

// Null when the block has no such slot series or it is of another type; every caller then does
// nothing.
TChartSeries* seriesOf(const TBlockChart& chart, const TDataBlock& block, int slot) {
    return dynamic_cast<TChartSeries*>(chart.Series(block, slot));
}

}  // namespace

// Visibility comes first because updateValueAxes and updateLegend both consider only active
// series.
void TChartPanel::SetSeriesActive(TDataBlock& block, int slot, bool active) {
    if (TChartSeries* s = seriesOf(*this, block, slot)) {
        plot_->SetSeriesActive(*s, active);
        updateValueAxes();
        updateLegend();
        plot_->Replot();
    }
}

void TChartPanel::updateLegend() {
    // Block by block in opening order, each with its channels in slot order.
    std::vector<TChartSeries*> entries;
    for (const TDataBlock* block : blocks_)
        for (int slot = SlotVoltage; slot < SlotAnnotations; ++slot)
            if (TChartSeries* s = seriesOf(*this, *block, slot))
                entries.push_back(s);
    plot_->SetLegendOrder(entries);
}

// Example: with only a block's voltage shown, only the left value axis stays visible; showing its
// Rpm series brings the Rpm axis back.
void TChartPanel::updateValueAxes() {
    // An axis is there only while a shown series uses it: a hidden channel leaves no
    // scale of made-up values behind.
    for (Axis a : kValueAxes) {
        const bool used = std::any_of(order_.begin(), order_.end(), [a](const TChartSeries* s) {
            return s->IsActive() && s->Axis() == a;
        });
        plot_->SetAxisVisible(a, used);
    }
}

void TChartPanel::SetSeriesWidth(TDataBlock& block, int slot, int width) {
    if (TChartSeries* s = seriesOf(*this, block, slot)) {
        plot_->SetSeriesWidth(*s, width);
        plot_->Replot();
    }
}

// Swaps the series with the one before it in order_; the first series and an unknown one are left
// alone. Example: order A, B, C and moving C gives A, C, B, so B is now drawn over C.
void TChartPanel::MoveSeriesEarlier(TDataBlock& block, int slot) {
    TChartSeries* s = seriesOf(*this, block, slot);
    const auto it = std::find(order_.begin(), order_.end(), s);
    if (it == order_.end() || it == order_.begin())
        return;
    std::iter_swap(it, it - 1);
    plot_->SetDrawingOrder(order_);
    plot_->Replot();
}

// ---- axes -----------------------------------------------------------------------------

TDataSpan TChartPanel::DataSpan(Axis axis) const {
    // The union of the ranges of active series with points: x values for the bottom axis (any
    // series), y values only of series on the given value axis. Example: active series spanning x
    // 0 to 10 and 5 to 20 give a bottom span of 0 to 20; with none, Any stays false.
    TDataSpan span;
    for (const TChartSeries* s : order_) {
        if (!s->IsActive() || s->PointCount() == 0)
            continue;
        if (axis != AxisBottom && s->Axis() != axis)
            continue;
        const double lo = axis == AxisBottom ? s->MinX() : s->MinY();
        const double hi = axis == AxisBottom ? s->MaxX() : s->MaxY();
        if (!span.Any) {
            span = {true, lo, hi};
        } else {
            span.Min = std::min(span.Min, lo);
            span.Max = std::max(span.Max, hi);
        }
    }
    return span;
}

void TChartPanel::refit(Axis axis) {
    TAxisRange& r = axes_[axis];
    // A range the user fixed, or zoomed to, is not touched.
    if (!r.Auto)
        return;
    if (axis == AxisBottom) {
        // Time follows the visible series; with none shown the axis stays where it is.
        const TDataSpan span = DataSpan(AxisBottom);
        if (span.Any) {
            r.Min = span.Min;
            // A span of one instant still gives a usable range: times all at 5 make it 5 to 6.
            r.Max = span.Max > span.Min ? span.Max : span.Min + 1;
        }
        return;
    }
    // Slots in the same order as blocks_, which always has a slots_ entry for each block it lists.
    std::vector<const TBlockSlots*> list;
    for (const TDataBlock* block : blocks_)
        list.push_back(Slots(*block));
    // The axis's index in kValueAxes, 0 to 3, is the quantity number the min/max calculation
    // expects.
    const int quantity = static_cast<int>(std::find(kValueAxes.begin(), kValueAxes.end(), axis) -
                                          kValueAxes.begin());
    const TMinMaxResult m = CalculateMinMax_Data(list, quantity, true);
    if (m.Ok) {
        r.Min = m.Min;
        r.Max = m.Max;
        // The padding around zero would run the capacity axis below zero, where
        // capacity never goes unless charge went back into the pack.
        if (axis == AxisAh && r.Min < 0) {
            const TDataSpan span = DataSpan(AxisAh);
            if (span.Any && span.Min >= 0)
                r.Min = 0;
        }
    }
}

void TChartPanel::RefitAxis(Axis axis) {
    refit(axis);
    pushAxes();
}

// Every axis is sent, changed or not; the queued replot makes a burst of changes cost one drawing.
void TChartPanel::pushAxes() {
    for (std::size_t a = 0; a < axes_.Ranges.size(); ++a) {
        const auto axis = static_cast<Axis>(a);
        plot_->SetRange(axis, axes_[axis].Min, axes_[axis].Max);
    }
    plot_->Replot();
}

void TChartPanel::ApplyGraphSetup() {
    // The setup writes its ranges and automatic flags into axes_ first; refit then replaces only
    // the ranges still marked automatic.
    orlo::ApplyGraphSetup(setup_, axes_);
    for (Axis a : {AxisLeft, AxisRight, AxisRpm, AxisAh, AxisBottom})
        refit(a);
    pushAxes();
    UpdateScrollBars();
}

void TChartPanel::UpdateScrollBars() {
    // Raised around the setValue calls so ScrollBar1Change and ScrollBar2Change ignore them; a
    // state without a position leaves the bar where it is.
    scrollGuard_ = true;
    const TScrollBarState h = HorizontalScrollState(axes_[AxisBottom], DataSpan(AxisBottom));
    scrollBar1_->setEnabled(h.Enabled);
    if (h.Position)
        scrollBar1_->setValue(*h.Position);
    const TScrollBarState v = VerticalScrollState(axes_, DataSpan(AxisLeft));
    scrollBar2_->setEnabled(v.Enabled);
    if (v.Position)
        scrollBar2_->setValue(*v.Position);
    scrollGuard_ = false;
}

void TChartPanel::ScrollBar1Change(int position) {
    if (scrollGuard_)
        return;
    // Dragging the horizontal bar changes only the time range.
    axes_[AxisBottom] = ScrollHorizontal(axes_[AxisBottom], position, DataSpan(AxisBottom));
    pushAxes();
}

void TChartPanel::ScrollBar2Change(int position) {
    if (scrollGuard_)
        return;
    // The one vertical position is applied to each value axis against that axis's own data span.
    for (Axis a : kValueAxes) {
        // An axis without shown data has nothing to scroll through; it stays put.
        const TDataSpan span = DataSpan(a);
        if (span.Any)
            axes_[a] = ScrollVertical(axes_[a], position, span);
    }
    pushAxes();
}

// Returns whether the key was used: keys other than arrows, or an arrow whose bar is disabled, go
// on to the base class. The setValue below fires valueChanged, so a key step scrolls just like
// moving the bar.
bool TChartPanel::ArrowKey(int key) {
    QScrollBar* bar = nullptr;
    int step = 0;
    switch (key) {
        case Qt::Key_Left:
            bar = scrollBar1_, step = -1;
            break;
        case Qt::Key_Right:
            bar = scrollBar1_, step = 1;
            break;
        case Qt::Key_Up:
            bar = scrollBar2_, step = -1;
            break;
        case Qt::Key_Down:
            bar = scrollBar2_, step = 1;
            break;
        default:
            return false;
    }
    if (!bar->isEnabled())
        return false;
    bar->setValue(StepScrollPosition(bar->value(), step));
    return true;
}

void TChartPanel::keyPressEvent(QKeyEvent* event) {
    if (!ArrowKey(event->key()))
        QWidget::keyPressEvent(event);
}

// ---- zoom -----------------------------------------------------------------------------

void TChartPanel::UndoZoom() {
    // The chart keeps its ranges behind the notes page too; only a hidden chart has none.
    if (plot_->isHidden())
        return;
    // Marks every axis automatic before the setup is applied, so all ranges are refitted from the
    // shown data.
    guarded("In ChartUndoZoom.", [this] {
        for (TAxisRange& r : axes_.Ranges)
            r.Auto = true;
        ApplyGraphSetup();
    });
}

void TChartPanel::zoomEvent() {
    UpdateScrollBars();
}

void TChartPanel::TBZoomInClick() {
    // An unset GridVisible hook lets the zoom run; a set one returning false blocks it.
    if (GridVisible && !GridVisible())
        return;
    // The Ah and Rpm axes change by a tenth; the left, right and time axes go through PercentZoom,
    // 90 here and 110 for the other button.
    for (Axis a : {AxisAh, AxisRpm})
        axes_[a] = WidenByTenth(axes_[a]);
    for (Axis a : {AxisLeft, AxisRight, AxisBottom})
        axes_[a] = PercentZoom(axes_[a], 90);
    pushAxes();
    zoomEvent();
}

void TChartPanel::TBZoomOutClick() {
    if (GridVisible && !GridVisible())
        return;
    for (Axis a : {AxisAh, AxisRpm})
        axes_[a] = NarrowByTenth(axes_[a]);
    for (Axis a : {AxisLeft, AxisRight, AxisBottom})
        axes_[a] = PercentZoom(axes_[a], 110);
    pushAxes();
    zoomEvent();
}

void TChartPanel::zoomToBand(QPoint from, QPoint to) {
    // Value axes take the band's y pixels, the time axis its x pixels.
    for (Axis a : kValueAxes)
        axes_[a] = RangeBetween(plot_->PixelToValue(a, from.y()), plot_->PixelToValue(a, to.y()),
                                axes_[a]);
    axes_[AxisBottom] = RangeBetween(plot_->PixelToValue(AxisBottom, from.x()),
                                     plot_->PixelToValue(AxisBottom, to.x()), axes_[AxisBottom]);
    pushAxes();
    zoomEvent();
}

void TChartPanel::scrollEvent() {
    // Panning shifts only the time, left and right axes, so the Rpm and Ah axes are refitted (when
    // automatic) to follow.
    refit(AxisRpm);
    refit(AxisAh);
    pushAxes();
    UpdateScrollBars();
}

// ---- mouse ----------------------------------------------------------------------------

bool TChartPanel::eventFilter(QObject* watched, QEvent* event) {
    // Events of any other watched object are left to the base class.
    if (watched != plot_->PlotWidget())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint p = e->position().toPoint();
            bool consumed = false;
            // consumed becomes true only when chartMouseDown returns normally; after a reported
            // error the press goes on to the plot.
            guarded("In ChartMouseDown.", [&] {
                chartMouseDown(e->button(), e->modifiers(), p, e->globalPosition().toPoint());
                consumed = true;
            });
            return consumed;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            chartMouseMove(e->buttons(), e->position().toPoint());
            // Moves and releases are always consumed and never reach the plot itself.
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            guarded("In ChartMouseUp.", [&] { chartMouseUp(e->button()); });
            return true;
        }
        // Not consumed: the plot still handles its own resize, and the overlay and check box
        // follow the new size.
        case QEvent::Resize:
            overlay_->setGeometry(plot_->PlotWidget()->rect());
            placeMinSecBox();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void TChartPanel::placeMinSecBox() {
    minSec_->adjustSize();
    // Two pixels in from the left and bottom edges; raise keeps the box over the overlay and the
    // plot.
    minSec_->move(2, plot_->PlotWidget()->height() - minSec_->height() - 2);
    minSec_->raise();
}

void TChartPanel::chartMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint p,
                                 QPoint global) {
    const QRect plotRect = plot_->PlotRect();
    if (button == Qt::LeftButton) {
        // Every left press goes to the band with the plot rectangle; the band decides whether a
        // drag starts.
        band_.MouseDown(p, plotRect);
        return;
    }
    // A right press outside the area inside the axes does nothing.
    if (button == Qt::RightButton && plotRect.contains(p)) {
        if (mods & Qt::ControlModifier) {
            panning_ = true;
            panFrom_ = p;
        } else {
            popup_->popup(global);
        }
    }
}

void TChartPanel::chartMouseMove(Qt::MouseButtons buttons, QPoint p) {
    if (band_.MouseMove(p, (buttons & Qt::LeftButton) != 0, plot_->PlotRect()))
        updateOverlay();
    if (panning_ && (buttons & Qt::RightButton)) {
        guarded("In ChartScroll.", [&] {
            // Each move shifts the ranges by the value distance from the last point, and panFrom_
            // then moves on, so steps add up without drift. Example: at 10 pixels a second,
            // dragging right from x 100 to 110 gives from - to = -1, moving the time range one
            // second earlier so the curves follow the mouse.
            for (Axis a : {AxisBottom, AxisLeft, AxisRight}) {
                const bool horizontal = a == AxisBottom;
                const double from =
                    plot_->PixelToValue(a, horizontal ? panFrom_.x() : panFrom_.y());
                const double to = plot_->PixelToValue(a, horizontal ? p.x() : p.y());
                axes_[a] = ShiftRange(axes_[a], from - to);
            }
            panFrom_ = p;
            scrollEvent();
        });
    }
    // The readout updates on every move, during a band or a pan too.
    guarded("In ChartMouseMove.", [&] { cursorReadout(p); });
}

void TChartPanel::chartMouseUp(Qt::MouseButton button) {
    // Any right-button release ends a pan, wherever the press began.
    if (button == Qt::RightButton)
        panning_ = false;
    if (button != Qt::LeftButton)
        return;
    // Only the band decides between zooming to it, restoring all ranges, or doing nothing.
    const TZoomBand::ReleaseResult r = band_.MouseUp();
    updateOverlay();
    if (r.Action == TZoomBand::Release::Zoom)
        zoomToBand(r.From, r.To);
    else if (r.Action == TZoomBand::Release::Restore)
        UndoZoom();
}

void TChartPanel::updateOverlay() {
    overlay_->update();
}

void TChartPanel::cursorReadout(QPoint p) {
    TReadoutInput in;
    // Unset hooks count as no block, not shown, and channel off.
    in.Block = ActualBlock ? ActualBlock() : nullptr;
    in.BlockShown = in.Block && ActualBlockShown && ActualBlockShown();
    in.T = plot_->PixelToValue(AxisBottom, p.x());
    in.TimeMin = axes_[AxisBottom].Min;
    in.TimeMax = axes_[AxisBottom].Max;
    // Every channel gets the value under the cursor on its own axis, with that axis's present
    // range.
    for (int q = 0; q < 4; ++q) {
        const Axis a = axisOfQuantity(q);
        TReadoutChannel& c = in.Channels[static_cast<std::size_t>(q)];
        c.On = ChannelButtonDown && ChannelButtonDown(q);
        c.Value = plot_->PixelToValue(a, p.y());
        c.Min = axes_[a].Min;
        c.Max = axes_[a].Max;
    }
    if (in.Block) {
        const auto it = timeSorted_.find(in.Block);
        // A block with no entry in timeSorted_ is treated as unsorted.
        in.TimeSorted = it != timeSorted_.end() && it->second;
    }
    showReadout(CursorReadout(in));
}

void TChartPanel::showReadout(const TReadout& r) {
    labelPos_->setText(r.Label);
    // The texts are kept even when no field labels are set; null labels are skipped.
    fieldTexts_ = r.Fields;
    for (std::size_t k = 0; k < fields_.size(); ++k)
        if (fields_[k])
            fields_[k]->setText(r.Fields[k]);
}

// ---- commands -------------------------------------------------------------------------

void TChartPanel::SetLegendVisible(bool visible) {
    plot_->SetLegendVisible(visible);
    plot_->Replot();
}

void TChartPanel::CheckBox_min_secClick(bool checked) {
    // When called from outside, the box is brought in line with its signal blocked, so toggled
    // does not call this method again.
    if (minSec_->isChecked() != checked) {
        const QSignalBlocker block(minSec_);
        minSec_->setChecked(checked);
    }
    plot_->SetMinSec(checked);
    plot_->Replot();
}

void TChartPanel::TBGraphSetupClick() {
    try {
        TFormGraphSetup& dialog = *formGraphSetup_;
        // The dialog edits a copy; setup_ changes only when the dialog is accepted, and is then
        // marked modified.
        dialog.Record = setup_;
        dialog.ShowRecord();
        if (prompts_.runModal(dialog) != QDialog::Accepted)
            return;
        setup_ = dialog.Record;
        setup_.Modified = true;
        ApplyGraphSetup();
    } catch (const std::exception& e) {
        prompts_.error(QStringLiteral("Error in Graph Setup!\n") +
                       QString::fromLocal8Bit(e.what()));
    }
}

void TChartPanel::TBSaveGraphClick() {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Save Picture");
    request.filter = QStringLiteral("Bitmaps (*.bmp);;PNG pictures (*.png);;JPEG pictures (*.jpg)");
    request.defaultSuffix = QStringLiteral("bmp");
    const std::optional<QString> path = prompts_.saveFileName(request);
    if (!path)
        return;
    // The format follows the path's suffix; an empty text means the file was written.
    const QString error = plot_->SavePicture(*path);
    if (!error.isEmpty())
        prompts_.error(QStringLiteral("Error by saving Graph as Image file \"") + *path +
                       QStringLiteral("\"!\n") + error);
}

void TChartPanel::TBPrintGraphClick() {
    if (plot_->isHidden())
        return;
    try {
        // A cancelled dialog returns false and needs no message; a failed page throws and is
        // reported below.
        PrintWithDialog(*plot_, prompts_);
    } catch (const std::exception& e) {
        prompts_.error(QStringLiteral("Error by printing Graph!\n") +
                       QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace orlo
