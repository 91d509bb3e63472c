#include "platform/os/SftpClient.h"

#include "SshServer.h"
#include "platform/error/ComError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// Each name goes through the real sftp as it is: written where a command takes it as it is,
// listed and deleted where a command matches patterns, and the pattern matches nothing else.
TEST(SftpClientTest, AwkwardPathsReachTheServerExactly) {
    const SshServer server;
    if (server.notInstalled()) {
        GTEST_SKIP() << server.problem().toStdString();
    }
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    const QString remote = server.folder(u"on the server 'x' \"y\" 100%d #1 [z]"_s);
    const QString local = server.folder(u"local"_s);
    writeFile(local + u"/file"_s, "12345");
    const SftpClient client(server.user(), u"127.0.0.1"_s, server.port());
    const QStringList names{
        u"a b"_s,   u"it's"_s,  u"dq\"x"_s,   u"pct%d"_s,  u"h#ash"_s,   u"q?m"_s,
        u"st*r"_s,  u"br[k]"_s, u"back\\s"_s, u"-dash"_s,  u"中文 名"_s, u"#start"_s,
        u"~home"_s, u"end\\"_s, u"x\\*y"_s,   u"tab\tx"_s, u" lead"_s,   u"a'b\"c d#e%f\\g*?[x]"_s};
    QStringList puts;
    QStringList lists;
    QStringList removals;
    QStringList decoys;
    for (const QString& name : names) {
        const QString path = remote + u'/' + name;
        puts.append(u"put file "_s + SftpClient::word(path));
        lists.append(u"ls -ln "_s + SftpClient::pattern(path));
        removals.append(u"rm "_s + SftpClient::pattern(path));
        // What a pattern made of the name would also match, were its characters taken as they are.
        QString decoy = name;
        for (const QChar special : {u'?', u'*', u'[', u']', u'\\'}) {
            decoy.replace(special, u'Z');
        }
        if (decoy != name) {
            decoys.append(remote + u'/' + decoy);
            writeFile(decoys.last(), "decoy");
        }
    }
    const SftpClient::Result put = client.run(puts, local);
    ASSERT_TRUE(put.ok) << put.reason.toStdString();
    const SftpClient::Result listed = client.run(lists, local);
    ASSERT_TRUE(listed.ok) << listed.reason.toStdString();
    for (const QString& name : names) {
        EXPECT_EQ(QFileInfo(remote + u'/' + name).size(), 5) << name.toStdString();
        EXPECT_TRUE(listed.output.contains(remote + u'/' + name + u'\n')) << name.toStdString();
    }
    const SftpClient::Result removed = client.run(removals, local);
    ASSERT_TRUE(removed.ok) << removed.reason.toStdString();
    for (const QString& name : names) {
        EXPECT_FALSE(QFileInfo::exists(remote + u'/' + name)) << name.toStdString();
    }
    for (const QString& decoy : decoys) {
        EXPECT_TRUE(QFileInfo::exists(decoy)) << decoy.toStdString();
    }
    EXPECT_THROW(SftpClient::word(remote + u"/a\nb"_s), ComError);

    // A user name reaches the server as one argument, blanks and "%" included.
    const SftpClient stranger(u"no such user %d"_s, u"127.0.0.1"_s, server.port());
    const SftpClient::Result refused = stranger.run({u"pwd"_s}, local);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(server.log().contains(u"Invalid user no such user %d from"_s)) << server.log().toStdString();
}

} // namespace
} // namespace qensys::test
