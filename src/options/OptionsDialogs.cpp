#include "options/OptionsDialogs.h"

#include "shell/DialogRegistry.h"
#include "shell/trelSystemType.h"

namespace qensys {

void registerOptionsDialogs() {}

} // namespace qensys
