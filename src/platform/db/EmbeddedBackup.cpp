#include "platform/db/EmbeddedBackup.h"

#include "platform/db/BackupDevice.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace qensys::EmbeddedBackup {

namespace {

const QString Source = u"EmbeddedBackup"_s;
// Bytes copied between two progress reports: often enough for a responsive window, seldom
// enough to cost nothing.
constexpr qint64 ProgressChunk = qint64{4} << 20;
// Pages the online backup copies between two progress reports.
constexpr int ProgressPages = 1024;
// Virtual machine steps of the integrity check between two progress reports.
constexpr int CheckSteps = 100000;
// The name a backup in the making has beside its target: "<target><marker>XXXXXX".
const QString PartialMarker = u".partial-"_s;

enum class Kind { Backup, Restore, Verify, Header };

struct Statement {
    Kind kind = Kind::Backup;
    QString file;
};

[[noreturn]] void refuse(const QString& description, const FailureReason& reason = {}) {
    throw ComError(ErrorNumber::CommandRefused, description, Source, reason);
}

// A backup file that cannot be written: the file, then why in the system's words (the original
// words stay with the error for the trace and the log).
[[noreturn]] void refuseTarget(const QString& file, const QString& why, const FailureReason& reason) {
    refuse(u"备份文件'%1'无法写入:%2"_s.arg(file, why), reason);
}

[[noreturn]] void refuseTarget(const QString& file, const QString& words) {
    const FailureReason reason = FailureReason::ofWords(words);
    refuseTarget(file, reason.sentence(), reason);
}

[[noreturn]] void refuseSource(const QString& file, const FailureReason& reason) {
    refuse(u"备份文件'%1'无法读取:%2"_s.arg(file, reason.sentence()), reason);
}

// What the system said about the last failing call, in the same words in every locale, so that
// the reason is recognised.
QString systemError() {
    return FailureReason::ofErrno(errno).words();
}

// BACKUP DATABASE [name] TO DISK = N'file' ..., RESTORE DATABASE [name] FROM DISK = N'file' ...
// and RESTORE VERIFYONLY|HEADERONLY FROM DISK = N'file'.
Statement parse(const QString& sql) {
    static const QRegularExpression pattern(
        uR"(^\s*(BACKUP|RESTORE)\s+(?:DATABASE\s+(?:\[(?:[^\]]|\]\])*\]|[^\s\[]+)|(VERIFYONLY|HEADERONLY))\s+(TO|FROM)\s+DISK\s*=\s*N?'((?:[^']|'')*)'(?:\s+WITH\b.*)?\s*;?\s*$)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(sql);
    const bool restore =
        match.hasMatch() && match.captured(1).compare(u"RESTORE"_s, Qt::CaseInsensitive) == 0;
    const bool from = match.hasMatch() && match.captured(3).compare(u"FROM"_s, Qt::CaseInsensitive) == 0;
    const QString only = match.captured(2).toUpper();
    if (!match.hasMatch() || restore != from || (!only.isEmpty() && !restore)) {
        refuse(u"Incorrect syntax near '%1'."_s.arg(sql.simplified().left(60)));
    }
    Kind kind = restore ? Kind::Restore : Kind::Backup;
    if (!only.isEmpty()) {
        kind = only == u"VERIFYONLY"_s ? Kind::Verify : Kind::Header;
    }
    // One database per file: the name is not needed to find it.
    return {kind, match.captured(4).replace(u"''"_s, u"'"_s)};
}

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

SqliteHandle open(const QString& file, int flags, QString& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr);
    SqliteHandle handle(db);
    if (rc != SQLITE_OK) {
        error = db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        handle.reset();
    }
    return handle;
}

// Copies every page of from into to, reporting progress as it goes; the error text of the side
// that failed, or "". A failure before the end leaves to as it was (its transaction rolls back).
QString copyPages(const Connection& progress, sqlite3* to, sqlite3* from) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) {
        return QString::fromUtf8(sqlite3_errmsg(to));
    }
    int stepped = SQLITE_OK;
    while ((stepped = sqlite3_backup_step(backup, ProgressPages)) == SQLITE_OK) {
        const qint64 pages = sqlite3_backup_pagecount(backup);
        progress.reportProgress(pages - sqlite3_backup_remaining(backup), pages);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        return QString::fromUtf8(sqlite3_errstr(stepped));
    }
    return finished == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(to));
}

