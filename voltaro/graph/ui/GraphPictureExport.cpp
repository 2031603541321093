/*
 * Maps each GraphImageFormat, through one table, to its save-dialog filter, default extension,
 * image-writer name and clipboard MIME type, and builds the export steps on it. WriteGraphImage
 * encodes to any device, SaveGraphImageFile hands file writing to platform::SavePictureFile, and
 * CopyGraphImage fills a QMimeData for the clipboard. ExportGraphPicture renders once at the
 * chosen size, then copies it or asks for a path and saves, and reports each failure through the
 * prompts.
 */
#include "voltaro/graph/ui/GraphPictureExport.h"

#include "platform/core/Prompts.h"
#include "platform/ui/PictureFile.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>

#include <algorithm>
#include <memory>

namespace voltaro {
namespace {

// The rows in info are indexed by the enum value, so their order must match Bitmap, Metafile,
// Jpeg, Png (0 to 3).
struct FormatInfo {
    const char* filter;     // as the save dialog shows it
    const char* extension;  // default extension, without the dot
    const char* writer;     // QImageWriter's name; null: cannot be written
    const char* mimeType;   // extra clipboard form; null: the picture only
};

const FormatInfo& info(GraphImageFormat format) {
    static const FormatInfo kFormats[] = {
        {"Bitmap Files (*.bmp)", "bmp", "bmp", nullptr},
        {"Window Fetafiles (*.wmf)", "wmf", nullptr, nullptr},
        {"JPEG Files (*.jpg)", "jpg", "jpg", "image/jpeg"},
        {"PNG Files (*.png)", "png", "png", "image/png"},
    };
    // An out-of-range format reads the nearest row instead of past the table: 7 reads the PNG row
    // and -1 the Bitmap row.
    const int i = std::clamp(static_cast<int>(format), 0, 3);
    return kFormats[i];
}

QString saveFailure(const QString& path, const QString& detail) {
    return QStringLiteral("Cannot save the picture \"%1\".\n%2")
        .arg(QDir::toNativeSeparators(path), detail);
}

// The error text is optional; callers pass null when they do not need it.
void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

}  // namespace

QString GraphImageFilter(GraphImageFormat format) {
    return QString::fromLatin1(info(format).filter);
}

QString GraphImageExtension(GraphImageFormat format) {
    return QString::fromLatin1(info(format).extension);
}

// With a specific size of 200 by 100, the result is 200 by 100 whatever the screen size is.
QSize GraphImageSize(const GraphImageChoices& choices, QSize screenSize) {
    return choices.specificSize ? QSize(choices.width, choices.height) : screenSize;
}

bool WriteGraphImage(const QImage& image, GraphImageFormat format, QIODevice& device,
                     QString* error) {
    const FormatInfo& f = info(format);
    // A format without a writer (Metafile) fails before anything is written to the device.
    if (!f.writer) {
        setError(error, QStringLiteral("This program cannot write pictures of this kind."));
        return false;
    }
    // Bitmaps and JPEG pictures carry no transparency.
    const QImage picture =
        format == GraphImageFormat::Png ? image : image.convertToFormat(QImage::Format_RGB32);
    QImageWriter writer(&device, f.writer);
    if (format == GraphImageFormat::Jpeg)
        writer.setQuality(90);
    if (!writer.write(picture)) {
        setError(error, writer.errorString());
        return false;
    }
    return true;
}

bool SaveGraphImageFile(const QImage& image, GraphImageFormat format, const QString& path,
                        QString* error) {
    // The same writer check runs before the file is touched, so a Metafile request leaves any
    // existing file alone.
    if (!info(format).writer) {
        setError(
            error,
            saveFailure(path, QStringLiteral("This program cannot write pictures of this kind.")));
        return false;
    }
    // Only PNG and JPEG are mapped by name; every other format that passed the writer check, which
    // means only Bitmap, is written as a bitmap.
    const platform::PictureFileFormat file =
        format == GraphImageFormat::Png    ? platform::PictureFileFormat::Png
        : format == GraphImageFormat::Jpeg ? platform::PictureFileFormat::Jpeg
                                           : platform::PictureFileFormat::Bitmap;
    // SavePictureFile returns an empty text on success and the reason otherwise; the reason is
    // wrapped with the path.
    const QString detail = platform::SavePictureFile(image, path, file);
    if (!detail.isEmpty()) {
        setError(error, saveFailure(path, detail));
        return false;
    }
    return true;
}

bool CopyGraphImage(const QImage& image, GraphImageFormat format) {
    // A plain QCoreApplication has no clipboard, so the copy fails instead of calling into GUI
    // code.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    // The plain image is always offered. The encoded bytes are added only for formats with a MIME
    // type, and if encoding fails the copy still succeeds with the image alone.
    data->setImageData(image);
    if (const char* mime = info(format).mimeType) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (WriteGraphImage(image, format, buffer))
            data->setData(QString::fromLatin1(mime), bytes);
    }
    // Ownership of the mime data passes to the clipboard here.
    clipboard->setMimeData(data.release(), QClipboard::Clipboard);
    return true;
}

bool ExportGraphPicture(const GraphImageChoices& choices, QSize screenSize,
                        const GraphPictureRenderer& render, platform::Prompts& prompts) {
    const QSize size = GraphImageSize(choices, screenSize);
    // An empty size or an empty renderer skips rendering and ends in the same "could not be drawn"
    // error as a null image.
    const QImage image = size.isEmpty() || !render ? QImage() : render(size);
    if (image.isNull()) {
        prompts.error(QStringLiteral("The graph could not be drawn as a picture."));
        return false;
    }
    if (!choices.toFile) {
        if (!CopyGraphImage(image, choices.format)) {
            prompts.error(QStringLiteral("The picture could not be placed on the clipboard."));
            return false;
        }
        return true;
    }
    // The picture is rendered before the file is asked for, so cancelling the save dialog discards
    // it and returns false without any message.
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Save As");
    request.filter = GraphImageFilter(choices.format);
    request.defaultSuffix = GraphImageExtension(choices.format);
    request.confirmOverwrite = true;
    const std::optional<QString> path = prompts.saveFileName(request);
    if (!path)
        return false;
    QString error;
    if (!SaveGraphImageFile(image, choices.format, *path, &error)) {
        prompts.error(error);
        return false;
    }
    return true;
}

}  // namespace voltaro
