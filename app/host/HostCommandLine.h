#pragma once

#include <QString>
#include <QtGlobal>

class QCoreApplication;

namespace qensys::host {

// What the demo host was asked to do.
struct HostCommandLine {
    QString databaseFile;      // --db; the sample database in the user's data folder when empty
    bool createSample = false; // --create-sample: the sample database is created in databaseFile
    QString odbcConnection;    // --odbc; SQL Server through ODBC instead of a database file
    QString screenshotFolder;  // --screenshots; empty: a window on the display
    QString operatorNo = QStringLiteral("0001");
    qint16 language = 1;
    qint32 softType = 6;  // every tab page of both settings dialogs
    QString registryFile; // --registry; the user's component registry when empty

    // Parses the application's arguments; prints help, the version or a usage error and exits
    // the process when asked to or when they are wrong.
    static HostCommandLine parse(const QCoreApplication& app);
};

// Whether the raw arguments ask for screenshots: decided before the application object exists,
// because that choice selects the offscreen platform.
bool screenshotsRequested(int argc, char** argv);

} // namespace qensys::host
