#pragma once

#include "ComponentTest.h"

#include <QStringList>
#include <functional>
#include <vector>

class QDialog;

namespace qensys::test {

// A dialog opened through ShowSystem on the sample rows and worked by a hostile user under its
// real event loop, then closed with Esc.
class RobustnessTest : public ComponentTest {
protected:
    using Pass = std::function<void(QDialog&)>;

    // Each pass first brings controls into view (a tab page, a kind of schedule), then every
    // reachable text box is worked. Expects the dialog closed by Esc and nothing stored changed;
    // returns the names of the boxes worked.
    QStringList survive(qint32 code, const std::vector<Pass>& passes = {Pass()});
};

} // namespace qensys::test
