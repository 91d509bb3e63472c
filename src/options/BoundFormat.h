#pragma once

#include <QString>
#include <optional>

namespace qensys::BoundFormat {

// 15 twips: the gap between the pieces of the work-ticket number sample.
constexpr int GapPixels = 1;

// The bundle serial of the sample for the text of the bundle length box. Without leading zeros
// it is "1"; with them the length counts three characters of the zone code when the code is
// part of the number. nullopt when the count of zeros would be negative: the label keeps its text.
std::optional<QString> serialText(const QString& lengthText, bool includeZone, bool padZeros);

// Left edge of the piece that follows one with the given left edge and width.
inline int nextLeft(int left, int width) {
    return left + width + GapPixels;
}

// The process piece of the sample, whatever the process length.
inline QString processText() {
    return QStringLiteral("001");
}

} // namespace qensys::BoundFormat