// Flushes the file or folder at path to disk; the system's reason when it cannot, else "".
QString syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        return systemError();
    }
    const bool synced = ::fsync(fd) == 0;
    QString reason = synced ? QString() : systemError();
    ::close(fd);
    return reason;
}

QString pragmaText(sqlite3* db, const char* pragma) {
    QString value;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    return value;
}

// Holds a read transaction on the live database for its lifetime (joining the caller's open
// transaction, if any): no writer can change the file meanwhile.
class ReadLock {
public:
    explicit ReadLock(sqlite3* db) : m_db(db), m_own(sqlite3_get_autocommit(db) != 0) {
        if (m_own && sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            m_own = false;
        }
        m_locked = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
                       SQLITE_OK &&
                   sqlite3_txn_state(m_db, "main") == SQLITE_TXN_READ;
    }
    ~ReadLock() {
        if (m_own) {
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

    bool locked() const { return m_locked; }

private:
    sqlite3* m_db;
    bool m_own;
    bool m_locked = false;
};

// Copies the whole of from into to (both open descriptors at offset 0) in the kernel where it
// can, reporting progress; the system's reason when it fails (a full disk), else "".
QString copyFile(const Connection& progress, int from, int to, qint64 total) {
    qint64 done = 0;
    ssize_t copied = 0;
    while ((copied = ::copy_file_range(from, nullptr, to, nullptr, ProgressChunk, 0)) > 0) {
        done += copied;
        progress.reportProgress(done, total);
    }
    if (copied == 0) {
        return {};
    }
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return systemError();
    }
    std::vector<char> buffer(std::size_t{4} << 20);
    ssize_t read = 0;
    while ((read = ::read(from, buffer.data(), buffer.size())) > 0) {
        for (ssize_t written = 0; written < read;) {
            const ssize_t step =
                ::write(to, buffer.data() + written, static_cast<std::size_t>(read - written));
            if (step < 0) {
                return systemError();
            }
            written += step;
        }
        done += read;
        progress.reportProgress(done, total);
    }
    return read == 0 ? QString() : systemError();
}

// Writes a consistent copy of the live database into the open file at to. With a rollback
// journal the database file itself is consistent while a read transaction is held, so it is
// copied as it is; otherwise (a WAL database, or pending writes of this connection) SQLite's
// online backup copies it page by page.
QString copyDatabase(const SqliteConnection& connection, const QString& to) {
    sqlite3* live = connection.handle();
    const QString livePath = QString::fromUtf8(sqlite3_db_filename(live, "main"));
    if (!livePath.isEmpty() && sqlite3_txn_state(live, "main") != SQLITE_TXN_WRITE &&
        pragmaText(live, "PRAGMA journal_mode").compare(u"wal"_s, Qt::CaseInsensitive) != 0) {
        const ReadLock lock(live);
        const int source = ::open(QFile::encodeName(livePath).constData(), O_RDONLY | O_CLOEXEC);
        const int target = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        QString failure = source < 0 || target < 0 ? systemError() : QString();
        if (lock.locked() && failure.isEmpty()) {
            failure = copyFile(connection, source, target, QFileInfo(livePath).size());
        }
        for (const int fd : {source, target}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        if (lock.locked()) {
            return failure;
        }
    }
    QString error;
    SqliteHandle copy = open(to, SQLITE_OPEN_READWRITE, error);
    if (!copy) {
        return error;
    }
    // The copy is made durable in one fsync afterwards; its own journal would only double the writes.
    sqlite3_exec(copy.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return copyPages(connection, copy.get(), live);
}

// Mode of a new file, as the process would create it.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether the file at path may be overwritten by a backup: missing, empty, or a database file
// (an older backup). Anything else is somebody's document.
bool holdsBackupOrNothing(const QString& path) {
    QFile file(path);
    if (!file.exists() || file.size() == 0) {
        return true;
    }
    static const QByteArray header("SQLite format 3", 16); // with its terminating zero
    return file.open(QIODevice::ReadOnly) && file.read(header.size()) == header;
}

// Removes what a backup to target that was killed midway left beside it. A backup in the
// making holds a lock on its file, so a running one in another process is left alone.
void removeLeftovers(const QFileInfo& target) {
    const QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList({target.fileName() + PartialMarker + u"*"_s}, QDir::Files)) {
        const QByteArray path = QFile::encodeName(folder.absoluteFilePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.constData());
        }
        ::close(fd);
    }
}

// A consistent copy of the live database, written beside the target and renamed over it once
// complete and on disk, so the target never holds a half-written backup.
void backupTo(SqliteConnection& connection, const QString& file) {
    const QFileInfo target(file);
    if (file.isEmpty() || !target.absoluteDir().exists()) {
        refuseTarget(file, u"文件夹不存在"_s, {FailureKind::NoSuchFile, u"the folder does not exist"_s});
    }
    if (const QString refused = BackupDevice::refusal(file, connection.filePath()); !refused.isEmpty()) {
        refuseTarget(file, refused, {FailureKind::Other, refused});
    }
    // As the server does, a backup is written over an older backup but never over another file.
    if (!holdsBackupOrNothing(target.absoluteFilePath())) {
        refuseTarget(file, u"这个文件不是数据库备份,不会被覆盖"_s,
                     {FailureKind::Other, u"the file is not a database backup and is not overwritten"_s});
    }
    removeLeftovers(target);
    QTemporaryFile temporary(target.absoluteFilePath() + PartialMarker + u"XXXXXX"_s);
    if (!temporary.open()) {
        refuseTarget(file, temporary.errorString());
    }
    const int handle = static_cast<int>(temporary.handle());
    ::flock(handle, LOCK_EX);
    ::fchmod(handle, newFileMode());
    QString error = copyDatabase(connection, temporary.fileName());
    if (error.isEmpty()) {
        error = syncPath(temporary.fileName(), O_RDWR);
    }
    if (!error.isEmpty()) {
        refuseTarget(file, error);
    }
    std::error_code renamed;
    std::filesystem::rename(QFile::encodeName(temporary.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), renamed);
    if (renamed) {
        refuseTarget(file, FailureReason::ofErrno(renamed.value()).words());
    }
    temporary.setAutoRemove(false);
    temporary.close();
    syncPath(target.absolutePath(), O_RDONLY | O_DIRECTORY);
}

// Names of the tables of a database, lower-cased; an empty error text when it could be read.
QSet<QString> tablesOf(sqlite3* db, QString& error) {
    QSet<QString> tables;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement,
                                nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        tables.insert(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))).toLower());
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    return tables;
}

