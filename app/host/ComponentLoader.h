#pragma once

#include <QLibrary>
#include <QString>

namespace qensys {
class ClassFactory;
}

namespace qensys::host {

// Reaches the component the way any host does: looks its class up in the registry, loads the
// library named there and asks it for its class factory. When the registry names no library, or
// one other than the component beside this program, that one registers itself first.
class ComponentLoader {
public:
    explicit ComponentLoader(QString registryFile);

    // Raises a ComError with the loader's words when the library cannot be registered or loaded.
    ClassFactory& load();

    const QString& registryFile() const { return m_registryFile; }
    QString libraryFile() const { return m_library.fileName(); }

private:
    void registerBundledComponent();

    QString m_registryFile;
    QLibrary m_library;
};

} // namespace qensys::host
