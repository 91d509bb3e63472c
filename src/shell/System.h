#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace qensys {

// The host's front door: its properties write the shared HostContext, ShowSystem opens one
// maintenance dialog by code. Creating one resets AppPath, Language and Operator; ending one
// clears the shared connection.
class System : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Connect READ Connect WRITE setConnect)
    Q_PROPERTY(QObject* ServerConnect READ ServerConnect WRITE setServerConnect)
    Q_PROPERTY(QString Operator READ Operator WRITE setOperator)
    Q_PROPERTY(QString AppPath READ AppPath WRITE setAppPath)
    Q_PROPERTY(qint16 Language READ Language WRITE setLanguage)
    Q_PROPERTY(QObject* SysOptions READ SysOptions WRITE setSysOptions)
    Q_PROPERTY(bool ReturnBln READ ReturnBln)
    Q_PROPERTY(QString DBName READ DBName WRITE setDBName)
    Q_PROPERTY(qint32 SoftType READ SoftType WRITE setSoftType)

public:
    explicit System(QObject* parent = nullptr);
    ~System() override;

    QObject* Connect() const;
    void setConnect(QObject* connection);
    QObject* ServerConnect() const;
    void setServerConnect(QObject* connection);
    QString Operator() const;
    void setOperator(const QString& operatorNo);
    QString AppPath() const;
    void setAppPath(const QString& appPath);
    qint16 Language() const;
    void setLanguage(qint16 language);
    QObject* SysOptions() const;
    void setSysOptions(QObject* options);
    bool ReturnBln() const { return false; }
    QString DBName() const;
    void setDBName(const QString& name);
    qint32 SoftType() const;
    void setSoftType(qint32 softType);

    // Opens the dialog of menuType modally and returns when it has closed. Never raises.
    Q_INVOKABLE void ShowSystem(qint32 menuType);

    // How well the database of Connect is protected, for the host to show: "level" 正常, 警告,
    // 严重 or 未知; "code" 0, 1, 2 or 3; "sentence", one line with the level and its reasons;
    // "reasons", each on its own. Reads files and the database's identity only. Never raises:
    // what cannot be told is 未知 with the reason.
    Q_INVOKABLE QVariantMap ProtectionState() const;
};

} // namespace qensys
