#include "platform/db/BackupDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace qensys::BackupDevice {

namespace {

bool statOf(const QString& path, struct stat& info) {
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// The path as the folder it is in resolves it, so that another spelling of the folder (a link,
// "..") names the same file; the name itself is kept, whether or not it exists.
QString resolved(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

} // namespace

bool sameFile(const QString& first, const QString& second) {
    struct stat one {};
    struct stat other {};
    return statOf(first, one) && statOf(second, other) && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

QString refusal(const QString& file, const QString& liveFile) {
    struct stat info {};
    if (statOf(file, info)) {
        if (S_ISDIR(info.st_mode)) {
            return u"it is a folder"_s;
        }
        if (!S_ISREG(info.st_mode)) {
            return u"it is a device, a pipe or a socket, not a file"_s;
        }
        // Renaming a copy over the live file would leave the connection writing to a deleted file.
        if (sameFile(file, liveFile)) {
            return u"it is the database file itself"_s;
        }
    }
    if (!liveFile.isEmpty()) {
        const QString target = resolved(file);
        const QString live = resolved(liveFile);
        for (const QString& suffix : {u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
            if (target == live + suffix) {
                return u"it is the name of the database's own %1 file"_s.arg(suffix.mid(1));
            }
        }
    }
    return {};
}

} // namespace qensys::BackupDevice
