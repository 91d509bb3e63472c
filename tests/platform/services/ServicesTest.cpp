/*
 * Tests DataTools and TableTools against ComponentTest's SQLite connection, which SetUp hands to
 * both before every test. Some tests swap in a RecordingConnection to check the exact SQL text
 * rather than its effect. FullScanCounter hooks SQLite's profile trace to show that WriteOption
 * finds its rows through the index on Name and never reads the whole table.
 */
#include "ComponentTest.h"
#include "platform/db/RecordingConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/services/DataTools.h"
#include "platform/services/TableTools.h"

#include <sqlite3.h>

namespace qensys::test {
namespace {

class ServicesTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        dataTools.SetConnection(&connection());
        tableTools.SetConnection(&connection());
    }
    // Returns the first column of each row as text, in the order the query gives them.
    QStringList column(const QString& sql) {
        QStringList values;
        const Recordset result = connection().execute(sql);
        for (const QVariantList& row : result.rows()) {
            values.append(row.at(0).toString());
        }
        return values;
    }

    DataTools dataTools;
    TableTools tableTools;
};

TEST_F(ServicesTest, LookupFieldReadsTheUserTableWithTheValueAsParameter) {
    // The password holds both quote characters, so it can only round-trip if the value is bound
    // and not spliced into the SQL.
    connection().execute(QStringLiteral("INSERT INTO [Right] (UserNo, Password) VALUES (?, ?)"),
                         {QStringLiteral("007"), QStringLiteral("a'b\"c")});
    EXPECT_EQ(dataTools.LookupField("UserNo", "007", "Password", ""), QStringLiteral("a'b\"c"));
    EXPECT_EQ(dataTools.LookupField("UserNo", "008", "Password", ""), QString());
    // An injection-shaped key finds nothing, because it is compared as a plain value.
    EXPECT_EQ(dataTools.LookupField("UserNo", "' OR 1=1 --", "Password", ""), QString());

    RecordingConnection recording;
    dataTools.SetConnection(&recording);
    dataTools.LookupField("UserNo", "007", "Pass]word", "");
    // Column names are bracketed with ']' doubled, the table is [Right] and the value is a '?'
    // parameter.
    EXPECT_EQ(recording.statements(), QStringList("SELECT [Pass]]word] FROM [Right] WHERE [UserNo] = ?"));
}

TEST_F(ServicesTest, AttributeCaptionFallsBackToLanguageOne) {
    for (const auto& [number, language, caption] :
         {std::tuple{1, 1, "颜色"}, std::tuple{1, 2, "Colour"}, std::tuple{2, 1, "尺码"}}) {
        connection().execute(
            QStringLiteral(
                "INSERT INTO WorkTicketAttribute (AttributeNo, LanguageNo, Caption) VALUES (?, ?, ?)"),
            {number, language, QString::fromUtf8(caption)});
    }
    // Attribute 2 has no caption in language 2, so its language 1 caption is returned; attribute 9
    // has none, so the result is empty.
    const std::tuple<qint16, qint16, QString> cases[] = {{1, 1, QStringLiteral("颜色")},
                                                         {1, 2, QStringLiteral("Colour")},
                                                         {2, 2, QStringLiteral("尺码")},
                                                         {9, 1, QString()}};
    for (const auto& [number, language, expected] : cases) {
        EXPECT_EQ(dataTools.AttributeCaption(number, language), expected) << number << "/" << language;
    }
}

TEST_F(ServicesTest, WriteOptionInsertsThenUpdatesTheOneRow) {
    qint16 flag = 0;
    dataTools.WriteOption("CompanyName", QStringLiteral("O'Brien 制衣"), flag);
    // The value holds a quote and non-ASCII text, so it must be bound rather than spliced.
    EXPECT_EQ(column("SELECT Data FROM Options WHERE Name = 'CompanyName'"), QStringList("O'Brien 制衣"));
    dataTools.WriteOption("CompanyName", QStringLiteral("Zelkor's; DROP TABLE Options --"), flag);
    // Still a single row: the second write updated the first row instead of inserting another, and
    // the injection-shaped text is stored as data.
    EXPECT_EQ(column("SELECT Data FROM Options WHERE Name = 'CompanyName'"),
              QStringList("Zelkor's; DROP TABLE Options --"));
    EXPECT_EQ(flag, 0);
}

