#pragma once

#include <QString>
#include <memory>

namespace qensys {
class Connection;
}

namespace qensys::cli {

// Where the command line works: the database and the application folder, with the same
// defaults as the demo host (its sample database, created on first use, and its folder).
struct SessionOptions {
    QString databaseFile;
    QString odbcConnection;
    QString appFolder;
    QString operatorNo;
};

// The open database handed to the component's shared context, as a host hands it over.
class CliSession {
public:
    // Raises a ComError naming the file, or with the driver's words.
    explicit CliSession(const SessionOptions& options);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    Connection& connection() { return *m_connection; }
    // The application folder, ending in "/".
    const QString& appPath() const { return m_appPath; }
    QString settingsFile() const { return m_appPath + QStringLiteral("Setting.ini"); }

private:
    std::unique_ptr<Connection> m_connection;
    QString m_appPath;
};

} // namespace qensys::cli
