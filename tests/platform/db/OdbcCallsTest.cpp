#include "platform/db/OdbcCalls.h"

#include "platform/db/OdbcConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlext.h>

namespace qensys {
namespace {

// The calls reach unixODBC itself once Qt's ODBC driver has loaded it: unixODBC refuses a null
// handle as invalid, where a call that found no library would report a plain error.
TEST(OdbcCalls, ReachTheDriverManagerThatQtsDriverLoaded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const OdbcConnection connection(
        QStringLiteral("DRIVER={SQLite3};Database=%1").arg(dir.filePath(QStringLiteral("host.db"))));
    SQLCHAR name[64] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(OdbcCalls::getInfo(SQL_NULL_HDBC, SQL_DATABASE_NAME, name, sizeof name, &length),
              SQL_INVALID_HANDLE);
    EXPECT_EQ(
        OdbcCalls::setStatementAttribute(SQL_NULL_HSTMT, SQL_ATTR_QUERY_TIMEOUT, nullptr, SQL_IS_UINTEGER),
        SQL_INVALID_HANDLE);
}

} // namespace
} // namespace qensys