// Counts the rows that the statements run on a connection stepped through in full scans.
class FullScanCounter {
public:
    explicit FullScanCounter(sqlite3* db) : m_db(db) {
        // SQLite calls finished each time a statement on this connection completes.
        sqlite3_trace_v2(m_db, SQLITE_TRACE_PROFILE, &FullScanCounter::finished, this);
    }
    // The hook is removed so SQLite never calls into a destroyed counter.
    ~FullScanCounter() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    // Copying is deleted because SQLite holds this object's address.
    FullScanCounter(const FullScanCounter&) = delete;
    FullScanCounter& operator=(const FullScanCounter&) = delete;

    int steps() const { return m_steps; }

private:
    // Adds the statement's count of full-scan steps; the return value of 0 is what SQLite expects
    // from a trace callback.
    static int finished(unsigned /*type*/, void* self, void* statement, void* /*nanoseconds*/) {
        static_cast<FullScanCounter*>(self)->m_steps +=
            sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
        return 0;
    }

    sqlite3* m_db;
    int m_steps = 0;
};

// The rows of a name are found as the server's collation finds them (letter case and trailing
// blanks aside) through the index on Name, not by reading the table from end to end.
TEST_F(ServicesTest, WriteOptionFindsEverySpellingOfTheNameThroughTheIndex) {
    // 2000 filler rows in one transaction make any table scan show up as many steps.
    connection().beginTrans();
    for (int i = 0; i < 2000; ++i) {
        connection().execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES (?, 'x')"),
                             {QStringLiteral("Other%1").arg(i)});
    }
    // "zone" and "PrintNum1" differ from the names written later only in case, "PRINTNUM1  " also
    // has trailing blanks, and "printnum1x" must not match.
    for (const char* name : {"zone", "PRINTNUM1  ", "PrintNum1", "printnum1x", "CompanyName"}) {
        connection().execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES (?, 'old')"),
                             {QString::fromLatin1(name)});
    }
    connection().commitTrans();

    qint16 flag = 0;
    {
        const FullScanCounter scans(connection().handle());
        dataTools.WriteOption("Zone", "South", flag);
        dataTools.WriteOption("PrintNum1", "3", flag);
        // The trailing blank in the argument is ignored when matching, just as blanks stored after
        // a name are.
        dataTools.WriteOption("COMPANYNAME ", "New", flag);
        // No stored spelling matches, so a new row is inserted.
        dataTools.WriteOption("PrintNum2", "4", flag);
        // Zero full-scan steps shows that all four writes used the index.
        EXPECT_EQ(scans.steps(), 0);
    }
    // Every matching spelling is updated in place and keeps its stored spelling; the filler rows
    // are excluded by Data <> 'x'.
    EXPECT_EQ(column("SELECT Name || '=' || Data FROM Options WHERE Data <> 'x' ORDER BY Name"),
              QStringList({"CompanyName=New", "PRINTNUM1  =3", "PrintNum1=3", "PrintNum2=4", "printnum1x=old",
                           "zone=South"}));
}

TEST_F(ServicesTest, DeleteRowsWorksInsideTheCallersTransaction) {
    qint16 flag = 0;
    for (const char* name : {"A", "B", "C"}) {
        dataTools.WriteOption(name, "1", flag);
    }
    connection().beginTrans();
    // The delete runs inside the open transaction and must not commit it.
    EXPECT_TRUE(tableTools.DeleteRows("Options", "Name = 'A'"));
    EXPECT_EQ(column("SELECT Name FROM Options ORDER BY Name"), QStringList({"B", "C"}));
    EXPECT_TRUE(tableTools.DeleteRows("Options", ""));
    EXPECT_TRUE(column("SELECT Name FROM Options").isEmpty());
    // A missing table or column returns false rather than throwing.
    EXPECT_FALSE(tableTools.DeleteRows("NoSuchTable", ""));
    EXPECT_FALSE(tableTools.DeleteRows("Options", "NoSuchColumn = 1"));
    // Rolling back restores all three rows, which shows that no delete was committed on its own.
    connection().rollbackTrans();
    EXPECT_EQ(column("SELECT Name FROM Options ORDER BY Name"), QStringList({"A", "B", "C"}));

    RecordingConnection recording;
    tableTools.SetConnection(&recording);
    tableTools.DeleteRows("Odd]Name", "");
    tableTools.DeleteRows("Options", "Name = 'X'");
    // The table name is bracketed with ']' doubled, and the condition is appended after WHERE
    // exactly as given.
    EXPECT_EQ(recording.statements(),
              QStringList({"DELETE FROM [Odd]]Name]", "DELETE FROM [Options] WHERE Name = 'X'"}));
}

} // namespace
} // namespace qensys::test
