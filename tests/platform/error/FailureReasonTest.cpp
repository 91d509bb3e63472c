/*
 * Checks that FailureReason turns errno values, SQLite result codes, free text from a server or
 * driver, JSON parse errors and C++ exceptions into a FailureKind and a sentence for the screen,
 * while keeping the source's own words beside that sentence. One table pairs each source with the
 * kind, the exact sentence and a fragment of the words it must give, and a single loop checks
 * every row the same way. A second test covers text that matches nothing, and how ComError appends
 * the kept words to its description.
 */
#include "platform/error/FailureReason.h"

#include "platform/error/ComError.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <cerrno>
#include <gtest/gtest.h>
#include <new>
#include <sqlite3.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace qensys {
namespace {

// What the screen shows for a known reason has no words of another language in it.
void expectSystemWords(const FailureReason& reason) {
    // Any run of ASCII letters counts as a word of another language. "JSON" is removed first
    // because the bad-JSON sentence names the format.
    static const QRegularExpression latin(u"[A-Za-z]+"_s);
    QString shown = reason.sentence();
    shown.remove(u"JSON"_s);
    EXPECT_FALSE(latin.match(shown).hasMatch()) << shown.toStdString();
    // A translated sentence alone is not enough: the source's own words must still be kept.
    EXPECT_FALSE(reason.words().isEmpty());
}

TEST(FailureReason, EachKnownReasonHasItsSentenceAndKeepsTheOriginalWords) {
    // Parses a real object with a missing comma between its two members, so the parser itself
    // supplies the offset and message. The row then expects the 22nd character and "unterminated
    // object".
    const QJsonParseError badJson = [] {
        QJsonParseError error{};
        QJsonDocument::fromJson("{\"CompanyName\": \"x\" \"ZoneCode\": 1}", &error);
        return error;
    }();
    // One row per source: a trace name, the reason built from it, and the kind, exact sentence and
    // words fragment it must yield.
    const struct {
        const char* name;
        FailureReason reason;
        // Several sources share a kind. SQLITE_FULL and the server's error 112 both give NoSpace,
        // and SQLITE_CANTOPEN is decided by the errno passed third: ENOENT gives NoSuchFile,
        // EACCES gives NoPermission.
        FailureKind kind;
        QString sentence;
        // Only a fragment is needed, since the check is containment. "path specified" passes for
        // the whole server message, and "disk I/O error" for SQLITE_IOERR_NOMEM, whose kind comes
        // from the extended code.
        QString words;
    } cases[] = {
        {"no space", FailureReason::ofErrno(ENOSPC), FailureKind::NoSpace, u"磁盘空间不足"_s,
         u"No space left on device"_s},
        {"no permission", FailureReason::ofErrno(EACCES), FailureKind::NoPermission, u"没有访问权限"_s,
         u"Permission denied"_s},
        {"no such file", FailureReason::ofErrno(ENOENT), FailureKind::NoSuchFile, u"文件或文件夹不存在"_s,
         u"No such file or directory"_s},
        {"file too large", FailureReason::ofErrno(EFBIG), FailureKind::FileTooLarge,
         u"文件太大,超出了系统允许的大小"_s, u"File too large"_s},
        {"read-only", FailureReason::ofErrno(EROFS), FailureKind::ReadOnly, u"磁盘或文件是只读的,不能写入"_s,
         u"Read-only file system"_s},
        {"busy", FailureReason::ofErrno(EBUSY), FailureKind::Busy, u"正被其他程序使用"_s,
         u"Device or resource busy"_s},
        {"input/output", FailureReason::ofErrno(EIO), FailureKind::InputOutput, u"读写磁盘时出错"_s,
         u"Input/output error"_s},
        {"out of memory", FailureReason::ofErrno(ENOMEM), FailureKind::OutOfMemory, u"内存不足"_s,
         u"Cannot allocate memory"_s},
        {"file exists", FailureReason::ofErrno(EEXIST), FailureKind::FileExists, u"文件已存在"_s,
         u"File exists"_s},
        {"number out of range", FailureReason::ofErrno(ERANGE), FailureKind::NumberOutOfRange,
         u"数值超出范围"_s, u"Numerical result out of range"_s},
        {"database full", FailureReason::ofSqlite(SQLITE_FULL), FailureKind::NoSpace, u"磁盘空间不足"_s,
         u"database or disk is full"_s},
        {"not a database", FailureReason::ofSqlite(SQLITE_NOTADB), FailureKind::NotADatabase,
         u"不是数据库文件"_s, u"file is not a database"_s},
        {"damaged", FailureReason::ofSqlite(SQLITE_CORRUPT), FailureKind::Damaged, u"文件已损坏"_s,
         u"database disk image is malformed"_s},
        {"locked", FailureReason::ofSqlite(SQLITE_BUSY), FailureKind::Busy, u"正被其他程序使用"_s,
         u"database is locked"_s},
        {"read-only database", FailureReason::ofSqlite(SQLITE_READONLY), FailureKind::ReadOnly,
         u"磁盘或文件是只读的,不能写入"_s, u"attempt to write a readonly database"_s},
        {"cannot open a missing file", FailureReason::ofSqlite(SQLITE_CANTOPEN, {}, ENOENT),
         FailureKind::NoSuchFile, u"文件或文件夹不存在"_s, u"unable to open database file"_s},
        {"cannot open a forbidden file", FailureReason::ofSqlite(SQLITE_CANTOPEN, {}, EACCES),
         FailureKind::NoPermission, u"没有访问权限"_s, u"unable to open database file"_s},
        {"sqlite out of memory", FailureReason::ofSqlite(SQLITE_IOERR_NOMEM), FailureKind::OutOfMemory,
         u"内存不足"_s, u"disk I/O error"_s},
        {"server disk full",
         FailureReason::ofWords(
             u"Write on \"D:\\bak\\prod.bak\" failed: 112(There is not enough space on the disk.)"_s),
         FailureKind::NoSpace, u"磁盘空间不足"_s, u"112(There is not enough space on the disk.)"_s},
        {"server access denied",
         FailureReason::ofWords(
             u"Cannot open backup device 'D:\\bak\\prod.bak'. Operating system error 5(Access is denied.)."_s),
         FailureKind::NoPermission, u"没有访问权限"_s, u"Access is denied."_s},
        {"server path missing",
         FailureReason::ofWords(u"Operating system error 3(The system cannot find the path specified.)."_s),
         FailureKind::NoSuchFile, u"文件或文件夹不存在"_s, u"path specified"_s},
        {"driver text", FailureReason::ofWords(u"database or disk is full Unable to fetch row"_s),
         FailureKind::NoSpace, u"磁盘空间不足"_s, u"Unable to fetch row"_s},
        {"a library's description", FailureReason::ofWords(u"open: No such file or directory"_s),
         FailureKind::NoSuchFile, u"文件或文件夹不存在"_s, u"open: "_s},
        {"bad JSON", FailureReason::ofJson(badJson), FailureKind::BadJson,
         u"JSON格式不正确(第22个字符处:对象没有结束)"_s, u"unterminated object"_s},
        {"memory exhausted", FailureReason::ofException(std::bad_alloc()), FailureKind::OutOfMemory,
         u"内存不足"_s, u"std::bad_alloc"_s},
        {"out of range", FailureReason::ofException(std::out_of_range("stoi")), FailureKind::NumberOutOfRange,
         u"数值超出范围"_s, u"stoi"_s},
        {"number overflow", overflowError(u"Test"_s).reason(), FailureKind::NumberOutOfRange,
         u"数值超出范围"_s, u"Overflow"_s},
    };
    for (const auto& c : cases) {
        // Every failure inside this iteration is labelled with the row's name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reason.kind(), c.kind);
        // Compared as std::string so that a mismatch prints as readable text.
        EXPECT_EQ(c.reason.sentence().toStdString(), c.sentence.toStdString());
        // Containment, not equality, lets a reason wrap the source text, for example "open: "
        // before the library's description.
        EXPECT_TRUE(c.reason.words().contains(c.words)) << c.reason.words().toStdString();
        expectSystemWords(c.reason);
    }
}

TEST(FailureReason, UnknownWordsAreShownAsTheyAreAndTravelWithTheError) {
    const FailureReason unknown = FailureReason::ofWords(u"Divide by zero error encountered."_s);
    // Text that matches no pattern leaves known() false and is shown unchanged instead of being
    // replaced by a sentence.
    EXPECT_FALSE(unknown.known());
    EXPECT_EQ(unknown.sentence(), u"Divide by zero error encountered."_s);

    const ComError error(ErrorNumber::CommandRefused, u"备份文件'/x.bak'无法写入:磁盘空间不足"_s, u"Test"_s,
                         FailureReason::ofErrno(ENOSPC));
    // The kept words follow the description in parentheses, after one space.
    EXPECT_EQ(error.descriptionWithWords(),
              u"备份文件'/x.bak'无法写入:磁盘空间不足 (No space left on device)"_s);
    // An error built from a plain number with no reason returns its description with nothing
    // appended.
    EXPECT_EQ(ComError(1, u"无变化"_s, u"Test"_s).descriptionWithWords(), u"无变化"_s);
}

} // namespace
} // namespace qensys