// Opens a backup file for reading; raises when it is not a database.
SqliteHandle openBackup(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) {
        refuseSource(file, {FailureKind::NoSuchFile, u"the file does not exist"_s});
    }
    if (info.isDir()) {
        refuseSource(file, {FailureKind::IsAFolder, u"it is a folder"_s});
    }
    QString error;
    SqliteHandle backup = open(file, SQLITE_OPEN_READONLY, error);
    if (!backup) {
        refuseSource(file, FailureReason::ofWords(error));
    }
    const QSet<QString> tables = tablesOf(backup.get(), error);
    if (error.isEmpty() && !tables.isEmpty()) {
        return backup;
    }
    const FailureReason reason = error.isEmpty()
                                     ? FailureReason(FailureKind::NotADatabase, u"no tables"_s)
                                     : FailureReason::ofSqlite(sqlite3_errcode(backup.get()), error);
    if (reason.kind() == FailureKind::NotADatabase) {
        refuse(u"'%1'不是数据库备份文件"_s.arg(file), reason);
    }
    refuseSource(file, reason);
}

// The tables of the live database that the backup lacks, sorted.
QStringList missingTables(const SqliteConnection& connection, sqlite3* backup) {
    QString error;
    const QSet<QString> backupTables = tablesOf(backup, error);
    const QSet<QString> liveTables = tablesOf(connection.handle(), error);
    if (!error.isEmpty()) {
        const FailureReason reason = FailureReason::ofWords(error);
        refuse(u"无法读取数据表:%1"_s.arg(reason.sentence()), reason);
    }
    QStringList missing = (liveTables - backupTables).values();
    missing.sort();
    return missing;
}

