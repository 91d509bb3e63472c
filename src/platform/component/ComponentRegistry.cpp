/*
 * Stores ProgID-to-library entries in an INI file under the Classes group. Each call opens its own
 * QSettings on the file, so each call reads the file anew rather than keeping entries in memory.
 */
#include "platform/component/ComponentRegistry.h"

#include <QSettings>
#include <QStandardPaths>
#include <utility>

namespace qensys {

using namespace Qt::StringLiterals;

namespace {

QString keyOf(const QString& progId) {
    // A ProgID such as A.System becomes the key Classes/A.System, which is the entry A.System in
    // the file's [Classes] section.
    return u"Classes/"_s + progId;
}

bool written(QSettings& settings) {
    // sync writes pending changes now, so status reports a failed write to the caller instead of
    // it passing unnoticed when settings is destroyed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

ComponentRegistry::ComponentRegistry(QString filePath) : m_filePath(std::move(filePath)) {}

QString ComponentRegistry::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/qensys/components.ini"_s;
}

bool ComponentRegistry::add(const QString& progId, const QString& libraryPath) {
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setValue(keyOf(progId), libraryPath);
    return written(settings);
}

bool ComponentRegistry::remove(const QString& progId) {
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.remove(keyOf(progId));
    return written(settings);
}

QString ComponentRegistry::libraryOf(const QString& progId) const {
    const QSettings settings(m_filePath, QSettings::IniFormat);
    // A missing key gives an invalid QVariant, whose string is empty.
    return settings.value(keyOf(progId)).toString();
}

} // namespace qensys
