/*
 * Component tests of the data initialisation dialog, opened through the shell as a real user
 * would. withDialog queues the answer to the confirmation question and a runner callback, then
 * calls ShowSystem(trelSysDataInit). The callback drives the tree, the check boxes and the buttons
 * by object name while the dialog is open. Afterwards the tests check row counts through counts(),
 * the message boxes recorded by the message service and, with RecordingConnection, the exact
 * statements and parameters sent. FailingTableTools, supplied through a ServiceFactory, makes one
 * chosen deletion fail, to test the rollback. The fixture gives known starting counts, held in
 * initial.
 */
#include "ComponentTest.h"
#include "QtPrinters.h"
#include "datainit/DataInitFixture.h"
#include "maintenance/MaintenanceDialogs.h"
#include "platform/db/RecordingConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"
#include "shell/DialogRegistry.h"
#include "shell/HostContext.h"
#include "shell/System.h"
#include "shell/trelSystemType.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <numeric>

namespace qensys::test {
namespace {

// QTreeWidgetItemIterator walks the whole tree in pre-order, so each group comes before its
// modules, in display order.
QList<QTreeWidgetItem*> nodesOf(QDialog& dialog) {
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(dialog.findChild<QTreeWidget*>(QStringLiteral("TreeView1")));
         *it != nullptr; ++it) {
        nodes.append(*it);
    }
    return nodes;
}

// Keys sit in Qt::UserRole of column 0. Groups carry keys such as R1, and modules carry their
// Module_ID.
QStringList keysOf(QDialog& dialog) {
    QStringList keys;
    for (const QTreeWidgetItem* node : nodesOf(dialog)) {
        keys.append(node->data(0, Qt::UserRole).toString());
    }
    return keys;
}

// A missing key records a non-fatal failure and yields nullptr. The test goes on, so later checks
// still report.
QTreeWidgetItem* nodeOf(QDialog& dialog, const QString& key) {
    for (QTreeWidgetItem* node : nodesOf(dialog)) {
        if (node->data(0, Qt::UserRole).toString() == key) {
            return node;
        }
    }
    ADD_FAILURE() << "no node " << key.toStdString();
    return nullptr;
}

// The keys of the ticked nodes, in tree order.
QStringList tickedOf(QDialog& dialog) {
    QStringList keys;
    for (const QTreeWidgetItem* node : nodesOf(dialog)) {
        if (node->checkState(0) == Qt::Checked) {
            keys.append(node->data(0, Qt::UserRole).toString());
        }
    }
    return keys;
}

// What the user does to a box in the tree: the node-check handler sees it.
void tick(QDialog& dialog, const QString& key, bool ticked = true) {
    nodeOf(dialog, key)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void click(QDialog& dialog, const char* name) {
    // QAbstractButton::click emits clicked and toggles a checkable button, so the dialog's
    // handlers run as they would for a mouse click.
    dialog.findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
}

QColor foreColour(QDialog& dialog) {
    // The attention label's text colour, which the dialog's timer toggles.
    return dialog.findChild<QLabel*>(QStringLiteral("LblAttention"))->palette().color(QPalette::WindowText);
}

// The deletion's statements alone, without a backup taken first.
void withoutBackup(QDialog& dialog) {
    dialog.findChild<QCheckBox*>(QStringLiteral("ChkBackupFirst"))->setChecked(false);
}

QString countOf(QDialog& dialog, const QString& key) {
    // Column 1 holds the count text of a ticked module, and is empty for groups and unticked
    // modules.
    return nodeOf(dialog, key)->text(1);
}

QString totalOf(QDialog& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("LblDeleteTotal"))->text();
}

int sum(const QList<int>& counts) {
    return std::accumulate(counts.cbegin(), counts.cend(), 0);
}

// A snapshot of the progress bar. The defaulted == compares all three fields, and PrintTo shows a
// case as, for example, "9/9 hidden".
struct Progress {
    int maximum;
    int value;
    bool visible;
    bool operator==(const Progress&) const = default;
    friend void PrintTo(const Progress& c, std::ostream* out) {
        *out << c.maximum << "/" << c.value << (c.visible ? " shown" : " hidden");
    }
};

Progress progressOf(QDialog& dialog) {
    const auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    // isVisible is true only when the bar and every ancestor are shown, so this reads whether the
    // dialog displays the bar at all.
    return {bar->maximum(), bar->value(), bar->isVisible()};
}

// Fails DeleteRows on its failAt-th call, by result or by an error.
class FailingTableTools : public TableTools {
public:
    // failAt counts calls from 1. A value of 0 or less never matches, because the counter is
    // raised before the comparison.
    FailingTableTools(int failAt, bool raise) : m_failAt(failAt), m_raise(raise) {}
    bool DeleteRows(const QString& table, const QString& condition) override {
        // Every call other than the failAt-th goes to the real deletion.
        if (++m_calls != m_failAt) {
            return TableTools::DeleteRows(table, condition);
        }
        if (m_raise) {
            // The raising variant throws a ComError instead of returning false, to exercise the
            // dialog's exception path.
            throw ComError(ErrorNumber::CommandRefused, QStringLiteral("lock timeout"),
                           QStringLiteral("TableTools"));
        }
        return false;
    }

private:
    int m_calls = 0;
    int m_failAt;
    bool m_raise;
};

class FailingFactory : public ServiceFactory {
public:
    FailingFactory(int failAt, bool raise) : m_failAt(failAt), m_raise(raise) {}
    // Each TableTools made gets a fresh counter, so the count restarts whenever the dialog asks
    // for new tools.
    std::unique_ptr<TableTools> createTableTools() override {
        return std::make_unique<FailingTableTools>(m_failAt, m_raise);
    }

private:
    int m_failAt;
    bool m_raise;
};

class DataInitTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        // Registers the maintenance dialogs so that ShowSystem can find the data initialisation
        // form, then loads the fixture into the test's database.
        registerMaintenanceDialogs();
        createDataInitFixture(connection());
    }
    void TearDown() override {
        // Clears the registry so the next test registers the dialogs anew.
        DialogRegistry::instance().clear();
        ComponentTest::TearDown();
    }

    // Opens the dialog and hands it to work; answer is the answer to the question.
    void withDialog(const std::function<void(QDialog&)>& work, MessageAnswer answer = MessageAnswer::Yes) {
        // The answer must be queued before the dialog opens, because the confirmation box takes it
        // from the queue when the user clicks CmdOK.
        messages().pushAnswer(answer);
        bool ran = false;
        runner().push([&](QDialog& dialog) {
            ran = true;
            work(dialog);
        });
        system().ShowSystem(trelSysDataInit);
        // Fails when ShowSystem returned without ever showing the dialog.
        ASSERT_TRUE(ran);
    }

    QList<int> counts() {
        QList<int> result;
        for (const QString& table : dataInitTables()) {
            result.append(rowCount(connection(), table));
        }
        return result;
    }

    // Titles of the boxes shown, with their texts.
    QStringList shown() {
        QStringList boxes;
        for (const MessageRequest& box : messages().shown()) {
            // Keeps only each box's first line, split at \r\n, so a success box that names its
            // backup compares as one fixed line.
            boxes.append(box.title + QStringLiteral(": ") + box.text.section(QStringLiteral("\r\n"), 0, 0));
        }
        return boxes;
    }

    // Row counts of Orders, OrderLines, Bundles, Tickets, CutBills, Wages and Shirts as the
    // fixture inserts them.
    const QList<int> initial = {3, 4, 3, 3, 3, 2, 2};
};

