/*
 * Tests FrmFormula's singleton editor: CheckFormula's scan-then-query decision, the modal editor
 * and its item picker, and GetListItem. SetUp seeds two SalaryPGM items and an Options row. It
 * then puts a RecordingConnection over the sample database into HostContext, so every statement
 * the editor sends is logged for exact comparison. Dialog tests push handlers onto the modal
 * runner, and they run in push order, one per dialog opened: first FrmFormula, then any ListPicker
 * opened from inside it.
 */
#include "options/FrmFormula.h"

#include "ComponentTest.h"
#include "platform/db/RecordingConnection.h"
#include "platform/db/SqliteConnection.h"
#include "shell/HostContext.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace qensys {
namespace {

class FrmFormulaTest : public test::ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        // The fixture's own connection. Setup and checks go through it directly, so their
        // statements stay out of the recording.
        m_db = &connection();
        for (const QString& item : {QStringLiteral("加班工资"), QStringLiteral("全勤奖")}) {
            m_db->execute(QStringLiteral("INSERT INTO SalaryPGM (Pgm_Name) VALUES (?)"), {item});
        }
        m_db->execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES ('CompanyName', 'x')"));
        // Statements go to the sample database and are kept for exact comparison.
        m_recording = std::make_unique<RecordingConnection>(m_db);
        // FrmFormula reaches the database through HostContext, so it sees only the recording
        // wrapper.
        HostContext::instance().Connect = m_recording.get();
        m_messages = &messages();
        m_runner = &runner();
    }
    void TearDown() override {
        m_recording.reset();
        ComponentTest::TearDown();
    }

    static QPlainTextEdit* box(QDialog& dialog) {
        return dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtFormula"));
    }
    static void click(QDialog& dialog, const char* button) {
        dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    static bool caretAtEnd(QDialog& dialog) {
        // True when the caret sits after the last character of the formula box.
        return box(dialog)->textCursor().position() == box(dialog)->toPlainText().size();
    }
    // The refusal box, shown exactly once.
    void expectRefusedOnce() {
        // ASSERT ends the helper early on a wrong count, so the at(0) reads below never run on an
        // empty list.
        ASSERT_EQ(m_messages->shown().size(), 1);
        EXPECT_EQ(m_messages->shown().at(0).text, QStringLiteral("公式错误,请检查!"));
        EXPECT_EQ(m_messages->shown().at(0).title, QStringLiteral("提示!"));
        EXPECT_EQ(m_messages->shown().at(0).icon, MessageIcon::Information);
    }

    SqliteConnection* m_db = nullptr;
    std::unique_ptr<RecordingConnection> m_recording;
    test::ScriptedMessages* m_messages = nullptr;
    test::CallbackModalRunner* m_runner = nullptr;
};

