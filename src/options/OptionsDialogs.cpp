/*
 * Registers factories for the two options dialogs with DialogRegistry; each factory call creates a
 * new dialog.
 */
#include "options/OptionsDialogs.h"

#include "options/FrmMOptions.h"
#include "options/FrmOptions.h"
#include "shell/DialogRegistry.h"
#include "shell/trelSystemType.h"

namespace qensys {

void registerOptionsDialogs() {
    DialogRegistry::instance().add(trelSysOptions, [] { return std::make_unique<FrmOptions>(); });
    DialogRegistry::instance().add(trelSysMOptions, [] { return std::make_unique<FrmMOptions>(); });
}

} // namespace qensys
