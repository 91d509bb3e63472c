#pragma once

#include "platform/db/OdbcConnection.h"

#include <gtest/gtest.h>
#include <memory>

namespace qensys::test {

// A scratch database on the SQL Server that QENSYS_TEST_ODBC names, created for each test and
// dropped after it. Without the variable every test is skipped with that reason.
class SqlServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The connection the component would be handed, working in the scratch database.
    Connection& db() { return *m_db; }
    const QString& database() const { return m_database; }
    // An integer from the first column of the first row.
    int number(const QString& sql);
    // A file for backups in the server's backup folder (QENSYS_TEST_BACKUP_DIR, else the
    // instance's default); "" with the test skipped when neither is known.
    QString serverBackupFile();

private:
    std::unique_ptr<OdbcConnection> m_admin;
    std::unique_ptr<OdbcConnection> m_db;
    QString m_database;
};

} // namespace qensys::test
