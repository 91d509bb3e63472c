/*
 * Keeps one process-wide map from ProgID to creator and builds objects from it on request. It
 * counts each object it builds until that object's destroyed signal fires. Objects handed to
 * keepShared are held through QPointer and deleted once the last counted object goes. That count,
 * together with the lock count, decides canUnloadNow.
 */
#include "platform/component/ClassFactory.h"

#include <algorithm>
#include <utility>

namespace qensys {

ClassFactory& ClassFactory::instance() {
    static ClassFactory factory;
    return factory;
}

void ClassFactory::add(const QString& progId, Creator creator) {
    // Adding a ProgID again replaces its earlier creator.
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
        // Each counted object lowers the count once, when it is destroyed. A creator that returns
        // nullptr is never counted.
        QObject::connect(object, &QObject::destroyed, [this] { released(); });
    }
    return object;
}

void ClassFactory::released() {
    if (--m_live > 0) {
        return;
    }
    std::vector<QPointer<QObject>> shared;
    // The vector is swapped out first, so deleting cannot alter the vector being walked. A
    // QPointer whose object is already gone gives null, and deleting null does nothing.
    shared.swap(m_shared);
    for (const QPointer<QObject>& object : shared) {
        delete object.data();
    }
}

int ClassFactory::liveObjects() const {
    const auto shared = std::count_if(m_shared.cbegin(), m_shared.cend(),
                                      [](const QPointer<QObject>& object) { return !object.isNull(); });
    return m_live + static_cast<int>(shared);
}

void ClassFactory::keepShared(QObject* object) {
    // Entries for destroyed objects are pruned first, so the vector does not grow with every call.
    std::erase_if(m_shared, [](const QPointer<QObject>& kept) { return kept.isNull(); });
    m_shared.emplace_back(object);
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
