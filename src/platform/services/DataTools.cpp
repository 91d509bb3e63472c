#include "platform/services/DataTools.h"

#include "platform/db/Connection.h"
#include "platform/services/SqlIdentifier.h"
#include "platform/services/StoredSpellings.h"

namespace qensys {

namespace {

QStringList namesOf(const Recordset& rows) {
    QStringList names;
    for (const QVariantList& row : rows.rows()) {
        names.append(row.at(0).toString());
    }
    return names;
}

// Compares every row, as a last resort: no index can serve it.
QStringList namesComparingEveryRow(Connection& connection, const QString& name) {
    return namesOf(connection.execute(
        QStringLiteral("SELECT Name FROM Options WHERE UPPER(RTRIM(Name)) = UPPER(RTRIM(?))"), {name}));
}

// The Names of the Options rows that the server's default collation takes for name: letter case
// and trailing blanks do not count, as ReadOptions finds them.
QStringList storedNames(Connection& connection, const QString& name) {
    if (connection.backend() == Connection::Backend::Embedded) {
        // The embedded database compares bytes: its index on Name is sought spelling by spelling.
        const auto seek = [&connection](const QString& from, bool inclusive) -> std::optional<QString> {
            const Recordset first =
                connection.execute(inclusive ? QStringLiteral("SELECT MIN(Name) FROM Options WHERE Name >= ?")
                                             : QStringLiteral("SELECT MIN(Name) FROM Options WHERE Name > ?"),
                                   {from});
            const QVariant found = first.rows().value(0).value(0);
            return found.isNull() ? std::nullopt : std::optional(found.toString());
        };
        const std::optional<QStringList> spellings = StoredSpellings::find(name, seek);
        return spellings ? *spellings : namesComparingEveryRow(connection, name);
    }
    // The server's own comparison seeks its index. A database whose collation minds the case can
    // still hold the row in another spelling: before a second row is added, every row is compared.
    const QStringList found =
        namesOf(connection.execute(QStringLiteral("SELECT Name FROM Options WHERE Name = ?"), {name}));
    return found.isEmpty() ? namesComparingEveryRow(connection, name) : found;
}

} // namespace

QString DataTools::LookupField(const QString& keyField, const QString& keyValue, const QString& resultField,
                               const QString& /*fourth*/) {
    const Recordset rows =
        requireConnection().execute(QStringLiteral("SELECT %1 FROM [Right] WHERE %2 = ?")
                                        .arg(bracketName(resultField), bracketName(keyField)),
                                    {keyValue});
    return rows.eof() ? QString() : rows.text(resultField);
}

QString DataTools::AttributeCaption(qint16 number, qint16 language) {
    // Attributes without a caption in the asked language show their language-1 caption.
    const Recordset rows = requireConnection().execute(
        QStringLiteral("SELECT LanguageNo, Caption FROM WorkTicketAttribute WHERE AttributeNo = ? "
                       "AND LanguageNo IN (?, 1) ORDER BY LanguageNo"),
        {number, language});
    QString fallback;
    for (const QVariantList& row : rows.rows()) {
        QString caption = row.at(1).isNull() ? QString() : row.at(1).toString();
        if (row.at(0).toInt() == language) {
            return caption;
        }
        fallback = caption;
    }
    return fallback;
}

void DataTools::WriteOption(const QString& name, const QString& value, qint16& /*flag*/) {
    Connection& connection = requireConnection();
    const QStringList stored = storedNames(connection, name);
    if (stored.isEmpty()) {
        connection.execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES (?, ?)"), {name, value});
    }
    // Each row by its exact name, so that the index on Name finds it.
    for (const QString& storedName : stored) {
        connection.execute(QStringLiteral("UPDATE Options SET Data = ? WHERE Name = ?"), {value, storedName});
    }
}

} // namespace qensys
