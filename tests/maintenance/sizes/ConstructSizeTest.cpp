/*
 * Drives the size-construction maintenance dialog end to end against a seeded database. Each test
 * lists tables in ConstructSize and clicks CmdOK through the dialog runner. It then checks the
 * statements the recording connection saw, the message boxes shown, the DictSize Posted flags, the
 * progress bar state and the resulting table columns. SetUp seeds tables and sizes before
 * installing the recording connection, so only the dialog's own statements are recorded. One fixed
 * test covers a full run, and parameterised cases cover an empty list, a declined prompt,
 * all-blank names and a failure partway through.
 */
#include "ComponentTest.h"
#include "QtPrinters.h"
#include "maintenance/MaintenanceDialogs.h"
#include "platform/db/RecordingConnection.h"
#include "platform/db/SqliteConnection.h"
#include "shell/DialogRegistry.h"
#include "shell/System.h"
#include "shell/trelSystemType.h"

#include <QDialog>
#include <QProgressBar>
#include <QPushButton>

namespace qensys::test {
namespace {

// Per-table call, where %1 is the table name; a non-blank Stype appends ",@sDataType = [type ] "
// after it, as the Orders rows below expect.
const QString Statement = QStringLiteral("EXECUTE P_AddSizeFieldsForTrel @sTableName =[%1 ] ");

class ConstructSizeTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        registerMaintenanceDialogs();
        // Seeds three sizes of which only L is posted, so unposted() reads 2 until the run's final
        // UPDATE posts them all; each table starts with a single column.
        for (const char* statement :
             {"CREATE TABLE Orders (OrderNo int)", "CREATE TABLE Stock (Material nvarchar(20))",
              "CREATE TABLE Wip (Bundle int)", "INSERT INTO Orders VALUES (1)",
              ("INSERT INTO DictSize (SizeNo, SizeCaption, DisplayIndex, Posted) VALUES "
               "('S', '小码', 1, 0), ('M', '中码', 2, 0), ('L', '大码', 3, 1)")}) {
            connection().execute(QString::fromUtf8(statement));
        }
        // Installed after seeding so setup statements stay out of recording->statements(); the
        // dialog's changes still show up in later connection() queries such as columnsOf.
        recording = std::make_unique<RecordingConnection>(&connection());
        system().setConnect(recording.get());
    }
    void TearDown() override {
        DialogRegistry::instance().clear();
        ComponentTest::TearDown();
    }

    void listTables(const QString& values) {
        connection().execute(QStringLiteral("INSERT INTO ConstructSize (TableName, Stype) VALUES ") + values);
    }

    struct Run {
        int maximum = 0;
        int value = 0;
        bool barVisible = true;
        bool dialogOpen = true;
    };

    // Queues a handler the runner applies to the dialog: it checks the bar starts hidden, clicks
    // CmdOK, and only then captures bar and dialog state, so run reflects the finished run; run is
    // captured by reference and returned after ShowSystem.
    Run clickConstruct() {
        Run run;
        runner().push([&](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("FrmConstructSize"));
            const auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
            EXPECT_FALSE(bar->isVisible());
            dialog.findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
            run = {bar->maximum(), bar->value(), bar->isVisible(), dialog.isVisible()};
        });
        system().ShowSystem(trelSysConstructSize);
        return run;
    }

    // Keeps only the stored procedure calls, dropping the initial SELECT and the final UPDATE.
    QStringList executed() { return recording->statements().filter(QStringLiteral("EXECUTE")); }
    // Renders each box as "title: first line", so any text after the first \r\n is ignored.
    QStringList shown() {
        QStringList boxes;
        for (const MessageRequest& box : messages().shown()) {
            boxes.append(box.title + QStringLiteral(": ") + box.text.section(QStringLiteral("\r\n"), 0, 0));
        }
        return boxes;
    }
    int unposted() {
        return connection()
            .execute(QStringLiteral("SELECT COUNT(*) AS N FROM DictSize WHERE Posted <> 1"))
            .text(QStringLiteral("N"))
            .toInt();
    }
    QStringList columnsOf(const QString& table) {
        Recordset columns = connection().execute(
            QStringLiteral("SELECT name || ' ' || type AS C FROM pragma_table_info(?)"), {table});
        QStringList names;
        for (columns.moveFirst(); !columns.eof(); columns.moveNext()) {
            names.append(columns.text(QStringLiteral("C")).toLower());
        }
        return names;
    }

    std::unique_ptr<RecordingConnection> recording;
};

