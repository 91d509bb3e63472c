/*
 * Runs the caller's query on the set connection, turns every field into text with NULL as "", and
 * lets the user pick a row through the shared row chooser.
 */
#include "platform/services/ListPicker.h"

#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "platform/ui/Interaction.h"

namespace qensys {

void ListPicker::Show(int /*mode*/) {
    // The list is always modal.
    ReturnString.clear();
    if (My_CON.isNull()) {
        throw ComError(ErrorNumber::ObjectNotSet, QStringLiteral("未设置数据库连接"),
                       QStringLiteral("ListPicker"));
    }
    const Recordset result = My_CON->execute(SQLString);
    QList<QStringList> rows;
    for (const QVariantList& row : result.rows()) {
        QStringList fields;
        for (const QVariant& field : row) {
            fields.append(field.isNull() ? QString() : field.toString());
        }
        rows.append(fields);
    }
    const QStringList fields =
        Interaction::rowChooser().choose(QStringLiteral("ListPicker"), FormCaption, result.columns(), rows);
    ReturnString = fields.join(QLatin1Char(';'));
}

} // namespace qensys
