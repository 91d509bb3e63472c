/*
 * Registers one factory per maintenance dialog in the DialogRegistry, each under its system code.
 * Each call of a factory builds a new dialog, owned by the unique_ptr it returns.
 */
#include "maintenance/MaintenanceDialogs.h"

#include "maintenance/backup/FrmBackup.h"
#include "maintenance/backup/FrmRestore.h"
#include "maintenance/datainit/FrmDataInit.h"
#include "maintenance/sizes/FrmConstructSize.h"
#include "shell/DialogRegistry.h"
#include "shell/trelSystemType.h"

namespace qensys {

// Must run before the registry is asked for any of these four codes.
void registerMaintenanceDialogs() {
    DialogRegistry::instance().add(trelSysConstructSize, [] { return std::make_unique<FrmConstructSize>(); });
    DialogRegistry::instance().add(trelSysDataInit, [] { return std::make_unique<FrmDataInit>(); });
    DialogRegistry::instance().add(trelSysDataBackup, [] { return std::make_unique<FrmBackup>(); });
    DialogRegistry::instance().add(trelSysRestore, [] { return std::make_unique<FrmRestore>(); });
}

} // namespace qensys
