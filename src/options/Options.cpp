#include "options/Options.h"

#include "shell/HostContext.h"

namespace qensys {

Options::Options(QObject* parent) : QObject(parent) {}

QObject* Options::Connect() const { return HostContext::instance().Connect; }
void Options::setConnect(QObject* connection) { HostContext::instance().Connect = connection; }
QString Options::Operator() const { return HostContext::instance().Operator; }
void Options::setOperator(const QString& operatorNo) { HostContext::instance().Operator = operatorNo; }
QString Options::AppPath() const { return HostContext::instance().AppPath; }
void Options::setAppPath(const QString& appPath) { HostContext::instance().AppPath = appPath; }
qint16 Options::Language() const { return HostContext::instance().Language; }
void Options::setLanguage(qint16 language) { HostContext::instance().Language = language; }

} // namespace qensys
