#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qensys {

// What a backup file holds, read without changing anything, and whether it may be restored.
struct BackupContents {
    QString file;
    bool readable = false; // the file is a backup at all
    qint64 size = -1;
    QDateTime time;             // the file's time (embedded) or the backup's finish date (server)
    QString databaseName;       // the database the backup was taken of (server only)
    QStringList missingTables;  // tables of the current database the file lacks (embedded)
    QString companyName;        // from the backup's Options (embedded)
    QString newestBusinessDate; // the newest date of its business data, "" when it has none (embedded)
    // What the file defines that a backup of the current database does not hold, none of it run:
    // "视图 X", "触发器 X", "虚拟表 X" (embedded).
    QStringList unexpected;
    bool readingCut = false; // reading the file's contents stopped at its time limit (embedded)
    bool verified = false;
    // Not checked yet: the restore checks it beside its own work and stops before it commits when
    // it fails (embedded, read for a restore that asks nothing).
    bool checkedAtRestore = false;
    QString reason; // why it may not be restored; empty when it may
    // When the backup is of another database than the current one: which (shown in a second
    // question); empty otherwise.
    QString otherDatabase;

    bool restorable() const { return readable && (verified || checkedAtRestore) && missingTables.isEmpty(); }

    // One line per fact, as the restore dialog shows them.
    QStringList lines() const;
    // The line that names what is unexpected in the file (the last of lines() when there is any).
    QString unexpectedLine() const;
};

} // namespace qensys
