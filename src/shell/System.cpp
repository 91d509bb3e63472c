/*
 * Exposes the shared HostContext to the host as Qt properties and two invokable calls. Every
 * System instance reads and writes the same context, so a property set on one is seen by all, and
 * the destructor of any one clears the connection for all. ShowSystem recreates the services from
 * the context on each call, so the host's properties must be set first. Errors inside ShowSystem
 * are shown in an error box and never reach the host, and ProtectionState turns a failure to read
 * the status into an unknown status.
 */
#include "shell/System.h"

#include "maintenance/backup/DatabaseIdentity.h"
#include "maintenance/backup/ProtectionStatus.h"
#include "platform/error/ComError.h"
#include "platform/error/IgnoringErrors.h"
#include "platform/ui/UiServices.h"
#include "shell/DialogRegistry.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace qensys {

// Creation and end of a System must not fail: each step ignores its own errors.
System::System(QObject* parent) : QObject(parent) {
    HostContext& context = HostContext::instance();
    // Each step runs on its own, so a failed GetAppPath still leaves Language 1 and an empty
    // Operator.
    ignoringErrors([&] { context.AppPath = GetAppPath(); });
    ignoringErrors([&] { context.Language = 1; });
    ignoringErrors([&] { context.Operator.clear(); });
}

System::~System() {
    ignoringErrors([] { HostContext::instance().Connect.clear(); });
}

QObject* System::Connect() const {
    // Connect is held by QPointer, so a connection the host has deleted reads back as null.
    return HostContext::instance().Connect;
}
void System::setConnect(QObject* connection) {
    HostContext::instance().Connect = connection;
}
QObject* System::ServerConnect() const {
    return HostContext::instance().ServerConnect;
}
void System::setServerConnect(QObject* connection) {
    HostContext::instance().ServerConnect = connection;
}
QString System::Operator() const {
    return HostContext::instance().Operator;
}
void System::setOperator(const QString& operatorNo) {
    HostContext::instance().Operator = operatorNo;
}
QString System::AppPath() const {
    return HostContext::instance().AppPath;
}
void System::setAppPath(const QString& appPath) {
    HostContext::instance().AppPath = appPath;
}
qint16 System::Language() const {
    return HostContext::instance().Language;
}
void System::setLanguage(qint16 language) {
    HostContext::instance().Language = language;
}
QObject* System::SysOptions() const {
    return HostContext::instance().SysOptions;
}
void System::setSysOptions(QObject* options) {
    HostContext::instance().SysOptions = options;
}
QString System::DBName() const {
    return HostContext::instance().DBName;
}
void System::setDBName(const QString& name) {
    HostContext::instance().DBName = name;
}
qint32 System::SoftType() const {
    return HostContext::instance().SoftType;
}
void System::setSoftType(qint32 softType) {
    HostContext::instance().SoftType = softType;
}

void System::ShowSystem(qint32 menuType) {
    std::unique_ptr<QDialog> dialog;
    // The host window the user called from; a message box while the dialog loads must not change it.
    const QPointer<QWidget> owner = QApplication::activeWindow();
    try {
        // Services are replaced on every call and take the current connection, language, path and
        // operator.
        InitServices();
        dialog = DialogRegistry::instance().create(menuType);
        if (dialog) {
            UiServices::showModal(*dialog, owner);
        }
        // Both paths destroy the dialog before returning; the failing path does so before the
        // error box is shown.
        dialog.reset();
    } catch (...) {
        dialog.reset();
        // The host never receives an error from here, not even from the error box.
        ignoringErrors(
            [] { ShowErrorMessage(QStringLiteral("程序错误,请重试!"), QStringLiteral("ShowSystem")); });
    }
}

QVariantMap System::ProtectionState() const {
    const ProtectionStatus status = [] {
        try {
            const HostContext& context = HostContext::instance();
            // Without a usable Connection this raises ObjectNotSet, which the catch below turns
            // into an unknown status carrying that description.
            Connection& connection = context.requireConnection();
            return ProtectionStatus::of(
                context.AppPath, connection.backend(), connection.location(),
                DatabaseIdentity::of(connection, context.DBName, DatabaseIdentity::Use::ReadOnly),
                QDateTime::currentDateTime());
        } catch (...) {
            return ProtectionStatus::unknown(pendingError().description());
        }
    }();
    // "code" is the numeric value of the level; "reasons" is passed on as ProtectionStatus returns
    // it.
    return {{u"level"_s, ProtectionStatus::levelName(status.level())},
            {u"code"_s, static_cast<qint32>(status.level())},
            {u"sentence"_s, status.sentence()},
            {u"reasons"_s, status.reasons()}};
}

} // namespace qensys
