// Embedded backup and restore of a database of about 500 MB, beside a plain copy of the same
// file (the physical limit) and the sqlite3 shell's .backup. Opt-in: configure with
// `cmake --preset bench`, build `BackupBench`, run it. Data goes under /tmp/qensys-bench
// (QENSYS_BENCH_DIR overrides); the database is made once and kept for later runs.
#include "maintenance/BackupStatement.h"
#include "platform/db/SqliteConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 TargetBytes = 500LL * 1024 * 1024;
constexpr int RowBytes = 16 * 1024;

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

// The database under test, filled once with rows of incompressible data and a few small tables.
qensys::SqliteConnection& live() {
    static std::unique_ptr<qensys::SqliteConnection> connection = [] {
        const bool fresh = QFileInfo(livePath()).size() < TargetBytes;
        if (fresh) {
            QFile::remove(livePath());
        }
        auto opened = std::make_unique<qensys::SqliteConnection>(livePath(), true);
        if (fresh) {
            const QString fill = u"INSERT INTO Payload (Data) SELECT randomblob(%1) FROM (WITH RECURSIVE "
                                 u"n(x) AS (SELECT 1 UNION ALL "
                                 u"SELECT x + 1 FROM n WHERE x < %2) SELECT x FROM n)"_s.arg(RowBytes)
                                     .arg(TargetBytes / RowBytes);
            sqlite3_exec(opened->handle(),
                         "CREATE TABLE Options (Name TEXT PRIMARY KEY, Data TEXT);"
                         "INSERT INTO Options VALUES ('CompanyName', 'Bench');"
                         "CREATE TABLE Payload (Id INTEGER PRIMARY KEY, Data BLOB);",
                         nullptr, nullptr, nullptr);
            sqlite3_exec(opened->handle(), fill.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
        return opened;
    }();
    return *connection;
}

// Seconds per run of the plain copy, to which the others are compared.
double plainCopySeconds = 0;

template <typename Run> void timed(benchmark::State& state, Run run) {
    live();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * QFileInfo(livePath()).size());
    if (plainCopySeconds == 0) {
        plainCopySeconds = mean;
    }
    state.counters["x_cp"] = mean / plainCopySeconds;
}

void runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    }
}

void PlainCopy(benchmark::State& state) {
    timed(state, [] { runProgram(u"cp"_s, {livePath(), benchDir() + u"/copy.db"_s}); });
}

void Sqlite3ShellBackup(benchmark::State& state) {
    timed(state, [] { runProgram(u"sqlite3"_s, {livePath(), u".backup '%1/shell.bak'"_s.arg(benchDir())}); });
}

void EmbeddedBackup(benchmark::State& state) {
    timed(state, [] { live().execute(qensys::BackupStatement::build(u"live"_s, backupPath(), true)); });
}

void EmbeddedRestore(benchmark::State& state) {
    timed(state, [] { live().execute(qensys::BackupStatement::restore(u"live"_s, backupPath())); });
}

} // namespace

BENCHMARK(PlainCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Sqlite3ShellBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EmbeddedBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EmbeddedRestore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
