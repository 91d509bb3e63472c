/*
 * Gives each SQL Server test its own database. SetUp opens an admin connection, creates a database
 * with a unique name, and opens a second connection that switches into it with USE; that second
 * connection is what db() hands out. TearDown closes the working connection first, then forces the
 * database to single user and drops it through the admin connection.
 */
#include "SqlServerFixture.h"

#include "platform/services/SqlIdentifier.h"

#include <QCoreApplication>
#include <QDateTime>

namespace qensys::test {

namespace {
const char* const Variable = "QENSYS_TEST_ODBC";
} // namespace

void SqlServerFixture::SetUp() {
    const QString connectionString = qEnvironmentVariable(Variable);
    if (connectionString.isEmpty()) {
        // With no connection string m_admin stays null, so TearDown finds nothing to drop.
        GTEST_SKIP() << Variable << " holds no ODBC connection string: no SQL Server to test against";
    }
    m_admin = std::make_unique<OdbcConnection>(connectionString);
    // Process id plus milliseconds keep names apart across parallel test processes and repeated
    // runs.
    m_database = QStringLiteral("qensys_test_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QDateTime::currentMSecsSinceEpoch());
    m_admin->execute(QStringLiteral("CREATE DATABASE ") + bracketName(m_database));
    m_db = std::make_unique<OdbcConnection>(connectionString);
    // From here on, every statement on m_db runs in the scratch database.
    m_db->execute(QStringLiteral("USE ") + bracketName(m_database));
}

void SqlServerFixture::TearDown() {
    // The working session is closed first so it no longer holds the database being dropped.
    m_db.reset();
    if (m_admin && !m_database.isEmpty()) {
        const QString name = bracketName(m_database);
        // ROLLBACK IMMEDIATE ends any other session's work so that DROP DATABASE is not blocked.
        m_admin->execute(QStringLiteral("ALTER DATABASE ") + name +
                         QStringLiteral(" SET SINGLE_USER WITH ROLLBACK IMMEDIATE"));
        m_admin->execute(QStringLiteral("DROP DATABASE ") + name);
    }
}

int SqlServerFixture::number(const QString& sql) {
    const Recordset rows = m_db->execute(sql);
    // A column without a name (SELECT COUNT(*)) is reached by its place.
    return rows.isEmpty() ? 0 : rows.rows().constFirst().value(0).toInt();
}

QString SqlServerFixture::serverBackupFile() {
    QString folder = qEnvironmentVariable("QENSYS_TEST_BACKUP_DIR");
    // The environment variable takes precedence; the instance default is read only when it is
    // unset.
    if (folder.isEmpty()) {
        Recordset rows = m_db->execute(QStringLiteral(
            "SELECT CAST(SERVERPROPERTY('InstanceDefaultBackupPath') AS nvarchar(260)) AS Folder"));
        folder = rows.text(QStringLiteral("Folder"));
    }
    if (folder.isEmpty()) {
        return {};
    }
    // The server's own separator: the folder may be on Windows or on Linux.
    const QChar separator = folder.contains(u'\\') ? u'\\' : u'/';
    if (!folder.endsWith(separator)) {
        // For example "D:\Backup" becomes "D:\Backup\qensys-test.bak" and "/var/backups" becomes
        // "/var/backups/qensys-test.bak".
        folder += separator;
    }
    // One fixed name, overwritten by every run (the backup is made WITH INIT).
    return folder + QStringLiteral("qensys-test.bak");
}

} // namespace qensys::test
