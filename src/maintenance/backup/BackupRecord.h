#pragma once

#include "maintenance/backup/DatabaseIdentity.h"
#include "platform/error/FailureReason.h"

#include <QDateTime>
#include <QString>
#include <optional>

class QFileInfo;

namespace qensys {

// What one backup came to: when, which file, its size and whether the file passed
// verification, or why not. The last one of each database is kept in Setting.ini; every backup
// file written on this machine gets its own beside it (see writeBeside).
struct BackupRecord {
    enum class Kind { Immediate, Scheduled, SafetyCopy };

    QDateTime when;
    QString file;
    qint64 size = -1; // bytes; -1 when not known (a file on the database server)
    bool verified = false;
    QString reason; // why verification failed; empty when verified
    // The same with the original words of the check, for the scheduled backup's log; not stored.
    FailureReason failure;
    Kind kind = Kind::Immediate;
    DatabaseIdentity database; // the database it is a backup of
    QDateTime modified;        // the file's time when recorded: with size, whether it is still that file

    bool isEmpty() const { return file.isEmpty(); }

    // One line for the user: time, file, size, then "已校验" or the reason.
    QString line() const;

    // Section "LastBackup" of the settings file, keys "<database>.When" and so on. Writing
    // reports success; a record that cannot be kept does not undo the backup it describes.
    bool store(const QString& iniPath, const QString& databaseName) const;
    static BackupRecord load(const QString& iniPath, const QString& databaseName);
    // The file of the stored record alone, "" when there is none.
    static QString loadFile(const QString& iniPath, const QString& databaseName);

    // The record beside a backup file: "<file>.qensys.json", a JSON object of format
    // "qensys-backup-record" (described in the administrator's guide). Written atomically and
    // readable by the owner only; false when it cannot be written, which leaves the backup as
    // good as it is, but never deleted by rotation.
    static QString besideFile(const QString& backup);
    bool writeBeside() const;
    // The record beside backup, when there is one of that format.
    static std::optional<BackupRecord> readBeside(const QString& backup);
    // Whether file is, by name, size and time, the file this record was written for.
    bool describes(const QFileInfo& file) const;

    // Bytes as the user reads them: "812 KB", "1.4 GB".
    static QString sizeText(qint64 bytes);
};

} // namespace qensys
