#pragma once

#include "platform/error/FailureReason.h"

#include <QDateTime>
#include <QString>

namespace qensys {

// What one backup came to: when, which file, its size and whether the file passed
// verification, or why not. The last one of each database is kept in Setting.ini.
struct BackupRecord {
    QDateTime when;
    QString file;
    qint64 size = -1; // bytes; -1 when not known (a file on the database server)
    bool verified = false;
    QString reason; // why verification failed; empty when verified
    // The same with the original words of the check, for the scheduled backup's log; not stored.
    FailureReason failure;

    bool isEmpty() const { return file.isEmpty(); }

    // One line for the user: time, file, size, then "已校验" or the reason.
    QString line() const;

    // Section "LastBackup" of the settings file, keys "<database>.When" and so on. Writing
    // reports success; a record that cannot be kept does not undo the backup it describes.
    bool store(const QString& iniPath, const QString& database) const;
    static BackupRecord load(const QString& iniPath, const QString& database);

    // Bytes as the user reads them: "812 KB", "1.4 GB".
    static QString sizeText(qint64 bytes);
};

} // namespace qensys
