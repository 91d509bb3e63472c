#include "maintenance/MaintenanceDialogs.h"

#include "shell/DialogRegistry.h"
#include "shell/trelSystemType.h"

namespace qensys {

void registerMaintenanceDialogs() {
}

} // namespace qensys
