#include "platform/services/SqlIdentifier.h"

namespace qensys {

QString bracketName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + quoted + QLatin1Char(']');
}

} // namespace qensys
