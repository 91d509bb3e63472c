// Data initialisation of a sample of about 1,100,000 rows over seven tables, against the same
// DELETE statements run by hand in one transaction by the sqlite3 shell; and the counting of
// what the run would delete, against the run itself (goal: at most half its time). Each round
// runs all three, each on a fresh copy of the same database; the figures are medians of the
// rounds (QENSYS_BENCH_ROUNDS, at least 5). The files live under QENSYS_BENCH_DIR (default
// /tmp/qensys-bench), in a folder of this run's own, removed at the end.
#include "SideBySide.h"
#include "maintenance/datainit/DataInitCount.h"
#include "maintenance/datainit/DataInitPlan.h"
#include "maintenance/datainit/DataInitRun.h"
#include "platform/db/RecordingConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/services/TableTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace {

using namespace qensys;

constexpr int LeastRounds = 5;

// A folder of this run's own, so that two runs at once share no file.
const QString& folder() {
    static const QTemporaryDir dir = [] {
        const QString parent = qEnvironmentVariable("QENSYS_BENCH_DIR", QStringLiteral("/tmp/qensys-bench"));
        QDir().mkpath(parent);
        return QTemporaryDir(parent + QStringLiteral("/datainit-XXXXXX"));
    }();
    static const QString path = dir.path();
    return path;
}

QString templatePath() {
    return folder() + QStringLiteral("/datainit-template.db");
}

bench::SideBySide g_runBesideShell("data initialisation", "the same DELETEs in the sqlite3 shell");
bench::SideBySide g_countBesideRun("counting what it deletes", "the data initialisation");

void fill(SqliteConnection& db, const QString& table, const QString& columns, int rows,
          const QString& values) {
    db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
    db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO %2 SELECT %3 FROM n")
                   .arg(rows)
                   .arg(table, values));
}

// Two modules: production (orders with their details, cutting, tickets purged through the
// orders; old wages by condition) and stock (every receipt, issues purged through receipts).
void createTemplate() {
    SqliteConnection db(templatePath(), true);
    db.beginTrans();
    db.execute(
        QStringLiteral("CREATE TABLE TrelTable (GroupCaption TEXT, Module_ID TEXT, ModuleCaption TEXT, "
                       "DisplayIndex INTEGER, Cancel INTEGER)"));
    db.execute(QStringLiteral("CREATE TABLE TrelTableAdd (Module_ID TEXT, TableName TEXT, MainTable TEXT, "
                              "KeyColumn TEXT, SqlWhere TEXT, DisplayIndex INTEGER)"));
    db.execute(QStringLiteral("INSERT INTO TrelTable VALUES ('生产', 'PROD', '生产订单', 1, 0), "
                              "('仓库', 'STOCK', '物料进出', 1, 0)"));
    db.execute(QStringLiteral("INSERT INTO TrelTableAdd VALUES "
                              "('PROD', 'ProduceOrder', NULL, '', '', 1), "
                              "('PROD', 'Wage', '', '', 'WageMonth < ''2024-07''', 2), "
                              "('PROD', 'OrderDetail', 'ProduceOrder', 'OrderNo', '', 1), "
                              "('PROD', 'CutBed', 'ProduceOrder', 'OrderNo', '', 2), "
                              "('PROD', 'WorkTicket', 'ProduceOrder', 'OrderNo', 'TicketNo > 0', 3), "
                              "('STOCK', 'StockIn', NULL, '', '', 1), "
                              "('STOCK', 'StockOut', 'StockIn', 'InNo', '', 1)"));
    fill(db, QStringLiteral("ProduceOrder"),
         QStringLiteral("OrderNo INTEGER PRIMARY KEY, Customer TEXT, Qty INTEGER"), 50000,
         QStringLiteral("i, 'C' || (i % 300), i % 900"));
    fill(db, QStringLiteral("OrderDetail"),
         QStringLiteral("OrderNo INTEGER, Color TEXT, SizeName TEXT, Qty INTEGER"), 200000,
         QStringLiteral("1 + i % 50000, 'Color' || (i % 12), 'S' || (i % 8), i % 40"));
    fill(db, QStringLiteral("CutBed"),
         QStringLiteral("CutNo INTEGER PRIMARY KEY, OrderNo INTEGER, Layers INTEGER"), 100000,
         QStringLiteral("i, 1 + i % 50000, i % 60"));
    fill(db, QStringLiteral("WorkTicket"),
         QStringLiteral("TicketNo INTEGER PRIMARY KEY, OrderNo INTEGER, Procedure_NO TEXT, Qty INTEGER"),
         300000, QStringLiteral("i, 1 + i % 50000, 'P' || (i % 70), i % 30"));
    fill(db, QStringLiteral("Wage"), QStringLiteral("EmpNo TEXT, WageMonth TEXT, Amount REAL"), 150000,
         QStringLiteral("'E' || (i % 800), '2024-' || printf('%02d', 1 + i % 12), i * 0.5"));
    fill(db, QStringLiteral("StockIn"), QStringLiteral("InNo INTEGER PRIMARY KEY, Material TEXT, Qty REAL"),
         100000, QStringLiteral("i, 'M' || (i % 2000), i % 500"));
    fill(db, QStringLiteral("StockOut"), QStringLiteral("OutNo INTEGER PRIMARY KEY, InNo INTEGER, Qty REAL"),
         200000, QStringLiteral("i, 1 + i % 100000, i % 200"));
    db.commitTrans();
}

