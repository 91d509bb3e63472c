// Any bytes chosen as a backup to restore: describing them raises nothing, changes nothing in the
// live database and ends in bounded time.
#include "FuzzCheck.h"
#include "maintenance/backup/BackupContentsReader.h"
#include "maintenance/backup/BackupService.h"
#include "platform/db/SqliteConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <memory>

namespace {

using namespace qensys;

// The reading's own limit, the header and the check of a file this small, and room for a slow machine.
constexpr qint64 LimitMs = (qint64{BackupContentsReader::Seconds} + 7) * 1000;

// A live database with the tables the description reads, in the scratch folder.
Connection& live() {
    static int argc = 1;
    static char name[] = "ChosenBackupFuzzer";
    static char* argv[] = {name, nullptr};
    static const QCoreApplication application(argc, argv);
    static const std::unique_ptr<SqliteConnection> connection = [] {
        auto opened =
            std::make_unique<SqliteConnection>(fuzz::scratchFolder() + QStringLiteral("live.db"), true);
        for (const char* statement :
             {"CREATE TABLE Options (Name nvarchar(50) PRIMARY KEY, Data nvarchar(255))",
              "INSERT INTO Options VALUES ('CompanyName', N'制衣厂')",
              "CREATE TABLE TrelTableAdd (Module_ID nvarchar(20), TableName nvarchar(50))",
              "INSERT INTO TrelTableAdd VALUES ('PROD_JO', 'ProdOrder')",
              "CREATE TABLE ProdOrder (JO_No nvarchar(20) PRIMARY KEY, JO_Date datetime)",
              "INSERT INTO ProdOrder VALUES ('JO-1', '2026-01-05')"}) {
            opened->execute(QString::fromUtf8(statement));
        }
        return opened;
    }();
    return *connection;
}

// Every entry of the live schema and every row of its tables.
QString stateOf(Connection& connection) {
    QString state;
    for (const char* query : {"SELECT type, name, sql FROM sqlite_master ORDER BY name",
                              "SELECT Name, Data FROM Options ORDER BY Name",
                              "SELECT Module_ID, TableName FROM TrelTableAdd ORDER BY Module_ID, TableName",
                              "SELECT JO_No, JO_Date FROM ProdOrder ORDER BY JO_No"}) {
        for (Recordset rows = connection.execute(QString::fromUtf8(query)); !rows.eof(); rows.moveNext()) {
            for (const QString& column : rows.columns()) {
                state += rows.text(column) + QLatin1Char('\t');
            }
            state += QLatin1Char('\n');
        }
    }
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Connection& database = live();
    static const QString before = stateOf(database);
    const QString file = fuzz::scratchFolder() + QStringLiteral("chosen.bak");
    // What reading an earlier input left beside it must not change how this one reads.
    for (const char* leftover : {"-journal", "-wal", "-shm"}) {
        QFile::remove(file + QLatin1String(leftover));
    }
    {
        QFile out(file);
        fuzz::check(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input is written");
        out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QElapsedTimer clock;
    clock.start();
    const BackupContents contents = BackupService(database, QStringLiteral("live")).inspect(file);
    fuzz::check(clock.elapsed() < LimitMs, "the description ends in bounded time",
                QString::number(clock.elapsed()) + QStringLiteral(" ms"));
    fuzz::check(!contents.lines().isEmpty(), "the description names the file");
    fuzz::check(contents.readable || !contents.restorable(), "an unreadable file is not restorable");
    const QString after = stateOf(database);
    fuzz::check(after == before, "the live database is unchanged", after);
    return 0;
}
