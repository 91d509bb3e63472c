#include "ComponentTest.h"
#include "platform/db/SqliteConnection.h"
#include "shell/System.h"
#include "tools/FrmPrintSetting.h"
#include "tools/MdlLoadClass.h"
#include "tools/ReportCodes.h"
#include "tools/ToolsDialogs.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qensys;

// Names match their code in any case, and "R" followed by digits gives 0. A bare "R", "rpt", a
// trailing blank, an empty key or an unknown name give no code.
TEST(ReportCodes, KeysMatchWithoutCaseAndGroupsGiveZero) {
    const std::vector<std::pair<const char*, std::optional<qint32>>> cases = {
        {"rptPO", 80},
        {"RPTPOPLAN", 81},
        {"rptpaccept", 10},
        {"rptMBalance", 70},
        {"rptGMachCommand", 170},
        {"rptPurchaseB", 310},
        {"R1", 0},
        {"r12", 0},
        {"R007", 0},
        {"R", std::nullopt},
        {"Rx1", std::nullopt},
        {"rpt", std::nullopt},
        {"rptpo ", std::nullopt},
        {"", std::nullopt},
        {"报表", std::nullopt},
    };
    for (const auto& [key, code] : cases) {
        EXPECT_EQ(ReportCodeOf(QString::fromUtf8(key)), code) << key;
    }
}

// Fields are joined by single blanks with no quoting, so a folder containing a blank stays as
// written. An empty or blank second field becomes "__________", and the flag is written as false
// or true. Empty trailing words leave their separating blanks behind.
TEST(PrintCommandLine, IsBuiltWordByWordWithoutQuotes) {
    EXPECT_EQ(PrintCommandLine(QStringLiteral("/opt/qen sys/"), {80, QString(), false, {}, {}, {}}),
              QStringLiteral("/opt/qen sys/QenPrintForTrel63.exe /opt/qen sys/ 80 __________ false   "));
    EXPECT_EQ(PrintCommandLine(QStringLiteral("C:\\Qen\\"), {0, QStringLiteral("  "), true, {}, {}, {}}),
              QStringLiteral("C:\\Qen\\QenPrintForTrel63.exe C:\\Qen\\ 0 __________ true   "));
    EXPECT_EQ(
        PrintCommandLine(QStringLiteral("/q/"),
                         {310, QStringLiteral("PO-01"), false, QStringLiteral("a"), {}, QStringLiteral("c")}),
        QStringLiteral("/q/QenPrintForTrel63.exe /q/ 310 PO-01 false a  c"));
}

namespace {

class PrintSettingTest : public test::ComponentTest {
protected:
    // Registers the tools dialogs after the base set-up, so that ShowSystem can open the
    // print-setting dialog.
    void SetUp() override {
        ComponentTest::SetUp();
        registerToolsDialogs();
    }

    // Cancel defaults to 0; passing QVariant() stores a NULL instead.
    void addTemplate(const QString& group, const QString& file, const QString& caption, int index,
                     const QVariant& cancel = 0) {
        connection().execute(QStringLiteral("INSERT INTO PrintSetting (FileName, GroupCaption, FileCaption, "
                                            "DisplayIndex, Cancel) VALUES (?, ?, ?, ?, ?)"),
                             {file, group, caption, index, cancel});
    }

    // Opens the dialog, selects the node with the key and presses CmdModify.
    void modify(const QString& key) {
        // Selects the last node whose key matches; if none matches, nothing is selected and
        // CmdModify is still clicked. The dialog must stay open after the click.
        runner().push([key](QDialog& dialog) {
            auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
            const auto matches = tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
            for (QTreeWidgetItem* item : matches) {
                if (item->data(0, FrmPrintSetting::KeyRole).toString() == key) {
                    tree->setCurrentItem(item);
                }
            }
            dialog.findChild<QPushButton*>(QStringLiteral("CmdModify"))->click();
            EXPECT_TRUE(dialog.isVisible());
        });
        system().ShowSystem(30);
    }

