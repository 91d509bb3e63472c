/*
 * Tests the change-password dialog (code 70) and the operator password functions against a
 * database. SetUp stores three users whose passwords are ciphered with Key and makes 0002 the
 * operator. change queues one answer and pushes a callback that types into the three boxes and
 * clicks CmdOK. It then opens the dialog, flattens every message shown into "title|text" and
 * clears the record. stored deciphers a row so the tests can compare plain texts.
 */
#include "ComponentTest.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"
#include "shell/System.h"
#include "tools/OperatorPassword.h"
#include "tools/ToolsDialogs.h"

#include <QDialog>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace qensys;

namespace {

// The key the code under test is expected to use while no settings file names another;
// CipherKeyComesFromTheSettingsFile checks this.
const QString Key = QStringLiteral("MarbleWick");

class ChangePwdTest : public test::ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        registerToolsDialogs();
        for (const auto& [user, password] :
             {std::pair{"0001", "123"}, {"0002", "Secret 8"}, {"0003", "2024"}}) {
            connection().execute(
                QStringLiteral("INSERT INTO [Right] (UserNo, Password) VALUES (?, ?)"),
                {QString::fromLatin1(user), CommonFuncs::CipherText(QString::fromLatin1(password), Key)});
        }
        system().setOperator(QStringLiteral("0002"));
    }

    QString stored(const QString& user) {
        Recordset row =
            connection().execute(QStringLiteral("SELECT Password FROM [Right] WHERE UserNo = ?"), {user});
        // Applying CipherText again with the same key is relied on to give back the plain text
        // that was stored.
        return CommonFuncs::CipherText(row.text(QStringLiteral("Password")), Key);
    }

    // Keys for ASCII; other text arrives whole, as an input method commits it.
    static void type(QLineEdit* box, const QString& text) {
        // ASCII is keyed one character at a time. Other text is inserted at the cursor with no key
        // events.
        const bool ascii =
            std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii) {
            QTest::keyClicks(box, text);
        } else {
            box->setFocus();
            box->insert(text);
        }
    }

    struct Outcome {
        QStringList shown;
        QString focus;
        bool open = false;
    };
    // Types the three boxes, presses CmdOK and answers the question.
    Outcome change(const QString& oldPassword, const QString& newPassword, const QString& again,
                   MessageAnswer answer = MessageAnswer::Yes) {
        Outcome outcome;
        // Queued before the dialog opens, so the first question gets this answer and any later
        // question gets its default.
        messages().pushAnswer(answer);
        runner().push([&](QDialog& dialog) {
            type(dialog.findChild<QLineEdit*>(QStringLiteral("TxtOldPwd")), oldPassword);
            type(dialog.findChild<QLineEdit*>(QStringLiteral("TxtNewPwd")), newPassword);
            type(dialog.findChild<QLineEdit*>(QStringLiteral("TxtNewPwdAgain")), again);
            dialog.findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
            // Read right after the click, while the callback still holds the dialog.
            outcome.open = dialog.isVisible();
            outcome.focus = dialog.focusWidget() != nullptr ? dialog.focusWidget()->objectName() : QString();
        });
        system().ShowSystem(70);
        for (const MessageRequest& request : messages().shown()) {
            outcome.shown << request.title + QLatin1Char('|') + request.text;
        }
        // Only the record of shown boxes is cleared, so the next change in the same test sees only
        // its own messages.
        messages().clear();
        return outcome;
    }
};

} // namespace

