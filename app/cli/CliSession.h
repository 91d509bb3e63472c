#pragma once

#include <QString>
#include <memory>

namespace qensys {
class Connection;
}

namespace qensys::cli {

class ParsedArguments;

// Where the command line works: the database and the application folder, with the same
// defaults as the demo host (its sample database, created on first use, and its folder).
struct SessionOptions {
    QString databaseFile;
    QString odbcConnection;
    QString appFolder;
    QString operatorNo;

    // From the global options. The connection string comes from --odbc, from standard input
    // (--odbc -) or from a file only its owner may read (--odbc-file): an argument is seen by
    // every user of the machine. Raises UsageError when more than one names the database.
    static SessionOptions fromArguments(const ParsedArguments& global);
};

// The open database handed to the component's shared context, as a host hands it over.
class CliSession {
public:
    // Raises a ComError naming the file, or with the driver's words.
    explicit CliSession(const SessionOptions& options);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // The application folder that options name, absolute and ending in "/".
    static QString appPathFor(const SessionOptions& options);

    Connection& connection() { return *m_connection; }
    // The application folder, ending in "/".
    const QString& appPath() const { return m_appPath; }
    QString settingsFile() const { return m_appPath + QStringLiteral("Setting.ini"); }

private:
    std::unique_ptr<Connection> m_connection;
    QString m_appPath;
};

} // namespace qensys::cli
