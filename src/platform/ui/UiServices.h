#pragma once

#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <memory>

namespace qensys {

// Process-wide user-interface services; Qt's message boxes and exec() unless replaced.
class UiServices {
public:
    static MessageService& messages();
    static ModalRunner& modalRunner();

    // Replace a service (tests); nullptr restores the production one.
    static void setMessages(std::unique_ptr<MessageService> service);
    static void setModalRunner(std::unique_ptr<ModalRunner> runner);
};

} // namespace qensys
