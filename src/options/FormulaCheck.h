#pragma once

#include <QString>

namespace qensys::FormulaCheck {

// Whether the bonus formula editor accepts formula: the empty text, or a formula whose test
// expression passes the scan and runs as a query on the HostContext connection. Any error of
// the database against the query refuses it.
bool accepts(const QString& formula);

// The editor's words for a formula it refuses.
QString refusal();

} // namespace qensys::FormulaCheck