TEST_F(ChangePwdTest, RefusedChangesWriteNothingAndKeepTheDialogOpen) {
    struct Case {
        const char* name;
        QString oldPassword, newPassword, again;
        MessageAnswer answer;
        QString message, focus;
    };
    // The question asked before every change that passes the character check.
    const QString ask = QStringLiteral("询问?|是否修改密码?");
    const std::vector<Case> cases = {
        {"answered no",
         QStringLiteral("Secret 8"),
         QStringLiteral("x"),
         QStringLiteral("x"),
         MessageAnswer::No,
         {},
         {}},
        {"old password in other case", QStringLiteral("secret 8"), QStringLiteral("x"), QStringLiteral("x"),
         MessageAnswer::Yes, QStringLiteral("提示!|旧密码输入有误,请检查!"), QStringLiteral("TxtOldPwd")},
        {"old password without its blank", QStringLiteral("Secret8"), QStringLiteral("x"),
         QStringLiteral("x"), MessageAnswer::Yes, QStringLiteral("提示!|旧密码输入有误,请检查!"),
         QStringLiteral("TxtOldPwd")},
        {"new passwords differ", QStringLiteral("Secret 8"), QStringLiteral("abc"), QStringLiteral("abC"),
         MessageAnswer::Yes, QStringLiteral("提示!|新密码输入有误,请检查!"), QStringLiteral("TxtNewPwd")},
        // Characters the cipher leaves as they are would be stored in clear: refused before the
        // question.
        {"new password in Chinese", QStringLiteral("Secret 8"), QStringLiteral("密码123"),
         QStringLiteral("密码123"), MessageAnswer::Yes,
         QStringLiteral("提示!|") + PasswordCharactersMessage(), QStringLiteral("TxtNewPwd")},
        {"new password with an accent", QStringLiteral("Secret 8"), QStringLiteral("Café"),
         QStringLiteral("Café"), MessageAnswer::Yes, QStringLiteral("提示!|") + PasswordCharactersMessage(),
         QStringLiteral("TxtNewPwd")},
        {"new password with a no-break space", QStringLiteral("Secret 8"), QStringLiteral("a\u00A0b"),
         QStringLiteral("a\u00A0b"), MessageAnswer::Yes,
         QStringLiteral("提示!|") + PasswordCharactersMessage(), QStringLiteral("TxtNewPwd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = change(c.oldPassword, c.newPassword, c.again, c.answer);
        QStringList expected;
        // Refusals for characters come before the question, so no question is expected then. The
        // "answered no" case has an empty message and expects the question alone.
        if (!c.message.endsWith(PasswordCharactersMessage())) {
            expected << ask;
        }
        if (!c.message.isEmpty()) {
            expected << c.message;
        }
        EXPECT_EQ(outcome.shown, expected);
        EXPECT_TRUE(outcome.open);
        // Cases with no focus given skip the focus check.
        if (!c.focus.isEmpty()) {
            EXPECT_EQ(outcome.focus, c.focus);
        }
        // Every refusal leaves the operator's password as it was.
        EXPECT_EQ(stored(QStringLiteral("0002")), QStringLiteral("Secret 8"));
    }
}

TEST_F(ChangePwdTest, AcceptedChangeRewritesOnlyTheOperatorsRow) {
    // The trace file gets the executed statements only while the variable is set, that is, only
    // around this change.
    const QString trace = folder() + QStringLiteral("trace.sql");
    qputenv("QENSYS_SQL_TRACE", trace.toLocal8Bit());
    // Quotes, a double quote and a comment marker: stored unchanged, it shows the text went in as
    // a bound value.
    const QString newPassword = QStringLiteral("it's \"new\" 1=1 --");
    const Outcome outcome = change(QStringLiteral("Secret 8"), newPassword, newPassword);
    qunsetenv("QENSYS_SQL_TRACE");

    EXPECT_EQ(outcome.shown, (QStringList{QStringLiteral("询问?|是否修改密码?"),
                                          QStringLiteral("提示!|您的密码已经修改,下次请使用新密码登录!")}));
    EXPECT_FALSE(outcome.open);
    EXPECT_EQ(stored(QStringLiteral("0002")), newPassword);
    EXPECT_EQ(stored(QStringLiteral("0001")), QStringLiteral("123"));
    EXPECT_EQ(stored(QStringLiteral("0003")), QStringLiteral("2024"));

    // The trace shows the statement, never a password in either form.
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString traced = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(traced.contains(QStringLiteral("UPDATE [Right] SET [Password] = ? WHERE UserNo = ?")));
    // Neither password appears in the trace, in plain or in ciphered form.
    for (const QString& secret :
         {QStringLiteral("Secret 8"), newPassword, CommonFuncs::CipherText(newPassword, Key),
          CommonFuncs::CipherText(QStringLiteral("Secret 8"), Key)}) {
        EXPECT_FALSE(traced.contains(secret)) << qPrintable(secret);
    }

    // An empty new password is a password too.
    EXPECT_FALSE(change(newPassword, QString(), QString()).open);
    EXPECT_EQ(stored(QStringLiteral("0002")), QString());
}

TEST_F(ChangePwdTest, PasswordsTheCipherCannotHideAreRefusedWhereverTheyAreSet) {
    // A Chinese text, a tab, full-width letters and DEL. Each must throw ComError with the
    // characters message. If nothing throws, ADD_FAILURE marks it as stored.
    for (const QString& password : {QStringLiteral("密码"), QStringLiteral("x\ty"),
                                    QStringLiteral("ｐａｓｓ"), QStringLiteral("a\u007Fb")}) {
        SCOPED_TRACE(password.toStdString());
        try {
            SetOperatorPassword(QStringLiteral("0002"), password);
            ADD_FAILURE() << "stored";
        } catch (const ComError& error) {
            EXPECT_EQ(error.description(), PasswordCharactersMessage());
        }
    }
    EXPECT_EQ(stored(QStringLiteral("0002")), QStringLiteral("Secret 8"));
    // Printable ASCII punctuation with a leading and a trailing blank is accepted and stored
    // exactly.
    SetOperatorPassword(QStringLiteral("0002"), QStringLiteral(" ~!@#$%^&*()_+{}|:\"<>? "));
    EXPECT_EQ(stored(QStringLiteral("0002")), QStringLiteral(" ~!@#$%^&*()_+{}|:\"<>? "));
}

TEST_F(ChangePwdTest, OperatorWithoutUserRowIsToldNothingChanged) {
    // No [Right] row exists for 0009, and the old password is left empty.
    system().setOperator(QStringLiteral("0009"));
    const Outcome outcome = change(QString(), QStringLiteral("x"), QStringLiteral("x"));

    // First the question, then the error. Only the error's start and the user part are checked.
    ASSERT_EQ(outcome.shown.size(), 2);
    EXPECT_TRUE(outcome.shown[1].startsWith(QStringLiteral("错误|程序错误,请重试!")));
    EXPECT_TRUE(outcome.shown[1].contains(QStringLiteral("用户 0009 不存在")));
    EXPECT_TRUE(outcome.open);
    // Still three rows: the failed change inserted none.
    Recordset rows = connection().execute(QStringLiteral("SELECT COUNT(*) AS [Users] FROM [Right]"));
    EXPECT_EQ(rows.text(QStringLiteral("Users")), QStringLiteral("3"));
}

TEST_F(ChangePwdTest, QuestionDefaultsToNoAndEnteringABoxSelectsItsText) {
    runner().push([](QDialog& dialog) {
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("TxtNewPwdAgain"));
        box->setText(QStringLiteral("typed"));
        // Without this, a selection could remain from setText instead of coming from the focus-in.
        box->deselect();
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &focus);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->selectedText(), QStringLiteral("typed"));
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        // No answer is queued, so the question takes its default answer No, and the dialog stays
        // open until Esc.
        dialog.findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    system().ShowSystem(70);
    ASSERT_EQ(messages().shown().size(), 1);
    EXPECT_EQ(messages().shown()[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages().shown()[0].defaultAnswer, MessageAnswer::No);
}

TEST_F(ChangePwdTest, CipherKeyComesFromTheSettingsFile) {
    EXPECT_EQ(PasswordCipherKey(), Key);
    // Writes CipherKey=OtherKey in section Password of Setting.ini, and re-ciphers 0002's password
    // with OtherKey. The change can pass the old-password check only if the key is now read from
    // that file.
    CommonFuncs::WriteIni(QStringLiteral("OtherKey"), QStringLiteral("CipherKey"), QStringLiteral("Password"),
                          folder() + QStringLiteral("Setting.ini"));
    connection().execute(QStringLiteral("UPDATE [Right] SET Password = ? WHERE UserNo = '0002'"),
                         {CommonFuncs::CipherText(QStringLiteral("keyed"), QStringLiteral("OtherKey"))});
    EXPECT_FALSE(change(QStringLiteral("keyed"), QStringLiteral("n"), QStringLiteral("n")).open);
    EXPECT_EQ(OperatorPassword(QStringLiteral("0002")), QStringLiteral("n"));
}