TEST_F(FrmFormulaTest, CheckFormulaAsksTheScanThenTheDatabase) {
    QStringList thousandItems;
    // Joined with nothing, the 1000 items are refused before any query. Joined with '+', they are
    // accepted and sent as 1000 zeros. Together they cover a long formula in both outcomes.
    for (int i = 0; i < 1000; ++i) {
        thousandItems.append(QStringLiteral("[计件工资]"));
    }
    // A row refused with a statement was refused after its test query ran. A row refused with no
    // statement was stopped before reaching the database.
    const struct {
        QString formula;
        bool accepted;
        QString statement; // null: no test query runs
    } cases[] = {
        {QString(), true, QString()},
        {QStringLiteral("[基本工资]*1.5"), true, QStringLiteral("SELECT 0*1.5 As [Formula] ")},
        {QStringLiteral("2*[计件工资]"), true, QStringLiteral("SELECT 0*0 As [Formula] ")},
        {QStringLiteral("+[计件工资]"), true, QStringLiteral("SELECT +0 As [Formula] ")},
        {QStringLiteral("1+5[计件工资]"), true, QStringLiteral("SELECT 0+50 As [Formula] ")},
        {QStringLiteral("[基本工资]+ 1"), true, QStringLiteral("SELECT 0+ 1 As [Formula] ")},
        {QStringLiteral("[基本工资]/[计件工资]"), false, QStringLiteral("SELECT 0/0 As [Formula] ")},
        {QStringLiteral("(10)/[计件工资]"), false, QStringLiteral("SELECT (10)/0 As [Formula] ")},
        {QStringLiteral("[基本工资]*"), false, QStringLiteral("SELECT 0* As [Formula] ")},
        {QStringLiteral("([基本工资]+1"), false, QStringLiteral("SELECT (0+1 As [Formula] ")},
        {QStringLiteral("+ABS(-2)"), true, QStringLiteral("SELECT +ABS(-2) As [Formula] ")},
        {QStringLiteral("+\x01\x07\t"), false, QString()},
        {QStringLiteral("+1; DELETE FROM Options"), false, QString()},
        {QStringLiteral("+1 DELETE FROM Options"), false, QString()},
        {QStringLiteral("+NOSUCHFUNCTION(1)"), false, QString()},
        {QStringLiteral("+randomblob(1000000000)"), false, QString()},
        {QStringLiteral("+1 select(1)"), false, QString()},
        {QStringLiteral("[基本工资]^3+1"), true, QStringLiteral("SELECT 0^3+1 As [Formula] ")},
        {QStringLiteral("[基本工资]^1.5"), false, QStringLiteral("SELECT 0^1.5 As [Formula] ")},
        {QStringLiteral("12+[基本工资]"), false, QString()},
        {QStringLiteral("[基本工资] + 1"), false, QString()},
        {QStringLiteral("[基本工资][计件工资]"), false, QString()},
        {QStringLiteral("[基本工资]5"), false, QString()},
        {QStringLiteral("[基本工资"), false, QString()},
        {thousandItems.join(QString()), false, QString()},
        {thousandItems.join(u'+'), true,
         QStringLiteral("SELECT ") + QStringList(1000, QStringLiteral("0")).join(u'+') +
             QStringLiteral(" As [Formula] ")},
    };
    // Options row count before any check, compared at the end to show that no formula changed the
    // table.
    const int optionRows =
        m_db->execute(QStringLiteral("SELECT COUNT(*) AS N FROM Options")).text(QStringLiteral("N")).toInt();
    FrmFormula& editor = FrmFormula::instance();
    for (const auto& c : cases) {
        // Labels each case by its first 40 characters, so the 1000-item formulas do not flood the
        // log.
        SCOPED_TRACE(c.formula.left(40).toStdString());
        m_messages->clear();
        // Cleared each round, so statements() holds only what this one CheckFormula call sent.
        m_recording->clearLog();
        EXPECT_EQ(editor.CheckFormula(c.formula), c.accepted);
        if (c.statement.isNull()) {
            EXPECT_TRUE(m_recording->statements().isEmpty());
        } else {
            EXPECT_EQ(m_recording->statements(), QStringList{c.statement});
        }
        if (c.accepted) {
            EXPECT_TRUE(m_messages->shown().isEmpty());
        } else {
            expectRefusedOnce();
        }
    }
    EXPECT_EQ(
        m_db->execute(QStringLiteral("SELECT COUNT(*) AS N FROM Options")).text(QStringLiteral("N")).toInt(),
        optionRows);
}

TEST_F(FrmFormulaTest, WithoutAConnectionEveryFormulaButTheEmptyOneIsRefused) {
    // With no connection, a non-empty formula cannot be tested and gets the usual refusal. The
    // empty formula is still accepted without a message.
    HostContext::instance().Connect = nullptr;
    EXPECT_TRUE(FrmFormula::instance().CheckFormula(QString()));
    EXPECT_FALSE(FrmFormula::instance().CheckFormula(QStringLiteral("[基本工资]*2")));
    expectRefusedOnce();
}

