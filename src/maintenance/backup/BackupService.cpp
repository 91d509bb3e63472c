#include "maintenance/backup/BackupService.h"

#include "maintenance/backup/BackupContentsReader.h"
#include "maintenance/backup/BackupStatement.h"
#include "maintenance/backup/RestoreRunner.h"
#include "platform/db/BackupDevice.h"
#include "platform/db/Connection.h"
#include "platform/error/ComError.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Source = u"BackupService"_s;
// The backup dialog's time-out for an immediate backup.
constexpr int BackupTimeout = 3000;

// Hands the connection's progress reports to a callback for the life of one statement.
class ProgressScope {
public:
    ProgressScope(Connection& connection, Connection::Progress progress) : m_connection(connection) {
        m_connection.setProgress(std::move(progress));
    }
    ~ProgressScope() { m_connection.setProgress({}); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    Connection& m_connection;
};

// The first field of a query's first row, "" when there is none or the query fails (a table
// the file does not have).
QString firstField(Connection& connection, const QString& sql) {
    try {
        Recordset rows = connection.execute(sql);
        return rows.eof() ? QString() : rows.text(rows.columns().first());
    } catch (const ComError&) {
        return {};
    }
}

QString companyOf(Connection& connection) {
    return firstField(connection, u"SELECT Data FROM Options WHERE Name = 'CompanyName'"_s).trimmed();
}

} // namespace

QString BackupService::stepCaption(Step step) {
    switch (step) {
    case Step::Backup:
        return QStringLiteral("备份");
    case Step::Verify:
        return QStringLiteral("校验");
    case Step::SafetyCopy:
        return QStringLiteral("安全备份");
    case Step::Restore:
        return QStringLiteral("恢复");
    }
    return {};
}

BackupService::BackupService(Connection& connection, QString database)
    : m_connection(connection), m_database(std::move(database)) {}

void BackupService::report(Step step, qint64 done, qint64 total) const {
    if (m_progress) {
        m_progress(step, done, total);
    }
}

void BackupService::run(Step step, const QString& sql) {
    const ProgressScope scope(m_connection, [this, step](Connection::ProgressPart, qint64 done,
                                                         qint64 total) { report(step, done, total); });
    m_connection.execute(sql);
}

const DatabaseIdentity& BackupService::identity() {
    if (!m_identity) {
        // A row written inside the caller's transaction would hold the database's write lock
        // while the backup copies it.
        m_identity =
            DatabaseIdentity::of(m_connection, m_database,
                                 m_connection.inTransaction() ? DatabaseIdentity::Use::ReadOnly
                                                              : DatabaseIdentity::Use::CreateWhenMissing);
    }
    return *m_identity;
}

BackupTarget BackupService::prepare(const QString& file, const QString& lastFile) {
    BackupTarget target;
    target.file = file.trimmed();
    if (m_connection.backend() != Connection::Backend::Embedded) {
        readServerTarget(target);
        return target;
    }
    const QFileInfo info(target.file);
    if (!info.absoluteDir().exists() ||
        !BackupDevice::refusal(target.file, m_connection.databaseFile()).isEmpty()) {
        return target; // refused by the backup itself
    }
    const bool existing = info.isFile() && info.size() > 0;
    DatabaseIdentity held;
    QString company;
    if (existing) {
        try {
            const std::unique_ptr<Connection> other =
                m_connection.openPeer(target.file, Connection::Access::ReadOnly);
            if (!other) {
                return target;
            }
            held = DatabaseIdentity::keptIn(*other);
            company = companyOf(*other);
        } catch (const ComError&) {
            return target; // not a database: refused by the backup itself
        }
    }
    const DatabaseIdentity& own = identity();
    if (!existing) {
        return target;
    }
    if (!held.isEmpty()) {
        if (BackupDevice::sameFile(held.location, target.file)) {
            target.holds = BackupTarget::Holds::Database;
        } else if (!held.sameAs(own)) {
            target.holds = BackupTarget::Holds::OtherBackup;
        }
        target.whose = held.description();
        return target;
    }
    // A database that keeps no identity: written before databases kept one, or never backed up.
    // Only this database's last recorded backup is known to be its own.
    if (BackupDevice::sameFile(lastFile, target.file)) {
        return target;
    }
    const std::array<QString, 3> inUse{u"-journal"_s, u"-wal"_s, u"-shm"_s};
    const bool live = std::any_of(inUse.begin(), inUse.end(), [&](const QString& suffix) {
        return QFileInfo::exists(target.file + suffix);
    });
    target.holds = live ? BackupTarget::Holds::Database : BackupTarget::Holds::OtherBackup;
    target.whose = company.isEmpty() ? u"来源不明"_s : u"公司 \"%1\""_s.arg(company);
    return target;
}

