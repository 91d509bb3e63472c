/*
 * Provides the component's folder and the error helpers used inside catch blocks. These read the
 * error being handled, append the procedure and the line reached to its source, and either raise
 * it again or show it. ShowSelect uses that pattern, recording the step it has reached so that the
 * re-raised error names it.
 */
#include "shell/MdlCommon.h"

#include "platform/error/ComError.h"
#include "platform/ui/MessageService.h"
#include "shell/HostContext.h"

#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>

namespace qensys {

// "/opt/app" becomes "/opt/app/"; "/" is returned unchanged.
QString withTrailingSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString GetAppPath() {
    // The module that holds this function: the component's library, or the program it is
    // linked into.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&GetAppPath), &info) == 0 || info.dli_fname == nullptr) {
        throw ComError(ErrorNumber::Application, QStringLiteral("无法确定组件所在的文件夹"),
                       QStringLiteral("GetAppPath"));
    }
    // absolutePath drops the file name, leaving the folder that holds it.
    return withTrailingSeparator(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath());
}

QString BuildErrorSource(const QString& procedure, qint32 line) {
    return pendingError().source() + QStringLiteral(" --> ") + procedure + QLatin1Char('[') +
           QString::number(line) + QLatin1Char(']');
}

void RaiseError(const QString& procedure, qint32 line) {
    const ComError pending = pendingError();
    // The line is also stored in the new error, which ShowErrorMessage later prints.
    throw ComError(pending.number(), pending.description(), BuildErrorSource(procedure, line), line);
}

bool ShowErrorMessage(const QString& text, const QString& title) {
    const ComError pending = pendingError();
    // Error number 0 marks that no error is being handled.
    if (pending.number() == 0) {
        return false;
    }
    const QStringList parts{text,
                            QString(),
                            QStringLiteral("错误源:") + pending.source(),
                            QStringLiteral("错误行号:") + QString::number(pending.line()),
                            QStringLiteral("错误编号:") + QString::number(pending.number()),
                            QStringLiteral("错误描述:") + pending.description()};
    Messages::critical(parts.join(QStringLiteral("\r\n")), title);
    return true;
}

QString ShowSelect(qint32 kind, const QString& text1, const QString& text2, const QString& text3,
                   const QString& text4) {
    // line names the last step started: 1 creating the picker, 2 configuring it, 3 showing it. A
    // missing picker thus re-raises with source "ShowSelect --> ShowSelect[1]".
    qint32 line = 0;
    try {
        line = 1;
        std::unique_ptr<SelectDialog> picker = HostContext::instance().serviceFactory().createSelectDialog();
        if (!picker) {
            throw ComError(ErrorNumber::Application, QStringLiteral("无法创建服务组件 SelectDialog"),
                           QStringLiteral("ShowSelect"));
        }
        line = 2;
        configureService(*picker);
        line = 3;
        return picker->ShowPicker(kind, text1, text2, text3, text4, QString());
    } catch (...) {
        RaiseError(QStringLiteral("ShowSelect"), line);
    }
}

} // namespace qensys
