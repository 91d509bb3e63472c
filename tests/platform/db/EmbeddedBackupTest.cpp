#include "ChildTest.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace qensys {
namespace {

const char* const DatabaseVariable = "QENSYS_EMBEDDED_BACKUP_DB";

QString literal(const QString& text) {
    return u"N'"_s + QString(text).replace(u'\'', u"''"_s) + u'\'';
}
QString backupStatement(const QString& file) {
    return u"BACKUP DATABASE [host] TO DISK = "_s + literal(file);
}
QString restoreStatement(const QString& file) {
    return u"RESTORE DATABASE [host] FROM DISK = "_s + literal(file) + u" WITH REPLACE"_s;
}
QString restoreKeepingStatement(const QString& file, const QString& safetyCopy) {
    return restoreStatement(file) + u", SAFETY_COPY = "_s + literal(safetyCopy);
}

// The permission bits of a file in octal, "none" when it is not there.
std::string modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return "none";
    }
    return QString::number(info.st_mode & 07777, 8).toStdString();
}

// The umask of the test, for one test.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_saved(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_saved); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t m_saved;
};

class EmbeddedBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<SqliteConnection>(live(), true);
        m_db->execute(u"CREATE TABLE Options (Name TEXT PRIMARY KEY, Data TEXT)"_s);
        m_db->execute(u"INSERT INTO Options VALUES ('CompanyName', 'Before')"_s);
        m_db->execute(u"CREATE TABLE Journal (No INTEGER)"_s);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString live() const { return path(u"host.db"_s); }
    std::string company() {
        return m_db->execute(u"SELECT Data FROM Options"_s).text(u"Data"_s).toStdString();
    }
    void setCompany(const QString& name) { m_db->execute(u"UPDATE Options SET Data = ?"_s, {name}); }
    QStringList files() const {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // What another program holding the database for ms milliseconds, as mode says, needs.
    QMap<QString, QString> holder(const QString& mode, int ms) const {
        return {{QString::fromLatin1(DatabaseVariable), live() + u'|' + mode + u'|' + QString::number(ms)}};
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SqliteConnection> m_db;
};

// Run in a child process by the tests below: "read" holds a read transaction, "write" commits
// one row after waiting for the lock up to ms (and says which it did).
TEST(EmbeddedBackupOtherProgram, DISABLED_UsesTheDatabase) {
    const QStringList args = qEnvironmentVariable(DatabaseVariable).split(u'|');
    ASSERT_EQ(args.size(), 3);
    SqliteConnection db(args[0]);
    const int ms = args[2].toInt();
    if (args[1] == u"read"_s) {
        ASSERT_EQ(sqlite3_exec(db.handle(), "BEGIN; SELECT count(*) FROM Options", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        std::printf("holding\n");
        std::fflush(stdout);
        QThread::msleep(static_cast<unsigned long>(ms));
        sqlite3_exec(db.handle(), "COMMIT", nullptr, nullptr, nullptr);
        return;
    }
    db.setBusyWait(std::max(1, ms / 1000));
    try {
        db.beginTrans();
        db.execute(u"INSERT INTO Journal VALUES (1)"_s);
        db.commitTrans();
        std::printf("committed\n");
    } catch (const ComError& error) {
        db.rollbackTrans();
        std::printf("locked: %s\n", error.what());
    }
}

// Closing any descriptor of the database file would drop every lock this process holds on it:
// while this program reads in a transaction, another program must not commit, also after a
// backup ran in that transaction.
TEST_F(EmbeddedBackupTest, ABackupKeepsThisProgramsLocksOnTheDatabase) {
    ASSERT_EQ(sqlite3_exec(m_db->handle(), "BEGIN; SELECT count(*) FROM Options", nullptr, nullptr, nullptr),
              SQLITE_OK);
    m_db->execute(backupStatement(path(u"host.bak"_s)));
    {
        test::ChildTest writer(u"EmbeddedBackupOtherProgram.DISABLED_UsesTheDatabase"_s,
                               holder(u"write"_s, 1000));
        ASSERT_TRUE(writer.finish()) << writer.output().constData();
        EXPECT_TRUE(writer.output().contains("locked")) << writer.output().constData();
    }
    ASSERT_EQ(sqlite3_exec(m_db->handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    test::ChildTest writer(u"EmbeddedBackupOtherProgram.DISABLED_UsesTheDatabase"_s,
                           holder(u"write"_s, 1000));
    ASSERT_TRUE(writer.finish());
    EXPECT_TRUE(writer.output().contains("committed")) << writer.output().constData();
}

// Whatever the journal, and in memory, a backup restores what it held, and the restore's safety
// copy holds what the database held before; its check finds it sound and leaves nothing beside it.
TEST_F(EmbeddedBackupTest, BackupAndRestoreKeepingACopyInEveryKindOfDatabase) {
    for (const QString& kind : {u"delete"_s, u"wal"_s, u"memory"_s}) {
        SCOPED_TRACE(kind.toStdString());
        std::unique_ptr<SqliteConnection> memory;
        SqliteConnection* db = m_db.get();
        if (kind == u"memory"_s) {
            memory = std::make_unique<SqliteConnection>(u":memory:"_s, true);
            db = memory.get();
            db->execute(u"CREATE TABLE Options (Name TEXT PRIMARY KEY, Data TEXT)"_s);
            db->execute(u"INSERT INTO Options VALUES ('CompanyName', 'Before')"_s);
        } else {
            db->execute(u"PRAGMA journal_mode = "_s + kind);
            db->execute(u"UPDATE Options SET Data = 'Before'"_s);
        }
        const QString backup = path(kind + u".bak"_s);
        const QString safety = path(kind + u"-safety.bak"_s);
        db->execute(backupStatement(backup));
        db->execute(u"UPDATE Options SET Data = 'After'"_s);
        const Recordset restored = db->execute(restoreKeepingStatement(backup, safety));
        EXPECT_EQ(restored.text(u"SafetyCopyDamage"_s).toStdString(), "");
        const QDir folder = QFileInfo(safety).absoluteDir();
        EXPECT_EQ(folder.entryList({u"*.partial-*"_s}, QDir::Files | QDir::Hidden).join(u' ').toStdString(),
                  "");
        // Reading a backup, which is in WAL mode when its database is, leaves nothing beside it.
        db->execute(u"RESTORE VERIFYONLY FROM DISK = "_s + literal(backup));
        db->execute(u"RESTORE HEADERONLY FROM DISK = "_s + literal(backup));
        EXPECT_EQ(folder.entryList({kind + u".bak-*"_s}, QDir::Files | QDir::Hidden).join(u' ').toStdString(),
                  "");
        EXPECT_EQ(db->execute(u"SELECT Data FROM Options"_s).text(u"Data"_s).toStdString(), "Before");
        const std::unique_ptr<SqliteConnection> copy = SqliteConnection::openReadOnly(safety);
        EXPECT_EQ(copy->execute(u"SELECT Data FROM Options"_s).text(u"Data"_s).toStdString(), "After");
    }
}

// Backups, safety copies and the partial files they are written to are no more readable than
// the database.
TEST_F(EmbeddedBackupTest, CopiesGetThePermissionsOfTheDatabase) {
    const UmaskScope umask(022);
    const QString backup = path(u"host.bak"_s);
    m_db->execute(backupStatement(backup));
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}}) {
        const std::string expected = QString::number(mode, 8).toStdString();
        SCOPED_TRACE(expected);
        ASSERT_EQ(::chmod(QFile::encodeName(live()).constData(), mode), 0);
        std::vector<std::string> partials;
        m_db->setProgress([&](Connection::ProgressPart, qint64, qint64) {
            for (const QString& name : files()) {
                if (name.contains(u".partial-"_s)) {
                    partials.push_back(modeOf(path(name)));
                }
            }
        });
        const QString copy = path(u"copy.bak"_s);
        const QString safety = path(u"safety.bak"_s);
        m_db->execute(backupStatement(copy));
        m_db->execute(restoreKeepingStatement(backup, safety));
        m_db->setProgress({});
        EXPECT_EQ(modeOf(copy), expected);
        EXPECT_EQ(modeOf(safety), expected);
        ASSERT_FALSE(partials.empty());
        EXPECT_EQ(partials, std::vector<std::string>(partials.size(), expected));
        QFile::remove(copy);
        QFile::remove(safety);
    }
}

// The database file itself, under any of its names, cannot be its own backup: refused at once
// rather than waiting for a lock it holds itself.
TEST_F(EmbeddedBackupTest, ARestoreFromTheDatabaseFileItselfIsRefusedAtOnce) {
    const QString symlink = path(u"link.bak"_s);
    const QString hardLink = path(u"hard.bak"_s);
    ASSERT_EQ(::symlink(QFile::encodeName(live()).constData(), QFile::encodeName(symlink).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(live()).constData(), QFile::encodeName(hardLink).constData()), 0);
    m_db->setCommandTimeout(3);
    const QStringList before = files();
    for (const QString& file : {live(), symlink, hardLink}) {
        SCOPED_TRACE(file.toStdString());
        QElapsedTimer clock;
        clock.start();
        try {
            m_db->execute(restoreKeepingStatement(file, path(u"safety.bak"_s)));
            ADD_FAILURE() << "restored from itself";
        } catch (const ComError& error) {
            EXPECT_TRUE(error.description().contains(u"数据库文件本身"_s)) << error.what();
        }
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(company(), "Before");
        EXPECT_EQ(files(), before);
    }
}

// Another program in the middle of a read keeps the restore from its lock: the restore waits for
// the busy wait, not the command time-out, then fails in the system's words with nothing changed.
TEST_F(EmbeddedBackupTest, ARestoreWaitsForAnotherProgramOnlyUpToTheBusyWait) {
    const QString backup = path(u"host.bak"_s);
    m_db->execute(backupStatement(backup));
    setCompany(u"After"_s);
    const QStringList before = files();

    test::ChildTest reader(u"EmbeddedBackupOtherProgram.DISABLED_UsesTheDatabase"_s, holder(u"read"_s, 5000));
    ASSERT_TRUE(reader.waitFor("holding")) << reader.output().constData();
    m_db->setCommandTimeout(3000);
    m_db->setBusyWait(1);
    QElapsedTimer clock;
    clock.start();
    try {
        m_db->execute(restoreKeepingStatement(backup, path(u"safety.bak"_s)));
        ADD_FAILURE() << "restored under another program's read";
    } catch (const ComError& error) {
        EXPECT_TRUE(error.description().contains(u"正被其他程序使用"_s)) << error.what();
        EXPECT_FALSE(error.description().contains(u"locked"_s)) << error.what();
    }
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(company(), "After");
    EXPECT_EQ(files(), before);
}

} // namespace
} // namespace qensys
