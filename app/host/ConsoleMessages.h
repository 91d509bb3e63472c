#pragma once

#include "platform/ui/MessageService.h"

namespace qensys::host {

// Message boxes of the screenshot mode: printed on standard output, never waiting for anyone.
// A question is answered No (or Cancel), so that nothing changes without a user.
class ConsoleMessages : public MessageService {
public:
    MessageAnswer show(const MessageRequest& request) override;
};

} // namespace qensys::host
