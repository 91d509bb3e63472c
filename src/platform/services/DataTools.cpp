#include "platform/services/DataTools.h"

#include "platform/db/Connection.h"
#include "platform/services/SqlIdentifier.h"

namespace qensys {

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
    // Rows are matched as the server's default collation matches them (letter case and trailing
    // blanks do not count) on either backend, as ReadOptions finds them.
    const QString sameName = QStringLiteral(" WHERE UPPER(RTRIM(Name)) = UPPER(RTRIM(?))");
    const Recordset existing =
        connection.execute(QStringLiteral("SELECT Name FROM Options") + sameName, {name});
    if (existing.eof()) {
        connection.execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES (?, ?)"), {name, value});
    } else {
        connection.execute(QStringLiteral("UPDATE Options SET Data = ?") + sameName, {value, name});
    }
}

} // namespace qensys