// The server writes the database's name into the header of every backup.
void BackupService::readServerTarget(BackupTarget& target) {
    try {
        Recordset header = m_connection.execute(BackupStatement::headerOnly(target.file));
        const QString name = header.eof() ? QString() : header.text(u"DatabaseName"_s);
        if (!name.isEmpty() && name.compare(m_database, Qt::CaseInsensitive) != 0) {
            target.holds = BackupTarget::Holds::OtherBackup;
            target.whose = u"数据库 [%1]"_s.arg(name);
        }
    } catch (const ComError&) {
        // No backup there yet, or none the server can read: it decides when it writes.
    }
}

void BackupService::backUp(const QString& file) {
    backUpWith(BackupStatement::build(m_database, file.trimmed(), true));
}

void BackupService::backUpWith(const QString& statement) {
    if (m_connection.backend() == Connection::Backend::Embedded) {
        identity(); // kept in the database before it is copied, so that the backup carries it
    }
    m_connection.setCommandTimeout(BackupTimeout);
    run(Step::Backup, statement);
}

QString BackupService::verificationFailure(const QString& file, FailureReason* reason) {
    report(Step::Verify, 0, 0);
    try {
        run(Step::Verify, BackupStatement::verifyOnly(file));
        return {};
    } catch (const ComError& error) {
        if (reason != nullptr) {
            *reason = error.reason();
        }
        return error.description();
    }
}

BackupRecord BackupService::verify(const QString& file) {
    BackupRecord record;
    record.when = QDateTime::currentDateTime();
    record.file = file.trimmed();
    record.reason = verificationFailure(record.file, &record.failure);
    record.verified = record.reason.isEmpty();
    if (m_connection.backend() == Connection::Backend::Embedded) {
        const QFileInfo info(record.file);
        record.size = info.exists() ? info.size() : -1;
    } else if (record.verified) {
        // The file is on the server: its header tells the size.
        try {
            const Recordset header = m_connection.execute(BackupStatement::headerOnly(record.file));
            if (!header.eof()) {
                record.size = header.value(u"BackupSize"_s).toLongLong();
            }
        } catch (const ComError&) {
            // The size is only shown; the verification stands.
        }
    }
    return record;
}

void BackupService::recordBeside(BackupRecord& record) {
    const QFileInfo written(record.file);
    if (!written.isFile()) {
        return; // on the database server
    }
    record.database = identity();
    record.size = written.size();
    record.modified = written.lastModified();
    record.writeBeside();
}

BackupRecord BackupService::verifyAndRecord(const QString& file, BackupRecord::Kind kind) {
    BackupRecord record = verify(file);
    record.kind = kind;
    recordBeside(record);
    return record;
}

BackupRecord BackupService::backUpVerified(const QString& file, BackupRecord::Kind kind) {
    backUp(file);
    return verifyAndRecord(file, kind);
}

QString BackupService::copyOnlyStatement(const QString& file) const {
    return m_connection.backend() == Connection::Backend::Embedded
               ? BackupStatement::build(m_database, file, true)
               : BackupStatement::copyOnly(m_database, file);
}

BackupRecord BackupService::backUpCopyOnlyVerified(const QString& file) {
    backUpWith(copyOnlyStatement(file.trimmed()));
    return verifyAndRecord(file, BackupRecord::Kind::Immediate);
}

BackupContents BackupService::inspect(const QString& file, Purpose purpose) {
    BackupContents contents;
    contents.file = file.trimmed();
    try {
        Recordset header = m_connection.execute(BackupStatement::headerOnly(contents.file));
        if (header.eof()) {
            contents.reason = u"文件中没有备份"_s;
            return contents;
        }
        contents.readable = true;
        contents.databaseName = header.text(u"DatabaseName"_s);
        contents.time = header.value(u"BackupFinishDate"_s).toDateTime();
        contents.size = header.value(u"BackupSize"_s).toLongLong();
        if (header.columnIndex(u"MissingTables"_s) >= 0 && !header.text(u"MissingTables"_s).isEmpty()) {
            contents.missingTables = header.text(u"MissingTables"_s).split(u", "_s);
        }
    } catch (const ComError& error) {
        contents.reason = error.description();
        return contents;
    }
    const bool embedded = m_connection.backend() == Connection::Backend::Embedded;
    if (embedded) {
        readEmbeddedContents(contents, purpose);
    } else if (contents.databaseName.compare(m_database, Qt::CaseInsensitive) != 0) {
        contents.otherDatabase = u"数据库 [%1]"_s.arg(contents.databaseName);
    }
    if (embedded && purpose == Purpose::Restore) {
        contents.checkedAtRestore = true;
        return contents;
    }
    contents.reason = verificationFailure(contents.file);
    contents.verified = contents.reason.isEmpty();
    return contents;
}

