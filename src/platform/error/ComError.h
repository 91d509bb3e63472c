#pragma once

#include "platform/error/FailureReason.h"

#include <QString>
#include <exception>
#include <string>

namespace qensys {

// Error numbers the component raises itself or maps other failures to.
namespace ErrorNumber {
constexpr qint32 Overflow = 6;
constexpr qint32 ObjectNotSet = 91;
constexpr qint32 NoCurrentRow = 3021;
constexpr qint32 ItemNotFound = 3265;
constexpr qint32 Application = 1000;
// 0x80040E14: the server refused a command (syntax, permission, a file it cannot open).
constexpr qint32 CommandRefused = -2147217900;
// 0x80004005: the connection to the database could not be opened.
constexpr qint32 ConnectionFailed = -2147467259;
// 0x80040E31: a statement ran longer than the command time-out.
constexpr qint32 QueryTimeout = -2147217871;
} // namespace ErrorNumber

// The one error type of the component: what went wrong (number, description), where it came
// from (source, extended by every procedure that passes it on) and the line of the statement.
// Where the description is the system's sentence for a known reason, the reason keeps the
// original words of whoever reported it.
class ComError : public std::exception {
public:
    ComError(qint32 number, QString description, QString source, qint32 line = 0, FailureReason reason = {});
    ComError(qint32 number, QString description, QString source, FailureReason reason)
        : ComError(number, std::move(description), std::move(source), 0, std::move(reason)) {}

    qint32 number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    qint32 line() const { return m_line; }
    const FailureReason& reason() const { return m_reason; }
    // The description followed by the original words it was made from, for the statement trace
    // and the scheduled backup's log.
    QString descriptionWithWords() const;

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    qint32 m_number;
    QString m_description;
    QString m_source;
    qint32 m_line;
    FailureReason m_reason;
    std::string m_what;
};

// A number too large or too small for where it goes, in the system's words.
ComError overflowError(const QString& source, const QString& what = {});

// The error being handled inside a catch block, whatever was thrown: a ComError as it is, any
// other exception as an application error in the system's words; number 0 when nothing is
// pending.
ComError pendingError();

} // namespace qensys
