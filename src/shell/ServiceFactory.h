#pragma once

#include "platform/services/AuxTools.h"
#include "platform/services/DataTools.h"
#include "platform/services/SelectDialog.h"
#include "platform/services/TableTools.h"

#include <memory>

namespace qensys {

// Creates the host service components; tests replace it to substitute or fail a component.
class ServiceFactory {
public:
    virtual ~ServiceFactory() = default;
    virtual std::unique_ptr<DataTools> createDataTools() { return std::make_unique<DataTools>(); }
    virtual std::unique_ptr<TableTools> createTableTools() { return std::make_unique<TableTools>(); }
    virtual std::unique_ptr<AuxTools> createAuxTools() { return std::make_unique<AuxTools>(); }
    virtual std::unique_ptr<SelectDialog> createSelectDialog() { return std::make_unique<SelectDialog>(); }
};

} // namespace qensys
