// ReadOptions against two plain reads of the same rows: a forward-only QSqlQuery loop and the
// SQLite C API, on Options tables of 100 and 100,000 rows in which the 48 options are spread
// among other rows. Each runs 5 times; the ratios of the medians are printed at the end.

#include "options/Options.h"
#include "platform/db/SqliteConnection.h"
#include "shell/HostContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

using qensys::HostContext;
using qensys::Options;
using qensys::SqliteConnection;

// Each name here becomes one row with Data "1" among the filler rows; kOptionCount comes from this
// array's size, so adding or removing a name shifts where every option sits in the table.
const char* const kOptionRows[] = {
    "CompanyName",
    "AutoJoIncrease",
    "Prod_Deli_Leday",
    "Zone",
    "PrintNum1",
    "PrintNum2",
    "PrintNum3",
    "POAlarm",
    "POAlarmDays",
    "NoNullMatNoShow",
    "MinusStock",
    "NoAllowBetweenProd",
    "JudgeOverPlan",
    "Bound_NoIncludeZoneID",
    "Bound_NoInZero",
    "Bound_NO_Len",
    "Procedue_NO_Len",
    "MakeBoundNoType",
    "Prod_JO_Primary",
    "Control_PayRollIn",
    "TicketLathe",
    "PayRollRegFlag",
    "ControlPDCount",
    "ControlFlag",
    "ImportTimeCardType",
    "BoundGenerateMode",
    "DefaultLongSet",
    "Procedue_Property",
    "SalarySumForDozen",
    "SalarySumAddBase",
    "SalaryBonusCaption",
    "SalaryBonusFormula",
    "ProceduePriceBits",
    "SalaryDecimalCount",
    "ChkMaterialCalcMode",
    "MSBalanceByFactory",
    "MultiSendBillFromOneNotify",
    "MultiDeliBillFromOneNotify",
    "PoByPlanNoByBillPer",
    "MSNotifyUsableMinStock",
    "PAcceptByBill",
    "PAcceptMorePer",
    "MSendByBill",
    "MSendMorePer",
    "PoPlanByMaterialPrint",
    "PAcceptByMaterialPrint",
    "PBackByMaterialPrint",
    "PAcceptFecthPlanPrice",
};
constexpr int kOptionCount = static_cast<int>(std::size(kOptionRows));

// One database per size, kept for the whole run.
class Fixture {
public:
    // Builds a size's database on first use and keeps it in the static map. Every call also points
    // the HostContext connection at that database, so BM_ReadOptions, which is given no
    // connection, reads the table of the size it was called with.
    static SqliteConnection& connection(int rows) {
        auto& fixture = fixtures()[rows];
        if (!fixture) {
            fixture = std::make_unique<Fixture>(rows);
        }
        HostContext::instance().Connect = fixture->m_connection.get();
        return *fixture->m_connection;
    }

    // Closes the databases while the application object still lives.
    static void closeAll() {
        // HostContext is reset before clear() destroys the connections it was handed.
        HostContext::instance().reset();
        fixtures().clear();
    }

    // The connection's file goes into m_folder, which is declared before m_connection and so
    // already exists when this initialiser runs.
    explicit Fixture(int rows)
        : m_connection(std::make_unique<SqliteConnection>(
              QDir(m_folder.path()).filePath(QStringLiteral("options%1.db").arg(rows)), true)) {
        SqliteConnection& db = *m_connection;
        db.execute(QStringLiteral("CREATE TABLE Options (Name NVARCHAR(50), Data NVARCHAR(255))"));
        // All rows go in one transaction, so the 100,000 inserts are not each committed on their
        // own.
        db.beginTrans();
        // The options sit at even steps, the last one near the end of the table.
        const int step = rows / kOptionCount;
        int option = 0;
        for (int i = 0; i < rows; ++i) {
            if (option < kOptionCount && i == (option + 1) * step - 1) {
                db.execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES (?, ?)"),
                           {QString::fromLatin1(kOptionRows[option]), QStringLiteral("1")});
                ++option;
            } else {
                db.execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES (?, ?)"),
                           {QStringLiteral("Other%1").arg(i), QStringLiteral("value %1").arg(i)});
            }
        }
        db.commitTrans();
    }

private:
    // Keyed by row count, so each size is built at most once, however many benchmarks and
    // repetitions ask for it.
    static std::map<int, std::unique_ptr<Fixture>>& fixtures() {
        static std::map<int, std::unique_ptr<Fixture>> all;
        return all;
    }

    // Declared before m_connection, so it is destroyed after the connection is closed.
    QTemporaryDir m_folder;
    std::unique_ptr<SqliteConnection> m_connection;
};

// Both columns of every row as text, as a program would read the table by hand.
void BM_QSqlQueryLoop(benchmark::State& state) {
    SqliteConnection& db = Fixture::connection(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh query each round means its preparation is timed, as the C API loop times
        // sqlite3_prepare_v2.
        QSqlQuery query(db.database());
        // Forward-only, so QSqlQuery does not keep the rows it has already passed.
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT * FROM Options"));
        while (query.next()) {
            benchmark::DoNotOptimize(query.value(0).toString());
            benchmark::DoNotOptimize(query.value(1).toString());
        }
    }
}

void BM_SqliteCApi(benchmark::State& state) {
    SqliteConnection& db = Fixture::connection(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db.handle(), "SELECT * FROM Options", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
        }
        sqlite3_finalize(statement);
    }
}

void BM_ReadOptions(benchmark::State& state) {
    // Called only so that the HostContext connection points at this size's table; the returned
    // reference is not needed.
    Fixture::connection(static_cast<int>(state.range(0)));
    Options options;
    for (auto _ : state) {
        options.ReadOptions();
    }
    // Both names are in kOptionRows with Data "1", so these values show that the rows were
    // actually found and read.
    if (options.Procedue_Property() != 1 || !options.AutoJoIncrease()) {
        state.SkipWithError("the options were not read");
    }
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    // Repetitions(5) adds a median aggregate whose run name ends in "/repeats:5", which is the
    // name printRatios looks up.
    benchmark->Arg(100)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_QSqlQueryLoop)->Apply(sizes);
BENCHMARK(BM_SqliteCApi)->Apply(sizes);
BENCHMARK(BM_ReadOptions)->Apply(sizes);

// Keeps the median real and CPU time per run of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Only the median aggregates of runs without errors are kept, keyed by their full run name,
    // for example "BM_ReadOptions/100000/repeats:5".
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_times[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
    }

    void printRatios() const {
        for (const char* rows : {"100", "100000"}) {
            const auto read = m_times.find(std::string("BM_ReadOptions/") + rows + "/repeats:5");
            // A ratio above 1 means ReadOptions is slower than that plain read. For example,
            // medians of 30 µs against 20 µs print 1.50.
            for (const std::string baseline : {"QSqlQueryLoop", "SqliteCApi"}) {
                const auto base = m_times.find("BM_" + baseline + "/" + rows + "/repeats:5");
                // A benchmark left out by a filter, or one that reported an error, has no median
                // here, and its line is skipped.
                if (base != m_times.end() && read != m_times.end()) {
                    std::printf("ReadOptions / %s at %s rows (medians of 5): %.2f real time, %.2f CPU time\n",
                                baseline.c_str(), rows, read->second.first / base->second.first,
                                read->second.second / base->second.second);
                }
            }
        }
    }

private:
    std::map<std::string, std::pair<double, double>> m_times;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    // The databases are closed here, while the QCoreApplication created above still exists.
    Fixture::closeAll();
    benchmark::Shutdown();
    return 0;
}