TEST_F(DataInitTest, LoadsGroupsAndModulesAndBlinksFaster) {
    withDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("FrmDataInit"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("数据初始化..."));
        // Groups appear in GroupCaption order with their modules below them. OLD is cancelled, so
        // it is missing.
        EXPECT_EQ(keysOf(dialog), QStringList({"R1", "M'X", "R2", "WAGE", "R3", "ORD", "CUT"}));
        QStringList texts;
        for (const QTreeWidgetItem* node : nodesOf(dialog)) {
            texts.append(node->text(0));
        }
        EXPECT_EQ(texts, QStringList({"Men's", "男装", "工资", "工资发放", "生产", "订单", "裁床"}));
        EXPECT_EQ(nodeOf(dialog, QStringLiteral("ORD"))->parent(), nodeOf(dialog, QStringLiteral("R3")));
        EXPECT_TRUE(tickedOf(dialog).isEmpty());

        const auto* timer = dialog.findChild<QTimer*>(QStringLiteral("Timer1"));
        EXPECT_TRUE(timer->isActive());
        // 500 ms when groups exist. With an empty tree the interval is 1000, as a later test
        // shows.
        EXPECT_EQ(timer->interval(), 500);
        EXPECT_EQ(foreColour(dialog), QColor(255, 0, 0));
        // invokeMethod emits timeout at once, so each call toggles the colour between red and blue
        // without waiting for the timer.
        QMetaObject::invokeMethod(const_cast<QTimer*>(timer), "timeout");
        EXPECT_EQ(foreColour(dialog), QColor(0, 0, 255));
        QMetaObject::invokeMethod(const_cast<QTimer*>(timer), "timeout");
        EXPECT_EQ(foreColour(dialog), QColor(255, 0, 0));
        EXPECT_EQ(progressOf(dialog).visible, true);
    });
    EXPECT_TRUE(messages().shown().isEmpty());
}

