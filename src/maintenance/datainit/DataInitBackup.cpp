/*
 * Takes a verified copy-only backup of a database before it is initialised. folder chooses where:
 * the DataInit BackupFolder setting, else the embedded database file's folder, else the folder of
 * the server's data file. fileAt names the file by database and time. take backs up through
 * BackupService, stores the record in the settings file and raises if the backup failed
 * verification.
 */
#include "maintenance/datainit/DataInitBackup.h"

#include "maintenance/CommandTimeoutScope.h"
#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"

#include <QFileInfo>

namespace qensys {

namespace {

const QString Source = QStringLiteral("DataInitBackup");

// folder with a separator of its own kind at its end.
QString withSeparator(const QString& folder) {
    // An empty folder stays empty, and a folder already ending in either separator is left as it
    // is.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) {
        return folder;
    }
    // A backslash is added only when the folder has backslashes and no slashes: C:\Data gains a
    // backslash, while /srv/data and C:/Data gain a slash.
    const bool windows = folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/'));
    return folder + (windows ? QLatin1Char('\\') : QLatin1Char('/'));
}

// The folder part of a path of either kind, separator included.
QString folderOf(const QString& path) {
    // Cuts after the last separator of either kind: D:\SQL\DATA\db.mdf gives D:\SQL\DATA\. With no
    // separator, the index is -1 and the result is empty.
    return path.left(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1);
}

} // namespace

DataInitBackup::DataInitBackup(Connection& connection, QString database, QString iniPath)
    : m_connection(connection), m_database(std::move(database)), m_iniPath(std::move(iniPath)) {}

QString DataInitBackup::folder() const {
    const QString kept =
        CommonFuncs::ReadIni(QStringLiteral("BackupFolder"), QStringLiteral("DataInit"), m_iniPath).trimmed();
    if (!kept.isEmpty()) {
        return withSeparator(kept);
    }
    const QString databaseFile = m_connection.databaseFile();
    if (!databaseFile.isEmpty()) {
        return withSeparator(QFileInfo(databaseFile).absolutePath());
    }
    // On the server: the folder of the database's data file.
    const QString dataFile =
        m_connection
            .execute(QStringLiteral("SELECT TOP 1 physical_name FROM sys.database_files WHERE type = 0"))
            .text(QStringLiteral("physical_name"));
    if (dataFile.isEmpty()) {
        throw ComError(ErrorNumber::Application, QStringLiteral("找不到数据库文件所在的文件夹"), Source);
    }
    return folderOf(dataFile);
}

QString DataInitBackup::fileAt(const QDateTime& now) const {
    const QString stem = folder() + m_database + QStringLiteral("-before-init-") +
                         now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString file = stem + QStringLiteral(".bak");
    // A file on the server cannot be seen from here; there the time alone keeps names apart.
    for (int n = 2; !m_connection.databaseFile().isEmpty() && QFileInfo::exists(file); ++n) {
        file = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".bak");
    }
    return file;
}

BackupRecord DataInitBackup::take(const BackupService::Progress& progress) {
    const QString file = fileAt(QDateTime::currentDateTime());
    // The scope is opened with the connection's current timeout.
    const CommandTimeoutScope timeout(m_connection, m_connection.commandTimeout());
    BackupService service(m_connection, m_database);
    service.setProgress(progress);
    BackupRecord record = service.backUpCopyOnlyVerified(file);
    // The record is stored before the check, so a failed verification is still written to the
    // settings file under the database's name.
    record.store(m_iniPath, m_database);
    if (!record.verified) {
        throw ComError(ErrorNumber::Application,
                       QStringLiteral("备份文件 \"%1\" 未通过校验: %2").arg(record.file, record.reason),
                       Source);
    }
    return record;
}

} // namespace qensys