TEST_F(ConstructSizeTest, RebuildsEveryListedTableSkipsBlankRowsAndPostsTheSizes) {
    // Rows sort as '  ', Orders, Stock, Wip: the blank name is skipped, and a NULL or blank Stype
    // leaves out @sDataType.
    listTables(QStringLiteral("('  ', 'int'), ('Orders', 'int'), ('Stock', NULL), ('Wip', '  ')"));
    const Run run = clickConstruct();
    EXPECT_EQ(recording->statements(),
              QStringList({"SELECT * FROM ConstructSize ORDER BY TableName",
                           Statement.arg("Orders") + ",@sDataType = [int ] ", Statement.arg("Stock"),
                           Statement.arg("Wip"), "UPDATE DictSize SET Posted = 1"}));
    EXPECT_EQ(shown(), QStringList({"询问?: 是否进行尺码构造?", "提示!: 尺码构造完成!"}));
    // The confirmation prompt defaults to Yes.
    EXPECT_EQ(messages().shown()[0].defaultAnswer, MessageAnswer::Yes);
    // Four listed rows give a maximum of 6 (two rows give 4 in EveryNameBlank), and a completed
    // run fills the bar to it.
    EXPECT_EQ(run.maximum, 6);
    EXPECT_EQ(run.value, 6);
    EXPECT_FALSE(run.barVisible);
    EXPECT_FALSE(run.dialogOpen);
    EXPECT_EQ(unposted(), 0);
    // The three DictSize entries become size1..size3 int columns after the existing column.
    EXPECT_EQ(columnsOf(QStringLiteral("Orders")),
              QStringList({"orderno int", "size1 int", "size2 int", "size3 int"}));
    EXPECT_EQ(columnsOf(QStringLiteral("Stock")),
              QStringList({"material nvarchar(20)", "size1 int", "size2 int", "size3 int"}));
}

struct OutcomeCase {
    const char* name;
    const char* tables; // rows of ConstructSize, "" for none
    MessageAnswer answer;
    QStringList executed;
    QStringList shown;
    int unposted;
    int maximum;
    int value;
    QStringList rebuilt; // of Orders, Stock, Wip
    // Lets gtest print a failing case by its name.
    friend void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }
};

class ConstructSizeOutcomeTest : public ConstructSizeTest,
                                 public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ConstructSizeOutcomeTest, EndsAsTheRunWentAndClosesTheDialog) {
    const OutcomeCase& c = GetParam();
    // An empty tables string leaves ConstructSize with no rows.
    if (*c.tables != 0) {
        listTables(QString::fromUtf8(c.tables));
    }
    messages().pushAnswer(c.answer);
    const Run run = clickConstruct();
    EXPECT_EQ(executed(), c.executed);
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(unposted(), c.unposted);
    EXPECT_EQ(run.maximum, c.maximum);
    EXPECT_EQ(run.value, c.value);
    EXPECT_FALSE(run.barVisible);
    EXPECT_FALSE(run.dialogOpen);
    for (const QString& table : {QStringLiteral("Orders"), QStringLiteral("Stock"), QStringLiteral("Wip")}) {
        // Each table starts with one column, so more than one means size columns were added.
        EXPECT_EQ(columnsOf(table).size() > 1, c.rebuilt.contains(table)) << table.toStdString();
    }
}

// A maximum of 100 and value of -1 are QProgressBar's defaults, meaning the bar was never set;
// ThirdTableFails stops at value 3 of 6, never calls Wip and runs no UPDATE, leaving two sizes
// unposted.
INSTANTIATE_TEST_SUITE_P(
    Runs, ConstructSizeOutcomeTest,
    ::testing::Values(
        OutcomeCase{"NothingListed",
                    "",
                    MessageAnswer::Yes,
                    {},
                    {"提示!: 不存在需要尺码构造的数据表!"},
                    2,
                    100,
                    -1,
                    {}},
        OutcomeCase{"AnsweredNo",
                    "('Orders', 'int')",
                    MessageAnswer::No,
                    {},
                    {"询问?: 是否进行尺码构造?"},
                    2,
                    100,
                    -1,
                    {}},
        OutcomeCase{"EveryNameBlank",
                    "('', 'int'), (' ', NULL)",
                    MessageAnswer::Yes,
                    {},
                    {"询问?: 是否进行尺码构造?", "提示!: 尺码构造完成!"},
                    0,
                    4,
                    4,
                    {}},
        // Tmp_Gone is no table: the first two keep their columns, the rest and DictSize are left.
        OutcomeCase{"ThirdTableFails",
                    "('Orders', NULL), ('Stock', NULL), ('Tmp_Gone', 'int'), ('Wip', 'int')",
                    MessageAnswer::Yes,
                    {Statement.arg("Orders"), Statement.arg("Stock"),
                     Statement.arg("Tmp_Gone") + ",@sDataType = [int ] "},
                    {"询问?: 是否进行尺码构造?", "错误: 程序错误,请重试!"},
                    2,
                    6,
                    3,
                    {"Orders", "Stock"}}),
    [](const ::testing::TestParamInfo<OutcomeCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace qensys::test
