#pragma once

#include <QString>

namespace qensys::sample {

// Where the demo's own files live in the user's data folder, ending in "/": the sample database
// and the application folder. The demo host and the command line share them, so both work on
// the same database by default.
QString demoDataFolder();
QString defaultDatabaseFile();
QString defaultAppFolder();

} // namespace qensys::sample
