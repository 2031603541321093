#include "orlo/workspace/FileUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#endif

namespace orlo {

platform::FileDialogRequest CsvExportRequest(const QString& folder, const QString& source) {
    QString csv = source;
    const QString suffix = QFileInfo(source).suffix();
    if (!suffix.isEmpty())
        csv.chop(suffix.size() + 1);
    platform::FileDialogRequest request;
    request.directory = folder;
    request.fileName = csv + QStringLiteral(".csv");
    request.setPairFilter(QStringLiteral("*.csv|*.csv|*.* (All Files)|*.*"));
    request.defaultSuffix = QStringLiteral("csv");
    request.confirmOverwrite = true;
    return request;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes a folder and the missing folders above it, readable by the owner only, as
// the desktop's trash wants them. False with the system's reason when it cannot.
bool makeOwnerFolder(const QString& folder, QString* error) {
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    // A parent that is a plain file is left to mkdir, which names the fault.
    if (!QFileInfo::exists(parent) && !makeOwnerFolder(parent, error))
        return false;
    if (::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), 0700) != 0 &&
        !(errno == EEXIST && QFileInfo(folder).isDir())) {
        *error = QStringLiteral("Cannot create the folder %1: %2")
                     .arg(QDir::toNativeSeparators(info.absoluteFilePath()), systemReason(errno));
        return false;
    }
    return true;
}

// The user's own trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) with its
// "files" and "info" folders. Qt moves an item there, or to the trash of the item's
// own disk, but does not make the user's trash when it is missing: it then takes the
// working folder for it. So the trash is made first, and nothing is moved when that
// fails.
bool makeUserTrash(QString* error) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        *error = QStringLiteral("There is no folder for the trash (HOME is not set).");
        return false;
    }
    const QString trash = data + QStringLiteral("/Trash");
    return makeOwnerFolder(trash + QStringLiteral("/files"), error) &&
           makeOwnerFolder(trash + QStringLiteral("/info"), error);
}

}  // namespace
#endif

bool DeleteToRecycleBin(const QString& path, QString* error) {
    QString reason;
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("The item does not exist.");
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    ok = makeUserTrash(&reason);
#endif
    if (ok) {
        QFile file(path);
        ok = file.moveToTrash();
        if (!ok)
            reason = file.errorString();
    }
    QApplication::restoreOverrideCursor();
    if (!ok && error)
        *error = reason;
    return ok;
}

bool RenameEntry(const QString& from, const QString& to, bool isDir) {
    // The platform's rename would replace an existing file.
    if (QFileInfo::exists(to))
        return false;
    return isDir ? QDir().rename(from, to) : QFile::rename(from, to);
}

QString FreeEntryName(const QString& path) {
    if (!QFileInfo::exists(path))
        return path;
    for (int n = 1;; ++n) {
        const QString candidate = path + QStringLiteral(" (%1)").arg(n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

}  // namespace orlo
