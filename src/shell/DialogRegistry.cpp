/*
 * Keeps one process-wide map from dialog code to factory; adding a code again replaces its
 * factory, and an empty factory counts as no entry.
 */
#include "shell/DialogRegistry.h"

#include <QDialog>

namespace qensys {

DialogRegistry& DialogRegistry::instance() {
    static DialogRegistry registry;
    return registry;
}

void DialogRegistry::add(qint32 code, Factory factory) {
    m_factories[code] = std::move(factory);
}

void DialogRegistry::clear() {
    m_factories.clear();
}

std::unique_ptr<QDialog> DialogRegistry::create(qint32 code) const {
    const auto found = m_factories.find(code);
    if (found == m_factories.end() || !found->second) {
        return nullptr;
    }
    return found->second();
}

} // namespace qensys
