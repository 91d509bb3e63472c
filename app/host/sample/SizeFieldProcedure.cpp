#include "sample/SizeFieldProcedure.h"

#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/services/SqlIdentifier.h"
#include "sample/SampleProcedure.h"

#include <QRegularExpression>

namespace qensys::sample {

namespace {
const QString Source = QStringLiteral("P_AddSizeFieldsForTrel");

// Argument names match regardless of case, so "STABLENAME" finds sTableName. A missing argument
// gives an empty string, and a found value is trimmed.
QString argument(const QMap<QString, QString>& args, const QString& name) {
    for (auto it = args.cbegin(); it != args.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            return it.value().trimmed();
        }
    }
    return {};
}

[[noreturn]] void refuse(const QString& description) {
    throw ComError(ErrorNumber::CommandRefused, description, Source);
}

// The data type goes into DDL as it is, so it must be one type name and nothing more: "int",
// "decimal(18,2)", "nvarchar(max)".
QString checkedType(const QString& type) {
    // Accepts a name with an optional parenthesised size: one or two numbers, or "max" alone. So
    // "decimal(18,2)" passes, while "int; DROP" is refused.
    static const QRegularExpression typeName(
        QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*(\(\s*(\d+|max)\s*(,\s*\d+\s*)?\))?$)"),
        QRegularExpression::CaseInsensitiveOption);
    if (!typeName.match(type).hasMatch()) {
        refuse(QStringLiteral("Column, parameter, or variable: cannot find data type %1.").arg(type));
    }
    // Runs of whitespace are collapsed, matching the simplified declared type it is compared with
    // in addSizeFieldsForTrel.
    return type.simplified();
}

// Declared type of each column of table, by upper-cased column name.
QMap<QString, QString> columnTypes(SqliteConnection& connection, const QString& table) {
    // An unknown table yields no rows and so an empty map. Keys are upper-cased, so "size1" and
    // "Size1" land on one entry.
    Recordset columns =
        connection.execute(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    QMap<QString, QString> types;
    for (columns.moveFirst(); !columns.eof(); columns.moveNext()) {
        types.insert(columns.text(QStringLiteral("name")).toUpper(), columns.text(QStringLiteral("type")));
    }
    return types;
}

void convertColumn(SqliteConnection& connection, const QString& table, const QString& column,
                   const QString& type) {
    // The type is changed by adding a temporary column, copying the values, dropping the old
    // column and renaming the new one. The column keeps its name but ends up last in the table.
    const QString temporary = bracketName(column + QStringLiteral("_new"));
    connection.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, temporary, type));
    connection.execute(QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, temporary, bracketName(column)));
    connection.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, bracketName(column)));
    connection.execute(
        QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table, temporary, bracketName(column)));
}
} // namespace

Recordset addSizeFieldsForTrel(SqliteConnection& connection, const QMap<QString, QString>& args) {
    const QString tableName = argument(args, QStringLiteral("sTableName"));
    const QString givenType = argument(args, QStringLiteral("sDataType"));
    const QString type = checkedType(givenType.isEmpty() ? QStringLiteral("INT") : givenType);
    const QMap<QString, QString> existing = columnTypes(connection, tableName);
    // An empty map is the only sign that the table does not exist, which includes an empty table
    // name.
    if (existing.isEmpty()) {
        refuse(QStringLiteral("Invalid object name '%1'.").arg(tableName));
    }
    // N is the row count of DictSize; with zero rows the loop below changes nothing.
    const int sizes = connection.execute(QStringLiteral("SELECT COUNT(*) AS Sizes FROM DictSize"))
                          .text(QStringLiteral("Sizes"))
                          .toInt();
    const QString table = bracketName(tableName);
    // One table is rebuilt completely or not at all.
    connection.execute(QStringLiteral("SAVEPOINT AddSizeFields"));
    try {
        // Example with 3 sizes, type INT, and a table holding Size1 INT and Size2 TEXT: Size1 is
        // left as it is, Size2 is converted and Size3 is added.
        for (int i = 1; i <= sizes; ++i) {
            const QString column = QStringLiteral("Size%1").arg(i);
            const auto found = existing.constFind(column.toUpper());
            if (found == existing.cend()) {
                connection.execute(
                    QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, bracketName(column), type));
            } else if (found->simplified().compare(type, Qt::CaseInsensitive) != 0) {
                convertColumn(connection, table, column, type);
            }
        }
        connection.execute(QStringLiteral("RELEASE AddSizeFields"));
    } catch (...) {
        // Undoes every column added or converted so far, then releases the savepoint before
        // rethrowing so it does not stay open on the connection.
        connection.execute(QStringLiteral("ROLLBACK TO AddSizeFields"));
        connection.execute(QStringLiteral("RELEASE AddSizeFields"));
        throw;
    }
    return {};
}

namespace {
// The name given here is the one a connection's callers use to run the procedure.
const SampleProcedure registration(QStringLiteral("P_AddSizeFieldsForTrel"), &addSizeFieldsForTrel);
} // namespace

} // namespace qensys::sample
