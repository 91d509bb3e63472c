#pragma once

#include <QString>

class QWidget;

namespace qensys {

enum class MessageIcon { NoIcon, Information, Question, Warning, Critical };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

// Every message box and question of the component goes through this one interface, so a test
// can answer questions and see what the user was told without a window.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(const MessageRequest& request) = 0;
};

// The component's message styles.
namespace Messages {
// Results and refusals: information icon, OK.
void information(const QString& text, const QString& title);
// A question: Yes and No, question icon; true for Yes.
bool ask(const QString& text, const QString& title, MessageAnswer defaultAnswer = MessageAnswer::Yes);
// Unexpected errors: critical icon, OK.
void critical(const QString& text, const QString& title);
} // namespace Messages

} // namespace qensys
