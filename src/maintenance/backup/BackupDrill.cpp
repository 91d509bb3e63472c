/*
 * Tests that a backup file can really be restored without touching the live database. On the
 * embedded backend the file is copied to a scratch file beside it. That copy is opened read-only,
 * checked with SQLite's integrity and foreign-key checks, and its rows are counted per table,
 * while the file's SHA-256 is computed in parallel. On SQL Server the backup is restored under a
 * scratch database name with its files moved, checked, counted over a peer connection and dropped.
 * run compares the checksum and row counts with the BackupRecord kept beside the backed-up file,
 * and returns every failure as the Outcome's reason instead of throwing.
 */
#include "maintenance/backup/BackupDrill.h"

#include "maintenance/backup/BackupRecord.h"
#include "maintenance/backup/DrillStatement.h"
#include "maintenance/backup/TableRowCounts.h"
#include "platform/db/BackupDevice.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseFileCopy.h"
#include "platform/error/ComError.h"
#include "platform/error/FailureReason.h"
#include "platform/os/Sha256.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <memory>
#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

// Marks the errors raised by fail, so drillEmbedded can tell its own check failures apart from
// errors of the database.
const QString Source = u"BackupDrill"_s;
const QString ScratchPrefix = u".qensys-drill-"_s;
// SQLite may keep a journal, a WAL and a shared-memory file beside a database, so removeScratch
// deletes the scratch name with each of these suffixes.
const std::array<QString, 4> ScratchSuffixes{QString(), u"-journal"_s, u"-wal"_s, u"-shm"_s};

[[noreturn]] void fail(const QString& reason) {
    throw ComError(ErrorNumber::Application, reason, Source);
}

void removeScratch(const QString& scratch) {
    for (const QString& suffix : ScratchSuffixes) {
        QFile::remove(scratch + suffix);
    }
}

// Scratch files in folder of drills whose process has gone (killed midway).
void removeLeftovers(const QString& folder) {
    // Only names of the drill's own pattern count: the prefix, a process id and ".db". Signal 0
    // only tests whether the process exists. ESRCH means it does not, while any other error, such
    // as no permission, keeps the file.
    static const QRegularExpression scratch(u"^\\.qensys-drill-(\\d+)\\.db$"_s);
    for (const QString& name : QDir(folder).entryList({ScratchPrefix + u"*"_s}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = scratch.match(name);
        if (!match.hasMatch()) {
            continue;
        }
        const pid_t pid = match.captured(1).toInt();
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) {
            removeScratch(QDir(folder).filePath(name));
        }
    }
}

// Copies source into the new file target, reporting the bytes copied.
void copyFile(const QString& source, const QString& target, const DatabaseFileCopy::Progress& progress) {
    // O_EXCL makes creation fail when the name already exists, so the copy never writes into a
    // file it did not create. Mode 0600 leaves it to the owner only.
    const int out =
        ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0 || ::close(out) != 0) {
        fail(u"无法写入演练用的临时数据库'%1'"_s.arg(target));
    }
    if (const QString failed = DatabaseFileCopy::copy(source, target, progress); !failed.isEmpty()) {
        fail(u"无法复制备份文件'%1'到演练用的临时数据库:%2"_s.arg(source,
                                                                  FailureReason::ofWords(failed).sentence()));
    }
}

// Joins each row's fields with spaces and the rows with "; ", stopping after count rows. Rows (1,
// a) and (2, b) give "1 a; 2 b".
QString firstLines(Recordset& rows, int count) {
    QStringList lines;
    for (; !rows.eof() && lines.size() < count; rows.moveNext()) {
        QStringList fields;
        for (const QString& column : rows.columns()) {
            fields.append(rows.text(column));
        }
        lines.append(fields.join(u' '));
    }
    return lines.join(u"; "_s);
}

// The tables whose rows differ from those recorded, one phrase each.
QStringList differences(const QMap<QString, qint64>& recorded, const QMap<QString, qint64>& restored) {
    // Example: recorded {A: 10, B: 5} and restored {A: 10, B: 4, C: 1} give the B phrase with 4
    // and 5, then the extra table C. A matches and adds nothing.
    QStringList found;
    for (auto table = recorded.cbegin(); table != recorded.cend(); ++table) {
        if (!restored.contains(table.key())) {
            found.append(u"缺少数据表 %1"_s.arg(table.key()));
        } else if (restored.value(table.key()) != table.value()) {
            found.append(u"%1 有 %2 行,备份时 %3 行"_s.arg(table.key())
                             .arg(restored.value(table.key()))
                             .arg(table.value()));
        }
    }
    // This second pass finds only tables the record lacks; tables present in both were compared
    // above.
    for (auto table = restored.cbegin(); table != restored.cend(); ++table) {
        if (!recorded.contains(table.key())) {
            found.append(u"多出数据表 %1"_s.arg(table.key()));
        }
    }
    return found;
}

} // namespace

