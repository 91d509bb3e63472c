#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace qensys {

// Creates the component's public classes for a host that knows them only by name (their ProgID,
// "QenSystemForTrel63.System"), and counts the objects it made that are still alive, so the
// library can tell whether it may be unloaded. The members are virtual: a host that reached the
// factory through the library's entry point calls them without linking the library.
class ClassFactory {
public:
    using Creator = std::function<QObject*()>;

    static ClassFactory& instance();

    virtual ~ClassFactory() = default;
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    void add(const QString& progId, Creator creator);
    template <class T> void add(const QString& progId) {
        add(progId, [] { return new T; });
    }

    // A new object of the named class, owned by the caller; nullptr for a name not added.
    virtual QObject* createInstance(const QString& progId);
    virtual QStringList progIds() const;
    // Objects created here and not yet destroyed, with the shared objects (keepShared) alive.
    virtual int liveObjects() const;
    // A host may hold the library loaded without holding an object.
    virtual void lockServer(bool lock);
    virtual bool canUnloadNow() const { return liveObjects() == 0 && m_locks == 0; }

    // An object that the library keeps between the host's calls (the shared formula editor). It
    // counts as live until it is destroyed, and is destroyed when the last object created here
    // goes: code of the library (its methods, its clean-up at exit) must not outlive an unload.
    void keepShared(QObject* object);

protected:
    ClassFactory() = default;

private:
    void released();

    std::map<QString, Creator> m_creators;
    std::vector<QPointer<QObject>> m_shared;
    int m_live = 0;
    int m_locks = 0;
};

} // namespace qensys
