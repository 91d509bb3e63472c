#include "DatabaseBackup.h"

#include "maintenance/BackupStatement.h"
#include "maintenance/RestoreRunner.h"
#include "platform/db/Connection.h"

namespace qensys::cli {

namespace {
constexpr int BackupTimeoutSeconds = 3000;
}

void backUpDatabase(Connection& connection, const QString& database, const QString& file,
                    const Progress& progress) {
    progress(0, 1);
    connection.setCommandTimeout(BackupTimeoutSeconds);
    connection.execute(BackupStatement::build(database, file, true));
    progress(1, 1);
}

void restoreDatabase(Connection& connection, const QString& database, const QString& file,
                     const Progress& progress) {
    progress(0, 1);
    RestoreRunner::run(connection, database, file);
    progress(1, 1);
}

} // namespace qensys::cli
