/*
 * Decides which of the three pages show for each dialog kind and softType value. The system
 * settings show every page unless softType is 2 or 4.
 */
#include "options/SettingsKind.h"

namespace qensys {

std::array<bool, 3> visibleSettingsPages(SettingsKind kind, qint32 softType) {
    if (kind == SettingsKind::System) {
        switch (softType) {
        case 2:
            return {true, false, true};
        case 4:
            return {true, true, false};
        default:
            return {true, true, true};
        }
    }
    switch (softType) {
    case 2:
        return {true, false, false};
    case 4:
        return {true, true, false};
    case 6:
        return {true, true, true};
    // In the material options any softType other than 2, 4 or 6 shows no page at all.
    default:
        return {false, false, false};
    }
}

} // namespace qensys
