#pragma once

#include <QStringList>

namespace qensys::cli {

struct CommandContext;

// The questions a command asks before it changes anything, as the dialogs ask them: --yes
// answers them all; without a terminal to ask on, the command stops with the first question and
// the hint to add --yes; on a terminal the notes come first, then each question, and any answer
// but yes stops the command with the cancel text.
class CommandPrompt {
public:
    CommandPrompt(const CommandContext& context, QString source);

    void confirm(const QStringList& questions, const QString& cancelled, const QStringList& notes = {}) const;
    // Whether confirm puts its questions, and so its notes, on the terminal.
    bool asks() const;

private:
    const CommandContext& m_context;
    QString m_source;
};

} // namespace qensys::cli
