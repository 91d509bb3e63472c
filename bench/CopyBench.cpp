// A scheduled run's second copy of a 500 MB backup, each beside what a person would do by hand,
// round by round:
//   folder: the copy into a folder (temporary name, flushed, checked as the backup was, renamed,
//           its record beside it) beside `cp FILE DIR && sync`; also the same without the check,
//           to show what the check costs;
//   sftp:   the copy to a folder of an sshd on 127.0.0.1 (a listing, then put under a temporary
//           name, rename, the size there, the record) beside a plain `sftp -b` put of the file.
// Opt-in: configure with `cmake --preset bench`, build, run `build-bench/bench/CopyBench`. sshd
// (Debian's openssh-server) runs for the sftp part as the tests run it; without it that part is
// left out. Environment: QENSYS_BENCH_DIR (default /tmp/qensys-bench), QENSYS_BENCH_MB (500),
// QENSYS_BENCH_ROUNDS (3).
#include "SideBySide.h"
#include "SshServer.h"
#include "maintenance/backup/BackupRecord.h"
#include "maintenance/backup/BackupService.h"
#include "maintenance/schedule/CopyDestination.h"
#include "maintenance/schedule/FolderCopyTarget.h"
#include "maintenance/schedule/SftpCopyTarget.h"
#include "platform/db/SqliteConnection.h"
#include "platform/os/SftpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

int environmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

QString in(const QString& name) {
    const QString dir = qEnvironmentVariable("QENSYS_BENCH_DIR", u"/tmp/qensys-bench"_s);
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

qint64 targetBytes() {
    return qint64{environmentNumber("QENSYS_BENCH_MB", 500)} * 1024 * 1024;
}

QString liveFile() {
    return in(u"copy-live-%1MB.db"_s.arg(targetBytes() >> 20));
}

// The backup a run copies: a database of the size under test, with a scheduled backup's record.
QString backupFile() {
    QString backup = in(u"copy-source_20270104-023000.bak"_s);
    if (QFileInfo(backup).size() >= targetBytes() &&
        QFileInfo::exists(qensys::BackupRecord::besideFile(backup))) {
        return backup;
    }
    QFile::remove(liveFile());
    {
        qensys::SqliteConnection db(liveFile(), true);
        db.execute(u"CREATE TABLE Payload(Id INTEGER PRIMARY KEY, Data BLOB)"_s);
        db.execute(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                   u"INSERT INTO Payload SELECT x, randomblob(16384) FROM n"_s.arg(targetBytes() / 16400));
    }
    QFile::remove(backup);
    QFile::copy(liveFile(), backup);
    qensys::BackupRecord record;
    record.when = QDateTime::currentDateTime();
    record.file = backup;
    record.verified = true;
    record.kind = qensys::BackupRecord::Kind::Scheduled;
    record.database = {u"bench"_s, u"bench"_s, liveFile()};
    const QFileInfo info(backup);
    record.size = info.size();
    record.modified = info.lastModified();
    record.writeBeside();
    return backup;
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void runOrDie(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    }
}

void emptyFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

bench::SideBySide checkedFigures("copy to a folder, checked", "cp + sync");
bench::SideBySide uncheckedFigures("copy to a folder, not checked", "cp + sync");
bench::SideBySide sftpFigures("copy to sftp://127.0.0.1", "sftp put");

// Both in alternating order, so that neither always finds the other's pages in the cache.
void alternate(benchmark::State& state, bench::SideBySide& figures, const std::function<double()>& subject,
               const std::function<double()>& reference) {
    int round = 0;
    for ([[maybe_unused]] auto _ : state) {
        double ours = 0;
        double theirs = 0;
        for (const bool subjectNow : {round % 2 == 1, round % 2 == 0}) {
            (subjectNow ? ours : theirs) = subjectNow ? subject() : reference();
        }
        ++round;
        figures.add(ours, theirs);
        state.SetIterationTime(ours);
    }
    state.counters["ratio"] = figures.ratio();
}

void folderCopy(benchmark::State& state, bench::SideBySide& figures, bool checked) {
    const QString backup = backupFile();
    qensys::SqliteConnection live(liveFile());
    qensys::BackupService service(live, u"bench"_s);
    const QString ours = in(u"copy-to-folder"_s);
    const QString theirs = in(u"cp-to-folder"_s);
    qensys::CopyTarget::Check check;
    if (checked) {
        check = [&](const QString& file) { return service.verify(file).reason; };
    }
    alternate(
        state, figures,
        [&] {
            emptyFolder(ours);
            return seconds([&] { qensys::FolderCopyTarget(ours, backup, check).copyMissing({backup}); });
        },
        [&] {
            emptyFolder(theirs);
            return seconds([&] {
                runOrDie(u"sh"_s, {u"-c"_s, u"cp \"$0\" \"$1\" && sync \"$1\"/*"_s, backup, theirs});
            });
        });
}

void FolderChecked(benchmark::State& state) {
    folderCopy(state, checkedFigures, true);
}

void FolderUnchecked(benchmark::State& state) {
    folderCopy(state, uncheckedFigures, false);
}

void Sftp(benchmark::State& state) {
    const qensys::test::SshServer server;
    if (!server.problem().isEmpty()) {
        state.SkipWithError(server.problem().toStdString().c_str());
        return;
    }
    const QString backup = backupFile();
    const QString ours = server.folder(u"ours"_s);
    const QString theirs = server.folder(u"theirs"_s);
    const QString copies = in(u"copies.json"_s);
    const qensys::CopyDestination destination = qensys::CopyDestination::parse(server.url(ours));
    alternate(
        state, sftpFigures,
        [&] {
            emptyFolder(ours);
            QFile::remove(copies);
            return seconds(
                [&] { qensys::SftpCopyTarget(destination, backup, copies).copyMissing({backup}); });
        },
        [&] {
            emptyFolder(theirs);
            return seconds([&] {
                runOrDie(u"sftp"_s,
                         {u"-F"_s, qensys::SftpClient::configFile(), u"-P"_s, QString::number(server.port()),
                          u"-b"_s, u"-"_s, server.user() + u"@127.0.0.1"_s},
                         (u"put "_s + qensys::SftpClient::pattern(backup) + u' ' +
                          qensys::SftpClient::word(theirs + u"/copy.bak"_s) + u'\n')
                             .toUtf8());
            });
        });
}

void large(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(environmentNumber("QENSYS_BENCH_ROUNDS", 3));
}

} // namespace

BENCHMARK(FolderChecked)->Apply(large);
BENCHMARK(FolderUnchecked)->Apply(large);
BENCHMARK(Sftp)->Apply(large);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("backup of %lld MB\n", static_cast<long long>(targetBytes() >> 20));
    checkedFigures.print("<= 1.20");
    uncheckedFigures.print("");
    sftpFigures.print("<= 1.50");
    return 0;
}
