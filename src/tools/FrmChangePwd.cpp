/*
 * A fixed-size dialog with three password boxes and two buttons, through which the logged-in
 * operator replaces their password. addPasswordRow builds each label and masked box and installs
 * the dialog as the box's event filter, so eventFilter selects the text on entry. CmdOK_Click asks
 * for confirmation, then checks the old password, the repeated new one and its characters in that
 * order, stores it, and closes with accept. A failed check names the problem and returns focus to
 * the box to retype, leaving the dialog open.
 */
#include "tools/FrmChangePwd.h"

#include "platform/services/CommonFuncsWidgets.h"
#include "platform/ui/MessageService.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"
#include "tools/OperatorPassword.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace qensys {

FrmChangePwd::FrmChangePwd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmChangePwd"));
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(290, 170);

    TxtOldPwd = addPasswordRow(QStringLiteral("LblOldPwd"), QStringLiteral("TxtOldPwd"),
                               QStringLiteral("请输入旧密码:"), 18);
    TxtNewPwd = addPasswordRow(QStringLiteral("Label1"), QStringLiteral("TxtNewPwd"),
                               QStringLiteral("请输入新密码:"), 52);
    TxtNewPwdAgain = addPasswordRow(QStringLiteral("Label2"), QStringLiteral("TxtNewPwdAgain"),
                                    QStringLiteral("请确认新密码:"), 86);

    CmdOK = new QPushButton(QStringLiteral("&O.确定"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setGeometry(60, 128, 80, 28);
    // Enter in any box presses OK; CmdQuit never takes Enter, even when it has the focus.
    CmdOK->setDefault(true);
    CmdQuit = new QPushButton(QStringLiteral("&Q.返回"), this);
    CmdQuit->setObjectName(QStringLiteral("CmdQuit"));
    CmdQuit->setGeometry(160, 128, 80, 28);
    CmdQuit->setAutoDefault(false);
    // Escape rejects the dialog, as CmdQuit does.
    connect(CmdOK, &QPushButton::clicked, this, &FrmChangePwd::CmdOK_Click);
    connect(CmdQuit, &QPushButton::clicked, this, &QDialog::reject);
}

// Rows sit 34 pixels apart (tops 18, 52 and 86), with the label at x 10 and the box at x 116.
QLineEdit* FrmChangePwd::addPasswordRow(const QString& labelName, const QString& boxName,
                                        const QString& caption, int top) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(labelName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(10, top, 100, 24);
    auto* box = new QLineEdit(this);
    box->setObjectName(boxName);
    box->setEchoMode(QLineEdit::Password);
    box->setGeometry(116, top, 160, 24);
    box->installEventFilter(this);
    label->setBuddy(box);
    return box;
}

// Entering a box selects its whole text. A click places the cursor after the focus arrives, so
// the selection waits for the event loop.
bool FrmChangePwd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        QPointer box = qobject_cast<QLineEdit*>(watched);
        if (box != nullptr) {
            CommonFuncs::SelectAllText(box);
            // The timer belongs to the box, so it is dropped if the box is destroyed first.
            QTimer::singleShot(0, box, [box] { CommonFuncs::SelectAllText(box); });
        }
    }
    // The event is never consumed, so the box still receives its focus.
    return QDialog::eventFilter(watched, event);
}

void FrmChangePwd::CmdOK_Click() {
    try {
        // Declining returns with the boxes untouched.
        if (!Messages::ask(QStringLiteral("是否修改密码?"), QStringLiteral("询问?"), MessageAnswer::No)) {
            return;
        }
        const QString operatorNo = HostContext::instance().Operator;
        // An exact, case-sensitive comparison with the stored password, deciphered.
        if (TxtOldPwd->text() != OperatorPassword(operatorNo)) {
            Messages::information(QStringLiteral("旧密码输入有误,请检查!"), QStringLiteral("提示!"));
            TxtOldPwd->setFocus();
            return;
        }
        if (TxtNewPwdAgain->text() != TxtNewPwd->text()) {
            Messages::information(QStringLiteral("新密码输入有误,请检查!"), QStringLiteral("提示!"));
            TxtNewPwd->setFocus();
            return;
        }
        // This is checked here as well as in SetOperatorPassword so that the focus can go back to
        // the new box.
        if (!IsCipherablePassword(TxtNewPwd->text())) {
            Messages::information(PasswordCharactersMessage(), QStringLiteral("提示!"));
            TxtNewPwd->setFocus();
            return;
        }
        SetOperatorPassword(operatorNo, TxtNewPwd->text());
        Messages::information(QStringLiteral("您的密码已经修改,下次请使用新密码登录!"),
                              QStringLiteral("提示!"));
        accept();
    } catch (...) {
        ShowErrorMessage(QStringLiteral("程序错误,请重试!"), QStringLiteral("错误"));
    }
}

} // namespace qensys
