/*
 * Applies a batch of option texts as one all-or-nothing change. Each entry is resolved to a
 * property, checked by OptionRules::accepted and set on a scratch Options object; only when no
 * entry is refused are the named options saved inside one transaction and their stored texts
 * returned.
 */
#include "options/OptionsEditor.h"

#include "options/OptionRules.h"
#include "options/Options.h"
#include "platform/db/Transaction.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace qensys {

OptionsEditor::Entries OptionsEditor::apply(const Entries& values) {
    Options changed;
    QStringList properties;
    QStringList refusals;
    // Every entry is tried so all refusals are reported together; a name repeated in any spelling,
    // such as CompanyName then companyname, is refused on its second use.
    for (const auto& [name, value] : values) {
        try {
            const QString property = Options::propertyNamed(name);
            if (properties.contains(property)) {
                throw ComError(ErrorNumber::Application, u"系统选项 %1 出现了不止一次"_s.arg(property),
                               u"Options"_s);
            }
            properties.append(property);
            changed.setText(property, OptionRules::accepted(property, value));
        } catch (const ComError& error) {
            refusals.append(error.description());
        }
    }
    refusals.removeDuplicates();
    if (!refusals.isEmpty()) {
        throw ComError(ErrorNumber::Application, refusals.join(u' '), u"Options"_s);
    }
    // The write lock is taken before the first row is sought.
    Transaction transaction(HostContext::instance().requireConnection());
    changed.saveOnly(properties);
    transaction.commit();
    Entries stored;
    for (const QString& property : properties) {
        stored.append({property, changed.textOf(property)});
    }
    return stored;
}

} // namespace qensys
