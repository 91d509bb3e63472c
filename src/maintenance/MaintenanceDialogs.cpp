#include "maintenance/MaintenanceDialogs.h"

#include "maintenance/FrmBackup.h"
#include "maintenance/FrmConstructSize.h"
#include "maintenance/FrmDataInit.h"
#include "maintenance/FrmRestore.h"
#include "shell/DialogRegistry.h"
#include "shell/trelSystemType.h"

namespace qensys {

void registerMaintenanceDialogs() {
    DialogRegistry::instance().add(trelSysConstructSize, [] { return std::make_unique<FrmConstructSize>(); });
    DialogRegistry::instance().add(trelSysDataInit, [] { return std::make_unique<FrmDataInit>(); });
    DialogRegistry::instance().add(trelSysDataBackup, [] { return std::make_unique<FrmBackup>(); });
    DialogRegistry::instance().add(trelSysRestore, [] { return std::make_unique<FrmRestore>(); });
}

} // namespace qensys
