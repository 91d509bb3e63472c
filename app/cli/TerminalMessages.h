#pragma once

#include "platform/ui/MessageService.h"

namespace qensys::cli {

// The component's message boxes on a terminal: texts go to standard error; a question is asked
// on the terminal, answered yes with --yes, and otherwise takes the box's default answer.
class TerminalMessages : public MessageService {
public:
    explicit TerminalMessages(bool assumeYes) : m_assumeYes(assumeYes) {}
    MessageAnswer show(const MessageRequest& request) override;

private:
    bool m_assumeYes;
};

} // namespace qensys::cli
