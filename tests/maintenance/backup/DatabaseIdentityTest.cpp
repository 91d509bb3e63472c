#include "maintenance/backup/DatabaseIdentity.h"

#include "platform/db/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

QString identityOf(const QString& file,
                   DatabaseIdentity::Use use = DatabaseIdentity::Use::CreateWhenMissing) {
    SqliteConnection database(file);
    return DatabaseIdentity::of(database, u"prod"_s, use).id;
}

// A database keeps its identity under another spelling of its path and when it is moved; a copy
// made beside it while it is still in place becomes a database of its own.
TEST(DatabaseIdentityTest, ADatabaseKeepsItsIdentityWhenMovedAndACopyGetsItsOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString original = dir.filePath(u"prod.db"_s);
    {
        SqliteConnection database(original, true);
        database.execute(
            u"CREATE TABLE Options (Name nvarchar(50) NOT NULL PRIMARY KEY, Data nvarchar(255) NULL)"_s);
        EXPECT_EQ(DatabaseIdentity::of(database, u"prod"_s, DatabaseIdentity::Use::ReadOnly).id, QString());
    }
    const QString id = identityOf(original);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(identityOf(original), id);

    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(u"alias"_s)));
    EXPECT_EQ(identityOf(dir.filePath(u"alias/prod.db"_s)), id);

    const QString copy = dir.filePath(u"test.db"_s);
    ASSERT_TRUE(QFile::copy(original, copy));
    EXPECT_EQ(identityOf(copy, DatabaseIdentity::Use::ReadOnly), QString());
    const QString copysId = identityOf(copy);
    EXPECT_FALSE(copysId.isEmpty());
    EXPECT_NE(copysId, id);
    EXPECT_EQ(identityOf(copy), copysId);
    EXPECT_EQ(identityOf(original), id);

    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"moved"_s)));
    const QString moved = dir.filePath(u"moved/prod.db"_s);
    ASSERT_TRUE(QFile::rename(original, moved));
    EXPECT_EQ(identityOf(moved, DatabaseIdentity::Use::ReadOnly), id);
    EXPECT_EQ(identityOf(moved), id);
    // Where it now is, it is kept: a copy put back at its old place is a copy.
    ASSERT_TRUE(QFile::copy(moved, original));
    EXPECT_EQ(identityOf(moved), id);
    EXPECT_NE(identityOf(original), id);
}

TEST(DatabaseIdentityTest, ADatabaseThatCannotKeepAnIdentityHasNone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"other.db"_s);
    {
        SqliteConnection database(file, true);
        database.execute(u"CREATE TABLE Things (Name nvarchar(50))"_s);
    }
    EXPECT_EQ(identityOf(file), QString());
}

} // namespace
} // namespace qensys::test
