#pragma once
// Exporting the chart as a picture: to the clipboard or to a bitmap, JPEG or PNG
// file. The chart supplies the picture at any size through a renderer; this
// side chooses the size and the format, asks for the file and writes it
// atomically (a failed write leaves an existing file as it was).

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QIODevice;

namespace platform {
class Prompts;
}

namespace voltaro {

// The chart's picture at the given size in pixels; a null image when it cannot
// draw one.
using GraphPictureRenderer = std::function<QImage(QSize)>;

enum class GraphImageFormat : int { Bitmap = 0, Metafile = 1, Jpeg = 2, Png = 3 };

// What the Save Graph Image dialog keeps between runs.
struct GraphImageChoices {
    bool toFile = false;  // else the clipboard
    GraphImageFormat format = GraphImageFormat::Bitmap;
    bool specificSize = false;  // else as on the screen
    int height = 100;           // pixels
    int width = 200;

    bool operator==(const GraphImageChoices&) const = default;
};

inline constexpr int kGraphImageMaxSide = 10000;  // pixels, per side

// The save dialog's filter (Qt form) and default extension (without the dot)
// of a format. Metafiles have theirs, but this program cannot write them.
QString GraphImageFilter(GraphImageFormat format);
QString GraphImageExtension(GraphImageFormat format);

// The picture's size: the screen size, or the chosen width and height.
QSize GraphImageSize(const GraphImageChoices& choices, QSize screenSize);

// Writes the image in the format to the device; false with the reason.
bool WriteGraphImage(const QImage& image, GraphImageFormat format, QIODevice& device,
                     QString* error = nullptr);
// The same into a file, through a temporary beside it that replaces the file
// only when complete.
bool SaveGraphImageFile(const QImage& image, GraphImageFormat format, const QString& path,
                        QString* error = nullptr);
// Places the image on the clipboard, as a picture and, for JPEG and PNG, also as
// that file format's bytes. False when there is no clipboard.
bool CopyGraphImage(const QImage& image, GraphImageFormat format);

// Everything after the dialog's OK: renders the picture at the chosen size, and
// either copies it or asks for a file (with the format's filter and extension,
// confirming an overwrite) and saves it there. Failures are shown through the
// prompts. False when nothing was exported (cancelled or failed).
bool ExportGraphPicture(const GraphImageChoices& choices, QSize screenSize,
                        const GraphPictureRenderer& render, platform::Prompts& prompts);

}  // namespace voltaro
