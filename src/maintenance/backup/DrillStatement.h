#pragma once

#include <QList>
#include <QString>

namespace qensys::DrillStatement {

// The scratch database a drill of database restores into on the server.
QString scratchName(const QString& database);

// Drops the scratch database when it is there (a drill that was killed left it).
QString dropLeftover(const QString& scratch);

// RESTORE FILELISTONLY FROM DISK = N'file': the backup's files, LogicalName and Type.
QString fileList(const QString& file);

// The server's default folders for data and log files, DataPath and LogPath, each ending in the
// server's separator.
QString defaultFolders();

struct MovedFile {
    QString logicalName;
    QString target; // the physical file on the server
};
// RESTORE DATABASE [scratch] FROM DISK = N'file' WITH MOVE ... TO ..., one MOVE per file: the
// backup's files are not written over the database's own.
QString restoreAs(const QString& scratch, const QString& file, const QList<MovedFile>& moves);

// The server's full check of the scratch database; a problem raises as an error.
QString checkDatabase(const QString& scratch);

QString drop(const QString& scratch);

} // namespace qensys::DrillStatement