QString BackupDrill::stepCaption(Step step) {
    switch (step) {
    case Step::Restore:
        return u"恢复到临时数据库"_s;
    case Step::Check:
        return u"完整检查"_s;
    case Step::Count:
        return u"核对行数"_s;
    }
    // Reached only for a value outside the three cases.
    return {};
}

BackupDrill::BackupDrill(Connection& connection, QString database)
    : m_connection(connection), m_database(std::move(database)) {}

void BackupDrill::report(Step step, qint64 done, qint64 total) const {
    // Without a progress callback the drill runs silently.
    if (m_progress) {
        m_progress(step, done, total);
    }
}

QString BackupDrill::scratchFileFor(const QString& file) {
    // The process id in the name lets drills of several processes share a folder, and lets
    // removeLeftovers find scratch files whose process has ended.
    return QFileInfo(file).absoluteDir().filePath(ScratchPrefix + QString::number(::getpid()) + u".db"_s);
}

BackupDrill::Outcome BackupDrill::run(const QString& file, const QString& original) {
    Outcome outcome{QDateTime::currentDateTime(), false, file.trimmed(), {}};
    try {
        // When original is given, the record is looked up beside that path, while the drill itself
        // reads file.
        const QString recorded = original.isEmpty() ? outcome.file : original;
        const std::optional<BackupRecord> record = BackupRecord::readBeside(recorded);
        // A record that does not describe that path is ignored for both comparisons below.
        const bool described = record && record->describes(QFileInfo(recorded));
        const bool server = m_connection.backend() == Connection::Backend::SqlServer;
        QString checksum;
        const QMap<QString, qint64> rows =
            server ? drillServer(outcome.file) : drillEmbedded(outcome.file, checksum);
        // Only the embedded drill fills checksum, and the comparison needs a checksum in the
        // record.
        if (described && !server && !record->sha256.isEmpty() && checksum != record->sha256) {
            fail(u"备份文件的校验和与备份时记录的不同,文件已被改动"_s);
        }
        // A record without row counts skips the comparison.
        if (described && !record->rows.isEmpty()) {
            if (const QStringList differ = differences(record->rows, rows); !differ.isEmpty()) {
                fail(u"行数与备份时记录的不同: "_s + differ.join(u", "_s));
            }
        }
        // Set only when every step above returned without raising.
        outcome.ok = true;
    } catch (const ComError& error) {
        outcome.reason = error.description();
    } catch (const std::exception& error) {
        // The library's words (std::bad_alloc) are no reason for the user.
        const FailureReason reason = FailureReason::ofException(error);
        // Exceptions with no known wording get a generic sentence.
        outcome.reason = reason.known() ? reason.sentence() : u"程序内部错误"_s;
    }
    return outcome;
}

void BackupDrill::checkEmbedded(Connection& scratch) {
    Recordset integrity = scratch.execute(u"PRAGMA integrity_check"_s);
    // A healthy file gives a single row reading "ok"; otherwise its rows name the problems, of
    // which at most five are shown.
    if (integrity.eof() || integrity.text(integrity.columns().first()) != u"ok"_s) {
        fail(u"完整检查未通过: "_s + firstLines(integrity, 5));
    }
    Recordset keys = scratch.execute(u"PRAGMA foreign_key_check"_s);
    // foreign_key_check returns one row per violating row and none when all keys hold.
    if (!keys.eof()) {
        fail(u"外键检查未通过(foreign_key_check): "_s + firstLines(keys, 5));
    }
}

