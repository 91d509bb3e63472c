#pragma once

#include "platform/services/ServiceComponent.h"

namespace qensys {

class TableTools : public ServiceComponent {
public:
    // Deletes the rows of table (a plain, dotted or bracketed name) for which condition holds
    // (all rows for an empty or blank condition),
    // on the given connection and so inside the caller's transaction. True on success.
    virtual bool DeleteRows(const QString& table, const QString& condition);
};

} // namespace qensys
