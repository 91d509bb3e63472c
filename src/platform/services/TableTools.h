#pragma once

#include "platform/services/ServiceComponent.h"

namespace qensys {

class TableTools : public ServiceComponent {
public:
    // Deletes the rows of table for which condition holds (all rows for an empty condition),
    // on the given connection and so inside the caller's transaction. True on success.
    virtual bool DeleteRows(const QString& table, const QString& condition);
};

} // namespace qensys
