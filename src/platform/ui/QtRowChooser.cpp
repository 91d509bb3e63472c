/*
 * Shows a new stack-held PickerDialog for each call and returns its pick; the dialog ends with the
 * call.
 */
#include "platform/ui/QtRowChooser.h"

#include "platform/ui/PickerDialog.h"

namespace qensys {

QStringList QtRowChooser::choose(const QString& name, const QString& title, const QStringList& headers,
                                 const QList<QStringList>& rows) {
    PickerDialog picker(name, title, headers, rows);
    return picker.pick();
}

} // namespace qensys
