#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <memory>

namespace qensys::cli {

class ParsedArguments;

// Where the command line works: the database and the application folder, with the same
// defaults as the demo host (its sample database, created on first use, and its folder). A
// database named with --db must be there unless createSample says to create the sample in it.
struct SessionOptions {
    QString databaseFile;
    QString odbcConnection;
    QString appFolder;
    QString operatorNo;
    bool createSample = false;

    // From the global options. The connection string comes from --odbc, from standard input
    // (--odbc -) or from a file only its owner may read (--odbc-file): an argument is seen by
    // every user of the machine.
    static SessionOptions fromArguments(const ParsedArguments& global);
};

// The database handed to the component's shared context, as a host hands it over. Opened on
// request: the scheduled backup's commands find their schedule by where the database is, also
// when it is gone.
class CliSession {
public:
    explicit CliSession(SessionOptions options);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // The application folder that options name, absolute and ending in "/".
    static QString appPathFor(const SessionOptions& options);

    // Opens the database once and hands it to the context; raises a ComError naming the file,
    // or with the driver's words.
    void open();
    // The open database (opened first when it is not).
    Connection& connection();
    // What the database is and where, as the open connection would say, without opening it.
    Connection::Backend backend() const;
    QString location() const;
    // The application folder, ending in "/".
    const QString& appPath() const { return m_appPath; }
    QString settingsFile() const { return m_appPath + QStringLiteral("Setting.ini"); }

private:
    SessionOptions m_options;
    std::unique_ptr<Connection> m_connection;
    QString m_appPath;
};

} // namespace qensys::cli
