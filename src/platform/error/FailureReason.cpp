/*
 * Sorts failures from the C library, SQLite, SQL Server messages, JSON parsing and C++ exceptions
 * into FailureKind values, each paired with the words that reported it. The factories look codes
 * up in fixed tables, and the first match wins. ofWords falls back to searching message text for
 * server error numbers, known phrases and library messages. sentence gives the system's wording
 * for the kind, or the original words when the kind is Other.
 */
#include "platform/error/FailureReason.h"

#include <QJsonParseError>
#include <QRegularExpression>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <sqlite3.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

// Pairs a numeric code with its kind, both for errno values and for the Windows numbers of
// ServerSystemKinds.
struct ErrnoKind {
    int error;
    FailureKind kind;
};

// Lookup is a linear scan, and ofWords also searches messages for these codes' texts in this
// order.
constexpr std::array<ErrnoKind, 17> ErrnoKinds{{
    {ENOSPC, FailureKind::NoSpace},
    {EDQUOT, FailureKind::NoSpace},
    {EACCES, FailureKind::NoPermission},
    {EPERM, FailureKind::NoPermission},
    {ENOENT, FailureKind::NoSuchFile},
    {EFBIG, FailureKind::FileTooLarge},
    {EOVERFLOW, FailureKind::FileTooLarge},
    {EROFS, FailureKind::ReadOnly},
    {EBUSY, FailureKind::Busy},
    {ETXTBSY, FailureKind::Busy},
    {EIO, FailureKind::InputOutput},
    {ENOMEM, FailureKind::OutOfMemory},
    {EEXIST, FailureKind::FileExists},
    {ENOTEMPTY, FailureKind::FileExists},
    {EISDIR, FailureKind::IsAFolder},
    {ENOTDIR, FailureKind::NotAFolder},
    {ERANGE, FailureKind::NumberOutOfRange},
}};

// Windows error numbers that a SQL Server names in "Operating system error N(...)".
constexpr std::array<ErrnoKind, 15> ServerSystemKinds{{
    {2, FailureKind::NoSuchFile},     // ERROR_FILE_NOT_FOUND
    {3, FailureKind::NoSuchFile},     // ERROR_PATH_NOT_FOUND
    {5, FailureKind::NoPermission},   // ERROR_ACCESS_DENIED
    {8, FailureKind::OutOfMemory},    // ERROR_NOT_ENOUGH_MEMORY
    {14, FailureKind::OutOfMemory},   // ERROR_OUTOFMEMORY
    {19, FailureKind::ReadOnly},      // ERROR_WRITE_PROTECT
    {23, FailureKind::Damaged},       // ERROR_CRC
    {32, FailureKind::Busy},          // ERROR_SHARING_VIOLATION
    {33, FailureKind::Busy},          // ERROR_LOCK_VIOLATION
    {39, FailureKind::NoSpace},       // ERROR_HANDLE_DISK_FULL
    {80, FailureKind::FileExists},    // ERROR_FILE_EXISTS
    {112, FailureKind::NoSpace},      // ERROR_DISK_FULL
    {183, FailureKind::FileExists},   // ERROR_ALREADY_EXISTS
    {223, FailureKind::FileTooLarge}, // ERROR_FILE_TOO_LARGE
    {1117, FailureKind::InputOutput}, // ERROR_IO_DEVICE
}};

struct SqliteKind {
    int code;
    FailureKind kind;
};

// Keyed by primary result codes; ofSqlite masks extended codes down to these before the lookup.
constexpr std::array<SqliteKind, 12> SqliteKinds{{
    {SQLITE_FULL, FailureKind::NoSpace},
    {SQLITE_PERM, FailureKind::NoPermission},
    {SQLITE_AUTH, FailureKind::NoPermission},
    {SQLITE_READONLY, FailureKind::ReadOnly},
    {SQLITE_BUSY, FailureKind::Busy},
    {SQLITE_LOCKED, FailureKind::Busy},
    {SQLITE_NOTADB, FailureKind::NotADatabase},
    {SQLITE_CORRUPT, FailureKind::Damaged},
    {SQLITE_IOERR, FailureKind::InputOutput},
    {SQLITE_NOMEM, FailureKind::OutOfMemory},
    {SQLITE_CANTOPEN, FailureKind::CannotOpen},
    {SQLITE_TOOBIG, FailureKind::FileTooLarge},
}};

