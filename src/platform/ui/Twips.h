#pragma once

namespace qensys {

// Form sizes are in twips; a screen pixel is 15 of them.
constexpr double TwipsPerPixel = 15.0;

// Whole pixels of a size given in twips, as the dialogs lay out their controls.
constexpr int pixelsOf(int twips) {
    return static_cast<int>(twips / TwipsPerPixel);
}

} // namespace qensys