// A backup of the embedded database carries the identity of the database it was taken of; one
// from before databases kept their identity is told by its company name.
void BackupService::readEmbeddedContents(BackupContents& contents, Purpose purpose) {
    BackupContentsReader reader(m_connection);
    if (!reader.read(contents, purpose == Purpose::Show) || !contents.missingTables.isEmpty()) {
        return;
    }
    const DatabaseIdentity held = reader.keptIdentity();
    if (held.isEmpty()) {
        if (contents.companyName != companyOf(m_connection)) {
            contents.otherDatabase = u"公司 \"%1\""_s.arg(contents.companyName);
        }
        return;
    }
    // A database that has lost its own identity (a restore of an older backup) is still the one
    // in its file.
    const DatabaseIdentity live =
        DatabaseIdentity::of(m_connection, m_database, DatabaseIdentity::Use::ReadOnly);
    const bool same =
        live.isEmpty() ? BackupDevice::sameFile(held.location, live.location) : held.sameAs(live);
    if (!same) {
        contents.otherDatabase = held.description();
    }
}

QString BackupService::safetyCopyFile(const QString& chosen, const QDateTime& now) const {
    const QString databaseFile = m_connection.databaseFile();
    const bool local = m_connection.backend() == Connection::Backend::Embedded && !databaseFile.isEmpty();
    QString stem;
    if (local) {
        const QFileInfo live(databaseFile);
        stem = live.absoluteDir().filePath(live.completeBaseName());
    } else {
        // A path on the server: its folder is what precedes the last separator of either kind.
        const qsizetype cut = std::max(chosen.lastIndexOf(u'\\'), chosen.lastIndexOf(u'/'));
        stem = chosen.left(cut + 1) + m_database;
    }
    stem += u"-before-restore-"_s + now.toString(u"yyyyMMdd-HHmmss"_s);
    // Two restores in one second must not write the second copy over the first, nor over the
    // very file being restored.
    QString file = stem + u".bak"_s;
    for (int n = 2;
         file.compare(chosen.trimmed(), Qt::CaseInsensitive) == 0 || (local && QFileInfo::exists(file));
         ++n) {
        file = stem + u"-"_s + QString::number(n) + u".bak"_s;
    }
    return file;
}

QString BackupService::damagedNote(const BackupRecord& safetyCopy) {
    return safetyCopy.failure.kind() == FailureKind::Damaged
               ? u"注意:恢复前的数据库已损坏,安全备份中保存的是损坏的数据库。"_s
               : QString();
}

BackupRecord BackupService::restore(const BackupContents& contents) {
    BackupContents checked = contents;
    const bool embedded = m_connection.backend() == Connection::Backend::Embedded;
    if (embedded) {
        const QFileInfo now(contents.file);
        if (now.size() != contents.size || now.lastModified() != contents.time) {
            checked = inspect(contents.file, Purpose::Restore);
        }
    }
    if (!checked.restorable()) {
        throw ComError(ErrorNumber::CommandRefused,
                       u"'%1' 不能用于恢复,数据库未作任何改变: %2"_s.arg(checked.file, checked.reason),
                       Source);
    }
    // The restore brings the backup's identity along; this database stays the one it was.
    std::optional<DatabaseIdentity> own;
    if (embedded) {
        own = identity();
    }
    BackupRecord copy;
    copy.file = safetyCopyFile(checked.file, QDateTime::currentDateTime());
    std::optional<QString> damage;
    {
        const ProgressScope scope(
            m_connection, [this](Connection::ProgressPart part, qint64 done, qint64 total) {
                report(part == Connection::ProgressPart::SafetyCopy ? Step::SafetyCopy : Step::Restore, done,
                       total);
            });
        damage = RestoreRunner::run(m_connection, m_database, checked.file, copy.file,
                                    checked.checkedAtRestore ? RestoreRunner::FileCheck::BesideRestore
                                                             : RestoreRunner::FileCheck::Done);
    }
    // The copy is the database as it was, taken under its lock and kept as it is: a damaged
    // database is what a restore is for.
    copy.when = QDateTime::currentDateTime();
    copy.kind = BackupRecord::Kind::SafetyCopy;
    if (!damage) {
        copy.reason = u"恢复前的数据库原样复制,未校验"_s;
    } else if (damage->isEmpty()) {
        copy.verified = true;
    } else {
        copy.reason = u"恢复前的数据库已损坏"_s;
        copy.failure = {FailureKind::Damaged, *damage};
    }
    recordBeside(copy);
    if (own && !own->isEmpty()) {
        try {
            DatabaseIdentity::keep(m_connection, *own);
        } catch (const ComError&) {
            // The data is restored. Without its row the database is told by its file until its
            // next backup keeps the identity again.
        }
    }
    return copy;
}

} // namespace qensys
