#include "maintenance/sizes/SizeFieldStatements.h"

#include "platform/services/SqlIdentifier.h"

namespace qensys {

namespace {
// A bracketed argument keeps a blank before its closing bracket; a ']' inside is doubled so
// the value cannot end the bracket early.
QString bracketed(const QString& value) {
    return bracketName(value + QLatin1Char(' ')) + QLatin1Char(' ');
}
} // namespace

QString SizeFieldStatements::listTables() {
    return QStringLiteral("SELECT * FROM ConstructSize ORDER BY TableName");
}

QString SizeFieldStatements::rebuild(const QString& tableName, const QString& dataType) {
    if (tableName.trimmed().isEmpty()) {
        return {};
    }
    QString statement = QStringLiteral("EXECUTE P_AddSizeFieldsForTrel @sTableName =") + bracketed(tableName);
    if (!dataType.trimmed().isEmpty()) {
        statement += QStringLiteral(",@sDataType = ") + bracketed(dataType);
    }
    return statement;
}

QString SizeFieldStatements::postSizes() {
    return QStringLiteral("UPDATE DictSize SET Posted = 1");
}

} // namespace qensys
