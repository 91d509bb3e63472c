#pragma once

#include "ComponentLoader.h"
#include "HostCommandLine.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace qensys {
class Connection;
}

namespace qensys::host {

// What the host holds while it runs: the database connection and the component's System and
// Options objects, created by name through the factory and driven through their properties.
class HostSession {
public:
    // Opens the database (a named file must exist; the sample database is created on first run),
    // loads the component and hands it the context. Raises a ComError naming the file, or with
    // the driver's words.
    explicit HostSession(const HostCommandLine& commandLine);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Loads the options through Options.ReadOptions and hands them to System.SysOptions; a
    // failure is shown to the user, and the host goes on with the options as they stand.
    void readOptions();
    // System.ShowSystem(code); returns when the dialog has closed.
    void showSystem(qint32 code);
    // System.ProtectionState(): "level", "code", "sentence" and "reasons".
    QVariantMap protectionState();

    QObject& system() { return *m_system; }
    QObject& options() { return *m_options; }
    // The database as the user knows it: the file, or the server's database name.
    const QString& databaseLabel() const { return m_databaseLabel; }
    const QString& appPath() const { return m_appPath; }

    // The folder of the host's own files in the user's data folder, ending in "/".
    static QString dataFolder();

private:
    std::unique_ptr<Connection> m_connection;
    ComponentLoader m_loader;
    std::unique_ptr<QObject> m_system;
    std::unique_ptr<QObject> m_options;
    QString m_databaseLabel;
    QString m_appPath;
};

} // namespace qensys::host
