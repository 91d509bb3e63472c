#include "platform/db/EmbeddedBackup.h"

namespace qensys::EmbeddedBackup {

bool handles(const QString& /*sql*/) {
    return false;
}

void run(SqliteConnection& /*connection*/, const QString& /*sql*/) {}

} // namespace qensys::EmbeddedBackup
