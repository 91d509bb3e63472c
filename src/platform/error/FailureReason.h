#pragma once

#include <QString>
#include <exception>

struct QJsonParseError;

namespace qensys {

// The reasons a step can fail for that the user can act on, whoever reported them.
enum class FailureKind {
    Other, // not one of these: the original words are all there is
    NoSpace,
    NoPermission,
    NoSuchFile,
    CannotOpen,
    FileTooLarge,
    ReadOnly,
    Busy,
    NotADatabase,
    Damaged,
    InputOutput,
    NumberOutOfRange,
    BadJson,
    OutOfMemory,
    FileExists,
    IsAFolder,
    NotAFolder,
};

// Why something failed: a known kind with its sentence in the system's words for the screen, and
// the original words of the library, server or operating system for the statement trace and the
// scheduled backup's log.
//
//   FailureReason reason = FailureReason::ofErrno(errno);
//   reason.sentence();  // "磁盘空间不足"
//   reason.words();     // "No space left on device"
class FailureReason {
public:
    FailureReason() = default;
    FailureReason(FailureKind kind, QString words) : m_kind(kind), m_words(std::move(words)) {}

    static FailureReason ofErrno(int error);
    // A SQLite result code (primary or extended); systemErrno, when SQLite reports one, tells a
    // file that cannot be opened apart: missing, forbidden.
    static FailureReason ofSqlite(int resultCode, const QString& words = {}, int systemErrno = 0);
    // An operating system error number of the database server (Windows).
    static FailureReason ofServerSystemError(int error, const QString& words);
    static FailureReason ofJson(const QJsonParseError& error);
    static FailureReason ofException(const std::exception& error);
    // Recognises the known reasons in words that carry no code: a server's message, the system's
    // description of an error number, SQLite's description of a result code.
    static FailureReason ofWords(const QString& words);

    FailureKind kind() const { return m_kind; }
    bool known() const { return m_kind != FailureKind::Other; }
    const QString& words() const { return m_words; }
    // The sentence the user reads: the system's own for a known kind, else the original words.
    QString sentence() const;

private:
    FailureKind m_kind = FailureKind::Other;
    QString m_words;
    QString m_where; // where in the input, in the system's words (bad JSON)
};

} // namespace qensys
