#pragma once

#include "maintenance/backup/BackupContents.h"
#include "maintenance/backup/BackupRecord.h"
#include "maintenance/backup/BackupTarget.h"
#include "maintenance/backup/DatabaseIdentity.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace qensys {

class Connection;

// Backups of one database, for every caller alike (backup and restore dialogs, the backup taken
// before a data initialisation, the command line, a scheduled run). Plain C++ over Connection;
// failures raise a ComError.
//
//   BackupService service(connection, database);
//   service.setProgress([](BackupService::Step, qint64 done, qint64 total) { ... });
//   if (service.prepare(file, lastFile).needsConsent()) { ask first }
//   BackupRecord record = service.backUpVerified(file);   // record.verified, record.line()
//
//   BackupContents contents = service.inspect(file);      // contents.restorable(), lines()
//   BackupRecord safetyCopy = service.restore(contents);  // safetyCopy.file
class BackupService {
public:
    enum class Step { Backup, Verify, SafetyCopy, Restore };
    // done and total in bytes where the backend can tell; total 0 while the amount is not
    // known. Called on the caller's thread; it may process events.
    using Progress = std::function<void(Step step, qint64 done, qint64 total)>;

    // What a progress display calls the step.
    static QString stepCaption(Step step);

    BackupService(Connection& connection, QString database);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Which database this is (embedded: given its identity at the first call, unless a
    // transaction is open on the connection).
    const DatabaseIdentity& identity();

    // Before a backup to file: tells what it would write over, and when the file can take the
    // backup gives the database its identity (so call it outside any transaction: the copy
    // carries the identity). lastFile is this database's last recorded backup, the one file
    // from before databases kept their identity that is known to be its own. Raises nothing: a
    // file the backup refuses anyway holds Nothing here.
    BackupTarget prepare(const QString& file, const QString& lastFile);

    // The backup dialog's immediate backup of the database into file (trimmed), with its
    // statement and command time-out (3000 s, left so). The server's error passes unchanged,
    // so a caller can tell a refused file from other failures.
    void backUp(const QString& file);

    // Checks that file holds a complete, readable backup of this database (embedded: SQLite's
    // quick check and every table of the current database; server: RESTORE VERIFYONLY). A bad
    // file does not raise: the record gives the reason.
    BackupRecord verify(const QString& file);

    // verify, then the record of a backup of that kind beside the file, when the file is on
    // this machine.
    BackupRecord verifyAndRecord(const QString& file, BackupRecord::Kind kind);

    // backUp, then verifyAndRecord.
    BackupRecord backUpVerified(const QString& file, BackupRecord::Kind kind = BackupRecord::Kind::Immediate);

    // backUpVerified for a backup taken before a change (a data initialisation), which leaves
    // the server's backup chain as it is (COPY_ONLY): the site's next differential backup still
    // builds on its own last full backup. Command time-out as backUp.
    BackupRecord backUpCopyOnlyVerified(const QString& file);

    // Whether inspect serves a user who looks at what the file holds, or a restore that asks
    // nothing. Only a user looks at the newest business date, which costs a search of every date
    // column of the business tables; a restore checks the embedded file beside its own work.
    enum class Purpose { Show, Restore };

    // What file holds, verification included (embedded, for a restore: left to the restore,
    // contents.checkedAtRestore); raises nothing for a bad file.
    BackupContents inspect(const QString& file, Purpose purpose = Purpose::Show);

    // Restores the database from the inspected file: refused unless it is restorable (read
    // again when the file changed since), then a safety copy of the current database is taken
    // as it is, then the restore runs; a file left to the restore's check that fails it stops
    // the restore before it commits. A damaged database is restored too. Returns the safety
    // copy's record: on the embedded database the copy is checked beside the restore, and
    // verified false with the reason (damagedNote()) when the database was already damaged. A
    // failing safety copy leaves the database as it was.
    BackupRecord restore(const BackupContents& contents);

    // What the result of a restore adds when the safety copy holds a database that was already
    // damaged; "" otherwise.
    static QString damagedNote(const BackupRecord& safetyCopy);

    // Where a safety copy taken at now goes: embedded, beside the database file; on the
    // server, beside the chosen backup file.
    QString safetyCopyFile(const QString& chosen, const QDateTime& now) const;

private:
    void report(Step step, qint64 done, qint64 total) const;
    void run(Step step, const QString& sql);
    // Runs the backup statement, with backUp's command time-out.
    void backUpWith(const QString& statement);
    // The statement of a copy-only backup into file; the embedded database has no backup chain.
    QString copyOnlyStatement(const QString& file) const;
    // Why file fails verification; "" when it passes. reason, when given, gets the failure's
    // reason with its original words.
    QString verificationFailure(const QString& file, FailureReason* reason = nullptr);
    void readEmbeddedContents(BackupContents& contents, Purpose purpose);
    void readServerTarget(BackupTarget& target);
    // Completes record with this database's identity and the file's size and time, and writes
    // it beside the file when the file is on this machine.
    void recordBeside(BackupRecord& record);

    Connection& m_connection;
    QString m_database;
    Progress m_progress;
    std::optional<DatabaseIdentity> m_identity;
};

} // namespace qensys