// Words of a server (SQL Server on Windows) that name a reason without a number.
struct Phrase {
    const char16_t* words;
    FailureKind kind;
};

// Matched case-insensitively as substrings of a message, in this order, by ofWords.
constexpr std::array<Phrase, 6> ServerPhrases{{
    {u"There is not enough space on the disk", FailureKind::NoSpace},
    {u"Access is denied", FailureKind::NoPermission},
    {u"The system cannot find the path specified", FailureKind::NoSuchFile},
    {u"The system cannot find the file specified", FailureKind::NoSuchFile},
    {u"is being used by another process", FailureKind::Busy},
    {u"std::bad_alloc", FailureKind::OutOfMemory},
}};

QString errnoWords(int error) {
    // The same words in every locale: they go to the trace and the log, where they are compared.
    const char* words = ::strerrordesc_np(error);
    return words != nullptr ? QString::fromUtf8(words) : u"error %1"_s.arg(error);
}

// Describes where a JSON parse failed in the system's words. NoError, and any value not listed,
// gives an empty string, which ofJson treats as no location.
QString jsonWhere(QJsonParseError::ParseError error) {
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        return u"对象没有结束"_s;
    case QJsonParseError::MissingNameSeparator:
        return u"名称后缺少冒号"_s;
    case QJsonParseError::UnterminatedArray:
        return u"数组没有结束"_s;
    case QJsonParseError::MissingValueSeparator:
        return u"值之间缺少逗号"_s;
    case QJsonParseError::IllegalValue:
        return u"值不正确"_s;
    case QJsonParseError::TerminationByNumber:
        return u"在数字处意外结束"_s;
    case QJsonParseError::IllegalNumber:
        return u"数字不正确"_s;
    case QJsonParseError::IllegalEscapeSequence:
        return u"转义序列不正确"_s;
    case QJsonParseError::IllegalUTF8String:
        return u"文字不是UTF-8编码"_s;
    case QJsonParseError::UnterminatedString:
        return u"字符串没有结束"_s;
    case QJsonParseError::MissingObject:
        return u"需要一个对象"_s;
    case QJsonParseError::DeepNesting:
        return u"嵌套层数太多"_s;
    case QJsonParseError::DocumentTooLarge:
        return u"内容太大"_s;
    case QJsonParseError::GarbageAtEnd:
        return u"结尾有多余的内容"_s;
    case QJsonParseError::NoError:
        break;
    }
    return {};
}

} // namespace

FailureReason FailureReason::ofErrno(int error) {
    for (const ErrnoKind& known : ErrnoKinds) {
        if (known.error == error) {
            return {known.kind, errnoWords(error)};
        }
    }
    // An unlisted errno keeps its words but is Other, so sentence shows those words.
    return {FailureKind::Other, errnoWords(error)};
}

FailureReason FailureReason::ofSqlite(int resultCode, const QString& words, int systemErrno) {
    // Without words of its own, the reason takes SQLite's generic text for the code.
    const QString said = words.isEmpty() ? QString::fromUtf8(sqlite3_errstr(resultCode)) : words;
    // Checked on the full extended code; masked to its primary code it would read as IOERR and
    // become InputOutput.
    if (resultCode == SQLITE_IOERR_NOMEM) {
        return {FailureKind::OutOfMemory, said};
    }
    // The low 8 bits of an extended result code are its primary code.
    const int primary = resultCode & 0xff;
    // The system's own error says more than "cannot open" or "disk I/O error".
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && systemErrno != 0) {
        const FailureReason system = ofErrno(systemErrno);
        if (system.known()) {
            // The kind comes from the system and the words from SQLite, so a CANTOPEN with errno
            // EACCES becomes NoPermission. An unknown errno falls through to the table.
            return {system.kind(), said};
        }
    }
    for (const SqliteKind& known : SqliteKinds) {
        if (known.code == primary) {
            return {known.kind, said};
        }
    }
    return {FailureKind::Other, said};
}

FailureReason FailureReason::ofServerSystemError(int error, const QString& words) {
    for (const ErrnoKind& known : ServerSystemKinds) {
        if (known.error == error) {
            return {known.kind, words};
        }
    }
    return {FailureKind::Other, words};
}

