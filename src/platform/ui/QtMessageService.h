#pragma once

#include "platform/ui/MessageService.h"

namespace qensys {

// Production message boxes: a modal QMessageBox over the active window.
class QtMessageService : public MessageService {
public:
    MessageAnswer show(const MessageRequest& request) override;
};

} // namespace qensys