// The header's texts are whole and keep a clear gap to the controls beside them.
TEST_F(DataInitTest, HeaderLabelsAndButtonsDoNotTouch) {
    withDialog([&](QDialog& dialog) {
        QList<const QWidget*> header;
        for (const char* name : {"LblAttention", "Label1", "ChkSelectAll", "CmdOK", "CmdQuit"}) {
            header.append(dialog.findChild<QWidget*>(QString::fromLatin1(name)));
            // A widget narrower than its size hint would cut its text.
            EXPECT_GE(header.last()->width(), header.last()->sizeHint().width()) << name;
        }
        constexpr int Gap = 6;
        for (qsizetype a = 0; a < header.size(); ++a) {
            for (qsizetype b = a + 1; b < header.size(); ++b) {
                // Only the horizontal extent is widened, by Gap on both sides, so any overlap
                // means two header widgets stand less than 6 pixels apart.
                const QRect widened = header[a]->geometry().adjusted(-Gap, 0, Gap, 0);
                EXPECT_FALSE(widened.intersects(header[b]->geometry()))
                    << header[a]->objectName().toStdString() << " " << header[b]->objectName().toStdString();
            }
        }
    });
}

TEST_F(DataInitTest, TicksPropagateDownwardOnlyAndSelectAllCoversEveryNode) {
    withDialog([&](QDialog& dialog) {
        // Ticking a group ticks its modules. Unticking one module leaves the group ticked, and
        // unticking the group unticks every module below it.
        tick(dialog, QStringLiteral("R3"));
        EXPECT_EQ(tickedOf(dialog), QStringList({"R3", "ORD", "CUT"}));
        tick(dialog, QStringLiteral("CUT"), false);
        EXPECT_EQ(tickedOf(dialog), QStringList({"R3", "ORD"}));
        tick(dialog, QStringLiteral("WAGE"));
        EXPECT_EQ(tickedOf(dialog), QStringList({"WAGE", "R3", "ORD"}));
        tick(dialog, QStringLiteral("R3"), false);
        EXPECT_EQ(tickedOf(dialog), QStringList({"WAGE"}));

        click(dialog, "ChkSelectAll");
        EXPECT_EQ(tickedOf(dialog), keysOf(dialog));
        click(dialog, "ChkSelectAll");
        EXPECT_TRUE(tickedOf(dialog).isEmpty());
    });
    EXPECT_TRUE(messages().shown().isEmpty());
}

// A case of ticks applied in the dialog, and the row counts expected after the run, in the
// dataInitTables order.
struct DeletionCase {
    const char* name;
    std::function<void(QDialog&)> ticks;
    QList<int> left; // Orders, OrderLines, Bundles, Tickets, CutBills, Wages, Shirts
    friend void PrintTo(const DeletionCase& c, std::ostream* out) { *out << c.name; }
};

