#pragma once

#include "maintenance/backup/BackupSettings.h"

namespace qensys {

class Connection;

// The scheduled backup where no server agent runs it: the embedded database always, and a SQL
// Server edition without the agent when the user takes the offer of an operating-system timer.
namespace AgentlessSchedule {

// Whether the server's edition comes without the agent (Express).
bool serverHasNoAgent(Connection& connection);

// Whether the schedule goes to an operating-system timer; on an edition without the agent the
// user is told so and asked first.
bool chosen(Connection& connection);

// Installs the operating-system timer for the connection's database, raising with the reason.
void install(Connection& connection, const BackupSettings& settings, const QString& appPath);

} // namespace AgentlessSchedule
} // namespace qensys
