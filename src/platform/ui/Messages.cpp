/*
 * Thin wrappers that build a message request with a fixed icon and button set and hand it to the
 * message service the logic talks through.
 */
#include "platform/ui/Interaction.h"
#include "platform/ui/MessageService.h"

namespace qensys::Messages {

void information(const QString& text, const QString& title) {
    Interaction::messages().show(
        {text, title, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
}

// True only when the service answers Yes; any other answer gives false.
bool ask(const QString& text, const QString& title, MessageAnswer defaultAnswer) {
    return Interaction::messages().show({text, title, MessageIcon::Question, MessageButtons::YesNo,
                                         defaultAnswer}) == MessageAnswer::Yes;
}

void critical(const QString& text, const QString& title) {
    Interaction::messages().show({text, title, MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
}

} // namespace qensys::Messages
