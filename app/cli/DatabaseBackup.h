#pragma once

#include "maintenance/backup/BackupContents.h"
#include "maintenance/backup/BackupRecord.h"
#include "maintenance/backup/BackupService.h"
#include "maintenance/backup/BackupTarget.h"

namespace qensys::cli {

class CliSession;

// The backup service of the dialogs, with its progress on the terminal's bar.
class DatabaseBackup {
public:
    DatabaseBackup(CliSession& session, bool showProgress);

    // What a backup to file would write over (see BackupService::prepare).
    BackupTarget prepare(const QString& file);
    // The immediate backup of the dialog, verified, recorded beside the file and remembered as
    // the dialog remembers it; a backup that fails verification raises.
    BackupRecord backUp(const QString& file, BackupRecord::Kind kind);

    // The verified backup a data initialisation takes first, as the dialog takes it; raises
    // when there is none.
    BackupRecord beforeDataInit();

    BackupContents inspect(const QString& file, BackupService::Purpose purpose);
    // Restores from an inspected, restorable file; returns the safety copy taken first.
    BackupRecord restore(const BackupContents& contents);

private:
    CliSession& m_session;
    bool m_showProgress;
};

} // namespace qensys::cli