QString copyOfTemplate(const QString& name) {
    QString path = folder() + QLatin1Char('/') + name;
    QFile::remove(path);
    QFile::copy(templatePath(), path);
    return path;
}

const QList<DataInitNode> Nodes = {{QStringLiteral("R1"), false, true},
                                   {QStringLiteral("STOCK"), true, true},
                                   {QStringLiteral("R2"), false, true},
                                   {QStringLiteral("PROD"), true, true}};

// The statements the component sends for the run, taken from a run on a scratch copy.
QStringList deleteStatements() {
    SqliteConnection db(copyOfTemplate(QStringLiteral("datainit-capture.db")));
    RecordingConnection recording(&db);
    TableTools tools;
    tools.SetConnection(&recording);
    DataInitRun(recording, tools).run(Nodes, [] {});
    QStringList deletes;
    for (const QString& statement : recording.statements()) {
        if (statement.startsWith(QStringLiteral("DELETE"), Qt::CaseInsensitive)) {
            deletes.append(statement);
        }
    }
    return deletes;
}

double secondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// One round: the shell, the component's run and the counting, each on a fresh copy.
void DataInitRounds(benchmark::State& state) {
    const QStringList deletes = deleteStatements();
    const QByteArray script = (QStringLiteral("BEGIN TRANSACTION;\n") + deletes.join(QStringLiteral(";\n")) +
                               QStringLiteral(";\nCOMMIT;\n"))
                                  .toUtf8();
    qint64 counted = 0;
    for ([[maybe_unused]] auto _ : state) {
        const QString shellCopy = copyOfTemplate(QStringLiteral("datainit-shell.db"));
        const QString runCopy = copyOfTemplate(QStringLiteral("datainit-component.db"));
        const QString countCopy = copyOfTemplate(QStringLiteral("datainit-count.db"));
        const double shell = secondsOf([&] {
            QProcess process;
            process.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), shellCopy});
            process.write(script);
            process.closeWriteChannel();
            process.waitForFinished(-1);
            if (process.exitCode() != 0) {
                state.SkipWithError(process.readAllStandardError().constData());
            }
        });
        const double component = secondsOf([&] {
            SqliteConnection db(runCopy);
            TableTools tools;
            tools.SetConnection(&db);
            if (!DataInitRun(db, tools).run(Nodes, [] {}).isEmpty()) {
                state.SkipWithError("a deletion failed");
            }
        });
        const double count = secondsOf([&] {
            SqliteConnection db(countCopy);
            counted = 0;
            for (const DataInitCount::Module& module : DataInitCount(db).count(Nodes)) {
                counted += module.rows;
            }
        });
        g_runBesideShell.add(component, shell);
        g_countBesideRun.add(count, component);
        state.SetIterationTime(component);
    }
    state.counters["statements"] = static_cast<double>(deletes.size());
    state.counters["rows"] = static_cast<double>(counted);
    state.counters["ratio"] = g_runBesideShell.ratio();
}

BENCHMARK(DataInitRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(std::max(LeastRounds, qEnvironmentVariableIntValue("QENSYS_BENCH_ROUNDS")));

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    createTemplate();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_runBesideShell.print("");
    g_countBesideRun.print("<= 0.50");
    return 0;
}
