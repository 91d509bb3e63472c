#pragma once

#include "platform/ui/MessageService.h"
#include "platform/ui/RowChooser.h"

#include <memory>

namespace qensys {

// What the logic asks of the person running it: messages and questions, and a row picked from a
// list. Each front end installs its own (the component's dialogs Qt's through UiServices, the
// command line the terminal's, tests scripted ones); asking before one is installed raises.
class Interaction {
public:
    static MessageService& messages();
    static RowChooser& rowChooser();

    static bool hasMessages();
    static bool hasRowChooser();

    // nullptr removes the installed one.
    static void setMessages(std::unique_ptr<MessageService> service);
    static void setRowChooser(std::unique_ptr<RowChooser> chooser);
};

} // namespace qensys
