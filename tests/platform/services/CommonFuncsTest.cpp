/*
 * Tests the CommonFuncs helpers for INI files, SQL filter text, boolean parsing, key filtering and
 * the text cipher. The IniTest fixture gives each test a fresh temporary folder holding one
 * Setting.ini path, a helper that replaces that file's bytes and a helper that reads them back, so
 * a test can check the exact bytes that ReadIni and WriteIni leave behind. Concurrent writing is
 * tested by starting this same test program twice as child processes that run a disabled test; an
 * environment variable tells each child which file and key prefix to use. The other tests are
 * table-driven or use a seeded random generator, so a failure repeats on every run.
 */
#include "platform/services/CommonFuncs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qensys::test {
namespace {

using namespace qensys::CommonFuncs;

// Each test gets its own QTemporaryDir, which is removed when the fixture is destroyed, so no file
// is carried from one test to the next.
class IniTest : public ::testing::Test {
protected:
    // Replaces the whole file with the given bytes. A failed open is reported, but the test goes
    // on and the path is still returned.
    QString write(const QByteArray& bytes) {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path();
    }
    // Reads the file raw, so encoding, byte order mark and line ends can be compared byte for
    // byte; a missing or unreadable file gives an empty array.
    QByteArray bytes() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // All helpers share this one file name; a test that needs a second file builds its own path
    // from dir.
    QString path() const { return dir.filePath(QStringLiteral("Setting.ini")); }

