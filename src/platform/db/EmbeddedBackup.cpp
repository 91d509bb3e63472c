#include "platform/db/EmbeddedBackup.h"

#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace qensys::EmbeddedBackup {

namespace {

const QString Source = u"EmbeddedBackup"_s;

struct Statement {
    bool restore = false;
    QString file;
};

[[noreturn]] void refuse(const QString& description) {
    throw ComError(ErrorNumber::CommandRefused, description, Source);
}

[[noreturn]] void refuseDevice(const QString& file, const QString& reason) {
    refuse(u"Cannot open backup device '%1'. Operating system error: %2."_s.arg(file, reason));
}

// BACKUP DATABASE [name] TO DISK = N'file' ... and RESTORE DATABASE [name] FROM DISK = N'file' ...
Statement parse(const QString& sql) {
    static const QRegularExpression pattern(
        uR"(^\s*(BACKUP|RESTORE)\s+DATABASE\s+(\[(?:[^\]]|\]\])*\]|[^\s\[]+)\s+(TO|FROM)\s+DISK\s*=\s*N?'((?:[^']|'')*)'(?:\s+WITH\b.*)?\s*;?\s*$)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(sql);
    const bool restore =
        match.hasMatch() && match.captured(1).compare(u"RESTORE"_s, Qt::CaseInsensitive) == 0;
    const bool from = match.hasMatch() && match.captured(3).compare(u"FROM"_s, Qt::CaseInsensitive) == 0;
    if (!match.hasMatch() || restore != from) {
        refuse(u"Incorrect syntax near '%1'."_s.arg(sql.simplified().left(60)));
    }
    // One database per file: the name is not needed to find it.
    return {restore, match.captured(4).replace(u"''"_s, u"'"_s)};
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

// Copies every page of from into to in one step; the error text of the side that failed, or "".
QString copyPages(sqlite3* to, sqlite3* from) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) {
        return QString::fromUtf8(sqlite3_errmsg(to));
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        return QString::fromUtf8(sqlite3_errstr(stepped));
    }
    return finished == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(to));
}

bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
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

// Copies the whole of from into to (both open descriptors at offset 0) in the kernel where it can.
bool copyFile(int from, int to) {
    ssize_t copied = 0;
    while ((copied = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0)) > 0) {
    }
    if (copied == 0) {
        return true;
    }
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return false;
    }
    std::vector<char> buffer(std::size_t{4} << 20);
    ssize_t read = 0;
    while ((read = ::read(from, buffer.data(), buffer.size())) > 0) {
        for (ssize_t written = 0; written < read;) {
            const ssize_t step =
                ::write(to, buffer.data() + written, static_cast<std::size_t>(read - written));
            if (step < 0) {
                return false;
            }
            written += step;
        }
    }
    return read == 0;
}

