#include "tools/ToolsDialogs.h"

#include "shell/DialogRegistry.h"
#include "shell/trelSystemType.h"

namespace qensys {

void registerToolsDialogs() {
}

} // namespace qensys
