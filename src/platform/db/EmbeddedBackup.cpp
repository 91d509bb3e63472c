#include "platform/db/EmbeddedBackup.h"

#include "platform/db/BackupDevice.h"
#include "platform/db/DatabaseFileCheck.h"
#include "platform/db/DatabaseFileCopy.h"
#include "platform/db/PartialFile.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/error/FailureReason.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace qensys::EmbeddedBackup {

namespace {

const QString Source = u"EmbeddedBackup"_s;
// Pages the online backup copies between two progress reports.
constexpr int ProgressPages = 1024;
// Virtual machine steps of the integrity check between two progress reports.
constexpr int CheckSteps = 100000;
// The page cache of the live database while a restore writes into it, in KiB: each time the
// cache fills, its pages go to the file and the journal is flushed first; SQLite's default of
// 2 MiB flushes a 500 MB restore's journal some 600 times, this some 70.
constexpr int RestoreCacheKiB = 16 * 1024;
// The permission bits of a copy of a database that is not in a file.
constexpr mode_t PrivateMode = 0600;

enum class Kind { Backup, Restore, Verify, Header };

struct Statement {
    Kind kind = Kind::Backup;
    QString file;
    // RESTORE ... WITH SAFETY_COPY = N'file': where the database is copied before it is replaced.
    QString safetyCopy;
    // RESTORE ... WITH CHECKSUM: the file is checked beside the restore, which it stops before it
    // commits when the file fails.
    bool checkFile = false;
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

QString unquoted(const QString& literal) {
    QString text = literal.mid(literal.indexOf(u'\'') + 1);
    text.chop(1);
    return text.replace(u"''"_s, u"'"_s);
}

// Reads the SAFETY_COPY and CHECKSUM options among the options of a WITH clause into statement;
// raises for a clause that is not a list of options.
void readOptions(const QString& options, Statement& statement) {
    static const QRegularExpression option(uR"(\G\s*(\w+)(?:\s*=\s*(N?'(?:[^']|'')*'|[^,\s]+))?\s*(?:,|$))"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    qsizetype at = 0;
    while (at < options.size()) {
        const QRegularExpressionMatch match = option.match(options, at);
        if (!match.hasMatch() || match.capturedLength() == 0) {
            refuse(u"Incorrect syntax near '%1'."_s.arg(options.mid(at).simplified().left(60)));
        }
        if (match.captured(1).compare(u"SAFETY_COPY"_s, Qt::CaseInsensitive) == 0) {
            statement.safetyCopy = unquoted(match.captured(2));
        } else if (match.captured(1).compare(u"CHECKSUM"_s, Qt::CaseInsensitive) == 0) {
            statement.checkFile = true;
        }
        at = match.capturedEnd();
    }
}

// BACKUP DATABASE [name] TO DISK = N'file' ..., RESTORE DATABASE [name] FROM DISK = N'file' ...
// and RESTORE VERIFYONLY|HEADERONLY FROM DISK = N'file'.
Statement parse(const QString& sql) {
    static const QRegularExpression pattern(
        uR"(^\s*(BACKUP|RESTORE)\s+(?:DATABASE\s+(?:\[(?:[^\]]|\]\])*\]|[^\s\[]+)|(VERIFYONLY|HEADERONLY))\s+(TO|FROM)\s+DISK\s*=\s*N?'((?:[^']|'')*)'(?:\s+WITH\b(.*?))?\s*;?\s*$)"_s,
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
    Statement statement{kind, match.captured(4).replace(u"''"_s, u"'"_s), {}, false};
    readOptions(match.captured(5), statement);
    if (!statement.safetyCopy.isEmpty() && kind != Kind::Restore) {
        refuse(u"Incorrect syntax near 'SAFETY_COPY'."_s);
    }
    return statement;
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

// The live database's file, "" when it has none (in memory).
QString liveFile(const SqliteConnection& connection) {
    const char* name = sqlite3_db_filename(connection.handle(), "main");
    return name == nullptr ? QString() : QFile::decodeName(name);
}

QString folderOf(const QString& file) {
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

// The permission bits copies of the database get: its own, so that no copy is more readable.
mode_t copyMode(const QString& liveFile) {
    struct stat info {};
    if (liveFile.isEmpty() || ::stat(QFile::encodeName(liveFile).constData(), &info) != 0) {
        return PrivateMode;
    }
    return info.st_mode & 0777;
}

bool inWalMode(sqlite3* db) {
    return pragmaText(db, "PRAGMA journal_mode").compare(u"wal"_s, Qt::CaseInsensitive) == 0;
}

// SQLite's online backup of one database into another, run page by page.
class PageCopy {
public:
    PageCopy(sqlite3* to, sqlite3* from)
        : m_to(to), m_pageSize(pragmaText(from, "PRAGMA page_size").toLongLong()),
          m_backup(sqlite3_backup_init(to, "main", from, "main")) {}
    ~PageCopy() {
        if (m_backup != nullptr) {
            sqlite3_backup_finish(m_backup);
        }
    }
    PageCopy(const PageCopy&) = delete;
    PageCopy& operator=(const PageCopy&) = delete;

    // The error text of a copy that could not begin, else "".
    QString startError() const {
        return m_backup == nullptr ? QString::fromUtf8(sqlite3_errmsg(m_to)) : QString();
    }

    // Takes the destination's write lock without copying a page: SQLite's result code.
    int lock() { return sqlite3_backup_step(m_backup, 0); }

    // Copies every page, reporting progress as it goes, and ends the copy; beforeCommit, when
    // given, runs before the step that copies the last pages and commits, and may raise to end the
    // copy without a commit (the source must stay as it is meanwhile: a read transaction on it).
    // SQLite's result code (SQLITE_DONE when complete). A failure leaves the destination as it was.
    int run(const DatabaseFileCopy::Progress& progress, const std::function<void()>& beforeCommit = {}) {
        int stepped = sqlite3_backup_step(m_backup, 0); // learns the page count
        while (stepped == SQLITE_OK && sqlite3_backup_remaining(m_backup) > ProgressPages) {
            stepped = sqlite3_backup_step(m_backup, ProgressPages);
            if (stepped == SQLITE_OK) {
                const qint64 pages = sqlite3_backup_pagecount(m_backup);
                progress((pages - sqlite3_backup_remaining(m_backup)) * m_pageSize, pages * m_pageSize);
            }
        }
        if (stepped == SQLITE_OK) {
            if (beforeCommit) {
                beforeCommit();
            }
            stepped = sqlite3_backup_step(m_backup, -1);
        }
        const int finished = sqlite3_backup_finish(m_backup);
        m_backup = nullptr;
        return stepped == SQLITE_DONE && finished != SQLITE_OK ? finished : stepped;
    }

private:
    sqlite3* m_to;
    qint64 m_pageSize;
    sqlite3_backup* m_backup;
};

QString resultText(sqlite3* db, int rc) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    return message.isEmpty() || message == u"not an error"_s ? QString::fromUtf8(sqlite3_errstr(rc))
                                                             : message;
}

// Copies the database that from reads into the new file at to, through SQLite; the error text,
// or "".
QString copyThroughSqlite(sqlite3* from, const QString& to, const DatabaseFileCopy::Progress& progress) {
    QString error;
    SqliteHandle copy = open(to, SQLITE_OPEN_READWRITE, error);
    if (!copy) {
        return error;
    }
    // The copy is made durable in one flush afterwards; its own journal would only double the writes.
    sqlite3_exec(copy.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    PageCopy pages(copy.get(), from);
    if (QString failed = pages.startError(); !failed.isEmpty()) {
        return failed;
    }
    const int rc = pages.run(progress);
    return rc == SQLITE_DONE ? QString() : resultText(copy.get(), rc);
}

// Copies the live database into the new file at to, while the caller holds a lock that keeps
// every other writer out. A database in a file with a rollback journal is the file itself, copied
// in a child process; a database in WAL mode, or in memory, is read through SQLite (from reads it).
QString copyLive(const QString& liveFile, sqlite3* from, const QString& to,
                 const DatabaseFileCopy::Progress& progress) {
    if (liveFile.isEmpty() || inWalMode(from)) {
        return copyThroughSqlite(from, to, progress);
    }
    return DatabaseFileCopy::copy(liveFile, to, progress);
}

// Gives a connection's page cache another size for the scope's lifetime.
class CacheSizeScope {
public:
    CacheSizeScope(sqlite3* db, int kib) : m_db(db), m_before(pragmaText(db, "PRAGMA cache_size")) {
        setTo(QString::number(-kib));
    }
    ~CacheSizeScope() { setTo(m_before); }
    CacheSizeScope(const CacheSizeScope&) = delete;
    CacheSizeScope& operator=(const CacheSizeScope&) = delete;

private:
    void setTo(const QString& size) {
        if (!size.isEmpty()) {
            sqlite3_exec(m_db, ("PRAGMA cache_size = " + size.toLatin1()).constData(), nullptr, nullptr,
                         nullptr);
        }
    }

    sqlite3* m_db;
    QString m_before;
};

// Holds a read transaction on the live database for its lifetime (joining the caller's open
// transaction, if any): no writer can change the file meanwhile.
class ReadLock {
public:
    explicit ReadLock(sqlite3* db) : m_db(db), m_own(sqlite3_get_autocommit(db) != 0) {
        if (m_own && sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            m_own = false;
        }
        m_result = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (m_result == SQLITE_OK && sqlite3_txn_state(m_db, "main") != SQLITE_TXN_READ) {
            m_result = SQLITE_ERROR;
        }
    }
    ~ReadLock() {
        if (m_own) {
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

    // SQLite's result code of taking it (SQLITE_OK when held).
    int result() const { return m_result & 0xff; }

private:
    sqlite3* m_db;
    bool m_own;
    int m_result = SQLITE_OK;
};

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

// Raises unless a copy of the live database may be written to file.
void checkTarget(const QString& liveFile, const QString& file) {
    const QFileInfo target(file);
    if (file.isEmpty() || !target.absoluteDir().exists()) {
        refuseTarget(file, u"文件夹不存在"_s, {FailureKind::NoSuchFile, u"the folder does not exist"_s});
    }
    // Checked before anything opens the file: it may be the live database under another name.
    if (const QString refused = BackupDevice::refusal(file, liveFile); !refused.isEmpty()) {
        refuseTarget(file, refused, {FailureKind::Other, refused});
    }
    // As the server does, a backup is written over an older backup but never over another file.
    if (!holdsBackupOrNothing(target.absoluteFilePath())) {
        refuseTarget(file, u"这个文件不是数据库备份,不会被覆盖"_s,
                     {FailureKind::Other, u"the file is not a database backup and is not overwritten"_s});
    }
}

// The failure of a copy that found the database locked past the busy wait, or failed otherwise.
[[noreturn]] void refuseLocked(const SqliteConnection& connection, int rc, const QString& file) {
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        throw connection.lockedError();
    }
    refuseTarget(file, resultText(connection.handle(), rc));
}

// A consistent copy of the live database, written beside the target and renamed over it once
// complete and on disk, so the target never holds a half-written backup.
void backupTo(SqliteConnection& connection, const QString& file) {
    const QString live = liveFile(connection);
    checkTarget(live, file);
    const QString databaseFolder = folderOf(live);
    PartialFile::removeAbandoned({QFileInfo(file).absolutePath(), databaseFolder}, databaseFolder);
    sqlite3* db = connection.handle();
    // What this connection changed and has not committed cannot be in the copy, nor left out.
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE) {
        refuse(u"数据库还在一个没有结束的事务中,无法备份"_s,
               {FailureKind::Busy, u"Cannot perform a backup or restore operation within a transaction."_s});
    }
    PartialFile partial(file, copyMode(live), databaseFolder);
    if (!partial.error().isEmpty()) {
        refuseTarget(file, partial.error());
    }
    QString error;
    {
        const ReadLock lock(db);
        if (lock.result() != SQLITE_OK) {
            refuseLocked(connection, lock.result(), file);
        }
        error = copyLive(live, db, partial.path(), [&connection](qint64 done, qint64 total) {
            connection.reportProgress(done, total);
        });
    }
    if (error.isEmpty()) {
        error = partial.commit();
    }
    if (!error.isEmpty()) {
        refuseTarget(file, error);
    }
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
    // Read as unchangeable: a backup in WAL mode (the copy of such a database) would otherwise get
    // a -wal and a -shm file beside it that a read-only connection cannot remove.
    QString error;
    SqliteHandle backup = open(QFile::decodeName(DatabaseFileCheck::unchangeableUri(file)),
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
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

// The database file itself, under any of its names, is no backup of it: a restore from it would
// wait for the lock it holds itself.
void refuseTheDatabaseItself(const QString& liveFile, const QString& file) {
    if (!liveFile.isEmpty() && BackupDevice::sameFile(liveFile, file)) {
        refuse(u"'%1'就是数据库文件本身,不能用来恢复数据库"_s.arg(file));
    }
}

// Why a backup file failed its check, in the system's words.
[[noreturn]] void refuseChecked(const QString& file, const FailureReason& reason) {
    if (reason.kind() == FailureKind::Damaged) {
        refuse(u"备份文件'%1'已损坏"_s.arg(file), reason);
    }
    refuseSource(file, reason);
}

int reportChecking(void* connection) {
    static_cast<const Connection*>(connection)->reportProgress(0, 0);
    return 0;
}

// SQLite's integrity check without the index-against-table comparison: it reads every page
// and finds a damaged one. Raises with the first problem it reports.
void verifyFrom(const SqliteConnection& connection, const QString& file) {
    refuseTheDatabaseItself(liveFile(connection), file);
    const SqliteHandle backup = openBackupOfThisSystem(connection, file);
    // Read through the page cache, not mapped: a mapping of the whole file would count every page
    // read as resident memory of this program, as much as the file is large.
    sqlite3_progress_handler(
        backup.get(), CheckSteps, &reportChecking,
        const_cast<SqliteConnection*>(&connection)); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    if (const std::optional<FailureReason> failure = DatabaseFileCheck::of(backup.get())) {
        refuseChecked(file, *failure);
    }
}

// Restores in place through SQLite's own locking: the backup's pages are written into the live
// database inside one write transaction of this connection, so another program with the file
// open waits for the lock and then sees the restored data at its next statement, and a restore
// killed midway leaves a journal that rolls the database back when it is next opened. A safety
// copy is taken once that lock is held and before the first page is written: nothing another
// program commits can fall between the copy and the restore. The copy is checked beside the
// restore, which a damaged copy does not stop (a damaged database is what a restore is for): the
// result's SafetyCopyDamage says what the check found, "" when the copy is sound.
Recordset restoreFrom(SqliteConnection& connection, const Statement& statement) {
    const QString& file = statement.file;
    const QString live = liveFile(connection);
    refuseTheDatabaseItself(live, file);
    const SqliteHandle backup = openBackupOfThisSystem(connection, file);
    if (connection.inTransaction()) {
        refuse(u"无法从备份文件'%1'恢复数据库:数据库还在一个没有结束的事务中"_s.arg(file),
               {FailureKind::Busy, u"the database is in use by an open transaction"_s});
    }
    // Reads the file beside the copy and the restore; one that fails stops the restore before it
    // commits.
    std::optional<DatabaseFileCheck> fileCheck;
    if (statement.checkFile) {
        fileCheck.emplace(file);
    }
    const QString databaseFolder = folderOf(live);
    const bool keepsCopy = !statement.safetyCopy.isEmpty();
    if (keepsCopy) {
        checkTarget(live, statement.safetyCopy);
    }
    PartialFile::removeAbandoned({databaseFolder, keepsCopy ? folderOf(statement.safetyCopy) : QString()},
                                 databaseFolder);
    sqlite3* db = connection.handle();
    const bool wal = inWalMode(db);
    const auto refuseCopy = [&](const QString& words) {
        const FailureReason reason = FailureReason::ofWords(words);
        refuse(u"恢复前的安全备份失败,数据库未恢复: '%1': %2"_s.arg(statement.safetyCopy, reason.sentence()),
               reason);
    };
    // The restore's own failure: the file, then why in the system's words.
    const auto refuseFile = [&file](const FailureReason& reason) {
        refuse(u"无法从备份文件'%1'恢复数据库:%2"_s.arg(file, reason.sentence()), reason);
    };
    const auto refuseRestore = [&](const QString& words) { refuseFile(FailureReason::ofWords(words)); };
    std::unique_ptr<PartialFile> safety;
    if (keepsCopy) {
        safety = std::make_unique<PartialFile>(statement.safetyCopy, copyMode(live), databaseFolder);
        if (!safety->error().isEmpty()) {
            refuseCopy(safety->error());
        }
    }
    const auto reportCopy = [&connection](qint64 done, qint64 total) {
        connection.reportProgress(done, total, Connection::ProgressPart::SafetyCopy);
    };
    // Writes the safety copy with copy, which returns the error text or "".
    const auto writeCopy = [&](const std::function<QString()>& copy) {
        if (const QString error = copy(); !error.isEmpty()) {
            refuseCopy(error);
        }
    };
    // A database in memory has no other program to wait for.
    if (keepsCopy && live.isEmpty()) {
        writeCopy([&] { return copyThroughSqlite(db, safety->path(), reportCopy); });
    }
    const CacheSizeScope cache(db, RestoreCacheKiB);
    // The file stays as it is while its pages are written, so the step that commits is known.
    const ReadLock fileUnchanged(backup.get());
    if (fileUnchanged.result() != SQLITE_OK) {
        refuseFile(FailureReason::ofSqlite(fileUnchanged.result(),
                                           resultText(backup.get(), fileUnchanged.result())));
    }
    PageCopy pages(db, backup.get());
    if (const QString failed = pages.startError(); !failed.isEmpty()) {
        refuseRestore(failed);
    }
    if (const int locked = pages.lock(); locked != SQLITE_OK) {
        refuseLocked(connection, locked, file);
    }
    if (keepsCopy && !live.isEmpty()) {
        writeCopy([&] {
            if (!wal) {
                return DatabaseFileCopy::copy(live, safety->path(), reportCopy);
            }
            // The write lock leaves readers be: a connection of its own reads the last commit.
            QString error;
            const SqliteHandle reader = open(live, SQLITE_OPEN_READONLY, error);
            return reader ? copyThroughSqlite(reader.get(), safety->path(), reportCopy) : error;
        });
    }
    std::optional<DatabaseFileCheck> copyCheck;
    if (keepsCopy) {
        copyCheck.emplace(safety->path());
    }
    const auto reportRestore = [&](qint64 done, qint64 total) {
        if (fileCheck && fileCheck->ended()) {
            if (const std::optional<FailureReason>& failure = fileCheck->failure()) {
                refuseFile(*failure);
            }
        }
        connection.reportProgress(done, total);
    };
    // The file passed its check and the safety copy is in place before the restore commits.
    const auto beforeCommit = [&] {
        if (fileCheck) {
            if (const std::optional<FailureReason>& failure = fileCheck->failure()) {
                refuseFile(*failure);
            }
        }
        if (keepsCopy) {
            writeCopy([&] { return safety->commit(); });
        }
    };
    const int restored = pages.run(reportRestore, beforeCommit);
    if (restored != SQLITE_DONE) {
        if (restored == SQLITE_BUSY || restored == SQLITE_LOCKED) {
            throw connection.lockedError();
        }
        refuseRestore(resultText(db, restored));
    }
    if (!copyCheck) {
        return {};
    }
    const std::optional<FailureReason>& damage = copyCheck->failure();
    return {{u"SafetyCopyDamage"_s}, {{damage ? damage->words() : QString()}}};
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
        return restoreFrom(connection, statement);
    case Kind::Verify:
        verifyFrom(connection, statement.file);
        break;
    case Kind::Header:
        return headerOf(connection, statement.file);
    }
    return {};
}

} // namespace qensys::EmbeddedBackup
