/*
 * Registers factories for the print-setting and change-password dialogs under their system-type
 * ids; each factory call makes a new, parentless dialog.
 */
#include "tools/ToolsDialogs.h"

#include "shell/DialogRegistry.h"
#include "shell/trelSystemType.h"
#include "tools/FrmChangePwd.h"
#include "tools/FrmPrintSetting.h"

namespace qensys {

void registerToolsDialogs() {
    DialogRegistry::instance().add(trelSysPrintSetting, [] { return std::make_unique<FrmPrintSetting>(); });
    DialogRegistry::instance().add(trelSysChangePwd, [] { return std::make_unique<FrmChangePwd>(); });
}

} // namespace qensys
