/*
 * Checks the size-field procedure on a live SQL Server. The shipped script is installed batch by
 * batch, then a three-row DictSize table and an Orders table holding Size1 and Size5 are created.
 * Each test sends the statement from SizeFieldStatements::rebuild and reads back the declared
 * types of the Size columns. Good calls should add one column per size, convert values and keep
 * columns beyond the size count; bad calls should throw ComError and change nothing.
 */
#include "SqlServerFixture.h"
#include "maintenance/sizes/SizeFieldStatements.h"
#include "platform/error/ComError.h"

#include <QFile>
#include <QRegularExpression>

namespace qensys::test {
namespace {

// The procedure's script as shipped, installed batch by batch as sqlcmd does (GO ends a batch).
void installScript(Connection& db) {
    QFile script(QStringLiteral(QENSYS_SQL_DIR "/P_AddSizeFieldsForTrel.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << qPrintable(script.fileName());
    // Lines holding only GO, in any case and with surrounding blanks, split the script; the
    // pattern is compiled once and shared by every test.
    static const QRegularExpression go(QStringLiteral("^\\s*GO\\s*$"),
                                       QRegularExpression::MultilineOption |
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString& batch : QString::fromUtf8(script.readAll()).split(go)) {
        // A GO on the last line leaves an empty or blank piece after the split, which is not sent.
        if (!batch.trimmed().isEmpty()) {
            db.execute(batch);
        }
    }
}

class SizeProcedureOnSqlServer : public SqlServerFixture {
protected:
    void SetUp() override {
        SqlServerFixture::SetUp();
        // The base SetUp skips the test when no server is named, and db() would then have no
        // connection behind it.
        if (IsSkipped()) {
            return;
        }
        installScript(db());
        // Three sizes (S, M, L) mean the procedure should produce exactly Size1 to Size3.
        db().execute(QStringLiteral("CREATE TABLE DictSize (SizeNo nvarchar(10), Posted int)"));
        db().execute(QStringLiteral("INSERT INTO DictSize VALUES (N'S', 0), (N'M', 0), (N'L', 0)"));
        // Size1 starts as text holding a number, so conversion can be checked; Size5 lies beyond
        // the three sizes, so it shows that extra columns are left alone.
        db().execute(QStringLiteral("CREATE TABLE Orders (Id int, Size1 nvarchar(10), Size5 nvarchar(10))"));
        db().execute(QStringLiteral("INSERT INTO Orders VALUES (1, N'12', N'kept')"));
    }

    // Declared type of each size column, in column order: "Size1 int, Size2 int, ...".
    QString sizeColumns() {
        // Type names from sys.types carry no length or precision, so nvarchar(10) reads "nvarchar"
        // and decimal(18,2) reads "decimal". Sorting is by name, which keeps Size1 to Size5 in
        // number order here.
        Recordset columns = db().execute(
            QStringLiteral("SELECT c.name + ' ' + t.name AS Col FROM sys.columns AS c JOIN sys.types AS t "
                           "ON t.user_type_id = c.user_type_id WHERE c.object_id = OBJECT_ID(N'Orders') "
                           "AND c.name LIKE N'Size%' ORDER BY c.name"));
        QStringList result;
        for (columns.moveFirst(); !columns.eof(); columns.moveNext()) {
            result << columns.text(QStringLiteral("Col"));
        }
        return result.join(QStringLiteral(", "));
    }
};

TEST_F(SizeProcedureOnSqlServer, BuildsOneColumnPerSizeConvertingAndKeepingValues) {
    // As the size construction calls it: bracketed names with a trailing blank.
    db().execute(SizeFieldStatements::rebuild(QStringLiteral("Orders"), QString()));
    // An empty type gives int columns: Size2 and Size3 are added and Size1 is converted, while
    // Size5 keeps nvarchar.
    EXPECT_EQ(sizeColumns(), QStringLiteral("Size1 int, Size2 int, Size3 int, Size5 nvarchar"));
    db().execute(SizeFieldStatements::rebuild(QStringLiteral("Orders"), QStringLiteral("decimal(18,2)")));
    EXPECT_EQ(sizeColumns(), QStringLiteral("Size1 decimal, Size2 decimal, Size3 decimal, Size5 nvarchar"));
    // Size1 is cast back to int so the text compares as "12" whatever scale the decimal type
    // prints.
    Recordset row = db().execute(QStringLiteral("SELECT CAST(Size1 AS int) AS Size1, Size5 FROM Orders"));
    EXPECT_EQ(row.text(QStringLiteral("Size1")), QStringLiteral("12"));
    EXPECT_EQ(row.text(QStringLiteral("Size5")), QStringLiteral("kept"));
}

TEST_F(SizeProcedureOnSqlServer, RefusesAMissingTableOrATypeThatIsNotOneNameAndChangesNothing) {
    // The cases are a missing table, a type carrying a second statement and an unknown type name.
    for (const auto& [table, type] :
         {std::pair{QStringLiteral("NoSuchTable"), QString()},
          std::pair{QStringLiteral("Orders"), QStringLiteral("int; DROP TABLE DictSize")},
          std::pair{QStringLiteral("Orders"), QStringLiteral("nosuchtype")}}) {
        // The type is printed with a failure so it shows which case was not refused.
        EXPECT_THROW(db().execute(SizeFieldStatements::rebuild(table, type)), ComError) << qPrintable(type);
    }
    // Orders keeps its original two columns, and DictSize still has its three rows, so the text
    // after the semicolon never ran.
    EXPECT_EQ(sizeColumns(), QStringLiteral("Size1 nvarchar, Size5 nvarchar"));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM DictSize")), 3);
}

} // namespace
} // namespace qensys::test
