/*
 * Asks a command's confirmations on the terminal, or gets round them with --yes. asks lets a
 * caller skip building notes that confirm would never show.
 */
#include "CommandPrompt.h"

#include "Commands.h"
#include "Terminal.h"
#include "platform/error/ComError.h"

using namespace Qt::StringLiterals;

namespace qensys::cli {

CommandPrompt::CommandPrompt(const CommandContext& context, QString source)
    : m_context(context), m_source(std::move(source)) {}

bool CommandPrompt::asks() const {
    // These are the same conditions under which confirm puts questions, ignoring an empty question
    // list.
    return !m_context.arguments.isSet(u"yes"_s) && Terminal::inputIsTerminal();
}

void CommandPrompt::confirm(const QStringList& questions, const QString& cancelled,
                            const QStringList& notes) const {
    if (m_context.arguments.isSet(u"yes"_s) || questions.isEmpty()) {
        return;
    }
    if (!Terminal::inputIsTerminal()) {
        throw ComError(ErrorNumber::Application,
                       questions.constFirst() + u" 不在终端上运行时请加 --yes 确认。"_s, m_source);
    }
    for (const QString& note : notes) {
        Terminal::note(note);
    }
    for (const QString& question : questions) {
        // The first answer that is not yes stops the command, and later questions are not asked.
        if (!Terminal::confirm(question)) {
            throw ComError(ErrorNumber::Application, cancelled, m_source);
        }
    }
}

} // namespace qensys::cli
