/*
 * Copies backup files to each configured destination, choosing an SFTP or a folder target for each
 * one, and reports one Outcome per destination.
 */
#include "maintenance/schedule/BackupCopies.h"

#include "maintenance/schedule/FolderCopyTarget.h"
#include "maintenance/schedule/SftpCopyTarget.h"
#include "platform/error/ComError.h"

using namespace Qt::StringLiterals;

namespace qensys {

BackupCopies::BackupCopies(QList<CopyDestination> destinations, QString configuredFile, QString copiesFile,
                           CopyTarget::Check check)
    : m_destinations(std::move(destinations)), m_configuredFile(std::move(configuredFile)),
      m_copiesFile(std::move(copiesFile)), m_check(std::move(check)) {}

std::unique_ptr<CopyTarget> BackupCopies::targetFor(const CopyDestination& destination) const {
    if (destination.kind == CopyDestination::Kind::Sftp) {
        return std::make_unique<SftpCopyTarget>(destination, m_configuredFile, m_copiesFile);
    }
    // Any kind other than Sftp is treated as a folder.
    return std::make_unique<FolderCopyTarget>(destination.folder, m_configuredFile, m_check);
}

QList<BackupCopies::Outcome> BackupCopies::copy(const QStringList& files, const BackupRetention& retention,
                                                const QDateTime& now) const {
    QList<Outcome> outcomes;
    // With no files, no destination is tried and the result is empty.
    if (files.isEmpty()) {
        return outcomes;
    }
    for (const CopyDestination& destination : m_destinations) {
        Outcome outcome{destination.text, false, {}, {}, {}, {}};
        // A failure is kept in that destination's outcome and the loop goes on to the next, so one
        // unreachable place does not stop the others.
        try {
            const std::unique_ptr<CopyTarget> target = targetFor(destination);
            outcome.place = target->place(files.last());
            outcome.copied = target->copyMissing(files);
            for (const QString& file : outcome.copied) {
                outcome.places.append(target->place(file));
            }
            // ok is set only after rotation, so a destination whose copy worked but whose rotation
            // failed still lists its copied files with ok false.
            target->rotate(retention, files.last(), now);
            outcome.ok = true;
        } catch (...) {
            outcome.reason = pendingError().descriptionWithWords();
        }
        outcomes.append(outcome);
    }
    return outcomes;
}

} // namespace qensys
