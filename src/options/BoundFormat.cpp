/*
 * Builds the bundle serial sample from the length text. The zeros fill the length less one for the
 * serial digit, or less four when the zone code is included. Example: length 6 gives "000001", and
 * "001" with the zone.
 */
#include "options/BoundFormat.h"

#include "shell/TextNumber.h"

#include <cmath>

namespace qensys::BoundFormat {

std::optional<QString> serialText(const QString& lengthText, bool includeZone, bool padZeros) {
    if (!padZeros) {
        return QStringLiteral("1");
    }
    const double length = TextNumber::numberOf(lengthText);
    // A fractional length is rounded to a whole count of zeros before the sign check.
    const double zeros = std::nearbyint(length - (includeZone ? 4 : 1));
    if (zeros < 0) {
        return std::nullopt;
    }
    return QString(static_cast<qsizetype>(zeros), QLatin1Char('0')) + QLatin1Char('1');
}

} // namespace qensys::BoundFormat
