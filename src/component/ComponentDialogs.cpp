/*
 * Gathers every dialog registration in one call: options first, then maintenance, then tools.
 */
#include "component/ComponentDialogs.h"

#include "maintenance/MaintenanceDialogs.h"
#include "options/OptionsDialogs.h"
#include "tools/ToolsDialogs.h"

namespace qensys {

void registerComponentDialogs() {
    registerOptionsDialogs();
    registerMaintenanceDialogs();
    registerToolsDialogs();
}

} // namespace qensys
