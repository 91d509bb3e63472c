/*
 * Answers message requests on the terminal. Only yes/no questions are asked, and only when input
 * is a terminal and yes is not assumed. Every other request is noted and given its default answer.
 */
#include "TerminalMessages.h"

#include "Terminal.h"

namespace qensys::cli {

MessageAnswer TerminalMessages::show(const MessageRequest& request) {
    // A request without yes/no buttons is only shown, and gets its default answer.
    if (request.buttons != MessageButtons::YesNo && request.buttons != MessageButtons::YesNoCancel) {
        Terminal::note(request.text);
        return request.defaultAnswer;
    }
    // When yes is assumed, the question is still shown, so the output records what was agreed to.
    if (m_assumeYes) {
        Terminal::note(request.text);
        return MessageAnswer::Yes;
    }
    if (Terminal::inputIsTerminal()) {
        return Terminal::confirm(request.text) ? MessageAnswer::Yes : MessageAnswer::No;
    }
    // With no terminal to ask, the question is noted and its default answer used.
    Terminal::note(request.text);
    return request.defaultAnswer;
}

} // namespace qensys::cli
