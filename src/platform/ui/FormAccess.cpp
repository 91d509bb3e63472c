/*
 * Turns failed form property accesses into ComErrors and converts property values to numbers and
 * whole pixels. A value that holds no number raises a type mismatch, and pixels beyond the int
 * range raise an overflow.
 */
#include "platform/ui/FormAccess.h"

#include "platform/error/ComError.h"

#include <cmath>
#include <limits>

namespace qensys {

void raiseFormError(qint32 number, const QString& property) {
    QString description;
    switch (number) {
    case ErrorNumber::ObjectNotSet:
        description = QStringLiteral("对象不存在");
        break;
    case FormError::TypeMismatch:
        description = QStringLiteral("类型不匹配");
        break;
    case FormError::InvalidValue:
        description = QStringLiteral("属性值无效");
        break;
    case FormError::ReadOnly:
        description = QStringLiteral("属性是只读的");
        break;
    case ErrorNumber::Overflow:
        // An overflow raises the error that overflowError builds instead of the generic
        // description.
        throw overflowError(QStringLiteral("QenSystemForTrel63"), property);
    default:
        // Any other number, NotSupported included, gets the text for a missing property or method.
        description = QStringLiteral("对象没有此属性或方法");
        break;
    }
    throw ComError(number, description + QStringLiteral(": ") + property,
                   QStringLiteral("QenSystemForTrel63"));
}

double formNumber(const QVariant& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) {
        raiseFormError(FormError::TypeMismatch, value.toString());
    }
    return number;
}

int formPixels(const QVariant& twips) {
    // Divided by TwipsPerPixel and rounded to the nearest whole pixel before the range check.
    const double pixels = std::round(formNumber(twips) / TwipsPerPixel);
    // The negated comparisons also refuse NaN.
    if (!(pixels >= std::numeric_limits<int>::min() && pixels <= std::numeric_limits<int>::max())) {
        raiseFormError(ErrorNumber::Overflow, twips.toString());
    }
    return static_cast<int>(pixels);
}

} // namespace qensys
