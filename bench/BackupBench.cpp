// Backup and restore timed as a user starts them: whole runs of the command line, each beside
// the sqlite3 shell doing the same into the same place, round by round.
//   backup:  `qensys backup --to NEW` (the copy, its verification, the record) beside
//            `sqlite3 LIVE ".backup NEW"`, both into a file that does not exist yet;
//   restore: `qensys restore FILE --yes` (the check of FILE, the safety copy, the restore) beside
//            `sqlite3 LIVE ".restore FILE"`, both into the same live database;
//   sample:  `qensys backup --to NEW` of the demo host's sample database beside `.backup`;
//   drill:   `qensys drill FILE` (the scratch copy, its full check, the rows and the checksum
//            compared with the record) beside cp of FILE, the same two checks in the sqlite3
//            shell on the copy, and its removal.
// Also shown: cp + sync of the live file (what any copy made durable costs) beside the whole
// backup and beside the copy alone (the BACKUP DATABASE statement on an open connection, which
// copies in a child process, flushes and renames), and the peak resident memory of each qensys run.
// Opt-in: configure with `cmake --preset bench`, build, run `build-bench/bench/BackupBench`.
// Environment: QENSYS_BENCH_DIR (default /tmp/qensys-bench) for the data, QENSYS_BENCH_MB
// (default 500) for the size of the live database, made once and kept; QENSYS_BENCH_ROUNDS
// (default 5) rounds of the large comparisons, at least 21 of the sample's.
#include "SideBySide.h"
#include "maintenance/backup/BackupRecord.h"
#include "maintenance/backup/BackupStatement.h"
#include "platform/db/SqliteConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ; // NOLINT(readability-redundant-declaration): posix_spawn's environment

using namespace Qt::StringLiterals;

namespace {

constexpr int RowBytes = 16 * 1024;
// Small rows that, with their index, fill about half of 500 MB.
constexpr int TicketRowsPer500MB = 2000000;
constexpr int SampleRounds = 21;

int environmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

QString benchDir() {
    QString dir = qEnvironmentVariable("QENSYS_BENCH_DIR", u"/tmp/qensys-bench"_s);
    QDir().mkpath(dir);
    return dir;
}

qint64 targetBytes() {
    return qint64{environmentNumber("QENSYS_BENCH_MB", 500)} * 1024 * 1024;
}

int rounds() {
    return environmentNumber("QENSYS_BENCH_ROUNDS", 5);
}

QString in(const QString& name) {
    return benchDir() + u'/' + name;
}

QString livePath() {
    return in(u"live-%1MB.db"_s.arg(targetBytes() >> 20));
}

QString qensysProgram() {
    return qEnvironmentVariable("QENSYS_BENCH_CLI",
                                QCoreApplication::applicationDirPath() + u"/../bin/qensys"_s);
}

struct Run {
    double seconds = 0;
    long peakKiB = 0; // the program's peak resident memory
};

// Runs a program to its end, its output discarded; its wall time and peak resident memory.
Run run(const QStringList& arguments) {
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments) {
        bytes.push_back(QFile::encodeName(argument));
    }
    std::vector<char*> argv;
    for (QByteArray& argument : bytes) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv.front(), &actions, nullptr, argv.data(), environ) != 0) {
        qFatal("cannot start %s", argv.front());
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        qFatal("%s failed", qPrintable(arguments.join(u' ')));
    }
    return {took.count(), usage.ru_maxrss};
}

QStringList qensys(const QString& database, const QStringList& command) {
    return QStringList{qensysProgram(), u"--db"_s, database, u"--app-dir"_s, benchDir()} + command;
}

