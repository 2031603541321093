#pragma once
// Writing a picture to a file the way every file of ours is written: through a
// temporary file that replaces the old one only once it is complete.

#include <QImage>
#include <QString>

namespace platform {

enum class PictureFileFormat { Bitmap, Jpeg, Png };

// The format a file name asks for: ".png" PNG, ".jpg" or ".jpeg" JPEG, anything
// else a bitmap.
PictureFileFormat PictureFormatOfPath(const QString& path);

// Writes the picture in the format; an empty text on success, else why it failed,
// and then a file already at the path is left as it was. Bitmaps and JPEG files
// carry no alpha channel.
QString SavePictureFile(const QImage& image, const QString& path, PictureFileFormat format);

}  // namespace platform
