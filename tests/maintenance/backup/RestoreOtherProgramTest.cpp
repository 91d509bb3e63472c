#include "ChildTest.h"
#include "QtPrinters.h"
#include "backup/BackupDialogTest.h"
#include "maintenance/backup/BackupService.h"
#include "maintenance/datainit/DataInitBackup.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QSet>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

const char* const ChildVariable = "QENSYS_RESTORE_OTHER_PROGRAM";

QStringList childArguments() {
    return qEnvironmentVariable(ChildVariable).split(u'|');
}

// Run in a child process: commits one row after another into Journal, numbered from 1, for the
// given milliseconds; says when the first is in and, at the end, the number of the last.
TEST(RestoreOtherProgram, DISABLED_CommitsRows) {
    const QStringList args = childArguments();
    ASSERT_EQ(args.size(), 2);
    SqliteConnection db(args[0]);
    db.execute(u"PRAGMA synchronous = OFF"_s);
    QElapsedTimer clock;
    clock.start();
    int last = 0;
    while (clock.elapsed() < args[1].toInt()) {
        try {
            db.execute(u"INSERT INTO Journal (No) VALUES (?)"_s, {last + 1});
        } catch (const ComError&) {
            continue; // locked out for longer than the busy wait: the row is not in, try again
        }
        if (++last == 1) {
            std::printf("writing\n");
            std::fflush(stdout);
        }
    }
    std::printf("last %d\n", last);
}

// Run in a child process: a restore (its safety copy) or a data initialisation's backup into
// another folder, stopped for good while it copies, until it is killed.
TEST(RestoreOtherProgram, DISABLED_IsInterruptedWhileCopying) {
    const QStringList args = childArguments();
    ASSERT_EQ(args.size(), 4);
    SqliteConnection db(args[0]);
    const auto stopAt = [](BackupService::Step wanted) {
        return [wanted](BackupService::Step step, qint64, qint64) {
            if (step == wanted) {
                std::printf("copying\n");
                std::fflush(stdout);
                std::this_thread::sleep_for(std::chrono::minutes(5));
            }
        };
    };
    if (args[1] == u"safety copy"_s) {
        BackupService service(db, u"host"_s);
        service.setProgress(stopAt(BackupService::Step::SafetyCopy));
        service.restore(service.inspect(args[3]));
    } else {
        const QString ini = QDir(args[2]).filePath(u"Setting.ini"_s);
        CommonFuncs::WriteIni(args[2], u"BackupFolder"_s, u"DataInit"_s, ini);
        DataInitBackup(db, u"host"_s, ini).take(stopAt(BackupService::Step::Backup));
    }
}

// Names of safety copies and data initialisation backups are to the second: a copy that follows
// an interrupted one in the same second would find its leftovers by their name alone.
void waitForTheNextSecond() {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    while (QDateTime::currentSecsSinceEpoch() == now) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class RestoreOtherProgramTest : public BackupDialogTest {
protected:
    void SetUp() override {
        BackupDialogTest::SetUp();
        fillRows();
        connection().execute(u"CREATE TABLE Journal (No INTEGER)"_s);
        m_backup = folder() + u"host.bak"_s;
        service().backUp(m_backup);
    }

    BackupService service() { return {connection(), u"host"_s}; }
    QMap<QString, QString> child(const QStringList& args) const {
        return {{QString::fromLatin1(ChildVariable), args.join(u'|')}};
    }
    // The partial files below the test's folder.
    QStringList partialFiles() const {
        QStringList found;
        QDirIterator it(folder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (const QString file = it.next(); file.contains(u".partial-"_s)) {
                found << file;
            }
        }
        return found;
    }

    QString m_backup;
};

QSet<int> journal(Connection& db) {
    QSet<int> numbers;
    db.forEachRow(u"SELECT No FROM Journal"_s, [&](const RowView& row) {
        numbers.insert(row.value(0).toInt());
        return true;
    });
    return numbers;
}

// Every row another program commits lands before the safety copy (and is in it) or after the
// restore (and is in the restored database): the restore takes the write lock before the copy.
TEST_F(RestoreOtherProgramTest, NoRowAnotherProgramCommitsFallsBetweenTheSafetyCopyAndTheRestore) {
    // Enough pages that copying and checking them takes a while.
    connection().execute(u"CREATE TABLE Payload (Data BLOB)"_s);
    connection().execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                         u"INSERT INTO Payload SELECT randomblob(16000) FROM n"_s);
    service().backUp(m_backup);

    ChildTest writer(u"RestoreOtherProgram.DISABLED_CommitsRows"_s,
                     child({connection().filePath(), u"4000"_s}));
    ASSERT_TRUE(writer.waitFor("writing")) << writer.output().constData();
    const QString safety = service().restore(service().inspect(m_backup)).file;
    ASSERT_TRUE(writer.finish()) << writer.output().constData();

    const QByteArray output = writer.output();
    const int last = output.mid(output.indexOf("last ") + 5).split('\n').first().toInt();
    const std::unique_ptr<SqliteConnection> copy = SqliteConnection::openReadOnly(safety);
    const QSet<int> kept = journal(*copy) + journal(connection());
    QList<int> lost;
    for (int no = 1; no <= last; ++no) {
        if (!kept.contains(no)) {
            lost << no;
        }
    }
    EXPECT_GT(last, 0) << output.constData();
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << last << " rows lost, the first " << lost.first();
}

// A safety copy or a data initialisation's backup that was killed midway leaves a partial file;
// the next backup or restore of the database removes it, wherever it was written.
TEST_F(RestoreOtherProgramTest, WhatAnInterruptedCopyLeftIsRemovedByTheNextBackupOrRestore) {
    const QString elsewhere = folder() + u"elsewhere/"_s;
    const QString third = folder() + u"third/"_s;
    ASSERT_TRUE(QDir().mkpath(elsewhere) && QDir().mkpath(third));
    for (const QString& interrupted : {u"safety copy"_s, u"data initialisation backup"_s}) {
        for (const QString& next : {u"backup"_s, u"restore"_s}) {
            SCOPED_TRACE((interrupted + u", then a "_s + next).toStdString());
            {
                ChildTest copying(u"RestoreOtherProgram.DISABLED_IsInterruptedWhileCopying"_s,
                                  child({connection().filePath(), interrupted, elsewhere, m_backup}));
                ASSERT_TRUE(copying.waitFor("copying")) << copying.output().constData();
                copying.kill();
            }
            ASSERT_FALSE(partialFiles().isEmpty()); // what the fixture is about
            waitForTheNextSecond();
            if (next == u"backup"_s) {
                service().backUp(third + u"next.bak"_s);
            } else {
                service().restore(service().inspect(m_backup));
            }
            EXPECT_EQ(partialFiles(), QStringList());
            for (const QString& file : partialFiles()) {
                QFile::remove(file);
            }
        }
    }
}

} // namespace
} // namespace qensys::test