TEST_F(FrmFormulaTest, OkAcceptsTheTrimmedFormula) {
    FrmFormula& editor = FrmFormula::instance();
    editor.setFormula(QStringLiteral("[基本工资]*2"));
    // This handler drives FrmFormula while showModal blocks. It sees the text set before opening,
    // with the caret at its end.
    m_runner->push([](QDialog& dialog) {
        EXPECT_EQ(box(dialog)->toPlainText(), QStringLiteral("[基本工资]*2"));
        EXPECT_TRUE(caretAtEnd(dialog));
        // The leading spaces and the trailing newline must be gone from what Formula() returns.
        box(dialog)->setPlainText(QStringLiteral("  [基本工资]*1.5 \n"));
        click(dialog, "CmdOk");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(editor.showModal(), QDialog::Accepted);
    EXPECT_TRUE(editor.ClickOk());
    EXPECT_EQ(editor.Formula(), QStringLiteral("[基本工资]*1.5"));
    EXPECT_TRUE(m_messages->shown().isEmpty());
    EXPECT_EQ(m_runner->dialogsRun(), QStringList{QStringLiteral("FrmFormula")});
}

TEST_F(FrmFormulaTest, RefusedFormulaKeepsTheEditorOpenAndReturnLeavesFormula) {
    FrmFormula& editor = FrmFormula::instance();
    editor.setFormula(QStringLiteral("[计件工资]"));
    // A refused formula leaves the dialog open with the text untouched and one message shown. Only
    // CmdExit then closes it, as Rejected.
    m_runner->push([this](QDialog& dialog) {
        box(dialog)->setPlainText(QStringLiteral("[基本工资] + 1"));
        click(dialog, "CmdOk");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(box(dialog)->toPlainText(), QStringLiteral("[基本工资] + 1"));
        expectRefusedOnce();
        click(dialog, "CmdExit");
    });
    EXPECT_EQ(editor.showModal(), QDialog::Rejected);
    EXPECT_FALSE(editor.ClickOk());
    // The edit was never accepted, so Formula() keeps the value set before the dialog.
    EXPECT_EQ(editor.Formula(), QStringLiteral("[计件工资]"));
}

TEST_F(FrmFormulaTest, EmptyTextIsAcceptedAndTheCloseBoxChangesNothing) {
    FrmFormula& editor = FrmFormula::instance();
    editor.setFormula(QStringLiteral("[基本工资]"));
    m_runner->push([](QDialog& dialog) {
        // Whitespace trims to an empty formula, which CheckFormula accepts, so Formula() becomes
        // empty.
        box(dialog)->setPlainText(QStringLiteral("   "));
        click(dialog, "CmdOk");
    });
    editor.showModal();
    EXPECT_TRUE(editor.ClickOk());
    EXPECT_EQ(editor.Formula(), QString());

    // The shared editor keeps both members; closing the window leaves them.
    editor.setFormula(QStringLiteral("1+[基本工资]"));
    m_runner->push([](QDialog& dialog) {
        EXPECT_EQ(box(dialog)->toPlainText(), QStringLiteral("1+[基本工资]"));
        box(dialog)->setPlainText(QStringLiteral("2"));
        // Closing the window neither accepts nor discards through the buttons, so the edit to "2"
        // must not reach Formula().
        dialog.close();
    });
    editor.showModal();
    EXPECT_TRUE(editor.ClickOk());
    EXPECT_EQ(editor.Formula(), QStringLiteral("1+[基本工资]"));
    // The same object both times, which is why the first run's result is still visible.
    EXPECT_EQ(&FrmFormula::instance(), &editor);
}

TEST_F(FrmFormulaTest, PickedItemIsAppendedAtTheEnd) {
    FrmFormula& editor = FrmFormula::instance();
    editor.setFormula(QStringLiteral("[基本工资]*"));
    QStringList items;
    m_runner->push([this](QDialog& dialog) {
        // The caret is moved to the start first, to show that the picked item is appended at the
        // end rather than inserted at the caret.
        QTextCursor start = box(dialog)->textCursor();
        start.setPosition(0);
        box(dialog)->setTextCursor(start);
        // Only the item-list query sent by clicking CmdSelect should be logged.
        m_recording->clearLog();
        click(dialog, "CmdSelect");
        EXPECT_EQ(box(dialog)->toPlainText(), QStringLiteral("[基本工资]*[计件工资]"));
        EXPECT_TRUE(caretAtEnd(dialog));
        EXPECT_EQ(m_recording->statements(), QStringList{FrmFormula::itemListQuery()});
        click(dialog, "CmdOk");
    });
    // The picker opens inside the first handler's CmdSelect click, so its handler comes second.
    m_runner->push([&items](QDialog& picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("计算项目列表"));
        auto* list = picker.findChild<QTableWidget*>(QStringLiteral("List"));
        for (int row = 0; row < list->rowCount(); ++row) {
            items.append(list->item(row, 0)->text());
        }
        // Row 1 is the second fixed item, which is appended after the existing "*".
        list->selectRow(1);
        picker.findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    });
    editor.showModal();
    EXPECT_EQ(m_runner->dialogsRun(),
              (QStringList{QStringLiteral("FrmFormula"), QStringLiteral("ListPicker")}));
    // The first three rows are fixed items in this order. The SalaryPGM rows follow in no
    // guaranteed order, hence the sort.
    EXPECT_EQ(items.mid(0, 3), (QStringList{QStringLiteral("基本工资"), QStringLiteral("计件工资"),
                                            QStringLiteral("计数工资")}));
    QStringList salaryItems = items.mid(3);
    salaryItems.sort();
    EXPECT_EQ(salaryItems, (QStringList{QStringLiteral("全勤奖"), QStringLiteral("加班工资")}));
    EXPECT_TRUE(editor.ClickOk());
    EXPECT_EQ(editor.Formula(), QStringLiteral("[基本工资]*[计件工资]"));
}

TEST_F(FrmFormulaTest, CancelledPickerOnlyMovesTheCaret) {
    FrmFormula& editor = FrmFormula::instance();
    editor.setFormula(QStringLiteral("1+[计件工资]"));
    m_runner->push([](QDialog& dialog) {
        // The caret is moved to the start, so the test can show that cancelling the picker still
        // moves it to the end.
        box(dialog)->moveCursor(QTextCursor::Start);
        click(dialog, "CmdSelect");
        EXPECT_EQ(box(dialog)->toPlainText(), QStringLiteral("1+[计件工资]"));
        EXPECT_TRUE(caretAtEnd(dialog));
        click(dialog, "CmdExit");
    });
    m_runner->push(
        [](QDialog& picker) { picker.findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click(); });
    editor.showModal();
    // Both handlers ran, so the picker did open before it was cancelled.
    EXPECT_TRUE(m_runner->allHandlersUsed());
    // The editor was closed by CmdExit, so ClickOk is false.
    EXPECT_FALSE(editor.ClickOk());
}

TEST_F(FrmFormulaTest, FailingItemListShowsTheErrorAndKeepsTheText) {
    // Without SalaryPGM the item-list query fails. That must show a critical error and leave the
    // editor open with its text.
    m_db->execute(QStringLiteral("DROP TABLE SalaryPGM"));
    FrmFormula& editor = FrmFormula::instance();
    editor.setFormula(QStringLiteral("2"));
    m_runner->push([this](QDialog& dialog) {
        click(dialog, "CmdSelect");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(box(dialog)->toPlainText(), QStringLiteral("2"));
        ASSERT_EQ(m_messages->shown().size(), 1);
        EXPECT_EQ(m_messages->shown().at(0).icon, MessageIcon::Critical);
        EXPECT_TRUE(m_messages->shown().at(0).text.startsWith(QStringLiteral("程序错误,请重试!")));
    });
    editor.showModal();
}

TEST(FrmFormula, GetListItemTakesAFieldOfTheRow) {
    const struct {
        const char* text;
        int n;
        const char* field;
    } cases[] = {
        {"", 1, ""},       {"计件工资", 1, "计件工资"}, {"a;b;c", 1, "a"}, {"a;b;c", 2, "b"},
        {"a;b;c", 3, "c"}, {"a;b;c", 4, "a"},           {"a;b", 0, "a"},   {";b", 1, ""},
    };
    for (const auto& c : cases) {
        // Fields are split on ';' and counted from 1. An n of 0 or past the last field gives the
        // first field, so "a;b;c" with 4 gives "a". An empty field gives an empty string, as in
        // ";b" with 1.
        EXPECT_EQ(FrmFormula::GetListItem(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.field))
            << c.text << " " << c.n;
    }
}

} // namespace
} // namespace qensys
