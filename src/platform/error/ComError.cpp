#include "platform/error/ComError.h"

#include <utility>

namespace qensys {

ComError::ComError(qint32 number, QString description, QString source, qint32 line)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)), m_line(line),
      m_what(m_description.toStdString()) {}

ComError pendingError() {
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        return {0, {}, {}, 0};
    }
    try {
        std::rethrow_exception(current);
    } catch (const ComError& error) {
        return error;
    } catch (const std::exception& error) {
        return {ErrorNumber::Application, QString::fromLocal8Bit(error.what()),
                QStringLiteral("QenSystemForTrel63")};
    } catch (...) {
        return {ErrorNumber::Application, QStringLiteral("未知错误"), QStringLiteral("QenSystemForTrel63")};
    }
}

} // namespace qensys