    // The report program stand-in in the given folder, recording its arguments to a file.
    QString installStandIn(const QString& appFolder) {
        EXPECT_TRUE(QDir().mkpath(appFolder));
        const QString program = PrintProgramPath(appFolder);
        // Linked as the demo host does: the stand-in finds the libraries beside its own file.
        EXPECT_TRUE(QFile::link(QStringLiteral(QENSYS_PRINTSTUB), program));
        QString record = folder() + QStringLiteral("arguments.txt");
        qputenv("QENSYS_PRINTSTUB_RECORD", record.toLocal8Bit());
        return record;
    }

    // Clears the record variable so that later tests do not record.
    void TearDown() override {
        qunsetenv("QENSYS_PRINTSTUB_RECORD");
        ComponentTest::TearDown();
    }
};

// Flattens the two-level tree into "key=caption" lines, with each template indented by two blanks
// under its group.
QStringList treeOf(const QTreeWidget& tree) {
    QStringList nodes;
    for (int g = 0; g < tree.topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = tree.topLevelItem(g);
        nodes << group->data(0, FrmPrintSetting::KeyRole).toString() + QLatin1Char('=') + group->text(0);
        for (int t = 0; t < group->childCount(); ++t) {
            nodes << QStringLiteral("  ") + group->child(t)->data(0, FrmPrintSetting::KeyRole).toString() +
                         QLatin1Char('=') + group->child(t)->text(0);
        }
    }
    return nodes;
}

} // namespace