// The database under test, filled once: half of it large rows of incompressible data, half
// small business rows with an index (the pages a check works hardest on), and a deletion plan
// that names the tickets as business data.
void makeLive() {
    if (QFileInfo(livePath()).size() >= targetBytes()) {
        return;
    }
    QFile::remove(livePath());
    qensys::SqliteConnection db(livePath(), true);
    const QString numbers = u"(WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                            u"SELECT x FROM n)"_s;
    const qint64 tickets = TicketRowsPer500MB * (targetBytes() >> 20) / 500;
    const QString script =
        u"CREATE TABLE Options (Name TEXT PRIMARY KEY, Data TEXT);"
        u"INSERT INTO Options VALUES ('CompanyName', 'Bench');"
        u"CREATE TABLE TrelTableAdd (Module_ID TEXT, TableName TEXT, MainTable TEXT, KeyColumn TEXT, "
        u"SqlWhere TEXT, DisplayIndex INTEGER);"
        u"INSERT INTO TrelTableAdd VALUES ('PROD', 'WorkTicket', NULL, '', '', 1);"
        u"CREATE TABLE Payload (Id INTEGER PRIMARY KEY, Data BLOB);"
        u"CREATE TABLE WorkTicket (Ticket_No TEXT PRIMARY KEY, EmployeeNo TEXT, Qty INT, RegDate TEXT, "
        u"Note TEXT);"
        u"CREATE INDEX WorkTicketByEmployee ON WorkTicket (EmployeeNo, RegDate);"
        u"INSERT INTO Payload (Data) SELECT randomblob(%1) FROM %2;"
        u"INSERT INTO WorkTicket SELECT printf('T%08d', x), printf('E%04d', x % 5000), x % 100, "
        u"date('2024-01-01', '+' || (x % 700) || ' days'), hex(randomblob(24)) FROM %3;"_s.arg(
            QString::number(RowBytes), numbers.arg(targetBytes() / 2 / RowBytes), numbers.arg(tickets));
    if (sqlite3_exec(db.handle(), script.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        qFatal("cannot fill %s: %s", qPrintable(livePath()), sqlite3_errmsg(db.handle()));
    }
}

void removeSafetyCopies() {
    const QFileInfo live(livePath());
    QDir folder = live.absoluteDir();
    for (const QString& name : folder.entryList({live.completeBaseName() + u"-before-restore-*"_s})) {
        folder.remove(name);
    }
}

void removeBackup(const QString& file) {
    QFile::remove(file);
    QFile::remove(file + u".qensys.json"_s);
}

// Every round runs the reference, then the subject (the other way round every second round);
// each run is prepared by its own untimed step.
template <typename Prepare>
void sideBySide(benchmark::State& state, bench::SideBySide& figures, const QStringList& subject,
                const QStringList& reference, Prepare prepare) {
    long peakKiB = 0;
    int round = 0;
    for (auto _ : state) {
        Run subjectRun;
        Run referenceRun;
        for (const bool subjectFirst : {round % 2 == 1, round % 2 == 0}) {
            prepare();
            if (subjectFirst) {
                subjectRun = run(subject);
                peakKiB = std::max(peakKiB, subjectRun.peakKiB);
            } else {
                referenceRun = run(reference);
            }
        }
        ++round;
        figures.add(subjectRun.seconds, referenceRun.seconds);
        state.SetIterationTime(subjectRun.seconds);
    }
    prepare();
    state.counters["ratio"] = figures.ratio();
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
    std::printf("peak resident memory of %s: %.1f MiB (database %.0f MiB)\n",
                qPrintable(subject.value(5) + u' ' + subject.value(6)), static_cast<double>(peakKiB) / 1024,
                static_cast<double>(QFileInfo(subject.value(2)).size()) / (1 << 20));
}

bench::SideBySide backupFigures("qensys backup --to NEW", "sqlite3 .backup NEW");
bench::SideBySide floorFigures("qensys backup --to NEW", "cp + sync");
bench::SideBySide copyFigures("BACKUP DATABASE TO NEW (the copy)", "cp + sync");
bench::SideBySide restoreFigures("qensys restore FILE --yes", "sqlite3 .restore FILE");
bench::SideBySide drillFigures("qensys drill FILE", "cp + sqlite3 integrity_check, foreign_key_check");
bench::SideBySide sampleFigures("qensys backup --to NEW (sample database)", "sqlite3 .backup NEW");

void Backup(benchmark::State& state) {
    makeLive();
    const QString backup = in(u"qensys.bak"_s);
    const QString shell = in(u"shell.bak"_s);
    sideBySide(state, backupFigures, qensys(livePath(), {u"backup"_s, u"--to"_s, backup}),
               {u"sqlite3"_s, livePath(), u".backup '%1'"_s.arg(shell)}, [&] {
                   removeBackup(backup);
                   QFile::remove(shell);
               });
}

// The floor of any copy that must be on disk when it is reported done.
void BackupBesideCopy(benchmark::State& state) {
    makeLive();
    const QString backup = in(u"qensys.bak"_s);
    const QString copy = in(u"copy.db"_s);
    sideBySide(state, floorFigures, qensys(livePath(), {u"backup"_s, u"--to"_s, backup}),
               {u"sh"_s, u"-c"_s, u"cp \"$0\" \"$1\" && sync \"$1\""_s, livePath(), copy}, [&] {
                   removeBackup(backup);
                   QFile::remove(copy);
               });
}

