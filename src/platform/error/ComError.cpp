/*
 * Builds ComError values and turns whatever exception is being handled into one, classifying other
 * exceptions through FailureReason.
 */
#include "platform/error/ComError.h"

#include <utility>

namespace qensys {

// what() points into m_what, built once here from the description.
ComError::ComError(qint32 number, QString description, QString source, qint32 line, FailureReason reason)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)), m_line(line),
      m_reason(std::move(reason)), m_what(m_description.toStdString()) {}

QString ComError::descriptionWithWords() const {
    const QString& words = m_reason.words();
    // Words that are empty or already in the description add nothing; otherwise they follow in
    // parentheses, so description D with words W gives "D (W)".
    if (words.isEmpty() || m_description.contains(words)) {
        return m_description;
    }
    return m_description + QStringLiteral(" (") + words + QLatin1Char(')');
}

ComError overflowError(const QString& source, const QString& what) {
    const FailureReason reason(FailureKind::NumberOutOfRange, QStringLiteral("Overflow"));
    return {ErrorNumber::Overflow,
            what.isEmpty() ? reason.sentence() : reason.sentence() + QStringLiteral(": ") + what, source,
            reason};
}

ComError pendingError() {
    const std::exception_ptr current = std::current_exception();
    // current_exception is null outside a catch block, which gives the error numbered 0.
    if (!current) {
        return {0, {}, {}, 0};
    }
    try {
        std::rethrow_exception(current);
    } catch (const ComError& error) {
        return error;
    } catch (const std::exception& error) {
        const FailureReason reason = FailureReason::ofException(error);
        // When the reason is not known the description is a generic text, but the reason still
        // carries the exception's own words for descriptionWithWords.
        return {ErrorNumber::Application, reason.known() ? reason.sentence() : QStringLiteral("程序内部错误"),
                QStringLiteral("QenSystemForTrel63"), reason};
    } catch (...) {
        return {ErrorNumber::Application, QStringLiteral("未知错误"), QStringLiteral("QenSystemForTrel63")};
    }
}

} // namespace qensys
