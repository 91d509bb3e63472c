#pragma once

#include "platform/services/ServiceComponent.h"

namespace qensys {

// Configured like the other services; the component calls nothing else on it.
class AuxTools : public ServiceComponent {};

} // namespace qensys
