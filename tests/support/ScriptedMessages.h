#pragma once

#include "platform/ui/MessageService.h"

#include <QList>
#include <deque>

namespace qensys::test {

// Answers questions from a queue (the box's default answer when the queue is empty) and keeps
// every box the user would have seen.
class ScriptedMessages : public MessageService {
public:
    MessageAnswer show(const MessageRequest& request) override;

    void pushAnswer(MessageAnswer answer) { m_answers.push_back(answer); }
    const QList<MessageRequest>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    std::deque<MessageAnswer> m_answers;
    QList<MessageRequest> m_shown;
};

} // namespace qensys::test
