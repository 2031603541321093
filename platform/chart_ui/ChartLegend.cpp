#include "platform/chart_ui/ChartLegend.h"

#include <qcustomplot.h>

#include <algorithm>

namespace platform {

void FitLegendColumns(QCPLegend& legend, int width, int maxColumns) {
    int widest = 0;
    int entries = 0;
    // Cells of the last line may be empty.
    for (int i = 0; i < legend.itemCount(); ++i) {
        if (QCPAbstractLegendItem* item = legend.item(i)) {
            widest = std::max(widest, item->minimumOuterSizeHint().width());
            ++entries;
        }
    }
    const int room = width - legend.margins().left() - legend.margins().right() - 2;
    const int fit = widest > 0 ? (room + legend.columnSpacing()) / (widest + legend.columnSpacing())
                               : maxColumns;
    const int wrap = std::clamp(fit, 1, std::max(1, std::min(maxColumns, std::max(entries, 1))));
    if (legend.wrap() == wrap)
        return;
    legend.setWrap(wrap);
    // A new wrap only applies to entries added later; the present ones are laid
    // out again by filling the legend anew in the same order.
    legend.setFillOrder(legend.fillOrder(), true);
}

}  // namespace platform
