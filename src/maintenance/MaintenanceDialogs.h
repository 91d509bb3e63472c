#pragma once

namespace qensys {

// Adds the dialogs of this area to the DialogRegistry under their ShowSystem codes.
void registerMaintenanceDialogs();

} // namespace qensys