FailureReason FailureReason::ofJson(const QJsonParseError& error) {
    // The words keep Qt's message and the raw offset, while m_where counts characters from 1, so
    // offset 0 reads as the first character.
    FailureReason reason(FailureKind::BadJson,
                         u"%1 (offset %2)"_s.arg(error.errorString()).arg(error.offset));
    const QString what = jsonWhere(error.error);
    if (!what.isEmpty()) {
        reason.m_where = u"第%1个字符处:%2"_s.arg(error.offset + 1).arg(what);
    }
    return reason;
}

FailureReason FailureReason::ofException(const std::exception& error) {
    // what() is decoded in the local 8-bit encoding before any test.
    const QString words = QString::fromLocal8Bit(error.what());
    // Type tests come before text matching, so these exceptions are classified whatever their
    // message says.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return {FailureKind::OutOfMemory, words};
    }
    if (dynamic_cast<const std::out_of_range*>(&error) != nullptr ||
        dynamic_cast<const std::overflow_error*>(&error) != nullptr) {
        return {FailureKind::NumberOutOfRange, words};
    }
    return ofWords(words);
}

FailureReason FailureReason::ofWords(const QString& words) {
    // SQL Server: "Operating system error 112(There is not enough space on the disk.)" or
    // "... failed: 112(...)".
    static const QRegularExpression serverError(uR"((?:Operating system error|failed:)\s*(\d+)\s*\()"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    // A server number wins only when ServerSystemKinds lists it; for an unlisted number the text
    // is still searched below. "Operating system error 5(Access is denied.)" gives NoPermission
    // from the number.
    if (const QRegularExpressionMatch number = serverError.match(words); number.hasMatch()) {
        FailureReason server = ofServerSystemError(number.captured(1).toInt(), words);
        if (server.known()) {
            return server;
        }
    }
    for (const Phrase& phrase : ServerPhrases) {
        if (words.contains(QString::fromUtf16(phrase.words), Qt::CaseInsensitive)) {
            return {phrase.kind, words};
        }
    }
    for (const ErrnoKind& known : ErrnoKinds) {
        // Each errno is matched both by its locale-free text and by strerror's text in the current
        // locale, so a localized message is still recognised.
        if (words.contains(errnoWords(known.error), Qt::CaseInsensitive) ||
            words.contains(QString::fromLocal8Bit(std::strerror(known.error)), Qt::CaseInsensitive)) {
            return {known.kind, words};
        }
    }
    for (const SqliteKind& known : SqliteKinds) {
        // SQLite's texts are tried last, so a message naming both a system error and a SQLite one
        // takes the kind found first.
        if (words.contains(QString::fromUtf8(sqlite3_errstr(known.code)), Qt::CaseInsensitive)) {
            return {known.kind, words};
        }
    }
    return {FailureKind::Other, words};
}

QString FailureReason::sentence() const {
    switch (m_kind) {
    case FailureKind::NoSpace:
        return u"磁盘空间不足"_s;
    case FailureKind::NoPermission:
        return u"没有访问权限"_s;
    case FailureKind::NoSuchFile:
        return u"文件或文件夹不存在"_s;
    case FailureKind::CannotOpen:
        return u"文件无法打开"_s;
    case FailureKind::FileTooLarge:
        return u"文件太大,超出了系统允许的大小"_s;
    case FailureKind::ReadOnly:
        return u"磁盘或文件是只读的,不能写入"_s;
    case FailureKind::Busy:
        return u"正被其他程序使用"_s;
    case FailureKind::NotADatabase:
        return u"不是数据库文件"_s;
    case FailureKind::Damaged:
        return u"文件已损坏"_s;
    case FailureKind::InputOutput:
        return u"读写磁盘时出错"_s;
    case FailureKind::NumberOutOfRange:
        return u"数值超出范围"_s;
    case FailureKind::BadJson:
        // A JSON failure with a location names that location in the sentence.
        return m_where.isEmpty() ? u"JSON格式不正确"_s : u"JSON格式不正确(%1)"_s.arg(m_where);
    case FailureKind::OutOfMemory:
        return u"内存不足"_s;
    case FailureKind::FileExists:
        return u"文件已存在"_s;
    case FailureKind::IsAFolder:
        return u"这是一个文件夹,不是文件"_s;
    case FailureKind::NotAFolder:
        return u"路径中有一段不是文件夹"_s;
    case FailureKind::Other:
        break;
    }
    // Other has no sentence of its own, so the original words are shown.
    return m_words;
}

} // namespace qensys
