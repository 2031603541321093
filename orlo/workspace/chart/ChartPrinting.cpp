#include "orlo/workspace/chart/ChartPrinting.h"

#include "orlo/workspace/chart/TBlockPlot.h"
#include "platform/ui/DialogPrompts.h"

#include <QPrinter>

#include <stdexcept>

namespace orlo {

bool PrintWithDialog(TBlockPlot& plot, platform::DialogPrompts& prompts) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!prompts.printDialog(printer))
        return false;
    PrintChartOn(plot, printer);
    return true;
}

void PrintChartOn(TBlockPlot& plot, QPrinter& printer) {
    // The painter's origin is the corner of the printable area.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    // Lines and text rather than a picture of the page: sharp on paper, small as PDF.
    const QString failure = plot.PaintVector(printer, QRect(QPoint(0, 0), area.size()));
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

}  // namespace orlo
