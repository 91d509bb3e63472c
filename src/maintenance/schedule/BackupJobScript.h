#pragma once

#include "maintenance/backup/BackupSettings.h"

#include <QStringList>

namespace qensys {

class Connection;

// The scheduled backup: a procedure P_BackupData that (re)creates the server agent job running
// the backup statement on the chosen schedule, installed and run once on the connection.
namespace BackupJobScript {

// The sp_add_jobschedule arguments that depend on the dialog, each as it goes into the script.
struct SchedulePieces {
    QString frequencyType;
    QString startDate;
    QString startTime;
    QString interval;
    QString relativeInterval;
    QString recurrence;
    QString endDate;
};

// Raises when an interval text of the chosen kind is not a whole number.
SchedulePieces schedulePieces(const BackupSettings& settings);
// Weekday bits of the ticked days: Monday 2 ... Saturday 64, Sunday 1.
int weekdaySum(const std::array<bool, 7>& days);
// CmbWeekSN position to 1, 2, 4, 8, 16; CmbWeek position (Monday first) to 2 ... 7, Sunday 1.
int occurrenceCode(int position);
int weekdayCode(int position);

// The CREATE PROCEDURE text, every line ending in CR LF.
QString procedureText(const BackupSettings& settings, const QString& operatorName, const QString& database);

// The statements sent in order; the last one runs the procedure.
QStringList commands(const BackupSettings& settings, const QString& operatorName, const QString& database);

// Sends the commands inside the caller's transaction. The embedded database has no job agent:
// there it raises before sending anything. Errors pass on as "WriteScript".
void WriteScript(Connection& connection, const BackupSettings& settings, const QString& operatorName,
                 const QString& database);

} // namespace BackupJobScript
} // namespace qensys
