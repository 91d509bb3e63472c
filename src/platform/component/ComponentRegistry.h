#pragma once

#include <QString>

namespace qensys {

// The registry of creatable classes: an INI file whose section [Classes] maps each ProgID to the
// shared library that serves it. Hosts look a class up here, load the library and ask its factory.
class ComponentRegistry {
public:
    explicit ComponentRegistry(QString filePath);

    // The user's registry: <config folder>/qensys/components.ini.
    static QString defaultPath();

    const QString& filePath() const { return m_filePath; }

    // Each returns whether the file was written.
    bool add(const QString& progId, const QString& libraryPath);
    bool remove(const QString& progId);

    // The library registered for progId; "" when there is none.
    QString libraryOf(const QString& progId) const;

private:
    QString m_filePath;
};

} // namespace qensys