// Writes a consistent copy of the live database into the open file at to. With a rollback
// journal the database file itself is consistent while a read transaction is held, so it is
// copied as it is; otherwise (a WAL database, or pending writes of this connection) SQLite's
// online backup copies it page by page.
QString copyDatabase(sqlite3* live, const QString& to) {
    const QString livePath = QString::fromUtf8(sqlite3_db_filename(live, "main"));
    if (!livePath.isEmpty() && sqlite3_txn_state(live, "main") != SQLITE_TXN_WRITE &&
        pragmaText(live, "PRAGMA journal_mode").compare(u"wal"_s, Qt::CaseInsensitive) != 0) {
        const ReadLock lock(live);
        const int source = ::open(QFile::encodeName(livePath).constData(), O_RDONLY | O_CLOEXEC);
        const int target = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        const bool copied = lock.locked() && source >= 0 && target >= 0 && copyFile(source, target);
        const QString failure = copied ? QString() : QString::fromLocal8Bit(std::strerror(errno));
        for (const int fd : {source, target}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        if (lock.locked()) {
            return copied ? QString() : failure;
        }
    }
    QString error;
    SqliteHandle copy = open(to, SQLITE_OPEN_READWRITE, error);
    if (!copy) {
        return error;
    }
    // The copy is made durable in one fsync afterwards; its own journal would only double the writes.
    sqlite3_exec(copy.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return copyPages(copy.get(), live);
}

// Mode of a new file, as the process would create it.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A consistent copy of the live database, written beside the target and renamed over it once
// complete and on disk, so the target never holds a half-written backup.
void backupTo(SqliteConnection& connection, const QString& file) {
    const QFileInfo target(file);
    if (file.isEmpty() || !target.absoluteDir().exists()) {
        refuseDevice(file, u"the folder does not exist"_s);
    }
    if (target.isDir()) {
        refuseDevice(file, u"it is a folder"_s);
    }
    // Renaming a copy over the live file would leave this connection writing to a deleted file.
    if (target.exists() &&
        target.canonicalFilePath() == QFileInfo(connection.filePath()).canonicalFilePath()) {
        refuseDevice(file, u"it is the database file itself"_s);
    }
    QTemporaryFile temporary(target.absoluteFilePath() + u".XXXXXX"_s);
    if (!temporary.open()) {
        refuseDevice(file, temporary.errorString());
    }
    ::fchmod(static_cast<int>(temporary.handle()), newFileMode());
    temporary.close();
    const QString error = copyDatabase(connection.handle(), temporary.fileName());
    if (!error.isEmpty()) {
        refuseDevice(file, error);
    }
    if (!syncPath(temporary.fileName(), O_RDWR)) {
        refuseDevice(file, u"the copy could not be flushed to disk"_s);
    }
    std::error_code renamed;
    std::filesystem::rename(QFile::encodeName(temporary.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), renamed);
    if (renamed) {
        refuseDevice(file, QString::fromStdString(renamed.message()));
    }
    temporary.setAutoRemove(false);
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

// Replaces the live database file with a copy of the backup in one step, after checking that
// the file is a backup of this system's database: a database holding every table the live one has.
void restoreFrom(SqliteConnection& connection, const QString& file) {
    if (!QFileInfo(file).isFile()) {
        refuseDevice(file, u"the file does not exist"_s);
    }
    QString error;
    SqliteHandle backup = open(file, SQLITE_OPEN_READONLY, error);
    if (!backup) {
        refuseDevice(file, error);
    }
    const QSet<QString> backupTables = tablesOf(backup.get(), error);
    if (!error.isEmpty() || backupTables.isEmpty()) {
        refuse(u"'%1' 不是数据库备份文件%2，数据库未作任何改变。"_s.arg(
            file, error.isEmpty() ? QString() : u" (%1)"_s.arg(error)));
    }
    const QSet<QString> liveTables = tablesOf(connection.handle(), error);
    if (!error.isEmpty()) {
        refuse(error);
    }
    QStringList missing = (liveTables - backupTables).values();
    if (!missing.isEmpty()) {
        missing.sort();
        refuse(u"'%1' 不是本系统数据库的备份文件(缺少数据表 %2)，数据库未作任何改变。"_s.arg(
            file, missing.join(u", "_s)));
    }
    if (connection.inTransaction()) {
        refuse(
            u"RESTORE DATABASE from '%1' failed: the database is in use by an open transaction"_s.arg(file));
    }
    // The copy is made beside the live file and put in its place in one rename: a failure or a
    // kill before the rename leaves the old database, after it the new one.
    const QFileInfo live(QFileInfo(connection.filePath()).canonicalFilePath());
    QTemporaryFile temporary(live.absoluteFilePath() + u".XXXXXX"_s);
    if (!temporary.open()) {
        refuse(u"RESTORE DATABASE from '%1' failed: %2"_s.arg(file, temporary.errorString()));
    }
    struct stat liveStat {};
    if (::stat(QFile::encodeName(live.absoluteFilePath()).constData(), &liveStat) == 0) {
        ::fchmod(static_cast<int>(temporary.handle()), liveStat.st_mode & 07777);
    }
    temporary.close();
    error = copyDatabase(backup.get(), temporary.fileName());
    if (error.isEmpty() && !syncPath(temporary.fileName(), O_RDWR)) {
        error = u"the copy could not be flushed to disk"_s;
    }
    if (!error.isEmpty()) {
        refuse(u"RESTORE DATABASE from '%1' failed: %2"_s.arg(file, error));
    }
    backup.reset();
    connection.replaceFileWith(temporary.fileName());
    temporary.setAutoRemove(false);
    syncPath(live.absolutePath(), O_RDONLY | O_DIRECTORY);
}

} // namespace

bool handles(const QString& sql) {
    static const QRegularExpression pattern(uR"(^\s*(BACKUP|RESTORE)\s+DATABASE\b)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(sql).hasMatch();
}

void run(SqliteConnection& connection, const QString& sql) {
    const Statement statement = parse(sql);
    if (statement.restore) {
        restoreFrom(connection, statement.file);
    } else {
        backupTo(connection, statement.file);
    }
}

} // namespace qensys::EmbeddedBackup
