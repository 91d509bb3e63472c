#pragma once

namespace qensys {

class Connection;
class TableTools;

// The HostContext connection and TableTools of the running dialog; raise ObjectNotSet when the
// host has not handed them over.
Connection& hostConnection();
TableTools& hostTableTools();

} // namespace qensys