QMap<QString, qint64> BackupDrill::drillEmbedded(const QString& file, QString& checksum) {
    // These checks run before anything is copied or removed.
    if (!QFileInfo(file).isFile()) {
        fail(u"找不到备份文件'%1'"_s.arg(file));
    }
    // Never opened here: closing a descriptor of the live file would drop this process's locks on it.
    if (const QString live = m_connection.databaseFile();
        !live.isEmpty() && BackupDevice::sameFile(live, file)) {
        fail(u"'%1'就是数据库文件本身,不是备份"_s.arg(file));
    }
    // Leftovers are cleared in the backup file's folder, which is where this drill's scratch file
    // goes.
    removeLeftovers(QFileInfo(file).absolutePath());
    const QString scratch = scratchFileFor(file);
    // The deleter removes the scratch file and its side files on every exit, thrown or not.
    const std::unique_ptr<QString, void (*)(QString*)> removal(new QString(scratch), [](QString* path) {
        removeScratch(*path);
        delete path;
    });
    // Zero totals mean no size is known yet.
    report(Step::Restore, 0, 0);
    copyFile(file, scratch, [this](qint64 done, qint64 total) { report(Step::Restore, done, total); });
    // The checksum is read from the page cache on the other core while SQLite checks the copy.
    std::future<QString> hashed = std::async(std::launch::async, [file] { return Sha256::ofFile(file); });
    QMap<QString, qint64> rows;
    {
        // This scope closes the scratch connection before the hash is collected and before the
        // scratch files are removed.
        const std::unique_ptr<Connection> restored =
            m_connection.openPeer(scratch, Connection::Access::ReadOnly);
        if (!restored) {
            fail(u"无法打开演练用的临时数据库'%1'"_s.arg(scratch));
        }
        // Every progress call of the connection during the checks reports the Check step without
        // totals.
        restored->setProgress(
            [this](Connection::ProgressPart, qint64, qint64) { report(Step::Check, 0, 0); });
        report(Step::Check, 0, 0);
        try {
            checkEmbedded(*restored);
            report(Step::Count, 0, 0);
            rows = TableRowCounts::of(*restored);
        } catch (const ComError& error) {
            // Failures raised by fail in checkEmbedded keep their own words; any other ComError
            // from the scratch copy is reported as a failed integrity check.
            if (error.source() == Source) {
                throw;
            }
            fail(u"完整检查未通过: "_s + error.description()); // a page SQLite cannot read
        }
    }
    // get waits for the hashing thread. If an exception leaves earlier, the future's destructor
    // still waits for it, as futures from std::async do.
    checksum = hashed.get();
    return rows;
}

QMap<QString, qint64> BackupDrill::drillServer(const QString& file) {
    // The scratch database's name is derived from the live database's name.
    const QString scratch = DrillStatement::scratchName(m_database);
    // Drops any scratch database of that name left by an earlier drill before restoring under it.
    m_connection.execute(DrillStatement::dropLeftover(scratch));
    report(Step::Restore, 0, 0);
    Recordset files = m_connection.execute(DrillStatement::fileList(file));
    const Recordset folders = m_connection.execute(DrillStatement::defaultFolders());
    QList<DrillStatement::MovedFile> moves;
    int data = 0;
    // Each file gets a path in the server's default data or log folder, named after the scratch
    // database and its position in the list. Files data, log, data give _0.mdf, _1.ldf and _2.ndf.
    for (int n = 0; !files.eof(); files.moveNext(), ++n) {
        const bool log = files.text(u"Type"_s) == u"L"_s;
        const QString extension = log ? u".ldf"_s : (data++ == 0 ? u".mdf"_s : u".ndf"_s);
        moves.append({files.text(u"LogicalName"_s), folders.text(log ? u"LogPath"_s : u"DataPath"_s) +
                                                        scratch + u'_' + QString::number(n) + extension});
    }
    // The restore runs outside the try below, so a failed restore is not dropped here; the next
    // drill's dropLeftover clears that name.
    m_connection.execute(DrillStatement::restoreAs(scratch, file, moves));
    QMap<QString, qint64> rows;
    try {
        report(Step::Check, 0, 0);
        m_connection.execute(DrillStatement::checkDatabase(scratch));
        report(Step::Count, 0, 0);
        const std::unique_ptr<Connection> restored =
            m_connection.openPeer(scratch, Connection::Access::ReadWrite);
        if (!restored) {
            fail(u"无法连接演练用的临时数据库 [%1]"_s.arg(scratch));
        }
        rows = TableRowCounts::of(*restored);
    } catch (...) {
        try {
            m_connection.execute(DrillStatement::drop(scratch));
        } catch (const ComError&) {
            // the drill's own failure is the one to report; the next drill drops it
        }
        throw;
    }
    // On success the scratch database is dropped after its rows were counted.
    m_connection.execute(DrillStatement::drop(scratch));
    return rows;
}

} // namespace qensys
