#include "CliSession.h"
#include "Commands.h"
#include "Output.h"
#include "Terminal.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"
#include "tools/OperatorPassword.h"

using namespace Qt::StringLiterals;

namespace qensys::cli {

namespace {

// The password change of the dialog; the passwords come from the terminal without echo, or one
// per line from standard input, never from the arguments.
void password(CommandContext& context) {
    const QString operatorNo = HostContext::instance().Operator;
    RequireOperator(operatorNo);
    const QString old = Terminal::readSecret(u"请输入旧密码:"_s);
    const QString fresh = Terminal::readSecret(u"请输入新密码:"_s);
    const QString again = Terminal::readSecret(u"请确认新密码:"_s);
    if (old != OperatorPassword(operatorNo)) {
        throw ComError(ErrorNumber::Application, u"旧密码输入有误,请检查!"_s, u"password"_s);
    }
    if (again != fresh) {
        throw ComError(ErrorNumber::Application, u"新密码输入有误,请检查!"_s, u"password"_s);
    }
    SetOperatorPassword(operatorNo, fresh);
    context.output.set(u"operator"_s, operatorNo);
    context.output.line(u"您的密码已经修改,下次请使用新密码登录!"_s);
}

} // namespace

QList<Command> passwordCommands() {
    return {
        {{u"password"_s,
          {},
          u"修改操作员(--operator,默认 0001)的登录密码。密码从终端读入(不回显),或从标准输入每行一个读入: 旧密码、新密码、确认新密码。"_s,
          {},
          0,
          0,
          true},
         password}};
}

} // namespace qensys::cli