// Opens a backup file for reading and checks that it is a database holding every table the
// live one has: a backup of this system's database.
SqliteHandle openBackupOfThisSystem(const SqliteConnection& connection, const QString& file) {
    SqliteHandle backup = openBackup(file);
    if (const QStringList missing = missingTables(connection, backup.get()); !missing.isEmpty()) {
        refuse(u"'%1'不是本系统数据库的备份文件(缺少数据表 %2)"_s.arg(file, missing.join(u", "_s)));
    }
    return backup;
}

// The server's header columns that a database file can answer, and the live tables it lacks.
Recordset headerOf(const SqliteConnection& connection, const QString& file) {
    const SqliteHandle backup = openBackup(file);
    const QFileInfo info(file);
    return {{u"DatabaseName"_s, u"BackupFinishDate"_s, u"BackupSize"_s, u"MissingTables"_s},
            {{QString(), info.lastModified(), info.size(),
              missingTables(connection, backup.get()).join(u", "_s)}}};
}

int reportChecking(void* connection) {
    static_cast<const Connection*>(connection)->reportProgress(0, 0);
    return 0;
}

// SQLite's integrity check without the index-against-table comparison: it reads every page
// and finds a damaged one. Raises with the first problem it reports.
void verifyFrom(const SqliteConnection& connection, const QString& file) {
    const SqliteHandle backup = openBackupOfThisSystem(connection, file);
    // Read through the page cache, not mapped: a mapping of the whole file would count every page
    // read as resident memory of this program, as much as the file is large.
    sqlite3_progress_handler(
        backup.get(), CheckSteps, &reportChecking,
        const_cast<SqliteConnection*>(&connection)); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    sqlite3_stmt* statement = nullptr;
    const int prepared = sqlite3_prepare_v2(backup.get(), "PRAGMA quick_check(1)", -1, &statement, nullptr);
    QString result;
    FailureReason reason;
    if (prepared == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        reason = {FailureKind::Damaged, result};
    } else {
        reason = FailureReason::ofSqlite(sqlite3_extended_errcode(backup.get()),
                                         QString::fromUtf8(sqlite3_errmsg(backup.get())));
    }
    sqlite3_finalize(statement);
    if (result == u"ok"_s) {
        return;
    }
    if (reason.kind() == FailureKind::Damaged) {
        refuse(u"备份文件'%1'已损坏"_s.arg(file), reason);
    }
    refuseSource(file, reason);
}

// Restores in place through SQLite's own locking: the backup's pages are written into the live
// database inside one write transaction of this connection, so another program with the file
// open waits for the lock and then sees the restored data at its next statement, and a restore
// killed midway leaves a journal that rolls the database back when it is next opened.
void restoreFrom(SqliteConnection& connection, const QString& file) {
    const SqliteHandle backup = openBackupOfThisSystem(connection, file);
    if (connection.inTransaction()) {
        refuse(u"无法从备份文件'%1'恢复数据库:数据库还在一个没有结束的事务中"_s.arg(file),
               {FailureKind::Busy, u"the database is in use by an open transaction"_s});
    }
    const QString error = copyPages(connection, connection.handle(), backup.get());
    if (!error.isEmpty()) {
        const FailureReason reason = FailureReason::ofWords(error);
        refuse(u"无法从备份文件'%1'恢复数据库:%2"_s.arg(file, reason.kind() == FailureKind::Busy
                                                                  ? u"数据库正被其他程序使用"_s
                                                                  : reason.sentence()),
               reason);
    }
}

} // namespace

bool handles(const QString& sql) {
    static const QRegularExpression pattern(uR"(^\s*(BACKUP|RESTORE)\s+(DATABASE|VERIFYONLY|HEADERONLY)\b)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(sql).hasMatch();
}

Recordset run(SqliteConnection& connection, const QString& sql) {
    const Statement statement = parse(sql);
    switch (statement.kind) {
    case Kind::Backup:
        backupTo(connection, statement.file);
        break;
    case Kind::Restore:
        restoreFrom(connection, statement.file);
        break;
    case Kind::Verify:
        verifyFrom(connection, statement.file);
        break;
    case Kind::Header:
        return headerOf(connection, statement.file);
    }
    return {};
}

} // namespace qensys::EmbeddedBackup
