#include "maintenance/MaintenanceDialogs.h"

#include "maintenance/FrmConstructSize.h"
#include "maintenance/FrmDataInit.h"
#include "shell/DialogRegistry.h"
#include "shell/trelSystemType.h"

namespace qensys {

void registerMaintenanceDialogs() {
    DialogRegistry::instance().add(trelSysConstructSize, [] { return std::make_unique<FrmConstructSize>(); });
    DialogRegistry::instance().add(trelSysDataInit, [] { return std::make_unique<FrmDataInit>(); });
}

} // namespace qensys
