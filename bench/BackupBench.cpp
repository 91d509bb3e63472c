// Embedded backup, its verification and restore of a database of about 500 MB, beside a plain
// copy of the same file (the physical limit), the same copy flushed to disk (what replacing the
// file by a renamed copy costs), and the sqlite3 shell's .backup and .restore. Every figure is the
// median of 5 runs; the verification is compared with the backup it follows, the backup with the
// flushed copy also round by round, the restore that keeps a safety copy with the restore alone.
// Opt-in: configure with `cmake --preset bench`, build `BackupBench`, run it. Data goes under
// /tmp/qensys-bench (QENSYS_BENCH_DIR overrides); the database is made once and kept for later runs.
#include "maintenance/backup/BackupService.h"
#include "maintenance/backup/BackupStatement.h"
#include "platform/db/SqliteConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 TargetBytes = 500LL * 1024 * 1024;
constexpr int RowBytes = 16 * 1024;
// Small rows that, with their index, fill the other half of the target.
constexpr int TicketRows = 2000000;

QString benchDir() {
    QString dir = qEnvironmentVariable("QENSYS_BENCH_DIR", u"/tmp/qensys-bench"_s);
    QDir().mkpath(dir);
    return dir;
}

QString livePath() {
    return benchDir() + u"/live.db"_s;
}
QString backupPath() {
    return benchDir() + u"/embedded.bak"_s;
}

// The database under test, filled once: half of it large rows of incompressible data, half
// small business rows with an index (the pages an integrity check works hardest on).
qensys::SqliteConnection& live() {
    static std::unique_ptr<qensys::SqliteConnection> connection = [] {
        const bool fresh = QFileInfo(livePath()).size() < TargetBytes;
        if (fresh) {
            QFile::remove(livePath());
        }
        auto opened = std::make_unique<qensys::SqliteConnection>(livePath(), true);
        if (fresh) {
            const QString numbers =
                u"(WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                u"SELECT x FROM n)"_s;
            const QString payload =
                u"INSERT INTO Payload (Data) SELECT randomblob(%1) FROM "_s.arg(RowBytes) +
                numbers.arg(TargetBytes / 2 / RowBytes);
            const QString tickets =
                u"INSERT INTO WorkTicket SELECT printf('T%08d', x), printf('E%04d', x % 5000), x % 100, "
                u"date('2024-01-01', '+' || (x % 700) || ' days'), hex(randomblob(24)) FROM "_s +
                numbers.arg(TicketRows);
            sqlite3_exec(opened->handle(),
                         "CREATE TABLE Options (Name TEXT PRIMARY KEY, Data TEXT);"
                         "INSERT INTO Options VALUES ('CompanyName', 'Bench');"
                         "CREATE TABLE Payload (Id INTEGER PRIMARY KEY, Data BLOB);"
                         "CREATE TABLE WorkTicket (Ticket_No TEXT PRIMARY KEY, EmployeeNo TEXT, Qty INT, "
                         "RegDate TEXT, Note TEXT);"
                         "CREATE INDEX WorkTicketByEmployee ON WorkTicket (EmployeeNo, RegDate);",
                         nullptr, nullptr, nullptr);
            for (const QString& fill : {payload, tickets}) {
                sqlite3_exec(opened->handle(), fill.toUtf8().constData(), nullptr, nullptr, nullptr);
            }
        }
        return opened;
    }();
    return *connection;
}

// The system's load average over the last minute, as /proc/loadavg gives it.
double loadAverage() {
    QFile file(u"/proc/loadavg"_s);
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : -1;
}

// Median seconds per run of each benchmark, by name; the first one run (the plain copy) is the
// reference of the x_cp column.
std::map<std::string, double>& medians() {
    static std::map<std::string, double> byName;
    return byName;
}
double plainCopySeconds = 0;

template <typename Run> void timed(benchmark::State& state, const std::string& name, Run run) {
    live();
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        runs.push_back(took.count());
    }
    std::sort(runs.begin(), runs.end());
    const double median = runs.at(runs.size() / 2);
    medians()[name] = median;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * QFileInfo(livePath()).size());
    if (plainCopySeconds == 0) {
        plainCopySeconds = median;
    }
    state.counters["median_s"] = median;
    state.counters["x_cp"] = median / plainCopySeconds;
}

void runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    }
}

void PlainCopy(benchmark::State& state) {
    timed(state, "PlainCopy", [] { runProgram(u"cp"_s, {livePath(), benchDir() + u"/copy.db"_s}); });
}

