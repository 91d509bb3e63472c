#include "options/OptionsEditor.h"

#include "options/Options.h"
#include "options/SettingsChecks.h"
#include "platform/db/Transaction.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"

using namespace Qt::StringLiterals;

namespace qensys {

void OptionsEditor::apply(const QMap<QString, QString>& values) {
    QMap<QString, QString> before;
    for (const QString& name : Options::storedNames()) {
        before.insert(name, m_options.textOf(name));
    }
    const auto restore = [&] {
        for (auto option = before.cbegin(); option != before.cend(); ++option) {
            m_options.setText(option.key(), option.value());
        }
    };
    try {
        for (auto value = values.cbegin(); value != values.cend(); ++value) {
            m_options.setText(value.key(), value.value());
        }
        const SettingsEntries entries{m_options.ZoneCode(),
                                      SettingsEntries::Percentages{m_options.textOf(u"PoByPlanNoByBillPer"_s),
                                                                   m_options.textOf(u"PAcceptMorePer"_s),
                                                                   m_options.textOf(u"MSendMorePer"_s)}};
        QStringList messages;
        for (const SettingsCheckFailure& failure : checkSettings(entries)) {
            messages.append(failure.message.trimmed());
        }
        if (!messages.isEmpty()) {
            throw ComError(ErrorNumber::Application, messages.join(u' '), u"Options"_s);
        }
        Transaction transaction(HostContext::instance().requireConnection());
        m_options.SaveOptions();
        transaction.commit();
    } catch (...) {
        restore();
        throw;
    }
}

} // namespace qensys
