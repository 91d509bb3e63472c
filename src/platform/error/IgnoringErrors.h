#pragma once

namespace qensys {

// Runs a step whose failure must neither stop its caller nor travel on: the steps of object
// creation and end, redraws, and the reactions of controls that have no failure action of their
// own. Whatever the step raises ends there.
template <typename Step> void ignoringErrors(Step step) noexcept {
    try {
        step();
    } catch (...) { // NOLINT(bugprone-empty-catch)
    }
}

} // namespace qensys
