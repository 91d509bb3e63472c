/*
 * Builds the report program's path and argument list from the application folder and a request,
 * and launches the program. RunPrintProgram checks that the file exists, turns its parameters into
 * a PrintRequest, drops blank arguments and starts the program detached, reporting any failure
 * itself.
 */
#include "tools/MdlLoadClass.h"

#include "platform/error/ComError.h"
#include "platform/ui/MessageService.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"

#include <QFileInfo>
#include <QProcess>

namespace qensys {

QString PrintProgramPath(const QString& appPath) {
    return appPath + QStringLiteral("QenPrintForTrel63.exe");
}

QStringList PrintArguments(const QString& appPath, const PrintRequest& request) {
    // A text of only blanks also counts as blank; the underscores keep the first text in its place
    // when blank words are dropped later.
    const QString text1 = request.text1.trimmed().isEmpty() ? QString(10, QLatin1Char('_')) : request.text1;
    return {appPath,       QString::number(request.code),
            text1,         request.flag ? QStringLiteral("true") : QStringLiteral("false"),
            request.text2, request.text3,
            request.text4};
}

QString PrintCommandLine(const QString& appPath, const PrintRequest& request) {
    return PrintProgramPath(appPath) + QLatin1Char(' ') +
           PrintArguments(appPath, request).join(QLatin1Char(' '));
}

void RunPrintProgram(qint32 code, const QString& text1, bool flag, const QString& text2, const QString& text3,
                     const QString& text4) {
    try {
        const QString appPath = HostContext::instance().AppPath;
        const QString program = PrintProgramPath(appPath);
        const QFileInfo file(program);
        // A hidden file counts as missing.
        if (!file.isFile() || file.isHidden()) {
            Messages::critical(QStringLiteral("QenPrintForTrel63.exe文件丢失,不能打印!"),
                               QStringLiteral("打印"));
            return;
        }
        QStringList words = PrintArguments(appPath, {code, text1, flag, text2, text3, text4});
        // Dropping shifts later words left: with text2 blank and text3 set, text3 arrives as the
        // fifth argument.
        words.removeIf([](const QString& word) { return word.trimmed().isEmpty(); });
        if (!QProcess::startDetached(program, words)) {
            throw ComError(ErrorNumber::Application, QStringLiteral("报表程序无法启动: ") + program,
                           QStringLiteral("RunPrintProgram"));
        }
    } catch (...) {
        ShowErrorMessage(QStringLiteral("打印过程中发生错误,请检查!"), QStringLiteral("错误"));
    }
}

} // namespace qensys
