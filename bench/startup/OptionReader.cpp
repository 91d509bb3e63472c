// The reference for the command line's start: a plain Qt program on Core and Sql that opens the
// embedded database and prints one option, as `qensys options get NAME` does.
//   OptionReader DATABASE NAME
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: OptionReader DATABASE NAME\n");
        return 2;
    }
    int status = 1;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        database.setDatabaseName(arguments.at(1));
        QSqlQuery query(database);
        if (database.open() && query.prepare(QStringLiteral("SELECT Data FROM Options WHERE Name = ?"))) {
            query.addBindValue(arguments.at(2));
            if (query.exec() && query.next()) {
                std::printf("%s\n", query.value(0).toString().toUtf8().constData());
                status = 0;
            }
        }
        if (status != 0) {
            std::fprintf(stderr, "OptionReader: %s\n", qPrintable(database.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    return status;
}