    QTemporaryDir dir;
};

// The file mixes what Windows and hand editing produce: a UTF-8 byte order mark, ';' and '#'
// comments, CRLF line ends, blanks around keys and values, a key repeated in another case, a
// quoted value and a section that is opened again in another case.
TEST_F(IniTest, ReadsWhatWindowsAndHandWrittenFilesHold) {
    const QString file = write("\xEF\xBB\xBF; written by hand\r\n"
                               "[Backup]\r\n"
                               "# a comment = not a key\r\n"
                               "\r\n"
                               "  Path = D:\\备份\\  \r\n"
                               "path=second\r\n"
                               "Quoted=\"  padded  \"\r\n"
                               "[Other]\r\n"
                               "Path=other\r\n"
                               "[BACKUP]\r\n"
                               "Late=in a second block\r\n");
    // Each case is key, section and expected value. Together they show that names match without
    // regard to case, the first duplicate wins, outer blanks are trimmed but quotes keep the
    // blanks inside them, a reopened section is still searched and a comment line is never a key.
    const std::tuple<const char*, const char*, QString> cases[] = {
        {"Path", "Backup", QStringLiteral("D:\\备份\\")},
        {"PATH", "backup", QStringLiteral("D:\\备份\\")}, // the first of duplicates, any case
        {"Quoted", "Backup", QStringLiteral("  padded  ")},
        {"Path", "Other", QStringLiteral("other")},
        {"Late", "Backup", QStringLiteral("in a second block")},
        {"# a comment", "Backup", QString()},
        {"Missing", "Backup", QString()},
        {"Path", "Missing", QString()},
    };
    for (const auto& [key, section, expected] : cases) {
        EXPECT_EQ(ReadIni(key, section, file), expected) << key << " in " << section;
    }
    // A file that does not exist reads as an empty value rather than an error.
    EXPECT_EQ(ReadIni("Path", "Backup", dir.filePath("none.ini")), QString());
}

TEST_F(IniTest, WritingChangesOnlyItsOwnLine) {
    const QByteArray before =
        "\xEF\xBB\xBF; keep me\r\n[Backup]\r\nPath=old\r\nmode = 1\r\n\r\n[Other]\r\nX=1\r\n";
    write(before);

    // Key and section are given in another case. The stored spelling "Path" stays and only its
    // value changes.
    EXPECT_TRUE(WriteIni("D:\\new", "PATH", "backup", path()));
    // Time is new to Backup, so it goes after the section's last key line, "mode = 1", and before
    // the blank line that separates the sections.
    EXPECT_TRUE(WriteIni("2", "Time", "Backup", path()));
    // A missing section is added at the end after a blank line, using the file's CRLF line ends,
    // and the byte order mark and comment line are kept.
    EXPECT_TRUE(WriteIni("甲", "Name", "WindowLocation", path()));
    EXPECT_EQ(bytes(),
              QByteArray("\xEF\xBB\xBF; keep me\r\n[Backup]\r\nPath=D:\\new\r\nmode = 1\r\nTime=2\r\n\r\n"
                         "[Other]\r\nX=1\r\n\r\n[WindowLocation]\r\nName=\xE7\x94\xB2\r\n"));
}

// Several keys in one replacement come out as the same keys written one by one; a key the file
// cannot hold is left out and reported, the others are written.
TEST_F(IniTest, SeveralKeysInOneWriteAsOneByOne) {
    const QByteArray before = "[LastBackup]\r\ndb.File=old\r\n\r\n[Other]\r\nX=1\r\n";
    // The values include outer blanks, non-ASCII text and an empty string, so the batch form must
    // treat each one as the single-key form does.
    const QList<std::pair<QString, QString>> keyValues{{"db.When", "2026-01-02 03:04:05"},
                                                       {"db.File", "  /备份/a b.bak "},
                                                       {"db.Size", "12"},
                                                       {"db.Reason", ""}};
    // A second copy of the same file, filled one key at a time, is the reference for the batch
    // write.
    const QString oneByOne = dir.filePath(QStringLiteral("OneByOne.ini"));
    write(before);
    ASSERT_TRUE(QFile::copy(path(), oneByOne));
    for (const auto& [key, value] : keyValues) {
        ASSERT_TRUE(WriteIni(value, key, "LastBackup", oneByOne));
    }
    ASSERT_TRUE(WriteIni(keyValues, "LastBackup", path()));
    QFile expected(oneByOne);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // Both files must match byte for byte, including where new keys land and in what order.
    EXPECT_EQ(bytes(), expected.readAll());

    // A key containing '=' and a value containing a newline cannot be held. The call returns
    // false, but the valid keys around them are still written.
    EXPECT_FALSE(WriteIni({{"db.Size", "13"}, {"a=b", "x"}, {"db.Verified", "two\nlines"}, {"db.Note", "n"}},
                          "LastBackup", path()));
    EXPECT_EQ(ReadIni("db.Size", "LastBackup", path()), QStringLiteral("13"));
    EXPECT_EQ(ReadIni("db.Note", "LastBackup", path()), QStringLiteral("n"));
    // The rejected value leaves no key behind.
    EXPECT_EQ(ReadIni("db.Verified", "LastBackup", path()), QString());
    // An empty list of keys counts as a success.
    EXPECT_TRUE(WriteIni(QList<std::pair<QString, QString>>{}, "LastBackup", path()));
}

TEST_F(IniTest, EveryValueReadsBackAsWritten) {
    // Outer blanks, quotes, '=', ';', '#', backslashes and brackets must all come back unchanged,
    // so whatever the writer does to protect a value, the reader undoes it.
    const QString values[] = {"",   "plain", "  blanks around  ", "\"quoted\"", "a=b;c#d", "中文 路径\\x",
                              "[x]"};
    for (const QString& value : values) {
        ASSERT_TRUE(WriteIni(value, "Key", "Section", path())) << value.toStdString();
        EXPECT_EQ(ReadIni("Key", "Section", path()), value);
    }
    // Seven writes to the same key leave a single line, so each write replaced the line rather
    // than adding one.
    EXPECT_EQ(bytes().count("Key="), 1);
}

TEST_F(IniTest, AKeyStartingWithAByteOrderMarkIsFoundAgain) {
    // A key beginning with U+FEFF must not be stripped as if that character were the file's byte
    // order mark.
    const QString key = QStringLiteral("\uFEFFPath");
    for (const char* value : {"one", "two"}) {
        ASSERT_TRUE(WriteIni(QString::fromLatin1(value), key, "Backup", path()));
        EXPECT_EQ(ReadIni(key, "Backup", path()), QString::fromLatin1(value));
    }
    // Writing twice leaves one line, so the second write found the key the first one wrote.
    EXPECT_EQ(bytes().count("Path="), 1);
    EXPECT_EQ(ReadIni("Path", "Backup", path()), QString()); // a different key
}

// Files of older programs are in the Chinese code page, without a byte order mark.
TEST_F(IniTest, ReadsAndKeepsTheEncodingTheFileHas) {
    const QString folder = QStringLiteral("D:\\备份\\");
    const QString name = QStringLiteral("名称");
    // Each case holds a file before "Name" is written and the exact bytes expected after: a
    // GB18030 file stays GB18030, a UTF-8 file without a byte order mark stays UTF-8, and a plain
    // ASCII file with LF line ends keeps LF.
    QStringEncoder gb18030("GB18030");
    // The code-page file is built by encoding text, so the test never spells out its bytes.
    const QByteArray ansi =
        gb18030.encode(QStringLiteral("[Backup]\r\nBackupFile=") + folder + QStringLiteral("\r\n"));
    ASSERT_FALSE(gb18030.hasError());
    const struct {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {ansi, ansi + gb18030.encode(QStringLiteral("Name=") + name + QStringLiteral("\r\n"))},
        {"[Backup]\r\nBackupFile=" + folder.toUtf8() + "\r\n",
         "[Backup]\r\nBackupFile=" + folder.toUtf8() + "\r\nName=" + name.toUtf8() + "\r\n"},
        // Plain ASCII is valid UTF-8 and becomes UTF-8.
        {"[Backup]\nX=1\n", "[Backup]\nX=1\nName=" + name.toUtf8() + "\n"},
    };
    for (const auto& [before, after] : cases) {
        write(before);
        // The ASCII case has no BackupFile key, so it must read as empty; the other two cases must
        // give the non-ASCII folder back in their own encoding.
        EXPECT_EQ(ReadIni("BackupFile", "Backup", path()), before.contains("X=1") ? QString() : folder);
        ASSERT_TRUE(WriteIni(name, "Name", "Backup", path()));
        // The added line uses the file's encoding and line ending.
        EXPECT_EQ(bytes(), after);
        EXPECT_EQ(ReadIni("Name", "Backup", path()), name);
    }
}

// A code-page file whose last character starts like a UTF-8 sequence is still a code-page file.
TEST_F(IniTest, AFileEndingInACutUtf8SequenceIsReadInTheCodePage) {
    const QByteArray last("\xE8\xAE"); // one GB18030 character, a cut-off sequence as UTF-8
    write("[Backup]\r\nX=" + last);
    // The expected value comes from decoding the same bytes with GB18030, so it is not written out
    // as a literal.
    const QString expected = QStringDecoder("GB18030").decode(last);
    EXPECT_EQ(ReadIni("X", "Backup", path()), expected);
    ASSERT_TRUE(WriteIni(QStringLiteral("名称"), "Name", "Backup", path()));
    EXPECT_EQ(ReadIni("Name", "Backup", path()), QStringLiteral("名称"));
    // After a non-ASCII write, the old value still reads the same, so the file was kept in its
    // code page and not rewritten as UTF-8.
    EXPECT_EQ(ReadIni("X", "Backup", path()), expected);
}

// The parent test and the child tests share this variable. Its value is "file path|key prefix".
const char* const WriterVariable = "QENSYS_INI_WRITER";

// Run in two child processes at once by the test below: each writes its own keys.
TEST_F(IniTest, DISABLED_ChildWritesItsKeys) {
    // The first part is the file and the second the key prefix. Without the variable the assertion
    // fails, which is why the test is disabled and runs only when the parent asks for it.
    const QStringList writer = qEnvironmentVariable(WriterVariable).split(QLatin1Char('|'));
    ASSERT_EQ(writer.size(), 2);
    // Each of the 300 keys is a separate WriteIni call, so the two children's read-modify-write
    // cycles on the same file interleave.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(WriteIni(QString::number(i), writer[1] + QString::number(i), "Backup", writer[0]));
    }
}

