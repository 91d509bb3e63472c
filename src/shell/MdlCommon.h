#pragma once

#include <QString>

namespace qensys {

// Folder of the component's own library file, ending in one separator.
QString GetAppPath();

// folder with exactly one trailing separator; a folder that already ends in one (the root)
// stays as it is.
QString withTrailingSeparator(const QString& folder);

// Only inside a catch block: the pending error's source extended by " --> " + procedure +
// "[" + line + "]".
QString BuildErrorSource(const QString& procedure, qint32 line);

// Only inside a catch block: raises the pending error again with the extended source, the same
// number and description.
[[noreturn]] void RaiseError(const QString& procedure, qint32 line = 0);

// Only inside a catch block: shows the pending error in the common critical box (text, an empty
// line, then source, line, number and description). Returns false, showing nothing, when no
// error is pending.
bool ShowErrorMessage(const QString& text, const QString& title);

// Opens the host's picker with the component's context; "" when nothing was picked. Errors are
// passed on as "ShowSelect".
QString ShowSelect(qint32 kind, const QString& text1, const QString& text2, const QString& text3,
                   const QString& text4);

} // namespace qensys
