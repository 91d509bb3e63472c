// The 48 writes of SaveOptions on an Options table of 100,000 rows whose Name is its primary key
// (indexed), beside a plain indexed UPDATE of the same 48 rows through the SQLite C API and through
// the component's connection, and beside the writes as they were made before: every row compared by
// UPPER(RTRIM(Name)), once to find the row and once to update it. Each runs in one transaction, 5 times (the
// old writes 3 times); the ratios of the medians are printed at the end.

#include "options/Options.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/Transaction.h"
#include "shell/HostContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

using qensys::HostContext;
using qensys::Options;
using qensys::Recordset;
using qensys::SqliteConnection;
using qensys::Transaction;

constexpr int OtherRows = 100000;

class Fixture {
public:
    static Fixture& instance() {
        static Fixture fixture;
        return fixture;
    }

    SqliteConnection& db() { return *m_db; }
    Options& options() { return m_options; }
    // The option rows with the text SaveOptions writes into each.
    const QList<std::pair<QString, QString>>& rows() const { return m_rows; }

    // Closes the database while the application object still lives.
    void close() {
        HostContext::instance().reset();
        m_db.reset();
    }

private:
    Fixture() : m_db(std::make_unique<SqliteConnection>(QDir(m_folder.path()).filePath("options.db"), true)) {
        m_db->execute(QStringLiteral(
            "CREATE TABLE Options (Name nvarchar(50) NOT NULL PRIMARY KEY, Data nvarchar(255) NULL)"));
        {
            Transaction transaction(*m_db);
            for (int i = 0; i < OtherRows; ++i) {
                m_db->execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES (?, ?)"),
                              {QStringLiteral("Other%1").arg(i), QStringLiteral("value %1").arg(i)});
            }
            transaction.commit();
        }
        HostContext::instance().Connect = m_db.get();
        m_options.ReadOptions();
        Transaction transaction(*m_db);
        m_options.SaveOptions();
        transaction.commit();
        const Recordset written =
            m_db->execute(QStringLiteral("SELECT Name, Data FROM Options WHERE Name NOT LIKE 'Other%'"));
        for (const QVariantList& row : written.rows()) {
            m_rows.append({row.at(0).toString(), row.at(1).toString()});
        }
    }

    QTemporaryDir m_folder;
    std::unique_ptr<SqliteConnection> m_db;
    Options m_options;
    QList<std::pair<QString, QString>> m_rows;
};

void BM_SaveOptions(benchmark::State& state) {
    Fixture& fixture = Fixture::instance();
    for ([[maybe_unused]] auto _ : state) {
        Transaction transaction(fixture.db());
        fixture.options().SaveOptions();
        transaction.commit();
    }
    state.counters["writes"] = static_cast<double>(fixture.rows().size());
}

void BM_PlainIndexedUpdate(benchmark::State& state) {
    Fixture& fixture = Fixture::instance();
    sqlite3* db = fixture.db().handle();
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE Options SET Data = ?1 WHERE Name = ?2", -1, &update, nullptr);
    QList<std::pair<QByteArray, QByteArray>> rows;
    for (const auto& [name, data] : fixture.rows()) {
        rows.append({name.toUtf8(), data.toUtf8()});
    }
    for ([[maybe_unused]] auto _ : state) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        for (const auto& [name, data] : rows) {
            sqlite3_bind_text(update, 1, data.constData(), static_cast<int>(data.size()), SQLITE_STATIC);
            sqlite3_bind_text(update, 2, name.constData(), static_cast<int>(name.size()), SQLITE_STATIC);
            if (sqlite3_step(update) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
            }
            sqlite3_reset(update);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_finalize(update);
}

// The same plain UPDATE through the component's connection, which translates and prepares each
// statement: what finding the spellings adds to it.
void BM_IndexedUpdateThroughConnection(benchmark::State& state) {
    Fixture& fixture = Fixture::instance();
    for ([[maybe_unused]] auto _ : state) {
        Transaction transaction(fixture.db());
        for (const auto& [name, data] : fixture.rows()) {
            fixture.db().execute(QStringLiteral("UPDATE Options SET Data = ? WHERE Name = ?"), {data, name});
        }
        transaction.commit();
    }
}

// Each row found and updated by comparing UPPER(RTRIM(Name)) of every row, as before.
void BM_ComparingEveryRow(benchmark::State& state) {
    Fixture& fixture = Fixture::instance();
    const QString sameName = QStringLiteral(" WHERE UPPER(RTRIM(Name)) = UPPER(RTRIM(?))");
    for ([[maybe_unused]] auto _ : state) {
        Transaction transaction(fixture.db());
        for (const auto& [name, data] : fixture.rows()) {
            if (fixture.db().execute(QStringLiteral("SELECT Name FROM Options") + sameName, {name}).eof()) {
                state.SkipWithError("an option row is missing");
            }
            fixture.db().execute(QStringLiteral("UPDATE Options SET Data = ?") + sameName, {data, name});
        }
        transaction.commit();
    }
}

BENCHMARK(BM_SaveOptions)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainIndexedUpdate)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IndexedUpdateThroughConnection)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComparingEveryRow)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the median real time of every benchmark for the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }

    void printRatio(const char* numerator, const char* denominator) const {
        const auto top = m_medians.find(numerator);
        const auto bottom = m_medians.find(denominator);
        if (top != m_medians.end() && bottom != m_medians.end()) {
            std::printf("%s / %s (48 writes, %d rows, medians): %.1f ms / %.2f ms = %.1f\n", numerator + 3,
                        denominator + 3, OtherRows + 48, top->second, bottom->second,
                        top->second / bottom->second);
        }
    }

private:
    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_SaveOptions", "BM_PlainIndexedUpdate");
    reporter.printRatio("BM_SaveOptions", "BM_IndexedUpdateThroughConnection");
    reporter.printRatio("BM_ComparingEveryRow", "BM_SaveOptions");
    Fixture::instance().close();
    benchmark::Shutdown();
    return 0;
}
