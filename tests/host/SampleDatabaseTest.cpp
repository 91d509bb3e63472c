/*
 * Checks the SQLite sample database the host uses. createSchema builds every table empty. On first
 * open, openOrCreate creates the folder and the file and fills them. An existing file is opened as
 * it is. A file that is not a database raises a ComError naming the file and keeps its bytes. The
 * count and selectColumns helpers run plain SQL through Connection::execute and read the result
 * through Recordset.
 */
#include "sample/SampleDatabase.h"

#include "options/Options.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qensys {
namespace {

using namespace Qt::StringLiterals;

// Builds "SELECT COUNT(*) AS N FROM table where" and reads N as text. With no where, the statement
// ends in a space, which SQLite accepts.
int count(Connection& connection, const QString& table, const QString& where = {}) {
    Recordset rows = connection.execute(u"SELECT COUNT(*) AS N FROM %1 %2"_s.arg(table, where));
    return rows.text(u"N"_s).toInt();
}

// Raises when a column is missing.
void selectColumns(Connection& connection, const QString& table, const QString& columns) {
    // WHERE 1 = 0 returns no rows, so the only effect is to make the database resolve every named
    // column.
    connection.execute(u"SELECT %1 FROM %2 WHERE 1 = 0"_s.arg(columns, table));
}

class SampleDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(SampleDatabaseTest, SchemaHasEveryTableAndColumnTheComponentReads) {
    // A fresh file holding only the schema: each table must be queryable for its columns and hold
    // zero rows.
    SqliteConnection connection(path(u"schema.db"_s), true);
    sample::createSchema(connection);
    const struct {
        const char* table;
        const char* columns;
    } expected[] = {
        {"Options", "Name, Data"},
        {"SalaryPGM", "[Pgm_Name]"},
        {"TrelTable", "GroupCaption, Module_ID, ModuleCaption, DisplayIndex, Cancel"},
        {"TrelTableAdd", "Module_ID, TableName, MainTable, KeyColumn, SqlWhere, DisplayIndex"},
        {"ConstructSize", "TableName, Stype"},
        {"DictSize", "Posted"},
        {"PrintSetting", "GroupCaption, FileName, FileCaption, DisplayIndex, Cancel"},
        {"[Right]", "UserNo, Password, UserName"},
        {"WorkTicketAttribute", "AttributeNo, LanguageNo, Caption"},
    };
    for (const auto& table : expected) {
        SCOPED_TRACE(table.table);
        EXPECT_NO_THROW(
            selectColumns(connection, QString::fromLatin1(table.table), QString::fromLatin1(table.columns)));
        EXPECT_EQ(count(connection, QString::fromLatin1(table.table)), 0);
    }
}

TEST_F(SampleDatabaseTest, FirstOpeningCreatesTheFolderAndFillsEveryTable) {
    // Nothing creates the data/qensys-host folders beforehand; openOrCreate must make them.
    const QString file = path(u"data/qensys-host/QenSample.db"_s);
    const auto connection = sample::openOrCreate(file);
    ASSERT_TRUE(QFile::exists(file));
    // Only the database file is in the folder, so no helper file used while creating it remains.
    EXPECT_EQ(QDir(path(u"data/qensys-host"_s)).entryList(QDir::Files), QStringList{u"QenSample.db"_s})
        << "no temporary file is left behind";

    // One row per stored option, each the row of an Options property ("Zone" holds ZoneCode).
    EXPECT_EQ(count(*connection, u"Options"_s), 48);
    for (Recordset rows = connection->execute(u"SELECT Name FROM Options"_s); !rows.eof(); rows.moveNext()) {
        // The Options row named Zone corresponds to the ZoneCode property. Every other name must
        // be a property of Options, found through its static meta-object.
        const QString name = rows.text(u"Name"_s) == u"Zone"_s ? u"ZoneCode"_s : rows.text(u"Name"_s);
        EXPECT_GE(Options::staticMetaObject.indexOfProperty(name.toLatin1().constData()), 0)
            << name.toStdString();
    }
    for (const QString& table :
         {u"SalaryPGM"_s, u"TrelTable"_s, u"ConstructSize"_s, u"DictSize"_s, u"PrintSetting"_s}) {
        EXPECT_GT(count(*connection, table), 0) << table.toStdString();
    }
    // Attributes 1 to 3 in both languages.
    EXPECT_EQ(count(*connection, u"WorkTicketAttribute"_s, u"WHERE AttributeNo BETWEEN 1 AND 3"_s), 6);

    // The sample operator logs in with 123; passwords are stored enciphered.
    Recordset user = connection->execute(u"SELECT Password FROM [Right] WHERE UserNo = '0001'"_s);
    ASSERT_FALSE(user.eof());
    EXPECT_NE(user.text(u"Password"_s), u"123"_s);
    // The stored text differs from 123, and applying CipherText with this key to it yields 123.
    EXPECT_EQ(CommonFuncs::CipherText(user.text(u"Password"_s), u"MarbleWick"_s), u"123"_s);
    EXPECT_GE(count(*connection, u"[Right]"_s), 2);
}

// Every table the deletion plan and the size construction name exists, with its key column in
// both the table and its main table, so the sample plan runs as it stands.
TEST_F(SampleDatabaseTest, DeletionPlanAndSizeTablesNameExistingTablesAndColumns) {
    // Each deletion-plan row is checked against the tables it names, so the sample plan can run
    // without errors about missing tables or columns.
    const auto connection = sample::openOrCreate(path(u"plan.db"_s));
    Recordset plan = connection->execute(u"SELECT * FROM TrelTableAdd"_s);
    ASSERT_GE(plan.recordCount(), 6);
    int purgedThroughMainTable = 0;
    for (; !plan.eof(); plan.moveNext()) {
        const QString table = plan.text(u"TableName"_s);
        const QString mainTable = plan.text(u"MainTable"_s).trimmed();
        SCOPED_TRACE(table.toStdString());
        // Each plan row's Module_ID must appear exactly once in TrelTable.
        EXPECT_EQ(
            count(*connection, u"TrelTable"_s, u"WHERE Module_ID = '%1'"_s.arg(plan.text(u"Module_ID"_s))),
            1);
        EXPECT_GT(count(*connection, table), 0) << "sample rows to delete";
        // A row without a main table deletes by its SqlWhere alone, so that clause must run. A row
        // with a main table matches on KeyColumn, so both tables need that column.
        if (mainTable.isEmpty()) {
            const QString where = plan.text(u"SqlWhere"_s);
            EXPECT_NO_THROW(count(*connection, table, where.isEmpty() ? QString() : u"WHERE "_s + where));
        } else {
            ++purgedThroughMainTable;
            EXPECT_NO_THROW(selectColumns(*connection, table, plan.text(u"KeyColumn"_s)));
            EXPECT_NO_THROW(selectColumns(*connection, mainTable, plan.text(u"KeyColumn"_s)));
        }
    }
    // At least one row must go through the main-table branch, so that branch is exercised.
    EXPECT_GT(purgedThroughMainTable, 0);
    // Each table that ConstructSize lists must exist, or the COUNT would throw.
    for (Recordset sizes = connection->execute(u"SELECT TableName FROM ConstructSize"_s); !sizes.eof();
         sizes.moveNext()) {
        EXPECT_NO_THROW(count(*connection, sizes.text(u"TableName"_s)))
            << sizes.text(u"TableName"_s).toStdString();
    }
}

TEST_F(SampleDatabaseTest, ExistingDatabaseIsOpenedAsItIs) {
    const QString file = path(u"kept.db"_s);
    // One of the 48 options is deleted before reopening, and 47 remain. So openOrCreate neither
    // refills nor recreates an existing file.
    sample::openOrCreate(file)->execute(u"DELETE FROM Options WHERE Name = 'CompanyName'"_s);
    const auto reopened = sample::openOrCreate(file);
    EXPECT_EQ(count(*reopened, u"Options"_s), 47);
}

TEST_F(SampleDatabaseTest, FileThatIsNotADatabaseIsRefusedAndLeftUnchanged) {
    const QString file = path(u"notes.db"_s);
    const QByteArray content = "客户名单\nthis is not a database\n";
    {
        QFile notes(file);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write(content);
    }
    // FAIL inside the try stops the test when no exception comes. Only ComError is caught, so any
    // other exception still fails the test.
    try {
        sample::openOrCreate(file);
        FAIL() << "a text file opened as a database";
    } catch (const ComError& error) {
        EXPECT_TRUE(error.description().contains(file)) << error.description().toStdString();
    }
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), content);
    // The folder holds only the original file: no journal or partial copy is left.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"notes.db"_s});
}

} // namespace
} // namespace qensys
