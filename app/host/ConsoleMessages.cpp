/*
 * Prints each message box as "[title] text" on standard output, flushed at once, and answers
 * without waiting: Ok for an Ok box, Cancel for OkCancel, No for any yes/no question.
 */
#include "ConsoleMessages.h"

#include <cstdio>

namespace qensys::host {

MessageAnswer ConsoleMessages::show(const MessageRequest& request) {
    std::printf("[%s] %s\n", qPrintable(request.title), qPrintable(request.text));
    std::fflush(stdout);
    switch (request.buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::No;
    }
    return MessageAnswer::Cancel;
}

} // namespace qensys::host
