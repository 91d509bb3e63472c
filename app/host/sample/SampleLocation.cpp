/*
 * Builds the demo's paths by appending fixed names to the user's generic writable data folder,
 * each ending inside "qensys-host/".
 */
#include "sample/SampleLocation.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace qensys::sample {

QString demoDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/qensys-host/"_s;
}

QString defaultDatabaseFile() {
    return demoDataFolder() + u"QenSample.db"_s;
}

QString defaultAppFolder() {
    return demoDataFolder() + u"app/"_s;
}

} // namespace qensys::sample
