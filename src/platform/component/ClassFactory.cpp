#include "platform/component/ClassFactory.h"

#include <utility>

namespace qensys {

ClassFactory& ClassFactory::instance() {
    static ClassFactory factory;
    return factory;
}

void ClassFactory::add(const QString& progId, Creator creator) {
    m_creators[progId] = std::move(creator);
}

QObject* ClassFactory::createInstance(const QString& progId) {
    const auto found = m_creators.find(progId);
    if (found == m_creators.end()) {
        return nullptr;
    }
    QObject* object = found->second();
    if (object != nullptr) {
        ++m_live;
        QObject::connect(object, &QObject::destroyed, [this] { --m_live; });
    }
    return object;
}

QStringList ClassFactory::progIds() const {
    QStringList names;
    for (const auto& entry : m_creators) {
        names.append(entry.first);
    }
    return names;
}

void ClassFactory::lockServer(bool lock) {
    if (lock) {
        ++m_locks;
    } else if (m_locks > 0) {
        --m_locks;
    }
}

} // namespace qensys
