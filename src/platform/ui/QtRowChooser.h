#pragma once

#include "platform/ui/RowChooser.h"

namespace qensys {

// Production chooser: the modal list of PickerDialog.
class QtRowChooser : public RowChooser {
public:
    QStringList choose(const QString& name, const QString& title, const QStringList& headers,
                       const QList<QStringList>& rows) override;
};

} // namespace qensys
