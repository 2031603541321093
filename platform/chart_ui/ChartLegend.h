#pragma once
// The legend of a chart laid out in as many columns as fit its width.

class QCPLegend;

namespace platform {

// Lays the legend's entries out in rows of as many columns as fit into `width`
// pixels with its widest entry, at least one and at most maxColumns. The entries
// are rearranged at once, so the legend is never wider than it was fitted to
// (unless a single entry is).
void FitLegendColumns(QCPLegend& legend, int width, int maxColumns);

}  // namespace platform