TEST_F(IniTest, TwoProgramsWritingAtOnceLoseNothing) {
    // QProcess cannot be copied, so each child is held through a unique_ptr.
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char* name : {"A", "B"}) {
        auto child = std::make_unique<QProcess>();
        // Each child inherits the parent's environment plus its own file and prefix.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(WriterVariable),
                           path() + QLatin1Char('|') + QLatin1String(name));
        child->setProcessEnvironment(environment);
        // Runs this same executable with a filter for the child test and with disabled tests
        // enabled.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=IniTest.DISABLED_ChildWritesItsKeys"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        writers.push_back(std::move(child));
    }
    for (const auto& child : writers) {
        // Each child gets up to two minutes.
        ASSERT_TRUE(child->waitForFinished(120000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().constData();
    }
    int found = 0;
    for (const char* name : {"A", "B"}) {
        for (int i = 0; i < 300; ++i) {
            found += ReadIni(QLatin1String(name) + QString::number(i), "Backup", path()) == QString::number(i)
                         ? 1
                         : 0;
        }
    }
    // 2 writers times 300 keys gives 600. Any write by one child that overwrote the other child's
    // additions would leave fewer.
    EXPECT_EQ(found, 600);
}

TEST_F(IniTest, AFailedWriteLeavesTheFileAsItWas) {
    const QByteArray before = "[Backup]\nPath=old\n";
    write(before);
    // Each refused call (a newline in a value, '=' in a key, an empty key, ']' in a section name)
    // must leave the file byte for byte as it was.
    EXPECT_FALSE(WriteIni("two\nlines", "Path", "Backup", path()));
    EXPECT_FALSE(WriteIni("x", "a=b", "Backup", path()));
    EXPECT_FALSE(WriteIni("x", "", "Backup", path()));
    EXPECT_FALSE(WriteIni("x", "Path", "Back]up", path()));
    EXPECT_EQ(bytes(), before);

    // An existing path that cannot be read as a file is not replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Folder.ini"));
    // A folder with an INI name cannot be read as a file, so the write fails and the folder must
    // remain a folder.
    EXPECT_FALSE(WriteIni("x", "Path", "Backup", dir.filePath("Folder.ini")));
    EXPECT_TRUE(QFileInfo(dir.filePath("Folder.ini")).isDir());
    // A folder that does not exist.
    EXPECT_FALSE(WriteIni("x", "Path", "Backup", dir.filePath("missing/Setting.ini")));
}

TEST(CommonFuncs, SqlTextToBooleanFilterKey) {
    // Empty or blank text gives no filter; any other text is wrapped as " AND (text) ".
    EXPECT_EQ(SqlText("", 2), QString());
    EXPECT_EQ(SqlText("  ", 2), QString());
    EXPECT_EQ(SqlText("Flag = 1", 2), QStringLiteral(" AND (Flag = 1) "));

    // "true" in any case and with outer blanks, "-1" and "1" are true; every other text, including
    // "yes" and "", is false.
    const std::pair<const char*, bool> booleans[] = {{"True", true}, {"true", true}, {" TRUE ", true},
                                                     {"-1", true},   {"1", true},    {"False", false},
                                                     {"0", false},   {"", false},    {"yes", false}};
    for (const auto& [text, expected] : booleans) {
        EXPECT_EQ(ToBoolean(text), expected) << text;
    }

    // With true, a lowercase letter becomes uppercase, while uppercase letters, digits and
    // backspace (8) pass. Every other key, including '-', the space and a CJK character, becomes
    // 0.
    const std::pair<qint16, qint16> keys[] = {{'a', 'A'}, {'Z', 'Z'}, {'5', '5'}, {'\b', 8},
                                              {'-', 0},   {' ', 0},   {0x4E2D, 0}};
    for (const auto& [typed, expected] : keys) {
        qint16 key = typed;
        FilterKey(key, true);
        EXPECT_EQ(key, expected) << typed;
    }
    qint16 lower = 'q';
    FilterKey(lower, false);
    // With false, a lowercase letter is left as typed.
    EXPECT_EQ(lower, 'q');
}

TEST(CommonFuncs, CipherTextIsAnInvolutionThatKeepsPrintableTextPrintable) {
    // A fixed seed makes every run draw the same texts.
    QRandomGenerator random(20261213);
    const auto randomText = [&random](int maxLength, bool printableOnly) {
        QString text;
        const int length = random.bounded(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            // pick runs from 0 to 9: 0–7 gives a printable ASCII character, 8 a CJK character and
            // 9 a control character, unless printableOnly is set.
            const int pick = random.bounded(10);
            if (printableOnly || pick < 8) {
                text.append(QChar(random.bounded(32, 127)));
            } else {
                text.append(pick == 8 ? QChar(random.bounded(0x4E00, 0x9FA5)) : QChar(random.bounded(0, 32)));
            }
        }
        return text;
    };
    for (int round = 0; round < 2000; ++round) {
        // Keys are printable on even rounds and plain texts on two rounds of every three. A length
        // of 0 is possible, so an empty key or text must round-trip too.
        const QString key = randomText(12, round % 2 == 0);
        const QString plain = randomText(30, round % 3 != 0);
        const QString cipher = CipherText(plain, key);
        ASSERT_EQ(cipher.size(), plain.size());
        // Applying the cipher twice with the same key must give back the plain text.
        EXPECT_EQ(CipherText(cipher, key), plain) << plain.toStdString() << " / " << key.toStdString();
        // Printable ASCII (32 to 126) maps into the same range, and every other character passes
        // through unchanged.
        for (qsizetype i = 0; i < plain.size(); ++i) {
            const bool printable = plain.at(i).unicode() >= 32 && plain.at(i).unicode() <= 126;
            if (printable) {
                EXPECT_TRUE(cipher.at(i).unicode() >= 32 && cipher.at(i).unicode() <= 126);
            } else {
                EXPECT_EQ(cipher.at(i), plain.at(i));
            }
        }
    }
    // The function that returns its input would pass every check above, so one known pair must
    // actually change.
    EXPECT_NE(CipherText("password", "Zelkor"), QStringLiteral("password"));
}

} // namespace
} // namespace qensys::test
