#include "options/FrmFormula.h"

#include "CallbackModalRunner.h"
#include "ScriptedMessages.h"
#include "platform/db/RecordingConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/UiServices.h"
#include "sample/SampleDatabase.h"
#include "shell/HostContext.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qensys {
namespace {

class FrmFormulaTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostContext::instance().reset();
        m_db = std::make_unique<SqliteConnection>(m_folder.filePath(QStringLiteral("host.db")), true);
        sample::createSchema(*m_db);
        sample::insertSampleRows(*m_db);
        m_recording = std::make_unique<RecordingConnection>(m_db.get());
        HostContext::instance().Connect = m_recording.get();
        auto messages = std::make_unique<test::ScriptedMessages>();
        m_messages = messages.get();
        UiServices::setMessages(std::move(messages));
        auto runner = std::make_unique<test::CallbackModalRunner>();
        m_runner = runner.get();
        UiServices::setModalRunner(std::move(runner));
    }
    void TearDown() override {
        UiServices::setMessages(nullptr);
        UiServices::setModalRunner(nullptr);
        HostContext::instance().reset();
    }

    static QPlainTextEdit* box(QDialog& dialog) {
        return dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtFormula"));
    }
    static void click(QDialog& dialog, const char* button) {
        dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    static bool caretAtEnd(QDialog& dialog) {
        return box(dialog)->textCursor().position() == box(dialog)->toPlainText().size();
    }
    // The refusal box, shown exactly once.
    void expectRefusedOnce() {
        ASSERT_EQ(m_messages->shown().size(), 1);
        EXPECT_EQ(m_messages->shown().at(0).text, QStringLiteral("公式错误,请检查!"));
        EXPECT_EQ(m_messages->shown().at(0).title, QStringLiteral("提示!"));
        EXPECT_EQ(m_messages->shown().at(0).icon, MessageIcon::Information);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<SqliteConnection> m_db;
    std::unique_ptr<RecordingConnection> m_recording;
    test::ScriptedMessages* m_messages = nullptr;
    test::CallbackModalRunner* m_runner = nullptr;
};

TEST_F(FrmFormulaTest, CheckFormulaAsksTheScanThenTheDatabase) {
    QString thousandItems;
    for (int i = 0; i < 1000; ++i) {
        thousandItems += QStringLiteral("[计件工资]");
    }
    const struct {
        QString formula;
        bool accepted;
        const char* statement; // nullptr: no test query runs
    } cases[] = {
        {QString(), true, nullptr},
        {QStringLiteral("[基本工资]*1.5"), true, "SELECT 0*1.5 As [Formula] "},
        {QStringLiteral("2*[计件工资]"), true, "SELECT 0*0 As [Formula] "},
        {QStringLiteral("+[计件工资]"), true, "SELECT +0 As [Formula] "},
        {QStringLiteral("1+5[计件工资]"), true, "SELECT 0+50 As [Formula] "},
        {QStringLiteral("[基本工资]+ 1"), true, "SELECT 0+ 1 As [Formula] "},
        {QStringLiteral("[基本工资]/[计件工资]"), false, "SELECT 0/0 As [Formula] "},
        {QStringLiteral("(10)/[计件工资]"), false, "SELECT (10)/0 As [Formula] "},
        {QStringLiteral("[基本工资]*"), false, "SELECT 0* As [Formula] "},
        {QStringLiteral("([基本工资]+1"), false, "SELECT (0+1 As [Formula] "},
        {QStringLiteral("+\x01\x07\t"), false, "SELECT +\x01\x07\t As [Formula] "},
        {QStringLiteral("+1; DELETE FROM Options"), false, "SELECT +1; DELETE FROM Options As [Formula] "},
        {QStringLiteral("12+[基本工资]"), false, nullptr},
        {QStringLiteral("[基本工资] + 1"), false, nullptr},
        {QStringLiteral("[基本工资][计件工资]"), false, nullptr},
        {QStringLiteral("[基本工资]5"), false, nullptr},
        {QStringLiteral("[基本工资"), false, nullptr},
        {thousandItems, false, nullptr},
    };
    const int optionRows =
        m_db->execute(QStringLiteral("SELECT COUNT(*) AS N FROM Options")).text(QStringLiteral("N")).toInt();
    FrmFormula& editor = FrmFormula::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula.left(40).toStdString());
        m_messages->clear();
        m_recording->clearLog();
        EXPECT_EQ(editor.CheckFormula(c.formula), c.accepted);
        if (c.statement == nullptr) {
            EXPECT_TRUE(m_recording->statements().isEmpty());
        } else {
            EXPECT_EQ(m_recording->statements(), QStringList{QString::fromUtf8(c.statement)});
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
    HostContext::instance().Connect = nullptr;
    EXPECT_TRUE(FrmFormula::instance().CheckFormula(QString()));
    EXPECT_FALSE(FrmFormula::instance().CheckFormula(QStringLiteral("[基本工资]*2")));
    expectRefusedOnce();
}

TEST_F(FrmFormulaTest, OkAcceptsTheTrimmedFormula) {
    FrmFormula& editor = FrmFormula::instance();
    editor.setFormula(QStringLiteral("[基本工资]*2"));
    m_runner->push([](QDialog& dialog) {
        EXPECT_EQ(box(dialog)->toPlainText(), QStringLiteral("[基本工资]*2"));
        EXPECT_TRUE(caretAtEnd(dialog));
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
    EXPECT_EQ(editor.Formula(), QStringLiteral("[计件工资]"));
}

TEST_F(FrmFormulaTest, EmptyTextIsAcceptedAndTheCloseBoxChangesNothing) {
    FrmFormula& editor = FrmFormula::instance();
    editor.setFormula(QStringLiteral("[基本工资]"));
    m_runner->push([](QDialog& dialog) {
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
        dialog.close();
    });
    editor.showModal();
    EXPECT_TRUE(editor.ClickOk());
    EXPECT_EQ(editor.Formula(), QStringLiteral("1+[基本工资]"));
    EXPECT_EQ(&FrmFormula::instance(), &editor);
}

TEST_F(FrmFormulaTest, GetListItemTakesAFieldOfTheRow) {
    const struct {
        const char* text;
        int n;
        const char* field;
    } cases[] = {
        {"", 1, ""},       {"计件工资", 1, "计件工资"}, {"a;b;c", 1, "a"}, {"a;b;c", 2, "b"},
        {"a;b;c", 3, "c"}, {"a;b;c", 4, "a"},           {"a;b", 0, "a"},   {";b", 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrmFormula::GetListItem(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.field))
            << c.text << " " << c.n;
    }
}

} // namespace
} // namespace qensys