class DataInitDeletionTest : public DataInitTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(DataInitDeletionTest, DeletesThePlanOfEachTickedModuleAndReportsSuccess) {
    withDialog([&](QDialog& dialog) {
        GetParam().ticks(dialog);
        const QStringList ticked = tickedOf(dialog);
        // What the dialog announces is what the run then deletes.
        EXPECT_EQ(totalOf(dialog), QStringLiteral("共将删除 %1 行").arg(sum(initial) - sum(GetParam().left)));
        EXPECT_EQ(counts(), initial);
        click(dialog, "CmdOK");
        // The maximum is 9 even when nothing is ticked. That is the seven nodes plus two, since an
        // empty tree gives 2.
        EXPECT_EQ(progressOf(dialog), (Progress{9, 9, false}));
        // The ticks survive the run, and the dialog stays open for another run.
        EXPECT_EQ(tickedOf(dialog), ticked);
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(counts(), GetParam().left);
    EXPECT_EQ(shown(), QStringList({"询问?: 是否进行数据初始化?", "提示!: 数据初始化成功!"}));
    ASSERT_EQ(messages().shown().size(), 2);
    // The question offers Yes and No and defaults to No.
    EXPECT_EQ(messages().shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages().shown()[0].defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(messages().shown()[1].icon, MessageIcon::Information);
    EXPECT_FALSE(connection().inTransaction());
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, DataInitDeletionTest,
    ::testing::Values(
        DeletionCase{"Nothing", [](QDialog&) {}, {3, 4, 3, 3, 3, 2, 2}},
        // Orders first, then the tables by condition alone (MainTable of spaces), then the lines
        // and bundles purged through the emptied orders; CUT was cleared again and is left out.
        DeletionCase{"GroupWithOneModuleCleared",
                     [](QDialog& d) {
                         // Ticking R3 ticks ORD and CUT, then CUT alone is unticked, so only ORD
                         // runs.
                         tick(d, QStringLiteral("R3"));
                         tick(d, QStringLiteral("CUT"), false);
                     },
                     {0, 0, 1, 1, 3, 2, 2}},
        // Only the orphan line goes when its main table keeps its rows.
        DeletionCase{"PurgeThroughAKeptMainTable",
                     [](QDialog& d) { tick(d, QStringLiteral("CUT")); },
                     {3, 3, 3, 3, 1, 2, 2}},
        DeletionCase{"GroupAndModuleWithApostrophes",
                     [](QDialog& d) { tick(d, QStringLiteral("R1")); },
                     {3, 4, 3, 3, 3, 2, 0}},
        DeletionCase{"SelectAll", [](QDialog& d) { click(d, "ChkSelectAll"); }, {0, 0, 1, 1, 1, 0, 0}}),
    [](const ::testing::TestParamInfo<DeletionCase>& param) { return std::string(param.param.name); });

// A dependent table counts the rows the earlier deletions of the same run leave it.
TEST_F(DataInitTest, ShowsBesideEachTickedModuleWhatItsPlanWouldDeleteInTheRun) {
    // ORD shows 11: Orders 3, the two Tickets of kind 'A', all 4 lines once their orders are gone,
    // and the 2 bundles with Qty > 5. CUT shows 2 CutBills and no lines, because ORD's deletions
    // come first. With WAGE's 2, the total is 15. Once ORD is unticked, CUT also purges the orphan
    // line, so it shows 3, and the total becomes 2 + 3 = 5.
    withDialog(
        [&](QDialog& dialog) {
            EXPECT_EQ(totalOf(dialog), QStringLiteral("共将删除 0 行"));
            tick(dialog, QStringLiteral("R3"));
            tick(dialog, QStringLiteral("WAGE"));
            const std::pair<const char*, const char*> shownCounts[] = {{"R1", ""},
                                                                       {"M'X", ""},
                                                                       {"R2", ""},
                                                                       {"WAGE", "将删除 2 行"},
                                                                       {"R3", ""},
                                                                       {"ORD", "将删除 11 行"},
                                                                       {"CUT", "将删除 2 行"}};
            for (const auto& [key, text] : shownCounts) {
                EXPECT_EQ(countOf(dialog, QString::fromUtf8(key)), QString::fromUtf8(text)) << key;
            }
            EXPECT_EQ(totalOf(dialog), QStringLiteral("共将删除 15 行"));

            // Without the orders' deletion, CUT purges only the orphan line.
            tick(dialog, QStringLiteral("ORD"), false);
            EXPECT_EQ(countOf(dialog, QStringLiteral("ORD")), QString());
            EXPECT_EQ(countOf(dialog, QStringLiteral("CUT")), QStringLiteral("将删除 3 行"));
            EXPECT_EQ(totalOf(dialog), QStringLiteral("共将删除 5 行"));

            // A plan row naming a table that does not exist.
            connection().execute(
                QStringLiteral("INSERT INTO TrelTableAdd (Module_ID, TableName, DisplayIndex) "
                               "VALUES ('WAGE', 'NoSuchTable', 2)"));
            // Unticking and ticking again makes the dialog count WAGE anew, now with the row it
            // cannot count.
            tick(dialog, QStringLiteral("WAGE"), false);
            tick(dialog, QStringLiteral("WAGE"));
            EXPECT_EQ(countOf(dialog, QStringLiteral("WAGE")), QStringLiteral("表NoSuchTable无法统计"));
            EXPECT_TRUE(totalOf(dialog).startsWith(QStringLiteral("表NoSuchTable无法统计")))
                << totalOf(dialog).toStdString();
        },
        MessageAnswer::No);
    // The queued No was never used, since CmdOK was not clicked, so no box was shown and nothing
    // was deleted.
    EXPECT_EQ(counts(), initial);
    EXPECT_TRUE(messages().shown().isEmpty());
}

// Names and conditions of the plan read as the server reads them.
TEST_F(DataInitTest, QualifiedAndBracketedNamesNullKeysAndBlankConditionsWork) {
    // Orders gets a NULL key. A bracketed table named [Order Detail] is planned under CUT with a
    // fully bracketed main table and key. OrderLines' main table becomes qualified, and Wages'
    // condition becomes blank, which deletes every wage.
    const char* const statements[] = {
        "INSERT INTO Orders VALUES (NULL, 1)",
        "CREATE TABLE [Order Detail] (OrderNo int)",
        "INSERT INTO [Order Detail] VALUES (1), (7), (NULL)",
        "UPDATE TrelTableAdd SET MainTable = 'dbo.Orders' WHERE TableName = 'OrderLines'",
        "UPDATE TrelTableAdd SET SqlWhere = '   ' WHERE Module_ID = 'WAGE'",
        ("INSERT INTO TrelTableAdd (Module_ID, TableName, MainTable, KeyColumn, SqlWhere, DisplayIndex) "
         "VALUES ('CUT', '[Order Detail]', '[dbo].[Orders]', '[OrderNo]', NULL, 3)"),
    };
    for (const char* statement : statements) {
        connection().execute(QString::fromUtf8(statement));
    }
    withDialog([&](QDialog& dialog) {
        tick(dialog, QStringLiteral("CUT"));
        tick(dialog, QStringLiteral("WAGE"));
        EXPECT_EQ(totalOf(dialog), QStringLiteral("共将删除 6 行"));
        click(dialog, "CmdOK");
    });
    EXPECT_EQ(shown(), QStringList({"询问?: 是否进行数据初始化?", "提示!: 数据初始化成功!"}));
    // The orphan line and detail go although Orders holds a NULL key; every wage goes.
    EXPECT_EQ(rowCount(connection(), QStringLiteral("OrderLines")), 3);
    EXPECT_EQ(connection()
                  .execute(QStringLiteral("SELECT COUNT(*) AS N FROM [Order Detail] WHERE OrderNo = 1"))
                  .text(QStringLiteral("N")),
              QStringLiteral("1"));
    EXPECT_EQ(rowCount(connection(), QStringLiteral("Order Detail")), 2);
    EXPECT_EQ(rowCount(connection(), QStringLiteral("Wages")), 0);
}

TEST_F(DataInitTest, BacksUpFirstBesideTheDatabaseOrIntoTheFolderKeptInTheSettings) {
    const QDir kept(folder() + QStringLiteral("kept"));
    ASSERT_TRUE(kept.mkpath(QStringLiteral(".")));
    const QStringList backups = {QStringLiteral("*-before-init-*.bak")};
    withDialog([&](QDialog& dialog) {
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("ChkBackupFirst"))->isChecked());
        tick(dialog, QStringLiteral("ORD"));
        click(dialog, "CmdOK");
    });
    const QStringList beside = QDir(folder()).entryList(backups, QDir::Files);
    ASSERT_EQ(beside.size(), 1);
    {
        // The backup has the three orders that the run then deleted, so it was taken before the
        // deletion.
        SqliteConnection backup(folder() + beside.first());
        EXPECT_EQ(rowCount(backup, QStringLiteral("Orders")), 3); // taken before the deletion
    }
    EXPECT_EQ(rowCount(connection(), QStringLiteral("Orders")), 0);

    ASSERT_TRUE(CommonFuncs::WriteIni(kept.path(), QStringLiteral("BackupFolder"), QStringLiteral("DataInit"),
                                      folder() + QStringLiteral("Setting.ini")));
    withDialog([&](QDialog& dialog) {
        tick(dialog, QStringLiteral("WAGE"));
        click(dialog, "CmdOK");
    });
    const QStringList inKept = kept.entryList(backups, QDir::Files);
    ASSERT_EQ(inKept.size(), 1);
    // The success message names the backup.
    EXPECT_EQ(messages().shown().at(1).text,
              QStringLiteral("数据初始化成功!\r\n初始化前的数据库已备份到:\r\n") + folder() + beside.first());
    // Boxes 1 and 3 are the success boxes of the first and second runs. Each names the full path
    // of its own backup.
    EXPECT_EQ(messages().shown().at(3).text,
              QStringLiteral("数据初始化成功!\r\n初始化前的数据库已备份到:\r\n") +
                  kept.filePath(inKept.first()));
    {
        SqliteConnection backup(kept.filePath(inKept.first()));
        EXPECT_EQ(rowCount(backup, QStringLiteral("Wages")), 2);
    }
    EXPECT_EQ(rowCount(connection(), QStringLiteral("Wages")), 0);
    EXPECT_EQ(shown(), QStringList({"询问?: 是否进行数据初始化?", "提示!: 数据初始化成功!",
                                    "询问?: 是否进行数据初始化?", "提示!: 数据初始化成功!"}));
}

// On the server the backup taken first is copy-only, so that it does not become the base of the
// site's differential backups; it goes beside the data file and is verified before the run.
TEST_F(DataInitTest, OnTheServerTheBackupFirstIsCopyOnlyAndVerified) {
    // The scripted physical file name contains an apostrophe, to check that the path is doubled
    // inside each N'...' literal.
    RecordingConnection recording;
    recording.setDatabaseName(QStringLiteral("Prod"));
    recording.scriptResult(
        QStringLiteral("sys.database_files"),
        Recordset({QStringLiteral("physical_name")}, {{QStringLiteral("D:\\Data's\\Prod.mdf")}}));
    system().setConnect(&recording);
    system().setDBName(QStringLiteral("Prod"));
    withDialog([&](QDialog& dialog) { click(dialog, "CmdOK"); });

    const QStringList& sent = recording.statements();
    const qsizetype first =
        sent.indexOf(QStringLiteral("SELECT TOP 1 physical_name FROM sys.database_files WHERE type = 0"));
    ASSERT_GE(first, 0) << sent.join(QLatin1Char('\n')).toStdString();
    // Exactly five statements follow the query for the data file. Nothing is ticked, so the run is
    // only BEGIN and COMMIT.
    ASSERT_EQ(sent.size(), first + 6) << sent.join(QLatin1Char('\n')).toStdString();
    const QRegularExpression name(QStringLiteral(R"(^D:\\Data's\\Prod-before-init-\d{8}-\d{6}\.bak$)"));
    // Takes the path from the BACKUP statement, between N' and ' WITH, and undoes the doubled
    // quotes to get the file name.
    const QString file = sent.at(first + 1)
                             .section(QStringLiteral("N'"), 1)
                             .section(QStringLiteral("' WITH"), 0, 0)
                             .replace(QStringLiteral("''"), QStringLiteral("'"));
    EXPECT_TRUE(name.match(file).hasMatch()) << file.toStdString();
    // Doubles the quotes again, to rebuild the literal every later statement must contain.
    QString literal = file;
    literal.replace(QStringLiteral("'"), QStringLiteral("''"));
    const QStringList expected{
        QStringLiteral("BACKUP DATABASE [Prod] TO DISK = N'") + literal +
            QStringLiteral("' WITH COPY_ONLY, INIT"),
        QStringLiteral("RESTORE VERIFYONLY FROM DISK = N'") + literal + QStringLiteral("'"),
        QStringLiteral("RESTORE HEADERONLY FROM DISK = N'") + literal + QStringLiteral("'"),
        QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("COMMIT TRANSACTION")};
    EXPECT_EQ(sent.mid(first + 1).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
    // The command timeout reads 30 after the run.
    EXPECT_EQ(recording.commandTimeout(), 30);
    EXPECT_EQ(messages().shown().last().text,
              QStringLiteral("数据初始化成功!\r\n初始化前的数据库已备份到:\r\n") + file);
}

TEST_F(DataInitTest, WhenTheBackupFailsNothingIsDeletedAndTheReasonIsShown) {
    // The setting points at a folder that does not exist, so the backup fails.
    const QString missing = folder() + QStringLiteral("no such folder");
    ASSERT_TRUE(CommonFuncs::WriteIni(missing, QStringLiteral("BackupFolder"), QStringLiteral("DataInit"),
                                      folder() + QStringLiteral("Setting.ini")));
    withDialog([&](QDialog& dialog) {
        click(dialog, "ChkSelectAll");
        const Progress before = progressOf(dialog);
        click(dialog, "CmdOK");
        // Unchanged progress shows the deletion never began.
        EXPECT_EQ(progressOf(dialog), before); // the run never started
    });
    EXPECT_EQ(counts(), initial);
    EXPECT_FALSE(connection().inTransaction());
    EXPECT_EQ(shown(),
              QStringList({"询问?: 是否进行数据初始化?", "提示!: 数据库备份失败,没有删除任何数据."}));
    EXPECT_EQ(messages().shown().last().icon, MessageIcon::Critical);
    EXPECT_TRUE(messages().shown().last().text.contains(missing))
        << messages().shown().last().text.toStdString();
}

TEST_F(DataInitTest, AnsweringNoChangesNothing) {
    withDialog(
        [&](QDialog& dialog) {
            click(dialog, "ChkSelectAll");
            const Progress before = progressOf(dialog);
            click(dialog, "CmdOK");
            EXPECT_EQ(progressOf(dialog), before);
        },
        MessageAnswer::No);
    EXPECT_EQ(counts(), initial);
    EXPECT_EQ(shown(), QStringList({"询问?: 是否进行数据初始化?"}));
    // Answering No takes no backup either.
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
}

// Whether the injected deletion returns false or throws, and the box expected as a result.
struct FailureCase {
    const char* name;
    bool raise;
    const char* box;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class DataInitFailureTest : public DataInitTest, public ::testing::WithParamInterface<FailureCase> {};

// The third deletion of the walk is Orders, after Shirts and Wages of two earlier modules.
TEST_P(DataInitFailureTest, AFailedDeletionUndoesEveryDeletionOfTheRun) {
    // Select all walks the tree in order: M'X clears Shirts (call 1), WAGE clears Wages (call 2),
    // and ORD's Orders is call 3, which fails.
    HostContext::instance().setServiceFactory(std::make_unique<FailingFactory>(3, GetParam().raise));
    withDialog([&](QDialog& dialog) {
        click(dialog, "ChkSelectAll");
        click(dialog, "CmdOK");
        const Progress progress = progressOf(dialog);
        EXPECT_EQ(progress.maximum, 9);
        EXPECT_FALSE(progress.visible);
        if (!GetParam().raise) {
            // 6 is the starting step plus one for each of the five nodes passed. No value is
            // checked when the deletion throws.
            EXPECT_EQ(progress.value, 6); // R1, M'X, R2, WAGE and R3 were passed
        }
    });
    // Shirts and Wages are back at their starting counts, so the earlier deletions were rolled
    // back with the failed one.
    EXPECT_EQ(counts(), initial);
    EXPECT_FALSE(connection().inTransaction());
    EXPECT_EQ(shown(), QStringList({"询问?: 是否进行数据初始化?", QString::fromUtf8(GetParam().box)}));
    EXPECT_EQ(messages().shown().last().icon, MessageIcon::Critical);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DataInitFailureTest,
    ::testing::Values(FailureCase{"DeleteRowsFalse", false, "提示!: 表Orders初始化失败!"},
                      FailureCase{"DeleteRowsRaises", true, "CmdOK_Click: 程序错误,请重试!"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(DataInitTest, RunsTheStatementsWithCaptionsAndKeysAsParameters) {
    // Wraps the test's database so each statement and its bound parameters are recorded, and still
    // runs against it.
    RecordingConnection recording(&connection());
    system().setConnect(&recording);
    withDialog([&](QDialog& dialog) {
        withoutBackup(dialog);
        tick(dialog, QStringLiteral("ORD"));
        tick(dialog, QStringLiteral("M'X"));
        click(dialog, "CmdOK");
    });
    const QString modules =
        QStringLiteral("SELECT Module_ID,ModuleCaption FROM TrelTable WHERE ISNULL(Cancel,0) = 0 "
                       "AND GroupCaption = ? ORDER BY DisplayIndex,ModuleCaption");
    const QString plan = QStringLiteral(
        "SELECT * FROM TrelTableAdd WHERE Module_ID = ? ORDER BY MainTable,DisplayIndex,TableName");
    const QString lines = QStringLiteral("DELETE FROM [OrderLines] WHERE [OrderNo] NOT IN (SELECT [OrderNo] "
                                         "FROM [Orders] WHERE [OrderNo] IS NOT NULL) ");
    // The plan's own condition follows the NOT IN condition after the blank that ends it.
    const QString bundles = QStringLiteral(
        "DELETE FROM [Bundles] WHERE [OrderNo] NOT IN (SELECT [OrderNo] FROM [Orders] WHERE [OrderNo] IS NOT "
        "NULL)  AND (Qty > 5) ");
    // Loading, then the run; the counts shown as modules are ticked read in between.
    const QStringList statements = recording.statements();
    const qsizetype begin = statements.indexOf(QStringLiteral("BEGIN TRANSACTION"));
    ASSERT_GE(begin, 0);
    // Loading sends one group query, then one module query for each of the three groups.
    EXPECT_EQ(
        statements.mid(0, 4),
        QStringList(
            {"SELECT DISTINCT GroupCaption FROM TrelTable WHERE ISNULL(Cancel,0) = 0 ORDER BY GroupCaption",
             modules, modules, modules}));
    // Each ticked module reads its plan and then deletes in plan order. A NULL MainTable sorts
    // first, so Orders goes first, then Tickets with its blank MainTable and its condition as
    // written, then the lines and bundles, which depend on Orders and are ordered by DisplayIndex
    // 1, then 2.
    EXPECT_EQ(statements.mid(begin, 9),
              QStringList({"BEGIN TRANSACTION", plan, "DELETE FROM [Shirts]", plan, "DELETE FROM [Orders]",
                           "DELETE FROM [Tickets] WHERE Kind = 'A'", lines, bundles, "COMMIT TRANSACTION"}));
    const QList<QVariantList>& params = recording.parameters();
    ASSERT_EQ(params.size(), statements.size());
    // The first module query is bound to group R1's caption, with its apostrophe passed as a
    // parameter rather than inlined.
    EXPECT_EQ(params[1], QVariantList({"Men's"}));
    EXPECT_EQ(params[begin + 1], QVariantList({"M'X"}));
    EXPECT_EQ(params[begin + 3], QVariantList({"ORD"}));
    EXPECT_EQ(counts(), QList<int>({0, 0, 1, 1, 3, 2, 0}));
}

TEST_F(DataInitTest, WithoutGroupsTheTreeStaysEmptyAndAnEmptyRunSucceeds) {
    // Cancels every module, so the group query returns nothing.
    connection().execute(QStringLiteral("UPDATE TrelTable SET Cancel = 1"));
    RecordingConnection recording(&connection());
    system().setConnect(&recording);
    withDialog([&](QDialog& dialog) {
        EXPECT_TRUE(nodesOf(dialog).isEmpty());
        const auto* timer = dialog.findChild<QTimer*>(QStringLiteral("Timer1"));
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 1000);
        withoutBackup(dialog);
        click(dialog, "CmdOK");
        // An empty tree still takes two steps, the start and the end.
        EXPECT_EQ(progressOf(dialog), (Progress{2, 2, false}));
    });
    // Nothing but the group query precedes the run, and the run sends only BEGIN and COMMIT.
    EXPECT_EQ(recording.statements().mid(1), QStringList({"BEGIN TRANSACTION", "COMMIT TRANSACTION"}));
    EXPECT_EQ(shown(), QStringList({"询问?: 是否进行数据初始化?", "提示!: 数据初始化成功!"}));
    EXPECT_EQ(messages().shown().last().text, QStringLiteral("数据初始化成功!")); // no backup to name
}

TEST_F(DataInitTest, ADuplicateKeyKeepsTheNodesLoadedSoFar) {
    // Adds a module whose ID R1 equals group R1's key. Loading the group 工资 then meets a duplicate
    // key, after R1, M'X and R2 are already in the tree. The error box titled Form_Load reports
    // it.
    connection().execute(QStringLiteral("INSERT INTO TrelTable (Module_ID, GroupCaption, ModuleCaption, "
                                        "DisplayIndex, Cancel) VALUES ('R1', '工资', '重复', 0, 0)"));
    withDialog([&](QDialog& dialog) { EXPECT_EQ(keysOf(dialog), QStringList({"R1", "M'X", "R2"})); });
    EXPECT_EQ(shown(), QStringList({"Form_Load: 程序错误,请重试!"}));
}

} // namespace
} // namespace qensys::test
