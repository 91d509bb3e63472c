#pragma once

#include <QPointer>
#include <QString>

namespace qensys {

class Connection;

// The context every host service component takes right after creation, always through the
// four setters in this order: SetConnection, SetLanguage, SetAppPath, SetOperator.
class ServiceComponent {
public:
    virtual ~ServiceComponent() = default;

    virtual void SetConnection(Connection* connection) { m_connection = connection; }
    virtual void SetLanguage(qint16 language) { m_language = language; }
    virtual void SetAppPath(const QString& appPath) { m_appPath = appPath; }
    virtual void SetOperator(const QString& operatorNo) { m_operator = operatorNo; }

    Connection* connection() const { return m_connection; }
    qint16 language() const { return m_language; }
    const QString& appPath() const { return m_appPath; }
    const QString& operatorNo() const { return m_operator; }

protected:
    // The connection, raising ObjectNotSet when none was given.
    Connection& requireConnection() const;

private:
    QPointer<Connection> m_connection;
    qint16 m_language = 0;
    QString m_appPath;
    QString m_operator;
};

} // namespace qensys
