#include "platform/ui/FormAccess.h"

#include "platform/error/ComError.h"

#include <cmath>
#include <limits>

namespace qensys {

void raiseFormError(qint32 number, const QString& property) {
    QString description;
    switch (number) {
    case ErrorNumber::ObjectNotSet:
        description = QStringLiteral("Object variable not set");
        break;
    case FormError::TypeMismatch:
        description = QStringLiteral("Type mismatch");
        break;
    case FormError::InvalidValue:
        description = QStringLiteral("Invalid property value");
        break;
    case FormError::ReadOnly:
        description = QStringLiteral("Property is read-only");
        break;
    case ErrorNumber::Overflow:
        description = QStringLiteral("Overflow");
        break;
    default:
        description = QStringLiteral("Object doesn't support this property or method");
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
    const double pixels = std::round(formNumber(twips) / TwipsPerPixel);
    // The negated comparisons also refuse NaN.
    if (!(pixels >= std::numeric_limits<int>::min() && pixels <= std::numeric_limits<int>::max())) {
        raiseFormError(ErrorNumber::Overflow, twips.toString());
    }
    return static_cast<int>(pixels);
}

} // namespace qensys