// Rows cancelled with 1 or -1 are left out, and a group left empty by that disappears. A NULL or 0
// Cancel keeps the row. Groups come out as R1 and R2 with "Tom's" first. Templates sort by
// DisplayIndex, and of the two at index 2, rptPBack comes before rptPOPlan though it was added
// later.
TEST_F(PrintSettingTest, TreeListsGroupsByCaptionAndTemplatesByIndexLeavingCancelledOut) {
    addTemplate(QStringLiteral("采购管理"), QStringLiteral("rptPOPlan"), QStringLiteral("计划采购单"), 2);
    addTemplate(QStringLiteral("采购管理"), QStringLiteral("rptPO"), QStringLiteral("采购单"), 1, QVariant());
    addTemplate(QStringLiteral("采购管理"), QStringLiteral("rptPBack"), QStringLiteral("采购退料单"), 2);
    addTemplate(QStringLiteral("采购管理"), QStringLiteral("rptOld"), QStringLiteral("旧单"), 0, 1);
    addTemplate(QStringLiteral("Tom's"), QStringLiteral("rptBOM"), QStringLiteral("用料表"), 1);
    addTemplate(QStringLiteral("Cancelled"), QStringLiteral("rptGone"), QStringLiteral("停用"), 1, -1);

    QStringList nodes;
    // The first opening is closed with CmdExit, the second with Escape; both must leave nothing
    // shown.
    runner().push([&](QDialog& dialog) {
        nodes = treeOf(*dialog.findChild<QTreeWidget*>(QStringLiteral("TreeView1")));
        dialog.findChild<QPushButton*>(QStringLiteral("CmdExit"))->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    system().ShowSystem(30);
    runner().push([](QDialog& dialog) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    system().ShowSystem(30);

    EXPECT_EQ(nodes, (QStringList{QStringLiteral("R1=Tom's"), QStringLiteral("  rptBOM=用料表"),
                                  QStringLiteral("R2=采购管理"), QStringLiteral("  rptPO=采购单"),
                                  QStringLiteral("  rptPBack=采购退料单"),
                                  QStringLiteral("  rptPOPlan=计划采购单")}));
    EXPECT_TRUE(messages().shown().isEmpty());
}

// "RptPO" finds code 80 despite its case, and the group node "R1" gives 0. The recorded words are
// the folder, the code, the placeholder and false, one per line.
TEST_F(PrintSettingTest, LaunchesTheReportProgramWithTheCommandLineWords) {
    addTemplate(QStringLiteral("采购管理"), QStringLiteral("RptPO"), QStringLiteral("采购单"), 1);
    // A folder with a blank and a quote stays one argument.
    const QString appFolder = folder() + QStringLiteral("Qen 'app'/");
    system().setAppPath(appFolder);
    const QString record = installStandIn(appFolder);

    const auto launched = [&record](const QString& key) {
        QFile file(record);
        const QDeadlineTimer deadline(20000);
        while (!file.exists() && !deadline.hasExpired()) {
            QTest::qWait(50);
        }
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(key);
        QString words = QString::fromLocal8Bit(file.readAll());
        file.remove();
        return words;
    };
    modify(QStringLiteral("RptPO"));
    EXPECT_EQ(launched(QStringLiteral("RptPO")), appFolder + QStringLiteral("\n80\n__________\nfalse\n"));
    modify(QStringLiteral("R1"));
    EXPECT_EQ(launched(QStringLiteral("R1")), appFolder + QStringLiteral("\n0\n__________\nfalse\n"));
    EXPECT_TRUE(messages().shown().isEmpty());
}

// An unknown template shows nothing. A folder at the program's path counts as the program missing.
// A plain file there fails to start and shows the print error box.
TEST_F(PrintSettingTest, MissingOrBrokenProgramAndUnknownTemplatesAreTold) {
    addTemplate(QStringLiteral("生产管理"), QStringLiteral("rptProd"), QStringLiteral("生产单"), 1);
    addTemplate(QStringLiteral("生产管理"), QStringLiteral("rptNew"), QStringLiteral("新单"), 2);

    // Not in the code table: nothing starts, nothing is shown.
    modify(QStringLiteral("rptNew"));
    EXPECT_TRUE(messages().shown().isEmpty());

    // A folder of that name is no program.
    ASSERT_TRUE(QDir().mkpath(PrintProgramPath(folder())));
    modify(QStringLiteral("rptProd"));
    // Exactly one critical box, with the program's name in its text.
    ASSERT_EQ(messages().shown().size(), 1);
    EXPECT_EQ(messages().shown()[0].text, QStringLiteral("QenPrintForTrel63.exe文件丢失,不能打印!"));
    EXPECT_EQ(messages().shown()[0].title, QStringLiteral("打印"));
    EXPECT_EQ(messages().shown()[0].icon, MessageIcon::Critical);
    messages().clear();

    // A file that cannot be started.
    ASSERT_TRUE(QDir().rmdir(PrintProgramPath(folder())));
    QFile notProgram(PrintProgramPath(folder()));
    ASSERT_TRUE(notProgram.open(QIODevice::WriteOnly));
    notProgram.write("not a program");
    notProgram.close();
    modify(QStringLiteral("rptProd"));
    ASSERT_EQ(messages().shown().size(), 1);
    // Only the first line of the text is fixed; the rest can vary with the failure.
    EXPECT_TRUE(messages().shown()[0].text.startsWith(QStringLiteral("打印过程中发生错误,请检查!\r\n")));
    EXPECT_EQ(messages().shown()[0].title, QStringLiteral("错误"));
}

// With no templates, nothing is selected and modify shows the common error box. A template keyed
// "R1" clashes with the first group's key, so group B stays empty and the error names
// ReadPrintFiels.
TEST_F(PrintSettingTest, FailuresShowTheCommonErrorBox) {
    // No template at all: nothing to modify.
    modify(QStringLiteral("none"));
    ASSERT_EQ(messages().shown().size(), 1);
    EXPECT_TRUE(messages().shown()[0].text.startsWith(QStringLiteral("程序错误,请重试!\r\n")));
    EXPECT_EQ(messages().shown()[0].title, QStringLiteral("错误"));
    messages().clear();

    // A template keyed like a group node: the tree keeps what it had.
    addTemplate(QStringLiteral("A"), QStringLiteral("rptPO"), QStringLiteral("采购单"), 1);
    addTemplate(QStringLiteral("B"), QStringLiteral("R1"), QStringLiteral("冲突"), 1);
    QStringList nodes;
    // Only reads the tree; the dialog is not closed here.
    runner().push([&](QDialog& dialog) {
        nodes = treeOf(*dialog.findChild<QTreeWidget*>(QStringLiteral("TreeView1")));
    });
    system().ShowSystem(30);
    EXPECT_EQ(nodes, (QStringList{QStringLiteral("R1=A"), QStringLiteral("  rptPO=采购单"),
                                  QStringLiteral("R2=B")}));
    ASSERT_EQ(messages().shown().size(), 1);
    EXPECT_TRUE(messages().shown()[0].text.contains(QStringLiteral("ReadPrintFiels")));
    EXPECT_EQ(messages().shown()[0].title, QStringLiteral("错误"));
}