// The copy itself beside the same floor: the statement on a connection that stays open, as the
// dialog runs it, in the same alternating rounds.
void CopyBesideCopy(benchmark::State& state) {
    makeLive();
    qensys::SqliteConnection live(livePath());
    const QString backup = in(u"statement.bak"_s);
    const QString copy = in(u"copy.db"_s);
    const QString statement = qensys::BackupStatement::build(u"live"_s, backup, true);
    const QStringList reference{u"sh"_s, u"-c"_s, u"cp \"$0\" \"$1\" && sync \"$1\""_s, livePath(), copy};
    int round = 0;
    for (auto _ : state) {
        double subject = 0;
        double floor = 0;
        for (const bool subjectFirst : {round % 2 == 1, round % 2 == 0}) {
            QFile::remove(backup);
            QFile::remove(copy);
            if (subjectFirst) {
                const auto start = std::chrono::steady_clock::now();
                live.execute(statement);
                subject = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            } else {
                floor = run(reference).seconds;
            }
        }
        ++round;
        copyFigures.add(subject, floor);
        state.SetIterationTime(subject);
    }
    QFile::remove(backup);
    QFile::remove(copy);
    state.counters["ratio"] = copyFigures.ratio();
}

void Restore(benchmark::State& state) {
    makeLive();
    // Named by size: a backup of another size would restore another database.
    const QString backup = in(u"restore-from-%1MB.bak"_s.arg(targetBytes() >> 20));
    if (!QFileInfo::exists(backup)) {
        run({u"sqlite3"_s, livePath(), u".backup '%1'"_s.arg(backup)});
    }
    sideBySide(state, restoreFigures, qensys(livePath(), {u"restore"_s, backup, u"--yes"_s}),
               {u"sqlite3"_s, livePath(), u".restore '%1'"_s.arg(backup)}, removeSafetyCopies);
}

void Drill(benchmark::State& state) {
    makeLive();
    const QString backup = in(u"drill-from-%1MB.bak"_s.arg(targetBytes() >> 20));
    if (!QFileInfo::exists(qensys::BackupRecord::besideFile(backup))) {
        run(qensys(livePath(), {u"backup"_s, u"--to"_s, backup}));
    }
    const QString copy = in(u"drill-copy.db"_s);
    sideBySide(state, drillFigures, qensys(livePath(), {u"drill"_s, backup}),
               {u"sh"_s, u"-c"_s,
                u"cp \"$0\" \"$1\" && sqlite3 \"$1\" 'PRAGMA integrity_check;' 'PRAGMA foreign_key_check;' "
                u"&& rm -f \"$1\""_s,
                backup, copy},
               [&] { QFile::remove(copy); });
}

void SampleBackup(benchmark::State& state) {
    const QString sample = in(u"sample.db"_s);
    if (!QFileInfo::exists(sample)) {
        run(QStringList{qensysProgram(), u"--db"_s, sample, u"--create-sample"_s, u"--app-dir"_s, benchDir(),
                        u"options"_s, u"get"_s, u"CompanyName"_s});
    }
    const QString backup = in(u"sample-qensys.bak"_s);
    const QString shell = in(u"sample-shell.bak"_s);
    sideBySide(state, sampleFigures, qensys(sample, {u"backup"_s, u"--to"_s, backup}),
               {u"sqlite3"_s, sample, u".backup '%1'"_s.arg(shell)}, [&] {
                   removeBackup(backup);
                   QFile::remove(shell);
               });
}

void large(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds());
}

} // namespace

BENCHMARK(Backup)->Apply(large);
BENCHMARK(BackupBesideCopy)->Apply(large);
BENCHMARK(CopyBesideCopy)->Apply(large);
BENCHMARK(Restore)->Apply(large);
BENCHMARK(Drill)->Apply(large);
BENCHMARK(SampleBackup)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(std::max(SampleRounds, rounds()));

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const QString size = u"%1 MB"_s.arg(targetBytes() >> 20);
    std::printf("live database %s\n", qPrintable(size));
    backupFigures.print("");
    floorFigures.print("");
    copyFigures.print("<= 1.30");
    restoreFigures.print("<= 1.30");
    drillFigures.print("<= 1.30");
    sampleFigures.print("<= 2.00");
    return 0;
}
