#pragma once

class QLineEdit;

// The operations of CommonFuncs that work on widgets, apart so that its other operations link
// no widget code.
namespace qensys::CommonFuncs {

void SelectAllText(QLineEdit* box);

} // namespace qensys::CommonFuncs
