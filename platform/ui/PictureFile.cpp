/*
 * Chooses a picture format from a file's suffix and writes an image through QSaveFile, so the file
 * at the path changes only when both the encoding and the commit succeed. Each failure returns a
 * text for the user, and success returns an empty string.
 */
#include "platform/ui/PictureFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace platform {

PictureFileFormat PictureFormatOfPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFileFormat::Png;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return PictureFileFormat::Jpeg;
    return PictureFileFormat::Bitmap;
}

QString SavePictureFile(const QImage& image, const QString& path, PictureFileFormat format) {
    const char* name = format == PictureFileFormat::Png    ? "PNG"
                       : format == PictureFileFormat::Jpeg ? "JPG"
                                                           : "BMP";
    // Bitmap and JPEG get an RGB32 copy, which drops the alpha channel before encoding; PNG keeps
    // the image as given.
    const QImage opaque =
        format == PictureFileFormat::Png ? image : image.convertToFormat(QImage::Format_RGB32);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (opaque.isNull() || !opaque.save(&file, name)) {
        // cancelWriting discards the temporary file, so an earlier file at the path is kept.
        file.cancelWriting();
        return QStringLiteral("The picture could not be encoded.");
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

}  // namespace platform
