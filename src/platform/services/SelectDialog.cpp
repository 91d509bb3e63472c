/*
 * Shows the work-ticket attributes in the host's row chooser and returns the first column of the
 * chosen row. attributeRows builds one row per attribute number, preferring the caption in the
 * component's language and falling back to language 1. Any other kind is refused with an error.
 */
#include "platform/services/SelectDialog.h"

#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "platform/ui/Interaction.h"

#include <map>

namespace qensys {

namespace {

// Number and caption of every work-ticket attribute, in the language when it has one there,
// otherwise in language 1.
QList<QStringList> attributeRows(Connection& connection, qint16 language) {
    const Recordset rows =
        connection.execute(QStringLiteral("SELECT AttributeNo, LanguageNo, Caption FROM WorkTicketAttribute "
                                          "WHERE LanguageNo IN (?, 1) ORDER BY AttributeNo, LanguageNo"),
                           {language});
    std::map<int, std::pair<bool, QString>> captions; // number -> (in the asked language, caption)
    for (const QVariantList& row : rows.rows()) {
        const int number = row.at(0).toInt();
        const bool asked = row.at(1).toInt() == language;
        auto& entry = captions[number];
        // An asked-language row always replaces the entry, and a language-1 row is taken only
        // while no asked-language caption is held, so order does not matter: with language 2, rows
        // (5,1,"A") and (5,2,"B") leave attribute 5 captioned B.
        if (asked || !entry.first) {
            entry = {asked, row.at(2).isNull() ? QString() : row.at(2).toString()};
        }
    }
    QList<QStringList> result;
    for (const auto& [number, entry] : captions) {
        result.append({QString::number(number), entry.second});
    }
    return result;
}

} // namespace

QString SelectDialog::ShowPicker(qint32 kind, const QString& /*text1*/, const QString& text2,
                                 const QString& /*text3*/, const QString& /*text4*/,
                                 const QString& /*text5*/) {
    if (kind != WorkTicketAttributes) {
        throw ComError(ErrorNumber::Application, QStringLiteral("不支持的选择类型: %1").arg(kind),
                       QStringLiteral("SelectDialog"));
    }
    const QStringList fields = Interaction::rowChooser().choose(
        QStringLiteral("SelectDialog"), text2.isEmpty() ? QStringLiteral("选择") : text2,
        {QStringLiteral("编号"), QStringLiteral("名称")}, attributeRows(requireConnection(), language()));
    // No chosen row gives "", otherwise the first column, the attribute number as decimal text.
    return fields.isEmpty() ? QString() : fields.first();
}

} // namespace qensys
