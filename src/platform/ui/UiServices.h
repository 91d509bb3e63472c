#pragma once

#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <memory>

class QDialog;
class QWidget;

namespace qensys {

// Process-wide user-interface services; Qt's message boxes and exec() unless replaced. The
// message service is the one the logic talks through (Interaction).
class UiServices {
public:
    static MessageService& messages();
    static ModalRunner& modalRunner();

    // Shows dialog modally through the modal runner, centred on its owner (the modal dialog on top
    // or the active window when owner is nullptr) and within the screen, with Enter pressing the
    // focused button.
    static int showModal(QDialog& dialog, QWidget* owner = nullptr);

    // Replace a service (tests); nullptr restores the production one.
    static void setMessages(std::unique_ptr<MessageService> service);
    static void setModalRunner(std::unique_ptr<ModalRunner> runner);

    // Qt's message boxes and list picker for the logic, where it has none installed yet: the
    // component does this when it is loaded.
    static void installDefaults();
};

} // namespace qensys
