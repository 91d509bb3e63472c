/*
 * Builds the statements for restoring a backup into a scratch database named after the real one,
 * checking that copy and dropping it again.
 */
#include "maintenance/backup/DrillStatement.h"

#include "maintenance/backup/BackupStatement.h"
#include "platform/services/SqlIdentifier.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace qensys::DrillStatement {

QString scratchName(const QString& database) {
    // scratchName("trel") gives "trel_qensys_drill".
    return database + u"_qensys_drill"_s;
}

QString dropLeftover(const QString& scratch) {
    // Drops the scratch database only when DB_ID finds it, so a run with nothing left over does
    // not fail.
    return u"IF DB_ID("_s + BackupStatement::unicodeLiteral(scratch) + u") IS NOT NULL DROP DATABASE "_s +
           bracketName(scratch);
}

QString fileList(const QString& file) {
    return u"RESTORE FILELISTONLY FROM DISK = "_s + BackupStatement::unicodeLiteral(file);
}

QString defaultFolders() {
    return u"SELECT CAST(SERVERPROPERTY('InstanceDefaultDataPath') AS nvarchar(4000)) AS DataPath, "
           u"CAST(SERVERPROPERTY('InstanceDefaultLogPath') AS nvarchar(4000)) AS LogPath"_s;
}

QString restoreAs(const QString& scratch, const QString& file, const QList<MovedFile>& moves) {
    // Each MovedFile gives one MOVE clause placing a logical file of the backup at target, so the
    // scratch copy does not write over the real database's files.
    QStringList with;
    for (const MovedFile& move : moves) {
        with.append(u"MOVE "_s + BackupStatement::unicodeLiteral(move.logicalName) + u" TO "_s +
                    BackupStatement::unicodeLiteral(move.target));
    }
    return u"RESTORE DATABASE "_s + bracketName(scratch) + u" FROM DISK = "_s +
           BackupStatement::unicodeLiteral(file) + u" WITH "_s + with.join(u", "_s);
}

QString checkDatabase(const QString& scratch) {
    return u"DBCC CHECKDB ("_s + bracketName(scratch) + u") WITH NO_INFOMSGS, ALL_ERRORMSGS"_s;
}

QString drop(const QString& scratch) {
    return u"DROP DATABASE "_s + bracketName(scratch);
}

} // namespace qensys::DrillStatement