// The same copy made durable, as the embedded backup makes its copy.
void PlainCopyThenSync(benchmark::State& state) {
    timed(state, "PlainCopyThenSync", [] {
        runProgram(u"cp"_s, {livePath(), benchDir() + u"/copy.db"_s});
        runProgram(u"sync"_s, {benchDir() + u"/copy.db"_s});
    });
}

void Sqlite3ShellBackup(benchmark::State& state) {
    timed(state, "Sqlite3ShellBackup", [] {
        runProgram(u"sqlite3"_s, {livePath(), u".backup '%1/shell.bak'"_s.arg(benchDir())});
    });
}

// What a user would otherwise run to restore: the shell's .restore into a copy of the database.
void Sqlite3ShellRestore(benchmark::State& state) {
    timed(state, "Sqlite3ShellRestore", [] {
        runProgram(u"sqlite3"_s, {benchDir() + u"/copy.db"_s, u".restore '%1'"_s.arg(backupPath())});
    });
}

void EmbeddedBackup(benchmark::State& state) {
    timed(state, "EmbeddedBackup",
          [] { live().execute(qensys::BackupStatement::build(u"live"_s, backupPath(), true)); });
}

// The embedded backup and cp + sync of the same file, one after the other in each round, so that
// both meet the same load: the ratio of each round, its median and range, and the load average.
void BackupAgainstCopyThenSync(benchmark::State& state) {
    live();
    std::vector<double> ratios;
    std::vector<double> loads;
    const auto seconds = [](const auto& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        const double copy = seconds([] {
            runProgram(u"cp"_s, {livePath(), benchDir() + u"/copy.db"_s});
            runProgram(u"sync"_s, {benchDir() + u"/copy.db"_s});
        });
        const double backup =
            seconds([] { live().execute(qensys::BackupStatement::build(u"live"_s, backupPath(), true)); });
        state.SetIterationTime(backup);
        ratios.push_back(backup / copy);
        loads.push_back(loadAverage());
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(loads.begin(), loads.end());
    state.counters["ratio_median"] = ratios.at(ratios.size() / 2);
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_max"] = ratios.back();
    std::printf("embedded backup / (cp + sync), %zu rounds: median %.2f, min %.2f, max %.2f; "
                "load average %.2f to %.2f\n",
                ratios.size(), ratios.at(ratios.size() / 2), ratios.front(), ratios.back(), loads.front(),
                loads.back());
}

// A restore that first copies the database under its own lock, as the restore dialog runs it.
void EmbeddedRestoreKeepingCopy(benchmark::State& state) {
    const QString safety = benchDir() + u"/safety.bak"_s;
    timed(state, "EmbeddedRestoreKeepingCopy", [&] {
        QFile::remove(safety);
        live().execute(qensys::BackupStatement::restoreKeepingCopy(u"live"_s, backupPath(), safety));
    });
}

// What the backup dialog runs after every backup: SQLite's quick check of the written file and
// the check that it holds every table of the live database.
void EmbeddedVerify(benchmark::State& state) {
    qensys::BackupService service(live(), u"live"_s);
    timed(state, "EmbeddedVerify", [&] {
        if (!service.verify(backupPath()).verified) {
            qFatal("the backup failed verification");
        }
    });
}

// In place through SQLite's locking: the backup's pages written into the live database in one
// transaction, with its rollback journal.
void EmbeddedRestore(benchmark::State& state) {
    timed(state, "EmbeddedRestore",
          [] { live().execute(qensys::BackupStatement::restore(u"live"_s, backupPath())); });
}

void ratio(const char* what, const std::string& of, const std::string& to) {
    const auto& byName = medians();
    if (byName.count(of) != 0 && byName.count(to) != 0) {
        std::printf("%s: %s / %s = %.2f (medians %.3f s / %.3f s)\n", what, of.c_str(), to.c_str(),
                    byName.at(of) / byName.at(to), byName.at(of), byName.at(to));
    }
}

} // namespace

BENCHMARK(PlainCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlainCopyThenSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Sqlite3ShellBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EmbeddedBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BackupAgainstCopyThenSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(EmbeddedVerify)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Sqlite3ShellRestore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EmbeddedRestore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EmbeddedRestoreKeepingCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ratio("embedded backup against a copy flushed to disk", "EmbeddedBackup", "PlainCopyThenSync");
    ratio("verification against the backup it follows", "EmbeddedVerify", "EmbeddedBackup");
    ratio("in-place restore against a flushed copy renamed into place", "EmbeddedRestore",
          "PlainCopyThenSync");
    ratio("restore with its safety copy against the restore alone", "EmbeddedRestoreKeepingCopy",
          "EmbeddedRestore");
    return 0;
}
