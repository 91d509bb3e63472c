/*
 * Replays queued answers in order and records every request; an empty queue falls back to the
 * request's own default answer.
 */
#include "ScriptedMessages.h"

namespace qensys::test {

MessageAnswer ScriptedMessages::show(const MessageRequest& request) {
    m_shown.append(request);
    if (m_answers.empty()) {
        return request.defaultAnswer;
    }
    const MessageAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace qensys::test
